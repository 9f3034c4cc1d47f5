// What vexa-import says where a newcomer would otherwise guess: periods that are only a
// proposal, a missing file with its folder, nothing chosen, required options, the settings
// files a demo takes over.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "EmbeddedFixture.h"
#include "RunProgram.h"

namespace {

// Checks the wording of vexa-import's answers on a ready demo server, and in places compares it
// with what the database really holds. SetUp skips the tests if the program is not built; run()
// starts it with the fixture's home as working folder, so relative names resolve there. Each test
// gets a new fixture object and with it its own demo, so a choice or an appended year in one test
// is not seen by another. Within a test the order of runs matters, since later runs read what
// earlier ones saved.
class CommandLineTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(builtProgram("vexa-import")))
            GTEST_SKIP() << "the command line is not built";
    }

    ProgramRun run(const QStringList& args) const
    {
        return runProgram(builtProgram("vexa-import"), args, fx.home().path(), {}, fx.home().path());
    }

    // Built together with the test object, before SetUp runs, so the demo server already exists
    // when the first command starts.
    EmbeddedFixture fx = EmbeddedFixture::demo();
};

} // namespace

TEST_F(CommandLineTexts, PeriodsShowTellsAProposalFromStoredPeriods)
{
    const QString account = demo::kDemoAccountSet;
    ProgramRun r = run({QStringLiteral("periods"), QStringLiteral("show"), QStringLiteral("--account"), account});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The line breaks on both sides make sure that this is the complete heading and not part of a
    // longer sentence.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n2014年的期间（账套中已有的）：\n"))) << r.out.toStdString();

    // 2015 has no periods in the account set: the twelve months shown are not stored.
    r = run({QStringLiteral("periods"), QStringLiteral("show"), QStringLiteral("--year"), QStringLiteral("2015"),
             QStringLiteral("--account"), account});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n2015年在账套中还没有期间。以下十二个自然月是建议的期间，尚未保存"
                                              "（periods reset 或 append 才写入）：\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("12\t2015-12-01\t2015-12-31\t31"))) << r.out.toStdString();
    // Showing a proposal must not store it. This count also proves that the periods found after
    // the append came from the append.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Account_Period WHERE YearNO=2015")).toInt(), 0);

    // Once appended they are the account set's own.
    ASSERT_EQ(run({QStringLiteral("periods"), QStringLiteral("append"), QStringLiteral("--year"),
                   QStringLiteral("2015"), QStringLiteral("--account"), account})
                  .exitCode,
              0);
    r = run({QStringLiteral("periods"), QStringLiteral("show"), QStringLiteral("--year"), QStringLiteral("2015"),
             QStringLiteral("--account"), account});
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n2015年的期间（账套中已有的）：\n"))) << r.out.toStdString();
}

TEST_F(CommandLineTexts, AMissingFileIsNamedWithItsFolder)
{
    // Named relative to the working folder, told with the whole path.
    const QString name = QStringLiteral("没有的文件.xlsx");
    // The expected path uses the separators of the platform, as the message does; with forward
    // slashes the comparison would fail on Windows.
    const QString whole = QDir::toNativeSeparators(QDir(fx.home().path()).absoluteFilePath(name));
    // The command lines are complete apart from the file: an account set or a kind is given where
    // the verb takes one, so the missing file is the only thing left to report.
    const QStringList lines[] = {
        {QStringLiteral("show"), name},
        {QStringLiteral("map"), QStringLiteral("dept"), name},
        {QStringLiteral("import"), QStringLiteral("dept"), name, QStringLiteral("--account"), demo::kDemoAccountSet},
        {QStringLiteral("ufo"), name, QStringLiteral("--kind"), QStringLiteral("1")},
        {QStringLiteral("periods"), QStringLiteral("show"), QStringLiteral("--file"), name, QStringLiteral("--account"),
         demo::kDemoAccountSet},
    };
    for (const QStringList& line : lines) {
        SCOPED_TRACE(line.join(QLatin1Char(' ')).toStdString());
        const ProgramRun r = run(line);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QStringLiteral("找不到文件：") + whole)) << r.err.toStdString();
    }
}

TEST_F(CommandLineTexts, UseSaysWhenNothingIsChosen)
{
    ProgramRun r = run({QStringLiteral("use")});
    // Having chosen nothing is a normal state and not an error, so the exit code is 0 and the
    // answer goes to standard output.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out,
              QStringLiteral("尚未选择Vexa账套（vexa-import use vexa 列出账套，vexa-import use vexa 账套名 选择）\n"
                             "尚未选择T3账套（vexa-import use t3 列出账套，vexa-import use t3 账套名 选择）\n"));

    // Only the Vexa side is chosen, so the next answer must mix a chosen account set with the
    // unchanged advice for T3.
    ASSERT_EQ(run({QStringLiteral("use"), QStringLiteral("vexa"), demo::kDemoAccountSet}).exitCode, 0);
    r = run({QStringLiteral("use")});
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Vexa账套名：演示账套（VexaDemo）\n尚未选择T3账套")))
        << r.out.toStdString();
}

TEST_F(CommandLineTexts, LinkHelpShowsItsOptionsAsRequired)
{
    const ProgramRun r = run({QStringLiteral("link"), QStringLiteral("--help")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("用法: vexa-import link vexa|t3 --server ADDRESS --user LOGIN\n")))
        << r.out.toStdString();
    for (const char* option : {"--server ADDRESS", "--user LOGIN"}) {
        // The usage line contains the same option texts. Looking for a line break and two spaces
        // before the option finds its entry in the option list instead.
        const qsizetype at = r.out.indexOf(QStringLiteral("\n  ") + QString::fromLatin1(option));
        // A text that is not found gives -1. The test must stop here, because at + 1 would then be
        // 0 and the check would read the usage line.
        ASSERT_GE(at, 0) << option;
        // Moving one past the line break matters: with it included, the first section would be the
        // empty text before the break. As it is, section 0 is exactly the option's own line.
        EXPECT_TRUE(r.out.mid(at + 1).section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral("（必须给出）")))
            << r.out.toStdString();
    }
}

TEST_F(CommandLineTexts, DemoInAnotherFolderSaysItTakesOverTheSettingsFiles)
{
    const ProgramRun help = run({QStringLiteral("demo"), QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains(QStringLiteral("程序文件夹中的 ConfDBIni.ini 和 ConfDBT3Ini.ini 随之改为指向它")))
        << help.out.toStdString();

    // The folder is given by a relative name, and the address printed keeps it that way: embedded:
    // followed by the name, with T3 added as a subfolder for the other server.
    const ProgramRun r = run({QStringLiteral("demo"), QStringLiteral("第二个演示")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The fixture's demo is the one the files named before.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n  ConfDBIni.ini：embedded:第二个演示（原为 "
                                              "embedded:demo；要回到原来的服务器，请用 vexa-import link）\n")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n  ConfDBT3Ini.ini：embedded:第二个演示/T3（原为 "
                                              "embedded:demo/T3；要回到原来的服务器，请用 vexa-import link）\n")))
        << r.out.toStdString();
}
