// The HTML help: its tables of every import kind's columns come from the kinds, and the page
// the build put beside the programs is the hand-written page with today's tables.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/VexaError.h"
#include "export/Template.h"
#include "help/HelpColumns.h"
#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"

namespace {

QString readUtf8(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

const QString kPage = QDir::cleanPath(QStringLiteral(VEXA_TEST_DATA "/../../docs/help/index.html"));

} // namespace

TEST(HelpPage, EveryKindHasATableOfItsColumnsWithRequiredWordsAndSynonyms)
{
    const QString html = help::columnsHtml();
    for (const imports::ImportKind& kind : imports::importKinds()) {
        SCOPED_TRACE(kind.name.toStdString());
        const qsizetype start = html.indexOf(QStringLiteral("<section class=\"kind\" id=\"kind-%1\">").arg(kind.name));
        ASSERT_GE(start, 0);
        const QString section = html.mid(start, html.indexOf(QStringLiteral("</section>"), start) - start);
        EXPECT_TRUE(section.contains(QStringLiteral("<h3>%1</h3>").arg(kind.caption)));
        for (const engine::FieldDefinitionEntry& f : engine::parseFieldDefinition(QString::fromUtf8(kind.definition))) {
            const bool required = f.required == QLatin1String("true");
            // The row of the field: its name, whether it is required, what it takes.
            const QRegularExpression row(
                QStringLiteral("<tr( "
                               "class=\"required\")?><td>%1</td><td>(是|否)</td><td>([^<]*)</td><td>([^<]*)</td></tr>")
                    .arg(QRegularExpression::escape(f.sysfield.toHtmlEscaped())));
            const QRegularExpressionMatch m = row.match(section);
            ASSERT_TRUE(m.hasMatch()) << f.sysfield.toStdString();
            EXPECT_EQ(m.captured(2), required ? QStringLiteral("是") : QStringLiteral("否"))
                << f.sysfield.toStdString();
            EXPECT_EQ(!m.captured(1).isEmpty(), required) << f.sysfield.toStdString();
            for (const QString& word : exporting::fixedWordsOf(f.DBField))
                EXPECT_TRUE(m.captured(3).contains(word.toHtmlEscaped())) << f.sysfield.toStdString();
            for (const QString& other : kind.synonyms.value(f.sysfield))
                EXPECT_TRUE(m.captured(4).split(QStringLiteral("、")).contains(other)) << other.toStdString();
        }
    }
    // Words with signs in them are written as text of the page, not as markup.
    EXPECT_TRUE(html.contains(QStringLiteral("外币*汇率=本位币")));
}

TEST(HelpPage, TheBuiltPageIsTheHandWrittenOneWithTodaysTables)
{
    const QString page = readUtf8(kPage);
    ASSERT_TRUE(page.contains(help::kColumnsMarker));
    EXPECT_EQ(readUtf8(QStringLiteral(VEXA_BUILD_DIR "/") + help::kHelpPage), help::finishedPage(page));
    EXPECT_THROW(help::finishedPage(QStringLiteral("<html>没有位置</html>")), core::VexaError);
}
