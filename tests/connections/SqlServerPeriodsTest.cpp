// The accounting periods as a SQL Server receives them: reading the year, proposing and
// resetting the calendar, appending a year, through the stand-in that speaks as SQL Server.
// The dates go out as 'yyyy-MM-dd' literals, the form every session reads year first.
// (These runs also give the T-SQL grammar test the period statements.)
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "SqlServerStandIn.h"
#include "connections/AccountPeriods.h"
#include "connections/PublicMethod.h"

TEST(SqlServerPeriods, ResetAndAppendSendYearFirstDatesInOneBatch)
{
    registerSqlServerStandIn();
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"),
                            QStringLiteral("standin:") + fx.vexaFolder());
    SqlServerStandIn::sent().clear();

    connections::ReadVexaYearPeriod(chosenSets());
    const std::vector<connections::TPeriodRow> rows = connections::InitPeriodList(chosenSets(), QStringLiteral("2024"));
    ASSERT_EQ(rows.size(), 12u);
    connections::ResetPeriods(chosenSets(), QStringLiteral("2024"), QStringLiteral("1"), rows);
    connections::AppendPeriods(chosenSets(), QStringLiteral("2025"),
                               connections::InitPeriodList(chosenSets(), QStringLiteral("2025")));

    const QStringList& sent = SqlServerStandIn::sent();
    const QStringList resets = sent.filter(QStringLiteral("TRUNCATE TABLE T_Account_Period"));
    ASSERT_EQ(resets.size(), 1) << sent.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(resets[0].startsWith(QLatin1String("SET NOCOUNT ON;\nBEGIN TRY BEGIN TRAN;\n")));
    EXPECT_TRUE(resets[0].contains(QLatin1String("'2024-01-01'"))) << resets[0].toStdString();
    EXPECT_TRUE(resets[0].contains(QLatin1String("'2024-12-31'")));
    // No date in another order or with slashes.
    static const QRegularExpression otherDates(QStringLiteral("'\\d{1,2}[-/.]\\d{1,2}[-/.]\\d{4}'|'\\d{4}/"));
    for (const QString& text : sent)
        EXPECT_FALSE(otherDates.match(text).hasMatch()) << text.toStdString();
    EXPECT_FALSE(sent.filter(QStringLiteral("'2025-12-31'")).isEmpty());
}
