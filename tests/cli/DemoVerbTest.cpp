// vexa-import demo [FOLDER] [--size N] [--ask-password], run as a program in a test folder.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include "RunProgram.h"
#include "TestHome.h"
#include "connections/PublicMethod.h"
#include "embedded/Server.h"

namespace {

// Runs the demo verb of the built program as a process of its own in a TestHome and checks its
// exit code, what it prints and what it leaves on disk. demoVerb puts the verb before the
// arguments and folds both output streams into one VerbRun; the tests then look into the same home
// with embedded::Server and the connections functions. Each test skips itself when the program is
// not built. The last two tests run the verb several times in one home, because what they check
// depends on what the run before left there.
struct VerbRun {
    // -1 is a value no case expects, so a result never filled in can't pass for a run.
    int exitCode = -1;
    // Standard output, then standard error: a text is found in whichever stream it came, but the
    // order between the two is lost.
    QString output;
};

VerbRun demoVerb(const TestHome& home, const QStringList& args, const QByteArray& input = {})
{
    const ProgramRun r = runProgram(builtProgram("vexa-import"), QStringList{QStringLiteral("demo")} + args,
                                    home.path(), input, home.path());
    return {r.exitCode, r.out + r.err};
}

} // namespace

TEST(DemoVerb, BuildsWhereToldOrRefusesWithItsReason)
{
    if (!QFileInfo::exists(builtProgram("vexa-import")))
        GTEST_SKIP() << "the command line is not built";
    // In these rows exit 0 goes with a demo that was built, 1 with a --size value that is out of
    // range or no number, and 2 with arguments the verb does not take, such as a second folder.
    const struct {
        const char* name;
        QStringList args;
        int exitCode;
        const char* says;
        const char* serverFolder; // relative to the program folder; empty: no server is made
        QByteArray input = {};    // standard input
    } cases[] = {
        {"default folder", {}, 0, "已将 ConfDBIni.ini 和 ConfDBT3Ini.ini 指向演示服务器。", "demo"},
        {"relative folder", {QStringLiteral("演示/服务器")}, 0, "Vexa服务器：", "演示/服务器"},
        {"size and password",
         {QStringLiteral("--size"), QStringLiteral("2"), QStringLiteral("--ask-password")},
         0,
         "T3服务器：",
         "demo",
         "p;w\n"},
        {"password on the command line",
         {QStringLiteral("--password"), QStringLiteral("secret")},
         2,
         "密码不能写在命令行上",
         ""},
        {"size zero",
         {QStringLiteral("--size"), QStringLiteral("0")},
         1,
         "--size 应为1到1000之间的整数，而不是[0]。",
         ""},
        {"size not a number",
         {QStringLiteral("--size"), QStringLiteral("十")},
         1,
         "--size 应为1到1000之间的整数，而不是[十]。",
         ""},
        {"two folders", {QStringLiteral("a"), QStringLiteral("b")}, 2, "多余的参数：b。", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A home for each case: a demo left by one case would make the next run refuse, or make a
        // refusal look as if it had built something.
        TestHome home;
        const VerbRun r = demoVerb(home, c.args, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(c.says))) << r.output.toStdString();
        const QString folder = QString::fromUtf8(c.serverFolder);
        // A refusal must leave neither configuration nor default folder behind; the checks below
        // need a server.
        if (folder.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("ConfDBIni.ini"))));
            EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("demo"))));
            continue;
        }
        EXPECT_TRUE(embedded::Server::exists(home.file(folder)));
        EXPECT_TRUE(embedded::Server::exists(home.file(folder + QStringLiteral("/T3"))));
        EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("Backup/DBdemo.sys"))));
        QString ip, sa, pw;
        connections::ReadDBConfig(ip, sa, pw);
        // The address keeps the folder relative: the default case gives embedded:demo, not a full
        // path.
        EXPECT_EQ(ip, QStringLiteral("embedded:") + folder);
        // The input was "p;w" and a line end: the line end must be gone, and the semicolon, a
        // separator in many connection strings, must survive.
        EXPECT_EQ(pw, c.args.contains(QStringLiteral("--ask-password")) ? QStringLiteral("p;w") : QString());
        EXPECT_TRUE(connections::TestConDBfig());
        EXPECT_TRUE(connections::TestConDBT3fig());
    }
}

