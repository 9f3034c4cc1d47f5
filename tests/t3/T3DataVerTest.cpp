// The T3 checks on the demo's T3 server: the shipped scripts (copied beside the program as
// the build does) judged on the demo's account 001 as it is and after the test spoils it,
// the runner's handling of missing, blank and GB18030 scripts, and the command line's
// report of the same verdicts.

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "T3Scripts.h"
#include "core/Prompter.h"
#include "core/VexaError.h"
#include "t3/T3DataVer.h"
#include "t3/T3ManyYearAccount.h"
#include "t3/T3Verification.h"

namespace {

// Runs the T3 checks against the demo server and compares their verdicts, the messages shown and
// the files written. A check is named by its kind: t3::runT3Checks finds the kind's script under
// T3SQL/embedded, judges what it answers on the linked database, and hands each verdict to a
// callback as well as returning the list. Tests steer the outcome by changing rows or by replacing
// or removing scripts. The last two tests run the built command line on the same home and compare
// the linked year's base data with the year before.
class T3DataVer : public ::testing::Test {
protected:
    void SetUp() override
    {
        installT3Scripts(fx.home());
        EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    }

    // Runs on the database linked at the time of the call, so a change made here is what the next
    // check reads.
    void t3exec(const QString& sql) { fx.t3Db(chosenSets().DBT3Name)->exec(sql); }

    // Replaces the embedded script of a kind.
    void script(const QString& kind, const QByteArray& bytes)
    {
        // Overwrites the file in the embedded folder, the one these checks read; the T-SQL script
        // of the same name one folder up stays as it was.
        fx.home().write(QStringLiteral("T3SQL/embedded/") + t3::t3CheckScript(kind), bytes);
    }

    t3::T3Verdict check(const QString& kind)
    {
        // Uses EXPECT because ASSERT cannot stand in a function that returns a value. The empty
        // case is therefore handled below, where front() on an empty vector would be undefined.
        const std::vector<t3::T3Verdict> v = t3::runT3Checks(chosenSets(), {kind}, prompter);
        EXPECT_EQ(v.size(), 1u);
        return v.empty() ? t3::T3Verdict{} : v.front();
    }

    EmbeddedFixture fx = EmbeddedFixture::demo();
    core::RecordingPrompter prompter;
};

struct Verdict {
    // The tables in CountsAreJudgedAtTheirLimits put the script's SQL here instead of a kind, and
    // name the real kind when they compare.
    const char* kind;
    bool passes;
    const char* message;
};

// Also demands that the check ran, so it does not fit the verdict of a missing script.
void expectVerdict(const t3::T3Verdict& v, const Verdict& c)
{
    EXPECT_EQ(v.kind, QString::fromUtf8(c.kind));
    EXPECT_TRUE(v.ran);
    EXPECT_EQ(v.passes, c.passes);
    EXPECT_EQ(v.message, QString::fromUtf8(c.message));
}

} // namespace

TEST_F(T3DataVer, TheDemoAccountPassesEveryCheck)
{
    // Stands in the order of t3CheckKinds(), because the verdicts are matched to it by position.
    const Verdict cases[] = {
        {"部门", true, "已符合。"},
        {"职员", true, "已符合。"},
        {"往来单位", true, "已符合。"},
        {"存货级层", true, "已符合。"},
        {"项目", true, "已符合。"},
        {"币种查询", true, "已符合。"},
        {"币种校验", true, "已启用多币种管理。"},
        {"科目", true, "已符合。"},
        {"制单人", true, "已符合。"},
        {"凭证行数", true, "已符合。"},
        {"期初查询", true, "已符合。"},
        {"期初辅助查询", true, "已符合。"},
    };
    // Each verdict is handed on as it is known, in the order asked for.
    QStringList seen;
    const std::vector<t3::T3Verdict> verdicts = t3::runT3Checks(chosenSets(), t3::t3CheckKinds(), prompter,
                                                                [&](const t3::T3Verdict& v) { seen << v.kind; });
    EXPECT_EQ(seen, t3::t3CheckKinds());
    // Stops the test on a different count, since the loop below indexes the table by the verdict's
    // position.
    ASSERT_EQ(verdicts.size(), std::size(cases));
    for (size_t i = 0; i < verdicts.size(); ++i) {
        SCOPED_TRACE(cases[i].kind);
        expectVerdict(verdicts[i], cases[i]);
        // The flag is expected for the multi-currency check alone, and it is true here because the
        // demo account has multi-currency management switched on.
        EXPECT_EQ(verdicts[i].multiCurrency, verdicts[i].kind == QStringLiteral("币种校验"));
    }
    EXPECT_TRUE(prompter.entries().empty());
    // The file belongs to a failed voucher-maker check; a passing run must leave none behind.
    EXPECT_FALSE(QFile::exists(fx.home().file(QStringLiteral("Error.txt"))));
}

