// The T3 verification page on the demo servers: "校验" runs every check of the linked T3
// account set, each verdict on its label, with the navigation locked during the run and
// unlocked after it however it ends; vexa-import t3check tells the same verdicts in the
// same words.

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "T3Scripts.h"
#include "app/TfrmMain.h"
#include "core/Prompter.h"

namespace {

// Presses the verification button of the main window against demo databases and reads the verdicts
// from twelve labels. SetUp installs the query scripts and links the T3 account set before the
// window is built; a test then alters data, scripts or the link, calls run() and compares labels,
// message boxes, state flags and the enabled navigation. The last test also runs the command line
// program on the same data and requires the same texts in the same order.
class T3VerificationPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        installT3Scripts(fx.home());
        EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
        window = std::make_unique<TfrmMain>(&prompter);
        window->show();
    }

    QString label(const char* name) const
    {
        auto* l = window->findChild<QLabel*>(QString::fromLatin1(name));
        // Reports a missing label by name and then returns an empty text, so the comparison in the
        // caller fails instead of the test crashing.
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QString();
    }
    // The run is finished when click() returns, so the labels can be read directly afterwards.
    void run() { window->findChild<QPushButton*>(QStringLiteral("btnT3Verification"))->click(); }
    bool unlocked() const
    {
        const auto& ui = window->ui();
        return ui.btnQHZT->isEnabled() && ui.btnT3->isEnabled() && ui.PageControl2->isEnabled();
    }
    // Takes the database name from the current choice on each call, so it needs a linked T3
    // account set.
    void t3exec(const QString& sql) { fx.t3Db(chosenSets().DBT3Name)->exec(sql); }

    // Declared before the window and thus destroyed after it: the window works on these databases
    // and keeps using the prompter it was given.
    EmbeddedFixture fx = EmbeddedFixture::demo();
    core::RecordingPrompter prompter;
    std::unique_ptr<TfrmMain> window;
};

// The order matters: the expected texts in the tests are matched by index, and the command line's
// lines are compared with the labels in this sequence.
const char* const kLabels[] = {"vlblDept",     "vlblEmp",      "vlblUnits",         "vlblProduct",
                               "vlblProject",  "vlblCurrency", "vlblAccount",       "vlblAccountQC",
                               "vlblUserName", "vlblRowSum",   "vlblT3AccountKind", "vlblT3PeriodNo"};

} // namespace

