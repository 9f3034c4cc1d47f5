// The UFO fuzz target's seed corpus and whatever it once found (tests/data/fuzz/ufo/), loaded
// as the UFO page loads a report: built, or refused with the count-and-index message.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "core/MainState.h"
#include "core/Prompter.h"
#include "reports/ReportSheet.h"
#include "reports/UfoReport.h"

TEST(FuzzReports, EveryReportFileIsBuiltOrRefused)
{
    int files = 0;
    for (const QString& folder :
         {QStringLiteral(VEXA_TEST_DATA "/../fuzz/corpus/ufo"), QStringLiteral(VEXA_TEST_DATA "/fuzz/ufo")}) {
        for (const QFileInfo& file : QDir(QDir::cleanPath(folder)).entryInfoList(QDir::Files)) {
            SCOPED_TRACE(file.filePath().toStdString());
            reports::ReportSheet sheet;
            core::TMainState state;
            core::RecordingPrompter prompter;
            const bool built = reports::T3UFOXMLOpen(file.filePath(), sheet, state, prompter, [](const QString&) {
                return QStringLiteral("D");
            });
            ASSERT_EQ(prompter.entries().size(), 1u);
            EXPECT_EQ(built, prompter.lastText() == QStringLiteral("完成！"));
            ++files;
        }
    }
    EXPECT_GE(files, 2);
}
