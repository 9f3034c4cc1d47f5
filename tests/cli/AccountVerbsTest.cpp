// vexa-import link, use and periods, run as a person runs them, on embedded servers: the
// password from standard input and never from the argument list, the remembered choice of
// account sets, and the period page's work from the command line.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "T3Slice.h"
#include "RunProgram.h"
#include "TestHome.h"
#include "connections/Encrypt.h"
#include "core/IniFile.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "embedded/Server.h"
#include "embedded/VexaAccountSet.h"

using namespace connections;

namespace {

using Outcome = ProgramRun;

// Runs the built vexa-import as a separate process against an embedded server that holds both the
// Vexa and the T3 databases, then checks exit code, printed text, settings files and table
// contents. Because a run ends with its process, a login or a chosen account set reaches the next
// run only through what was saved in the home folder. SetUp builds the server, link() saves both
// logins for tests that need them, and run() starts one command. Tests also open their own
// connection to ZT001, so a claim of success or refusal is checked against the stored rows.
class AccountVerbs : public ::testing::Test {
protected:
    // The semicolon, the space and the Chinese characters are deliberate test input: a semicolon
    // separates the parts of a connection string, and the other characters must survive standard
    // input, enciphering and the ANSI conversion unchanged.
    inline static const QString kPassword = QStringLiteral("cli;口令 1");

    void SetUp() override
    {
        program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
        // A skip inside SetUp also keeps the test body from running, so a build without the
        // command line reports skipped tests and not failed ones.
        if (!QFileInfo::exists(program))
            GTEST_SKIP() << "the command line is not built: " << program.toStdString();
        folder = home.file(QStringLiteral("server"));
        auto server = embedded::Server::create(folder, kPassword);
        embedded::VexaAccountSetOptions o;
        o.withChart = false;
        o.year = 2024;
        // ZT001 starts with an empty T_Account_Period. Tests rely on this: a count of 0 proves
        // that a refused command wrote no periods, and the first periods found are those a reset
        // stored.
        o.withPeriods = false;
        embedded::createVexaAccountSet(server, QStringLiteral("演示账套"), QStringLiteral("ZT001"), o);
        // The same options are reused, so ZT007 differs from ZT001 only in name, code and version;
        // its refusal by the use verb can then only come from the version.
        o.version = QStringLiteral("15.0.0.7");
        embedded::createVexaAccountSet(server, QStringLiteral("旧版账套"), QStringLiteral("ZT007"), o);
        // The T3 databases live on the same server, as they may in practice.
        t3slice::Server t3(folder, kPassword);
        t3slice::Account a;
        a.id = QStringLiteral("001");
        a.name = QStringLiteral("演示单位");
        a.unit = QStringLiteral("演示单位有限公司");
        a.tradeKind = QStringLiteral("2007年新会计准则");
        a.years = {2023, 2024};
        t3.add(a);
    }

    // Opens the existing server folder again instead of keeping the object from SetUp, which is
    // gone by the time a test asks for the address.
    QString address() const { return embedded::Server(folder).address(); }

    // The input goes to the program's standard input and is empty by default, so a verb that
    // wrongly waited for a password would find none.
    Outcome run(const QStringList& args, const QByteArray& input = {}) const
    {
        return runProgram(program, args, home.path(), input);
    }

    // Saves the same login for both sides, since one server holds both kinds of databases. It
    // returns void because ASSERT_EQ requires that; a failed assertion leaves this helper, not the
    // test that called it.
    void link() const
    {
        for (const char* which : {"vexa", "t3"}) {
            const Outcome r = run({QStringLiteral("link"), QString::fromLatin1(which), QStringLiteral("--server"),
                                   address(), QStringLiteral("--user"), QStringLiteral("sa")},
                                  kPassword.toUtf8() + "\n");
            ASSERT_EQ(r.exitCode, 0) << which << r.err.toStdString();
        }
    }