TEST_F(T3VerificationPage, TheDemoAccountPassesAndTheWindowIsUnlockedAfter)
{
    const char* const before[] = {"部门基本信息：未校验", "职员基本信息：未校验",   "往来单位信息：未校验",
                                  "存货基本信息：未校验", "项目基本信息：未校验",   "币种基本信息：未校验",
                                  "会计科目信息：未校验", "科目期初信息：未校验",   "凭证制单人员：未校验",
                                  "凭证明细行数：未校验", "T3系统会计准则：未校验", "T3系统会计期间：未校验"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(label(kLabels[i]), QString::fromUtf8(before[i])) << kLabels[i];

    // Set to false so that the true expected below can only come from the run.
    window->state().bT3QC = false;
    run();
    EXPECT_TRUE(prompter.entries().empty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    const char* const after[] =
        {"部门基本信息：已符合。", "职员基本信息：已符合。", "往来单位信息：已符合。",
         "存货基本信息：已符合。", "项目基本信息：已符合。", "币种基本信息：已符合。（已启用多币种管理。）",
         "会计科目信息：已符合。", "科目期初信息：已符合。", "凭证制单人员：已符合。",
         "凭证明细行数：已符合。", "T3系统会计准则：已符合", "T3系统会计期间：已符合"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(label(kLabels[i]), QString::fromUtf8(after[i])) << kLabels[i];
    // Follows from the currency verdict, which says that multi-currency management is enabled.
    EXPECT_TRUE(window->state().bISEnabled);
    EXPECT_TRUE(window->state().bT3QC);
    EXPECT_FALSE(window->state().T3Check);
    EXPECT_TRUE(unlocked());
    EXPECT_FALSE(window->ui().lblS->text().isEmpty());
    EXPECT_FALSE(window->ui().lblE->text().isEmpty());
}

TEST_F(T3VerificationPage, FailingChecksDoNotStopTheLaterOnes)
{
    // The first and the last voucher row get two different makers missing from the user table, so
    // the verdict has to gather both names instead of stopping at the first.
    t3exec(QStringLiteral("UPDATE GL_accvouch SET cbill='赵出纳' WHERE i_id=(SELECT MIN(i_id) FROM GL_accvouch)"));
    t3exec(QStringLiteral("UPDATE GL_accvouch SET cbill='钱会计' WHERE i_id=(SELECT MAX(i_id) FROM GL_accvouch)"));
    t3exec(QStringLiteral("UPDATE AccInformation SET cValue='0' WHERE cSysID='GL' AND cName='bForeignCurrency'"));
    ASSERT_TRUE(QFile::remove(fx.home().file(QStringLiteral("T3SQL/embedded/T3职员查询.sql"))));
    // Moves the end of March back by one day, the 30th instead of the 31st, while the year still
    // agrees. The period check must therefore compare dates, not just years.
    fx.vexaDb(chosenSets().DBName)
        ->exec(QStringLiteral("UPDATE T_Account_Period SET EndDate='2014-03-30' WHERE YearNo=2014 AND PeriodNO=3"));
    // The opposite start value from the passing test: the run has to switch it off.
    window->state().bISEnabled = true;
    run();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("T3职员查询配置脚本不存在，请联系相关人员！")});
    EXPECT_EQ(label("vlblDept"), QStringLiteral("部门基本信息：已符合。"));
    // The label of a check whose script is missing stays unchecked rather than repeating
    // the verdict of the check before.
    EXPECT_EQ(label("vlblEmp"), QStringLiteral("职员基本信息：未校验"));
    // Disabled multi-currency management is still a pass; it changes the remark and the flag.
    EXPECT_EQ(label("vlblCurrency"), QStringLiteral("币种基本信息：已符合。（没有启用多币种管理。）"));
    EXPECT_FALSE(window->state().bISEnabled);
    EXPECT_EQ(label("vlblUserName"),
              QStringLiteral("凭证制单人员：凭证制单人 赵出纳,钱会计 在当前用户表不存在，请在T3添加后再导入！"
                             "(已在当前目录下生成Error.txt文件。)"));
    EXPECT_TRUE(QFile::exists(fx.home().file(QStringLiteral("Error.txt"))));
    EXPECT_EQ(label("vlblRowSum"), QStringLiteral("凭证明细行数：已符合。"));
    EXPECT_EQ(label("vlblT3AccountKind"), QStringLiteral("T3系统会计准则：已符合"));
    // Differing dates within the same year are worded with 会计日期, while a differing year gives the
    // 会计期间 text with both periods.
    EXPECT_EQ(label("vlblT3PeriodNo"), QStringLiteral("T3系统会计日期：和Vexa通用财务系统会计日期不一致。"));
    EXPECT_TRUE(unlocked());
}

TEST_F(T3VerificationPage, ADifferentYearOrStandardIsNamedOnItsLabel)
{
    // Links the set again for 2013 although the window already exists, so the run must read the
    // link when the button is pressed.
    EmbeddedFixture::linkT3(QStringLiteral("001"), 2013);
    {
        // The inner scope drops this handle to the system database before the run starts.
        auto ufs = fx.t3Db(QStringLiteral("UFSystem"));
        ufs->exec(QStringLiteral("UPDATE UA_Account SET cTradeKind='小企业会计制度' WHERE cAcc_Id='001'"));
    }
    run();
    const QString kind = label("vlblT3AccountKind");
    // The comparison stops before the value of the Vexa side, which depends on the demo account
    // set.
    EXPECT_TRUE(kind.startsWith(QStringLiteral("T3系统会计准则：和Vexa通用财务系统会计准则不一致。（T3系统会计准则：小"
                                               "企业会计制度；Vexa通用财务系统会计准则：")))
        << kind.toStdString();
    const QString period = label("vlblT3PeriodNo");
    EXPECT_TRUE(
        period.startsWith(QStringLiteral("T3系统会计期间：和Vexa通用财务系统会计期间不一致。（T3系统期间：2013年")))
        << period.toStdString();
    EXPECT_TRUE(unlocked());
}

TEST_F(T3VerificationPage, RefusedOrFailedRunsLeaveTheWindowUnlocked)
{
    // No T3 account set linked: refused, labels as they were.
    chosenSets().DBT3Name.clear();
    run();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("请先链接T3账套")});
    EXPECT_EQ(label("vlblDept"), QStringLiteral("部门基本信息：未校验"));
    EXPECT_TRUE(unlocked());

    // A script the server cannot run ends the run with the error box.
    prompter.clear();
    // The link was cleared above and must be restored, or the run would be refused before it
    // reached the script.
    EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    fx.home().write(QStringLiteral("T3SQL/embedded/T3项目查询.sql"), "SELECT nothing FROM no_such_table");
    run();
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries().front().kind, QStringLiteral("error"));
    // Checks finished before the failing script keep their verdicts; the failing one and those
    // after it stay unchecked.
    EXPECT_EQ(label("vlblDept"), QStringLiteral("部门基本信息：已符合。"));
    EXPECT_EQ(label("vlblProject"), QStringLiteral("项目基本信息：未校验"));
    // Worded differently from the 未校验 text shown before a first run: the run resets this label
    // when it starts, whereas a refused run leaves the labels alone.
    EXPECT_EQ(label("vlblT3AccountKind"), QStringLiteral("T3会计准则：未校验"));
    EXPECT_FALSE(window->state().T3Check);
    EXPECT_TRUE(unlocked());
}

