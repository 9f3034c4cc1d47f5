/*
 * Checks that db::GetConStr and db::ParseConStr agree: what one writes, the other reads back
 * unchanged. The first test pins the exact text, the second sends awkward values through both
 * functions, and the third gives the parser text the builder did not write.
 */
#include <gtest/gtest.h>

#include "connections/PublicMethod.h"

using namespace connections;

TEST(ConStr, PlainValuesInTheFixedOrder)
{
    EXPECT_EQ(db::GetConStr(QStringLiteral("127.0.0.1"), QStringLiteral("sa"), QStringLiteral("pw"),
                            QStringLiteral("Master")),
              QStringLiteral("Provider=SQLOLEDB.1;Password=pw;Persist Security Info=True;User ID=sa;"
                             "Initial Catalog=Master;Data Source=127.0.0.1"));
}

TEST(ConStr, HostileValuesRoundTripAndNeverAddAProperty)
{
    const QStringList hostile = {
        QStringLiteral("a;b"),        QStringLiteral("x=y"),
        QStringLiteral("q\"uote"),    QStringLiteral("it's"),
        QStringLiteral("both\"and'"), QStringLiteral(";Provider=Evil;"),
        QStringLiteral(" padded "),   QStringLiteral("账套;=\"'"),
        QStringLiteral(""),           QStringLiteral("host\\inst,1433"),
    };
    for (const QString& v : hostile) {
        const QString s = db::GetConStr(v, v, v, v);
        const db::ConStrProperties p = db::ParseConStr(s);
        // Six is the four values passed in plus the fixed Provider and Persist Security Info. If
        // ";Provider=Evil;" were written without quoting, its semicolons would end the value early
        // and start a property of its own.
        EXPECT_EQ(p.values.size(), 6) << s.toStdString();
        EXPECT_EQ(p.value(QStringLiteral("Provider")), QStringLiteral("SQLOLEDB.1"));
        EXPECT_EQ(p.value(QStringLiteral("Persist Security Info")), QStringLiteral("True"));
        EXPECT_EQ(p.value(QStringLiteral("Password")), v) << s.toStdString();
        EXPECT_EQ(p.value(QStringLiteral("User ID")), v);
        EXPECT_EQ(p.value(QStringLiteral("Initial Catalog")), v);
        EXPECT_EQ(p.value(QStringLiteral("Data Source")), v);
    }
}

TEST(ConStr, ParserToleratesBlanksAndCase)
{
    // Blanks around names and values are dropped, the empty part in ";;" adds nothing, and the
    // semicolon inside the quotes stays in the password.
    const db::ConStrProperties p = db::ParseConStr(
        QStringLiteral(" data source = embedded:demo ; USER ID=sa;;Password=\"a;b\";"));
    EXPECT_EQ(p.value(QStringLiteral("Data Source")), QStringLiteral("embedded:demo"));
    EXPECT_EQ(p.value(QStringLiteral("user id")), QStringLiteral("sa"));
    EXPECT_EQ(p.value(QStringLiteral("PASSWORD")), QStringLiteral("a;b"));
    EXPECT_FALSE(p.contains(QStringLiteral("Initial Catalog")));
}