    // Reads the file afresh on each call, so it sees what the last run of the program wrote. The
    // password comes back still enciphered.
    QString stored(const QString& file, const char* key) const
    {
        return core::IniFile(home.file(file)).readString(QStringLiteral("SYS"), QString::fromLatin1(key));
    }

    TestHome home;
    QString program;
    QString folder;
};

} // namespace

TEST_F(AccountVerbs, LinkTakesThePasswordFromStandardInputOnly)
{
    const QStringList args = {QStringLiteral("link"),   QStringLiteral("vexa"), QStringLiteral("--server"), address(),
                              QStringLiteral("--user"), QStringLiteral("sa")};
    // A wrong password: refused, nothing stored.
    Outcome r = run(args, "wrong\n");
    // Exit code 1 stands for a command that was understood but failed or was refused by the data;
    // 2 stands for a command line that is itself wrong. The tests here keep the two apart.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("数据库连接失败！"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.file(kVexaSettingsFile)));

    // A password on the argument list is refused before anything happens.
    r = run(args + QStringList{QStringLiteral("--password"), kPassword});
    // The password given here is the right one, so the refusal is about where it stands and not
    // about its value.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("密码不能写在命令行上"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.file(kVexaSettingsFile)));

    // The right one: stored enciphered, the list printed.
    r = run(args, kPassword.toUtf8() + "\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("数据库连接成功！")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("演示账套\tZT001"))) << r.out.toStdString();
    EXPECT_EQ(stored(kVexaSettingsFile, "SQLIP"), address());
    EXPECT_EQ(stored(kVexaSettingsFile, "SQLSa"), QStringLiteral("sa"));
    EXPECT_EQ(fromAnsi(DecryptPWD(stored(kVexaSettingsFile, "SQLPass"))), kPassword);
    // Searches the raw bytes of the file, which would catch a plain copy of the password under
    // another key as well.
    EXPECT_FALSE(home.read(kVexaSettingsFile).contains(kPassword.toUtf8()));

    // A blank address, or none, is refused before a password is read: both options are required.
    r = run({QStringLiteral("link"), QStringLiteral("t3"), QStringLiteral("--server"), QStringLiteral(" "),
             QStringLiteral("--user"), QStringLiteral("sa")},
            "x\n");
    // A value of one space counts as missing, so the message is the one for an option without a
    // value; leaving the option out altogether gives a different message below.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("选项 --server 后缺少值。"))) << r.err.toStdString();
    r = run({QStringLiteral("link"), QStringLiteral("t3"), QStringLiteral("--user"), QStringLiteral("sa")}, "x\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("缺少选项 --server ADDRESS。"))) << r.err.toStdString();
    // Besides proving that the refusals stored nothing, this makes sure the name is still free for
    // the folder created next.
    EXPECT_FALSE(QFileInfo::exists(home.file(kT3SettingsFile)));

    // The login works but its settings file cannot be written (a folder stands in its place):
    // told so, not reported as linked, and no list read from another server.
    ASSERT_TRUE(QDir(home.path()).mkdir(kT3SettingsFile));
    r = run({QStringLiteral("link"), QStringLiteral("t3"), QStringLiteral("--server"), address(),
             QStringLiteral("--user"), QStringLiteral("sa")},
            kPassword.toUtf8() + "\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("无法写入设置文件[")) && r.err.contains(QStringLiteral("登录未保存。")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("T3账套数据库未链接。"))) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("已经链接"))) << r.out.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("127.0.0.1"))) << r.err.toStdString();
}

TEST_F(AccountVerbs, AnOptionGivenLastWithoutItsValueIsRefusedNotDefaulted)
{
    // With working logins saved, a command that silently took a default could really reach the
    // server and change it, so the checks after the loop mean something.
    link();
    const QString demo = home.file(QStringLiteral("演示"));
    const QString book = home.file(QStringLiteral("部门.csv"));
    // The file is real and holds a valid department row, so neither a missing file nor bad content
    // can be the reason for a refusal. Its code 01 is looked up in Department at the end.
    home.write(QStringLiteral("部门.csv"), "部门编码,部门名称,上级编码\n01,财务部,\n");
    const struct {
        QStringList args;
        const char* option;
    } cases[] = {
        {{QStringLiteral("periods"), QStringLiteral("reset"), QStringLiteral("--account"), QStringLiteral("ZT001"),
          QStringLiteral("--period")},
         "--period"},
        {{QStringLiteral("periods"), QStringLiteral("show"), QStringLiteral("--account")}, "--account"},
        {{QStringLiteral("demo"), demo, QStringLiteral("--size")}, "--size"},
        {{QStringLiteral("show"), book, QStringLiteral("--rows")}, "--rows"},
        {{QStringLiteral("import"), QStringLiteral("dept"), book, QStringLiteral("--account")}, "--account"},
        {{QStringLiteral("ufo"), book, QStringLiteral("--kind")}, "--kind"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(QLatin1Char(' ')).toStdString() << "\n" << r.out.toStdString();
        // Matches the option's own name together with the message, so a complaint about some other
        // option would not pass.
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.option) + QStringLiteral(" 后缺少值。")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("用法: vexa-import "))) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(demo)) << "no demo server of the default size in place of the one asked for";
    auto conn = db::Connection::open(
        db::GetConStr(address(), QStringLiteral("sa"), kPassword, QStringLiteral("ZT001")));
    // Only the reset could have filled this table. A defaulted first period would have stored
    // twelve months, giving 12 instead of 0.
    EXPECT_EQ(conn->query(QStringLiteral("SELECT COUNT(*) FROM T_Account_Period")).value(0, 0).toInt(), 0);
    EXPECT_EQ(conn->query(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code='01'")).value(0, 0).toInt(), 0);
}

TEST_F(AccountVerbs, AServerNeverSetUpIsToldWithTheWayToSetItUp)
{
    // Nothing linked yet: the settings files are missing and the default address answers nothing.
    home.write(core::kSystemSettingsFile, "[DB]\nLoginTimeout=1\n");
    // Each entry checks a different piece of the advice: the missing file by name with the link
    // command, for Vexa and for T3, then the hint about the demo server, then the opening words
    // for the use verb.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{QStringLiteral("accounts"), QStringLiteral("vexa")},
         "尚未设置Vexa账套服务器（程序文件夹中没有 ConfDBIni.ini）：请先用 vexa-import link vexa"},
        {{QStringLiteral("accounts"), QStringLiteral("t3")},
         "尚未设置T3账套服务器（程序文件夹中没有 ConfDBT3Ini.ini）：请先用 vexa-import link t3"},
        {{QStringLiteral("use"), QStringLiteral("vexa"), QStringLiteral("ZT001")},
         "或用 vexa-import demo 建立演示服务器。"},
        {{QStringLiteral("use"), QStringLiteral("t3")}, "尚未设置T3账套服务器"},
    };
    for (const auto& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("无法连接到 SQL Server 数据库服务器[127.0.0.1]")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    // Once linked, a failure is the server's own message only.
    link();
    // Replaces the login just saved with an address on port 1, where the connection is expected to
    // fail. The settings file exists, so the server counts as set up and the advice must not
    // appear, even though the address is again on 127.0.0.1.
    home.write(kVexaSettingsFile, "[SYS]\nSQLIP=127.0.0.1,1\n");
    const Outcome r = run({QStringLiteral("accounts"), QStringLiteral("vexa")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.contains(QStringLiteral("尚未设置"))) << r.err.toStdString();
}

TEST_F(AccountVerbs, UseRemembersTheChoiceForLaterVerbs)
{
    link();
    Outcome r = run({QStringLiteral("use"), QStringLiteral("vexa"), QStringLiteral("演示账套")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Vexa账套名：演示账套（ZT001）"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("会计年度：2024"))) << r.out.toStdString();

    // The T3 account has the years 2023 and 2024, so the number alone would fit two entries;
    // 001_2024 is the start of just one listed name and leads to the database UFDATA_001_2024.
    r = run({QStringLiteral("use"), QStringLiteral("t3"), QStringLiteral("001_2024")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("T3账套名：001_2024演示单位（UFDATA_001_2024）"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("编码层级：4222"))) << r.out.toStdString();

    // An account set below 15.0.0.8 is refused and the earlier choice stays.
    r = run({QStringLiteral("use"), QStringLiteral("vexa"), QStringLiteral("ZT007")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("当前账套版本较低"))) << r.err.toStdString();
    // Without further arguments the verb only reports the choices. That both are still there shows
    // the choices for Vexa and T3 are kept side by side, and that a refusal must come before
    // anything is saved.
    r = run({QStringLiteral("use")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("Vexa账套名：演示账套（ZT001）"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("T3账套名：001_2024演示单位"))) << r.out.toStdString();

    r = run({QStringLiteral("use"), QStringLiteral("vexa"), QStringLiteral("没有的账套")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Vexa账套服务器上没有账套[没有的账套]。"))) << r.err.toStdString();
}

TEST_F(AccountVerbs, PeriodsShowResetAndAppend)
{
    link();
    // Nothing chosen yet: the window's request.
    Outcome r = run({QStringLiteral("periods"), QStringLiteral("show")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("请先选择需要导入的账套!"))) << r.err.toStdString();

    // Naming the account set on the command line is enough; no earlier use is needed. The set has
    // no periods of its own, so the months shown are calculated, and February has 29 days because
    // 2024 is a leap year.
    r = run({QStringLiteral("periods"), QStringLiteral("show"), QStringLiteral("--account"), QStringLiteral("ZT001")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("2\t2024-02-01\t2024-02-29\t29"))) << r.out.toStdString();

    r = run({QStringLiteral("periods"), QStringLiteral("reset"), QStringLiteral("--account"), QStringLiteral("ZT001"),
             QStringLiteral("--period"), QStringLiteral("3")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("重置成功")));
    // This connection stays open while later runs change the database from their own processes, so
    // each query below reads what the latest run left behind.
    auto conn = db::Connection::open(
        db::GetConStr(address(), QStringLiteral("sa"), kPassword, QStringLiteral("ZT001")));
    // Twelve calendar months of a leap year add up to 366 days. The first period 3 does not
    // shorten the calendar; it is kept separately, in the IfAllow value read next.
    EXPECT_EQ(
        conn->query(QStringLiteral("SELECT SUM(Days) FROM T_Account_Period WHERE YearNO=2024")).value(0, 0).toInt(),
        366);
    EXPECT_EQ(conn->query(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000005'"))
                  .text(0, QStringLiteral("IfAllow")),
              QStringLiteral("3"));

    // A calendar file with a header; one period changed, the rest stay.
    home.write(QStringLiteral("期间.csv"), "期间,开始日期,结束日期\n1,2024-01-01,2024-01-30\n");
    r = run({QStringLiteral("periods"), QStringLiteral("append"), QStringLiteral("--account"), QStringLiteral("ZT001"),
             QStringLiteral("--file"), home.file(QStringLiteral("期间.csv"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("追加成功")));
    // Column 1 is the sum of days. Period 1 shrinks from 31 to 30 days, so 366 becomes 365. Adding
    // the row beside the old one would give 396, and dropping the other periods would give 30.
    EXPECT_EQ(conn->query(QStringLiteral("SELECT COUNT(*),SUM(Days) FROM T_Account_Period")).value(0, 1).toInt(), 365);

    // A bad date in the file: told which, nothing changed.
    home.write(QStringLiteral("坏.csv"), "1,2024-01-01,2024-13-01\n");
    r = run({QStringLiteral("periods"), QStringLiteral("reset"), QStringLiteral("--account"), QStringLiteral("ZT001"),
             QStringLiteral("--file"), home.file(QStringLiteral("坏.csv"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("期间1的结束日期[2024-13-01]不是有效的日期"))) << r.err.toStdString();
    // A reset replaces the calendar, so the file has to be checked before the old rows are
    // removed; otherwise fewer than 12 would be left.
    EXPECT_EQ(conn->query(QStringLiteral("SELECT COUNT(*) FROM T_Account_Period")).value(0, 0).toInt(), 12);

    // A year or first period the window's spin fields would not take: refused, nothing written.
    struct Bad {
        const char* option;
        const char* value;
        const char* message;
    };
    // The numbers lie just outside the limits, 0 and 13 around 1 to 12, and 1999 and 3001 around
    // 2000 to 3000, followed by text that is no number. The first entry of each option checks the
    // full message with its range, the others only its beginning.
    const Bad bad[] = {
        {"--period", "13", "启用期间[13]无效，应为1到12之间的整数。"},
        {"--period", "0", "启用期间[0]无效"},
        {"--period", "三", "启用期间[三]无效"},
        {"--year", "1999", "会计年度[1999]无效，应为2000到3000之间的整数。"},
        {"--year", "3001", "会计年度[3001]无效"},
        {"--year", "abc", "会计年度[abc]无效"},
    };
    for (const Bad& b : bad) {
        for (const char* verb : {"reset", "append"}) {
            r = run({QStringLiteral("periods"), QString::fromLatin1(verb), QStringLiteral("--account"),
                     QStringLiteral("ZT001"), QString::fromLatin1(b.option), QString::fromUtf8(b.value)});
            EXPECT_EQ(r.exitCode, 2) << verb << " " << b.option << " " << b.value;
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(b.message))) << r.err.toStdString();
        }
    }
    // The sum is still 365, with the shortened January. Had one of the refused resets run, the
    // plain calendar would be back and the sum would be 366.
    EXPECT_EQ(conn->query(QStringLiteral("SELECT COUNT(*),SUM(Days) FROM T_Account_Period")).value(0, 1).toInt(), 365);
    EXPECT_EQ(conn->query(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000005'"))
                  .text(0, QStringLiteral("IfAllow")),
              QStringLiteral("3"));
    EXPECT_EQ(conn->query(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000003'"))
                  .text(0, QStringLiteral("IfAllow")),
              QStringLiteral("2024"));
}

// create-accounts refuses without the page's row numbers and names the value that is wrong.
TEST_F(AccountVerbs, CreateAccountsNamesTheBadValue)
{
    link();
    // The content is just a word and no database backup, so the expected refusals have to come
    // from checking the names and the T3 value.
    home.write(QStringLiteral("Backup/DBdemo.sys"), "template");
    // The database name shown is VexaC plus the first letters of the name's pinyin: 演示账套 gives
    // YSZT. In 新 账套 the space is carried over, giving VexaCX ZT, which breaks the rule for
    // database names. The second and third entries name an existing T3 account, so only the new
    // name can be at fault.
    const struct {
        const char* name;
        const char* account;
        const char* refusal;
    } cases[] = {
        {"新账套", "999", "提示: T3服务器上没有账套“999”（--t3 的值；vexa-import accounts t3 列出可选的账套）"},
        {"演示账套", "001", "提示: 账套名称“演示账套”（数据库名 VexaCYSZT）不能用：该【账套名称】重复,请重新输入!"},
        {"新 账套", "001_演示单位",
         "提示: 账套名称“新 账套”（数据库名 VexaCX ZT）不能用：【数据库名称】只能由数字、字母和下划线组成!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        const Outcome r = run({QStringLiteral("create-accounts"), QString::fromUtf8(c.name), QStringLiteral("--t3"),
                               QString::fromUtf8(c.account)});
        EXPECT_EQ(r.exitCode, 1);
        // Joining both streams and comparing the whole text means one line and nothing else may be
        // printed, on whichever stream.
        EXPECT_EQ(r.out + r.err, QString::fromUtf8(c.refusal) + QLatin1Char('\n')) << (r.out + r.err).toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("、T3")) || r.err.contains(QStringLiteral("4、")))
            << r.err.toStdString();
    }
}