// The window's labels and the command line's lines are the same texts, for the demo account
// set as it is and for one with failing checks, a missing script and a calendar that differs.
TEST_F(T3VerificationPage, TheCommandLineTellsTheSameVerdictsAsTheLabels)
{
    const QString program = builtProgram("vexa-import");
    const QString home = fx.home().path();
    // The program is a separate process, so both account sets are chosen for it in the fixture's
    // home before it can check anything.
    ProgramRun r = runProgram(program, {QStringLiteral("use"), QStringLiteral("vexa"), chosenSets().DBName}, home);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = runProgram(program, {QStringLiteral("use"), QStringLiteral("t3"), chosenSets().DBT3Name}, home);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const auto spoil = [this] {
        t3exec(QStringLiteral("UPDATE GL_accvouch SET cbill='赵出纳' WHERE i_id=(SELECT MIN(i_id) FROM GL_accvouch)"));
        t3exec(QStringLiteral("UPDATE AccInformation SET cValue='0' WHERE cSysID='GL' AND cName='bForeignCurrency'"));
        ASSERT_TRUE(QFile::remove(fx.home().file(QStringLiteral("T3SQL/embedded/T3职员查询.sql"))));
        fx.vexaDb(chosenSets().DBName)
            ->exec(QStringLiteral("UPDATE T_Account_Period SET EndDate='2014-03-30' WHERE YearNo=2014 AND PeriodNO=3"));
    };
    // The demo pass has to come first, because spoil() changes the databases and deletes a script
    // without undoing it.
    for (const bool spoiled : {false, true}) {
        SCOPED_TRACE(spoiled ? "spoiled" : "demo");
        if (spoiled)
            spoil();
        prompter.clear();
        run();
        QStringList labels;
        for (const char* name : kLabels)
            labels << label(name);

        r = runProgram(program, {QStringLiteral("t3check")}, home);
        EXPECT_EQ(r.exitCode, spoiled ? 1 : 0) << r.out.toStdString() << r.err.toStdString();
        QStringList lines;
        // Keeps the lines that begin with one of the two marks and cuts the mark off: 【通过】
        // followed by a label's text becomes just that text. Other output is dropped.
        for (QString line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            for (const QString& mark : {QStringLiteral("【通过】 "), QStringLiteral("【不通过】 ")})
                if (line.startsWith(mark))
                    lines << line.mid(mark.size());
        }
        // The two opening-balance queries are not on the page.
        lines.removeIf([](const QString& l) {
            return l.startsWith(QStringLiteral("科目期初查询："))
                   || l.startsWith(QStringLiteral("科目期初辅助核算查询："));
        });
        EXPECT_EQ(lines, labels) << r.out.toStdString();
        // What the window tells in its boxes the command line tells as well.
        for (const QString& told : prompter.texts())
            EXPECT_TRUE(r.out.contains(told)) << told.toStdString();
        // The demo run shows no box and the spoiled one does, so the loop above really has
        // something to compare in the second pass.
        EXPECT_EQ(prompter.texts().isEmpty(), !spoiled);
    }
    // Left by the spoiled pass, in which multi-currency management was switched off.
    EXPECT_FALSE(window->state().bISEnabled);
}