// Each case spoils a fresh demo T3 server.
TEST(T3DataVerSpoiled, SpoiledDataIsFound)
{
    struct Case {
        const char* kind;
        // One or more statements parted by semicolons. The loop splits the text at each one, so a
        // semicolon inside a quoted value would break the statement.
        const char* spoil;
        bool passes;
        const char* message;
    };
    // Two rules show in the table. Level 5 of the stock classes still passes and level 6 does not;
    // and a query that finds no rows passes with a message of its own, which for 币种查询 has no
    // closing full stop.
    const Case cases[] = {
        // Accounts of one category that begin with two different digits.
        {"科目",
         "INSERT INTO code(i_id,cclass,ccode,ccode_name,igrade,bproperty,bend) "
         "VALUES(90001,'损益','9901','其他',1,1,1);"
         "INSERT INTO code(i_id,cclass,ccode,ccode_name,igrade,bproperty,bend) "
         "VALUES(90002,'资产','8801','其他',1,1,1)",
         false, "科目类别 资产,损益 编码第一位有多种定义，不符合导入规则，请调整后再导入！"},
        {"存货级层",
         "INSERT INTO InventoryClass(cInvCCode,cInvCName,iInvCGrade,bInvCEnd) VALUES('0201010101','五级',5,1)", true,
         "已符合。"},
        {"存货级层",
         "INSERT INTO InventoryClass(cInvCCode,cInvCName,iInvCGrade,bInvCEnd) VALUES('020101010101','六级',6,1)", false,
         "存货分类编码级层超过5级，请调整待导入账套的编码级层后再导入！"},
        {"币种校验", "UPDATE AccInformation SET cValue='0' WHERE cSysID='GL' AND cName='bForeignCurrency'", true,
         "没有启用多币种管理。"},
        {"币种查询", "DELETE FROM foreigncurrency", true, "没有数据"},
        {"部门", "DELETE FROM Department", true, "没有数据。"},
        {"职员", "DELETE FROM Person", true, "没有数据。"},
        // The classes are units of the query too (the parents of the customers and vendors).
        {"往来单位", "DELETE FROM Customer; DELETE FROM Vendor; DELETE FROM CustomerClass; DELETE FROM VendorClass",
         true, "没有数据。"},
        // The project groups are projects of the query too (the parents of the items).
        {"项目", "DELETE FROM fitemss00; DELETE FROM fitemss00class", true, "没有数据。"},
        {"期初查询", "DELETE FROM GL_accsum", true, "没有数据。"},
        {"期初辅助查询", "DELETE FROM GL_accass", true, "没有数据。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        core::RecordingPrompter prompter;
        // Built inside the loop, so rows spoiled by one case cannot change the verdict of the
        // next. The scripts and the link are set up again to go with it.
        EmbeddedFixture fresh = EmbeddedFixture::demo();
        installT3Scripts(fresh.home());
        EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
        for (const QString& sql : QString::fromUtf8(c.spoil).split(QLatin1Char(';')))
            fresh.t3Db(chosenSets().DBT3Name)->exec(sql);
        const std::vector<t3::T3Verdict> v = t3::runT3Checks(chosenSets(), {QString::fromUtf8(c.kind)}, prompter);
        ASSERT_EQ(v.size(), 1u);
        expectVerdict(v.front(), {c.kind, c.passes, c.message});
        // Multi-currency management is a value decided where the check runs, not a text
        // the caller compares.
        EXPECT_FALSE(v.front().multiCurrency);
    }
}

TEST_F(T3DataVer, VoucherMakersMissingFromTheUserTableAreNamedInOrderAndInErrorTxt)
{
    // The first voucher gets one unknown maker and the last voucher the other, which fixes the
    // order in which the message must name them.
    t3exec(QStringLiteral("UPDATE GL_accvouch SET cbill='赵出纳' WHERE i_id=(SELECT MIN(i_id) FROM GL_accvouch)"));
    t3exec(QStringLiteral("UPDATE GL_accvouch SET cbill='钱会计' WHERE i_id=(SELECT MAX(i_id) FROM GL_accvouch)"));
    const t3::T3Verdict v = check(QStringLiteral("制单人"));
    const QString expected = QStringLiteral("凭证制单人 赵出纳,钱会计 在当前用户表不存在，请在T3添加后再导入！");
    expectVerdict(v, {"制单人", false, "凭证制单人 赵出纳,钱会计 在当前用户表不存在，请在T3添加后再导入！"});
    // The line for the user puts a label before the message and a note about Error.txt behind it;
    // the verdict's own message has neither.
    EXPECT_EQ(t3::t3VerdictLine(v),
              QStringLiteral("凭证制单人员：") + expected + QStringLiteral("(已在当前目录下生成Error.txt文件。)"));
    EXPECT_EQ(fx.home().readText(QStringLiteral("Error.txt")).trimmed(), expected);
    // Exactly one line end: the two names share one line, and the file holds nothing from another
    // run.
    EXPECT_EQ(fx.home().read(QStringLiteral("Error.txt")).count('\n'), 1);
}

TEST_F(T3DataVer, CountsAreJudgedAtTheirLimits)
{
    // The limit itself already fails here: 65535 rows pass and 65536 do not. A null, an empty text
    // and an answer without a row count as nothing to object to.
    const Verdict rowSums[] = {
        {"SELECT 65535 AS RowSum", true, "已符合。"},
        {"SELECT 65536 AS RowSum", false,
         "当前账套凭证明细行数（65536），已超过Excel最大行数（65536），请使用 T3一键导入！"},
        {"SELECT NULL AS RowSum", true, "已符合。"},
        {"SELECT '' AS RowSum", true, "已符合。"},
        {"SELECT 1 AS RowSum WHERE 1=0", true, "已符合。"},
    };
    for (const Verdict& c : rowSums) {
        SCOPED_TRACE(c.kind);
        // The kind field holds SQL here; it becomes the script of the row-count check, so the
        // judged number comes straight from the table.
        script(QStringLiteral("凭证行数"), c.kind);
        expectVerdict(check(QStringLiteral("凭证行数")), {"凭证行数", c.passes, c.message});
    }
    // Here the limit itself is allowed, unlike the row count above: 5 passes and 6 is the first to
    // fail.
    const Verdict levels[] = {
        {"SELECT 5 AS cj", true, "已符合。"},
        {"SELECT 6 AS cj", false, "存货分类编码级层超过5级，请调整待导入账套的编码级层后再导入！"},
        {"SELECT NULL AS cj", true, "已符合。"},
        {"SELECT '' AS cj", true, "已符合。"},
        // No row at all passes; its verdict is its own, not the message of the check before.
        {"SELECT 1 AS cj WHERE 1=0", true, "已符合。"},
    };
    for (const Verdict& c : levels) {
        SCOPED_TRACE(c.kind);
        script(QStringLiteral("存货级层"), c.kind);
        // The units check runs first so that there is an earlier verdict whose message could leak
        // into the one under test.
        const std::vector<t3::T3Verdict> v =
            t3::runT3Checks(chosenSets(), {QStringLiteral("往来单位"), QStringLiteral("存货级层")}, prompter);
        ASSERT_EQ(v.size(), 2u);
        expectVerdict(v[1], {"存货级层", c.passes, c.message});
    }
    EXPECT_TRUE(prompter.entries().empty());
}

TEST_F(T3DataVer, AMissingScriptIsToldAndTheLaterChecksStillRun)
{
    // In the order of t3CheckKinds(). The text for 项目 is never compared, but it must keep its
    // place or the later messages would shift by one.
    const char* const messages[] = {
        "T3部门查询配置脚本不存在，请联系相关人员！",       "T3职员查询配置脚本不存在，请联系相关人员！",
        "T3往来单位查询配置脚本不存在，请联系相关人员！",   "T3存货级层验证配置脚本不存在，请联系相关人员！",
        "T3项目查询配置脚本不存在，请联系相关人员！",       "T3币种查询配置脚本不存在，请联系相关人员！",
        "T3币种验证配置脚本不存在，请联系相关人员！",       "T3科目验证配置脚本不存在，请联系相关人员！",
        "T3凭证制单人验证配置脚本不存在，请联系相关人员！", "T3会计凭证行数验证配置脚本不存在，请联系相关人员！",
        "T3科目期初查询配置脚本不存在，请联系相关人员！",   "T3科目期初辅助核算查询配置脚本不存在，请联系相关人员！",
    };
    // One kind in the middle keeps its script: it runs and passes between the others.
    for (const QString& kind : t3::t3CheckKinds())
        if (kind != QStringLiteral("项目")) {
            // A file that was not there to remove would make the missing-script case prove
            // nothing, so the test stops.
            ASSERT_TRUE(QFile::remove(fx.home().file(QStringLiteral("T3SQL/embedded/") + t3::t3CheckScript(kind))));
        }

    const std::vector<t3::T3Verdict> verdicts = t3::runT3Checks(chosenSets(), t3::t3CheckKinds(), prompter);
    ASSERT_EQ(verdicts.size(), std::size(messages));
    QStringList told;
    for (size_t i = 0; i < verdicts.size(); ++i) {
        const t3::T3Verdict& v = verdicts[i];
        SCOPED_TRACE(v.kind.toStdString());
        if (v.kind == QStringLiteral("项目")) {
            expectVerdict(v, {"项目", true, "已符合。"});
            continue;
        }
        // Gathers the messages in the order of the checks. Comparing the list with the prompter
        // afterwards proves one message for each missing script and none for 项目.
        told << QString::fromUtf8(messages[i]);
        // A check that could not run is neither passed nor judged: both flags are false, and its
        // text is 未校验 instead of a finding.
        EXPECT_FALSE(v.ran);
        EXPECT_FALSE(v.passes);
        EXPECT_FALSE(v.multiCurrency);
        EXPECT_EQ(v.message, QString::fromUtf8(messages[i]));
        EXPECT_EQ(t3::t3VerdictText(v), QStringLiteral("未校验"));
    }
    EXPECT_EQ(prompter.texts(), told);
    // The SQL Server folder is not a fallback for the embedded server.
    EXPECT_TRUE(QFile::exists(fx.home().file(QStringLiteral("T3SQL/T3科目验证.sql"))));
}

TEST_F(T3DataVer, ABlankScriptPassesWithoutRunning)
{
    // Spaces, a tab and both kinds of line end: there is no statement to send, and that counts as
    // passed, in contrast to a missing file.
    script(QStringLiteral("科目"), "\n   \r\n\t\n");
    expectVerdict(check(QStringLiteral("科目")), {"科目", true, "已符合。"});
    EXPECT_TRUE(prompter.entries().empty());
}

TEST_F(T3DataVer, ScriptsAreReadAsGb18030WhenNotUtf8AndTheirLinesJoined)
{
    // A script saved on Windows: GBK bytes, CRLF line ends, a statement over several lines.
    const QString text = QStringLiteral("SELECT '赵出纳' AS UserName\r\nUNION ALL\r\nSELECT\r\n'钱会计'\r\n");
    // Which encodings can be asked for by name depends on how Qt was built, so the encoder is
    // checked before its bytes are used.
    auto gb = QStringEncoder("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QByteArray bytes = gb.encode(text);
    // Guards the test's own input: if both encodings gave the same bytes, reading the script as
    // UTF-8 would pass too.
    ASSERT_NE(bytes, text.toUtf8());
    script(QStringLiteral("制单人"), bytes);
    expectVerdict(check(QStringLiteral("制单人")),
                  {"制单人", false, "凭证制单人 赵出纳,钱会计 在当前用户表不存在，请在T3添加后再导入！"});

    const QString path = fx.home().file(
        QStringLiteral("T3SQL/embedded/") + t3::t3CheckScript(QStringLiteral("制单人")));
    // Each line end turns into one space, the last one included, which is why the joined text ends
    // in a space. Without the space, SELECT and the quoted name of the next line would run
    // together.
    EXPECT_EQ(t3::readT3Script(path), QStringLiteral("SELECT '赵出纳' AS UserName UNION ALL SELECT '钱会计' "));
}

TEST_F(T3DataVer, AnUnknownKindOrAFailingScriptEndsTheRunAfterTheVerdictsBefore)
{
    // The empty entry stands for an unknown kind, 科目2; the other gives the known kind 项目 a script
    // that fails on the server.
    for (const char* bad : {"", "SELECT nothing FROM no_such_table"}) {
        SCOPED_TRACE(bad);
        const QString kind = *bad ? QStringLiteral("项目") : QStringLiteral("科目2");
        if (*bad)
            script(kind, bad);
        QStringList seen;
        EXPECT_THROW(t3::runT3Checks(chosenSets(), {QStringLiteral("部门"), kind, QStringLiteral("职员")}, prompter,
                                     [&](const t3::T3Verdict& v) { seen << v.kind; }),
                     core::VexaError);
        // The exception takes the returned list with it, so the callback is how a caller gets the
        // verdicts reached before. 职员 comes after the bad kind and must not run.
        EXPECT_EQ(seen, QStringList{QStringLiteral("部门")});
    }
}

// The command line runs the same checks on the T3 account set chosen with `use t3`.
TEST_F(T3DataVer, TheCommandLineRunsOneKindOrAll)
{
    const QString home = fx.home().path();
    const QString program = builtProgram("vexa-import");
    // The fixture has linked an account set inside the test process, but the separate program does
    // not see that choice and asks for one.
    ProgramRun r = runProgram(program, {QStringLiteral("t3check")}, home);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("请先链接T3账套"))) << r.err.toStdString();

    // The choice outlives this run of the program: the runs below rely on it without naming the
    // database again.
    r = runProgram(program, {QStringLiteral("use"), QStringLiteral("t3"), chosenSets().DBT3Name}, home);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // Without a Vexa account set the two account sets are not compared.
    r = runProgram(program, {QStringLiteral("t3check")}, home);
    // Leaving out the comparison with a Vexa account set is told in the last line but does not
    // count as a failure.
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A full run folds the multi-currency verdict into the currency line, in brackets. Asked for
    // alone, further down, 币种校验 gets a line of its own.
    const QStringList expected{
        QStringLiteral("【通过】 部门基本信息：已符合。"),
        QStringLiteral("【通过】 职员基本信息：已符合。"),
        QStringLiteral("【通过】 往来单位信息：已符合。"),
        QStringLiteral("【通过】 存货基本信息：已符合。"),
        QStringLiteral("【通过】 项目基本信息：已符合。"),
        QStringLiteral("【通过】 币种基本信息：已符合。（已启用多币种管理。）"),
        QStringLiteral("【通过】 会计科目信息：已符合。"),
        QStringLiteral("【通过】 科目期初信息：已符合。"),
        QStringLiteral("【通过】 凭证制单人员：已符合。"),
        QStringLiteral("【通过】 凭证明细行数：已符合。"),
        QStringLiteral("【通过】 科目期初查询：已符合。"),
        QStringLiteral("【通过】 科目期初辅助核算查询：已符合。"),
        QStringLiteral("会计准则和会计期间未比较：请先选择需要导入的账套!（vexa-import use vexa 账套名）"),
    };
    // Leaves out the first line of the output and compares the rest as a whole, so an extra,
    // missing or reordered line fails.
    EXPECT_EQ(lines.mid(1), expected) << r.out.toStdString();

    r = runProgram(program, {QStringLiteral("t3check"), QStringLiteral("币种校验")}, home);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QStringLiteral("【通过】 币种校验：已启用多币种管理。"))) << r.out.toStdString();

    // Changed from the test process while the program is not running; the next run opens the same
    // data and must find the unknown maker.
    t3exec(QStringLiteral("UPDATE GL_accvouch SET cbill='赵出纳' WHERE i_id=(SELECT MIN(i_id) FROM GL_accvouch)"));
    r = runProgram(program, {QStringLiteral("t3check"), QStringLiteral("制单人")}, home);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral(
        "【不通过】 凭证制单人员：凭证制单人 赵出纳 在当前用户表不存在，请在T3添加后再导入！"
        "(已在当前目录下生成Error.txt文件。)")))
        << r.out.toStdString();
    // Asking for one kind must not print lines of the others.
    EXPECT_FALSE(r.out.contains(QStringLiteral("部门")));
    EXPECT_TRUE(QFile::exists(fx.home().file(QStringLiteral("Error.txt"))));

    // A missing script is told as the window's box tells it, and its line stays unchecked.
    ASSERT_TRUE(QFile::remove(fx.home().file(QStringLiteral("T3SQL/embedded/T3部门查询.sql"))));
    r = runProgram(program, {QStringLiteral("t3check"), QStringLiteral("部门")}, home);
    // An unchecked line ends with the same exit code as a failed check, so a script calling the
    // program cannot take it for a pass.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("T3部门查询配置脚本不存在，请联系相关人员！"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("【不通过】 部门基本信息：未校验"))) << r.out.toStdString();

    r = runProgram(program, {QStringLiteral("t3check"), QStringLiteral("部门2")}, home);
    // A kind that does not exist gives 2, which tells a wrong call apart from a check that did not
    // pass, which gives 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("没有“部门2”这种校验。"))) << r.err.toStdString();
}

