// script/tour, what script/run shows without a display: it ends by itself, having shown the
// demo servers, the sample import's verdicts and summary, the T3 checks and a UFO conversion,
// and a second run shows the same (it leaves nothing behind that would change it).
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "RunProgram.h"
#include "TestHome.h"

TEST(Tour, EndsByItselfHavingShownTheMainJobAndShowsTheSameAgain)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "script/tour is a shell script for Linux: the Windows build does not run it";
#endif
    const QString tour = QStringLiteral(VEXA_SOURCE_DIR "/script/tour");
    if (!QFileInfo::exists(builtProgram("vexa-import")) || !QFileInfo(tour).isExecutable())
        GTEST_SKIP() << "the command line or script/tour is missing";
    TestHome home;
    qputenv("VEXA_BIN", VEXA_BUILD_DIR);
    ProgramRun first;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const ProgramRun r = runProgram(tour, {}, home.path());
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        for (const char* shown :
             {"== 1. 演示服务器", "1\t演示账套\tVexaDemo", "2014001\t001_2014华泰贸易",
              "$ vexa-import import dept examples/01-部门.xlsx\n2\t01\t成功\n3\t02\t成功\n4\t03\t成功\n"
              "5\t0301\t成功\n6\t0302\t成功\n7\t04\t成功\n8\t05\t成功\n"
              "导入完成(总计：7行;成功导入：7行;失败：0行)\n",
              "【通过】 会计科目信息：已符合。", "【通过】 凭证制单人员：已符合。", "$ vexa-import onekey",
              "会计凭证信息导入：完成。", "导入已完成，请打开Vexa系统确认！", "$ vexa-import ufo ",
              "报表名称：资产负债表", "公式：QM(", "演示结束。"})
            EXPECT_TRUE(r.out.contains(QString::fromUtf8(shown))) << shown << "\n" << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("【不通过】"))) << r.out.toStdString();
        // Its own program folder, named in the first heading, is gone.
        const QString folder = r.out.section(QStringLiteral("建在临时程序文件夹 "), 1).section(QLatin1Char(' '), 0, 0);
        EXPECT_FALSE(folder.isEmpty()) << r.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
        if (run == 0)
            first = r;
        else
            EXPECT_EQ(r.out.count(QStringLiteral("成功")), first.out.count(QStringLiteral("成功")));
    }
    qunsetenv("VEXA_BIN");
    // The program folder it was started with holds nothing of it.
    EXPECT_TRUE(QDir(home.path()).isEmpty()) << home.path().toStdString();
}