TEST(DemoVerb, ASecondRunLeavesTheFirstDemoAsItWas)
{
    if (!QFileInfo::exists(builtProgram("vexa-import")))
        GTEST_SKIP() << "the command line is not built";
    TestHome home;
    ASSERT_EQ(demoVerb(home, {QStringLiteral("--ask-password")}, "first\n").exitCode, 0);
    const VerbRun second = demoVerb(home, {QStringLiteral("--ask-password")}, "second\n");
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.output.contains(QStringLiteral("中已经有演示服务器，未做任何改动。")))
        << second.output.toStdString();
    QString ip, sa, pw;
    connections::ReadDBConfig(ip, sa, pw);
    // Had the second run rewritten the configuration, this would read "second"; the connection
    // test below shows that the server still takes the first password.
    EXPECT_EQ(pw, QStringLiteral("first"));
    EXPECT_TRUE(connections::TestConDBfig());
}

// --reset removes the demo servers made before (and whatever was added to them) and makes
// them anew, after a Yes; a No, or no answer, changes nothing.
TEST(DemoVerb, ResetMakesTheDemoAnewAfterAYes)
{
    if (!QFileInfo::exists(builtProgram("vexa-import")))
        GTEST_SKIP() << "the command line is not built";
    TestHome home;
    ASSERT_EQ(demoVerb(home, {}).exitCode, 0);
    const QString folder = home.file(QStringLiteral("demo"));
    // This database is the marker for the whole test: a refused reset leaves it, a rebuilt demo
    // lacks it.
    embedded::Server(folder).createDatabase(QStringLiteral("LaterAccountSet"));
    const VerbRun plain = demoVerb(home, {});
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_TRUE(plain.output.contains(QStringLiteral("vexa-import demo --reset"))) << plain.output.toStdString();

    const struct {
        const char* name;
        QStringList args;
        QByteArray input;
        int exitCode;
        bool rebuilt;
        bool asked;
    } cases[] = {
        {"no", {QStringLiteral("--reset")}, "否\n", 1, false, true},
        {"no answer", {QStringLiteral("--reset")}, "", 1, false, true},
        {"yes", {QStringLiteral("--reset")}, "是\n", 0, true, true},
        {"--yes asks nothing", {QStringLiteral("--reset"), QStringLiteral("--yes")}, "", 0, true, false},
    };
    // The cases share one home, so each starts from the demo that the one before kept or rebuilt.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only a rebuild removes the marker, so it is put back before the last case. The Server
        // objects are temporaries, gone before the program runs and may delete their folder.
        if (!embedded::Server(folder).hasDatabase(QStringLiteral("LaterAccountSet")))
            embedded::Server(folder).createDatabase(QStringLiteral("LaterAccountSet"));
        const VerbRun r = demoVerb(home, c.args, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.toStdString();
        // The question ends its line as every other line does (LF, on Windows too).
        EXPECT_EQ(r.output.contains(QStringLiteral("是否继续？（是/否）\n")), c.asked) << r.output.toStdString();
        const embedded::Server server(folder);
        EXPECT_EQ(server.hasDatabase(QStringLiteral("LaterAccountSet")), !c.rebuilt);
        EXPECT_TRUE(server.hasDatabase(QStringLiteral("VexaDemo")));
        EXPECT_TRUE(embedded::Server::exists(folder + QStringLiteral("/T3")));
        EXPECT_EQ(r.output.contains(QStringLiteral("已删除原有的演示服务器")), c.rebuilt) << r.output.toStdString();
        if (!c.rebuilt) {
            EXPECT_TRUE(r.output.contains(QStringLiteral("未做任何改动"))) << r.output.toStdString();
        }
    }
    EXPECT_TRUE(connections::TestConDBfig());
    EXPECT_TRUE(connections::TestConDBT3fig());
}