// Base data of the linked year compared with the year imported before: a code whose name
// changed is reported, a code that is gone or new is not.
TEST_F(T3DataVer, BaseDataRenamedSinceTheYearBeforeIsReported)
{
    // The same account one year earlier; the linked database is 2014.
    const QString before = embedded::t3DatabaseName(QStringLiteral("001"), 2013);
    struct Case {
        // Picks the sort of base data, 1 to 6, and with it the script and the report's name: 1 is
        // the departments, and the reports in the table below show the rest.
        int flag;
        const char* report;
    };
    // The demo's 2014 renamed department 05; the customer that came in 2014 is no change.
    const Case unchanged[] = {{2, "职员_CheckT3Code.txt"},
                              {3, "往来单位_CheckT3Code.txt"},
                              {4, "商品_CheckT3Code.txt"},
                              {5, "项目_CheckT3Code.txt"},
                              {6, "币种_CheckT3Code.txt"}};
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.flag);
        // True means no name differs, and then no report file is written.
        EXPECT_TRUE(t3::CheckBaseInfoValide(chosenSets(), c.flag, before));
        EXPECT_FALSE(QFile::exists(fx.home().file(QString::fromUtf8(c.report))));
    }
    EXPECT_FALSE(t3::CheckBaseInfoValide(chosenSets(), 1, before));
    // A header line, then one line a difference: code, what differs, this year's name, the
    // earlier year's.
    const auto name = [&](const QString& db, const QString& sql) {
        // Names are read from the databases, so the expected report follows the demo data instead
        // of repeating it.
        return fx.t3Db(db)->query(sql).text(0, QStringLiteral("n"));
    };
    const auto report = [](const QStringList& lines) {
        return platformText(
            t3::kCheckReportHeader + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    };
    const QString dept05 = QStringLiteral("SELECT cDepName AS n FROM Department WHERE cDepCode='05'");
    EXPECT_EQ(fx.home().read(QStringLiteral("部门_CheckT3Code.txt")),
              report({QStringLiteral("05\t部门名称\t") + name(chosenSets().DBT3Name, dept05) + QLatin1Char('\t')
                      + name(before, dept05)}));

    // The rename comes before the insert below, because MAX(cDepCode) could pick the new
    // department 99 once it is there.
    t3exec(QStringLiteral(
        "UPDATE Department SET cDepName='改名部' WHERE cDepCode=(SELECT MAX(cDepCode) FROM Department)"));
    t3exec(QStringLiteral("DELETE FROM Department WHERE cDepCode=(SELECT MIN(cDepCode) FROM Department)"));
    t3exec(QStringLiteral("INSERT INTO Department(cDepCode,cDepName,iDepGrade,bDepEnd) VALUES('99','新部门',1,1)"));
    // Renames the customer that is new in 2014 as well. It must still not be reported, as its code
    // is missing from the year before.
    t3exec(QStringLiteral("UPDATE Customer SET cCusName=cCusName||'（新）'"));
    t3exec(QStringLiteral("UPDATE foreigncurrency SET cexch_name='美金'"));
    // Reads the earlier year, which the changes above do not touch, so the largest code is the one
    // that existed in both years.
    const auto code = [&](const QString& sql) { return fx.t3Db(before)->query(sql).text(0, QStringLiteral("c")); };
    const QString dept = code(QStringLiteral("SELECT MAX(cDepCode) AS c FROM Department"));
    // Builds the expected lines from the earlier year's customers, sorted by code as the report
    // must be. This year's name is the old one with the suffix added. Vendors were not renamed and
    // so give no line.
    const QStringList customers = [&] {
        QStringList all;
        const db::QueryResult r = fx.t3Db(before)->query(
            QStringLiteral("SELECT cCusCode,cCusName AS n FROM Customer ORDER BY cCusCode"));
        for (int i = 0; i < r.rowCount(); ++i)
            all << r.text(i, QStringLiteral("cCusCode")) + QStringLiteral("\t往来单位名称\t")
                       + r.text(i, QStringLiteral("n")) + QStringLiteral("（新）\t") + r.text(i, QStringLiteral("n"));
        return all;
    }();
    // Without customers the expected report would shrink to its header and prove nothing about
    // renamed ones.
    ASSERT_FALSE(customers.isEmpty());

    // One line is expected although three things changed: the deleted department and the new 99
    // are not renames.
    EXPECT_FALSE(t3::CheckBaseInfoValide(chosenSets(), 1, before));
    EXPECT_EQ(fx.home().read(QStringLiteral("部门_CheckT3Code.txt")),
              report({dept + QStringLiteral("\t部门名称\t改名部\t")
                      + name(before,
                             QStringLiteral("SELECT cDepName AS n FROM Department WHERE cDepCode='%1'").arg(dept))}));
    EXPECT_FALSE(t3::CheckBaseInfoValide(chosenSets(), 3, before));
    EXPECT_EQ(fx.home().read(QStringLiteral("往来单位_CheckT3Code.txt")), report(customers));
    EXPECT_FALSE(t3::CheckBaseInfoValide(chosenSets(), 6, before));
    EXPECT_EQ(fx.home().read(QStringLiteral("币种_CheckT3Code.txt")),
              report({QStringLiteral("USD\t币种名称\t美金\t美元")}));
    // The changes to the departments must not show up as differences in the persons.
    EXPECT_TRUE(t3::CheckBaseInfoValide(chosenSets(), 2, before));

    // The report is rewritten each time, not added to.
    t3exec(QStringLiteral("UPDATE foreigncurrency SET cexch_name='美元'"));
    // The linked year now has USD twice: 美元 matches the year before and 美金 does not. One line is
    // expected, which also shows that the line from the run before is gone.
    t3exec(QStringLiteral("INSERT INTO foreigncurrency(cexch_code,cexch_name) VALUES('USD','美金')"));
    EXPECT_FALSE(t3::CheckBaseInfoValide(chosenSets(), 6, before));
    EXPECT_EQ(fx.home().read(QStringLiteral("币种_CheckT3Code.txt")),
              report({QStringLiteral("USD\t币种名称\t美金\t美元")}));

    ASSERT_TRUE(QFile::remove(fx.home().file(QStringLiteral("T3SQL/embedded/T3项目查询.sql"))));
    // A missing script ends this comparison with an exception, while runT3Checks tells the user
    // and goes on with the next kind.
    EXPECT_THROW(t3::CheckBaseInfoValide(chosenSets(), 5, before), core::VexaError);
    // 7 lies outside the known sorts of base data and is refused, not reported as unchanged.
    EXPECT_THROW(t3::CheckBaseInfoValide(chosenSets(), 7, before), core::VexaError);
}
