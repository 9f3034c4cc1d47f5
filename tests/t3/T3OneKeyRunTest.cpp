// The one-key migration on the demo servers: one year, a second run, several years with their
// comparisons and questions, an account without business units, the refusals, a missing
// script, and the command line that drives the same run.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "T3Scripts.h"
#include "connections/PublicMethod.h"
#include "import/ImportHistory.h"
#include "import/Undo.h"
#include "core/Cancel.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "sheet/DataTable.h"
#include "t3/T3AccountInfo.h"
#include "t3/T3ManyYearAccount.h"
#include "import/ImportRun.h"
#include "t3/T3OneKeyRun.h"
#include "t3/T3OneKeySteps.h"

namespace {

class RecordingObserver : public t3::OneKeyObserver {
public:
    QStringList ended;
    bool started = false;
    bool endedRun = false;
    void stepsStarted(bool, const QString&) override { started = true; }
    void stepEnded(int, const QString& label, bool) override { ended << label; }
    void runEnded() override { endedRun = true; }
};

QStringList allDone(const QList<int>& steps)
{
    QStringList labels;
    for (int step : steps)
        labels << t3::t3OneKeyStepPrefix(step) + t3::kOneKeyStepDone;
    return labels;
}

class T3OneKeyRun : public ::testing::Test {
protected:
    void SetUp() override { installT3Scripts(fx.home()); }

    // Links a T3 year as the T3 dialog does: the globals, then the inspection.
    void link(const QString& account, int year)
    {
        EmbeddedFixture::linkT3(account, year);
        state.T3Check = true;
        t3::IniT3ZTInfo(chosenSets(), state, prompter);
        state.T3Check = false;
    }
    t3::OneKeyOutcome run(bool multiYear = false)
    {
        observer = RecordingObserver();
        return t3::runOneKey(chosenSets(), {multiYear}, state, grid, prompter, observer);
    }
    // A migration of several years goes into an account set that starts in the first of them.
    void startVexaIn(int year) const
    {
        fx.vexaDb()->exec(
            QStringLiteral("UPDATE SetSystemInformation SET IfAllow='%1' WHERE s_FullID='0005000003'").arg(year));
    }
    double vexa(const QString& sql) const { return fx.scalar(sql).toDouble(); }
    double t3(const QString& sql) const { return fx.t3Db(chosenSets().DBT3Name)->query(sql).value(0, 0).toDouble(); }

    // What the account set holds against what the linked T3 year holds.
    void expectTheT3Year()
    {
        const std::pair<const char*, const char*> same[] = {
            {"SELECT COUNT(*) FROM Department WHERE s_ID>0", "SELECT COUNT(*) FROM Department"},
            {"SELECT COUNT(*) FROM Employee WHERE s_ID>0", "SELECT COUNT(*) FROM Person"},
            {"SELECT COUNT(*) FROM Units WHERE s_ID>0",
             "SELECT (SELECT COUNT(*) FROM Customer)+(SELECT COUNT(*) FROM Vendor)+(SELECT COUNT(*) FROM "
             "CustomerClass)+(SELECT COUNT(*) FROM VendorClass)"},
            {"SELECT COUNT(*) FROM T_Accounts_Use", "SELECT COUNT(*) FROM code"},
            {"SELECT COUNT(*) FROM T_Voucher_TallyVoucher", "SELECT COUNT(*) FROM (SELECT dbill_date,csign,ino_id FROM "
                                                            "GL_accvouch GROUP BY dbill_date,csign,ino_id) v"},
            {"SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail", "SELECT COUNT(*) FROM GL_accvouch"},
            {"SELECT ROUND(SUM(DebitTotal),2) FROM T_Voucher_TallyVoucher", "SELECT ROUND(SUM(md),2) FROM GL_accvouch"},
            {"SELECT ROUND(SUM(CreditTotal),2) FROM T_Voucher_TallyVoucher",
             "SELECT ROUND(SUM(mc),2) FROM GL_accvouch"},
            {"SELECT COUNT(*) FROM T_CN_CurrencyType WHERE s_Syb<>0", "SELECT COUNT(*) FROM foreigncurrency"},
        };
        for (const auto& [v, t] : same)
            EXPECT_DOUBLE_EQ(vexa(QString::fromUtf8(v)), t3(QString::fromUtf8(t))) << v;
        // The year's opening balances in each account's direction balance, as T3's do.
        EXPECT_NEAR(vexa(QStringLiteral("SELECT SUM(t.YearTTL00*CASE WHEN a.AccountDirection=0 THEN 1 ELSE -1 END) "
                                        "FROM T_Accounts_Total t JOIN T_Accounts_Use a ON a.AccountID=t.AccountID")),
                    0.0, 0.005);
        EXPECT_NEAR(vexa(QStringLiteral("SELECT SUM(t.YearTTL00) FROM T_Accounts_Total t JOIN T_Accounts_Use a "
                                        "ON a.AccountID=t.AccountID WHERE a.AccountCode='1122'")),
                    t3(QStringLiteral("SELECT mb FROM GL_accsum WHERE ccode='1122' AND iperiod=1")), 0.005);
        // Rates come along with the currencies.
        EXPECT_GT(vexa(QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyTypeRateList")), 0);
    }

    EmbeddedFixture fx = EmbeddedFixture::demo();
    core::TMainState state;
    core::RecordingPrompter prompter;
    sheet::DataTable grid;
    RecordingObserver observer;
};

} // namespace

TEST_F(T3OneKeyRun, OneYearEndsWithEveryStepDoneAndTheAccountSetHoldingThatYear)
{
    link(QStringLiteral("001"), 2014);
    const t3::OneKeyOutcome outcome = run();
    ASSERT_EQ(outcome.end, t3::OneKeyEnd::Finished) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(outcome.labels, allDone({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(observer.ended, outcome.labels);
    EXPECT_TRUE(outcome.allDone);
    EXPECT_EQ(prompter.texts(), QStringList{t3::kOneKeyDone});
    expectTheT3Year();
    // Only the migrated year's periods remain.
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM T_Account_Period WHERE YearNO<>2014")), 0);
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM T_Account_Period WHERE YearNO=2014")), 12);
    // The voucher rows of the grid carry their verdicts, as a sheet's do.
    ASSERT_GT(grid.rowCount(), 0);
    for (int r = 0; r < grid.rowCount(); ++r)
        ASSERT_EQ(grid.result(r), QStringLiteral("成功")) << r;
    EXPECT_EQ(state.sT3PreviousDBName, QStringLiteral("UFDATA_001_2014"));
    EXPECT_FALSE(state.bT3Years);
    EXPECT_TRUE(observer.endedRun);
    // Each step that imported is in the history, named by the T3 account set it came from; a
    // one-key step makes no undo point (the migration clears and refills the account set).
    const QList<imports::HistoryEntry> history = imports::readHistory();
    ASSERT_FALSE(history.isEmpty());
    for (const imports::HistoryEntry& e : history) {
        EXPECT_EQ(e.event, imports::kHistoryOneKey);
        EXPECT_EQ(e.file, QStringLiteral("T3:UFDATA_001_2014"));
    }
    EXPECT_EQ(history.last().kind, QStringLiteral("凭证"));
    EXPECT_EQ(history.last().failed, 0);
    EXPECT_FALSE(QFileInfo::exists(fx.home().file(imports::kUndoFolder)));

    // A second run replaces what the first wrote.
    ASSERT_EQ(run().labels, allDone({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    expectTheT3Year();
}

TEST_F(T3OneKeyRun, WorksOnTheAccountSetsItIsHandedWhateverIsChosenMeanwhile)
{
    link(QStringLiteral("001"), 2014);
    fx.addAccountSet(QStringLiteral("另一账套"), QStringLiteral("VexaOther"));
    auto other = [&](const char* sql) {
        return fx.vexaDb(QStringLiteral("VexaOther"))->query(QString::fromUtf8(sql)).value(0, 0).toInt();
    };
    const int otherDepartments = other("SELECT COUNT(*) FROM Department");
    const int otherVouchers = other("SELECT COUNT(*) FROM T_Voucher_TallyVoucher");
    // Midway, before the first step, the choice moves to another Vexa account set and drops the
    // T3 link, as a front end's dialogs could; the run was handed the choice as it stood.
    struct Moving : RecordingObserver {
        void readAccountSets(const connections::AccountSets& sets, core::TMainState& s, core::Prompter& p) override
        {
            chosenSets().DBName = QStringLiteral("VexaOther");
            chosenSets().ZTName = QStringLiteral("另一账套");
            chosenSets().clearT3();
            OneKeyObserver::readAccountSets(sets, s, p);
        }
    } moving;
    const connections::AccountSets handed = chosenSets();
    const t3::OneKeyOutcome outcome = t3::runOneKey(chosenSets(), {false}, state, grid, prompter, moving);
    ASSERT_EQ(outcome.end, t3::OneKeyEnd::Finished) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(outcome.labels, allDone({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(outcome.equal) << outcome.reconciliationLine.toStdString();
    EXPECT_EQ(other("SELECT COUNT(*) FROM Department"), otherDepartments);
    EXPECT_EQ(other("SELECT COUNT(*) FROM T_Voucher_TallyVoucher"), otherVouchers);
    EXPECT_EQ(state.sT3PreviousDBName, handed.DBT3Name);
    chosenSets() = handed;
    expectTheT3Year();
}

// A stop asked for between two steps, or as a step's rows are loaded (its import then stops
// before its first batch): the steps before stand, the stopped step says 已取消, the later ones
// did not run, and the year is neither told done nor reconciled.
struct OneKeyStop {
    const char* name;
    int afterStep; // the stop is asked for once this step has ended (0: not then)
    int atLoad;    // or once this step's rows are loaded
    int lastDone;  // the steps up to this one are done
};

class CancellingObserver : public RecordingObserver {
public:
    explicit CancellingObserver(const OneKeyStop& stop) : m_stop(stop) {}
    void stepEnded(int step, const QString& label, bool done) override
    {
        RecordingObserver::stepEnded(step, label, done);
        if (step == m_stop.afterStep)
            m_token.cancel();
    }
    void stepLoaded(int step, sheet::DataTable&) override
    {
        if (step == m_stop.atLoad)
            m_token.cancel();
    }
    core::ImportProgress& progress() override { return m_progress; }

private:
    class Progress : public core::NullImportProgress {
    public:
        explicit Progress(const core::CancelToken& token) : m_token(token) {}
        bool cancelRequested() const override { return m_token.cancelled(); }

    private:
        const core::CancelToken& m_token;
    };
    OneKeyStop m_stop;
    core::CancelToken m_token;
    Progress m_progress{m_token};
};

class T3OneKeyStopped : public T3OneKeyRun, public ::testing::WithParamInterface<OneKeyStop> {};

TEST_P(T3OneKeyStopped, KeepsTheStepsBeforeAndRunsNoneAfter)
{
    const OneKeyStop& stop = GetParam();
    link(QStringLiteral("001"), 2014);
    CancellingObserver stopping(stop);
    const t3::OneKeyOutcome outcome = t3::runOneKey(chosenSets(), {}, state, grid, prompter, stopping);
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.allDone);
    EXPECT_FALSE(outcome.reconciled);
    EXPECT_TRUE(stopping.endedRun);
    EXPECT_FALSE(prompter.texts().contains(t3::kOneKeyDone)) << prompter.texts().join('\n').toStdString();
    for (int step = 1; step <= 10; ++step) {
        QString expected = t3::t3OneKeyStepNotDone(step);
        if (step <= stop.lastDone)
            expected = t3::t3OneKeyStepPrefix(step) + t3::kOneKeyStepDone;
        else if (step == stop.atLoad)
            expected = t3::t3OneKeyStepPrefix(step) + core::kCancelledText;
        EXPECT_EQ(outcome.labels.at(step - 1), expected) << step;
    }
    // The departments are there as T3 has them; no voucher is, and the rows of a stopped voucher
    // step read 未导入.
    EXPECT_DOUBLE_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM Department WHERE s_ID>0")),
                     t3(QStringLiteral("SELECT COUNT(*) FROM Department")));
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 0);
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE s_ID>0")) > 0, stop.lastDone >= 2);
    if (stop.atLoad == 10) {
        for (int r = 0; r < grid.rowCount(); ++r)
            ASSERT_EQ(grid.result(r), QStringLiteral("未导入")) << r;
    }
    EXPECT_FALSE(imports::importRunning());
    EXPECT_NE(state.sT3PreviousDBName, QStringLiteral("UFDATA_001_2014"));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, T3OneKeyStopped,
    ::testing::Values(OneKeyStop{"BetweenTheDepartmentsAndTheEmployees", 1, 0, 1}, OneKeyStop{"AfterTheUnits", 3, 0, 3},
                      OneKeyStop{"InTheVoucherStep", 0, 10, 9}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(T3OneKeyRun, SeveralYearsCopyTheCalendarOnceKeepTheFirstOpeningBalancesAndAskAboutChangedBaseData)
{
    startVexaIn(2013);
    link(QStringLiteral("001"), 2013);
    prompter.answer(true); // the multi-year warning
    const t3::OneKeyOutcome first = run(true);
    ASSERT_EQ(first.labels, allDone({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << prompter.texts().join('\n').toStdString();
    EXPECT_EQ(prompter.entries().front().text, t3::kOneKeyYearsWarning);
    EXPECT_FALSE(state.bT3QC);
    // The whole T3 calendar from 2013 on, with each period's day count.
    for (int year : {2013, 2014})
        EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM T_Account_Period WHERE YearNO=%1").arg(year)), 12) << year;
    EXPECT_EQ(vexa(QStringLiteral("SELECT Days FROM T_Account_Period WHERE YearNO=2014 AND PeriodNO=2")), 28);
    EXPECT_EQ(vexa(QStringLiteral("SELECT Days FROM T_Account_Period WHERE YearNO=2013 AND PeriodNO=12")), 31);
    const double opening2013 = vexa(QStringLiteral("SELECT SUM(YearTTL00) FROM T_Accounts_Total"));
    const double vouchers2013 = vexa(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher"));
    const double departments2013 = vexa(QStringLiteral("SELECT COUNT(*) FROM Department WHERE s_ID>0"));

    // 2014 renamed a department: the question comes, and No ends the run with nothing more.
    prompter.clear();
    link(QStringLiteral("001"), 2014);
    const t3::OneKeyOutcome refused = run(true);
    EXPECT_EQ(refused.end, t3::OneKeyEnd::Refused);
    // The question names where the report really is: beside the program.
    ASSERT_EQ(prompter.texts(),
              QStringList{
                  t3::baseInfoChangedQuestion(1)
                  + QStringLiteral("\n（文件：%1）")
                        .arg(QDir::toNativeSeparators(fx.home().file(QStringLiteral("部门_CheckT3Code.txt"))))});
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), vouchers2013);
    EXPECT_TRUE(QFile::exists(fx.home().file(QStringLiteral("部门_CheckT3Code.txt"))));

    // Yes goes on: the later year's data are appended, its opening balances not imported.
    prompter.clear();
    for (int i = 0; i < 6; ++i)
        prompter.answer(true);
    const t3::OneKeyOutcome second = run(true);
    ASSERT_EQ(second.end, t3::OneKeyEnd::Finished) << prompter.texts().join('\n').toStdString();
    EXPECT_EQ(second.labels.at(7), t3::t3OneKeyStepNotDone(8));
    EXPECT_EQ(second.labels.at(8), t3::t3OneKeyStepNotDone(9));
    EXPECT_EQ(second.labels.at(9), t3::t3OneKeyStepPrefix(10) + t3::kOneKeyStepDone);
    EXPECT_DOUBLE_EQ(vexa(QStringLiteral("SELECT SUM(YearTTL00) FROM T_Accounts_Total")), opening2013);
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")),
              vouchers2013
                  + t3(QStringLiteral("SELECT COUNT(*) FROM (SELECT dbill_date,csign,ino_id FROM GL_accvouch "
                                      "GROUP BY dbill_date,csign,ino_id) v")));
    EXPECT_GE(vexa(QStringLiteral("SELECT COUNT(*) FROM Department WHERE s_ID>0")), departments2013);
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM T_Account_Period")), 24);
    EXPECT_EQ(state.sT3PreviousDBName, QStringLiteral("UFDATA_001_2014"));

    // Both years' rates stay: the second year replaced only its own.
    for (int year : {2013, 2014}) {
        const QString db = QStringLiteral("UFDATA_001_%1").arg(year);
        EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyTypeRateList WHERE RateYearNO=%1").arg(year)),
                  fx.t3Db(db)->query(QStringLiteral("SELECT COUNT(*) FROM exch")).value(0, 0).toDouble())
            << year;
    }
    // The renamed department was updated, not refused; the rows already there are no refusals.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='05'")).toString(),
              fx.t3Db(QStringLiteral("UFDATA_001_2014"))
                  ->query(QStringLiteral("SELECT cDepName FROM Department WHERE cDepCode='05'"))
                  .text(0, QStringLiteral("cDepName")));
    EXPECT_NE(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='05'")).toString(),
              fx.t3Db(QStringLiteral("UFDATA_001_2013"))
                  ->query(QStringLiteral("SELECT cDepName FROM Department WHERE cDepCode='05'"))
                  .text(0, QStringLiteral("cDepName")));
    EXPECT_TRUE(grid.rowCount() > 0);
    EXPECT_TRUE(second.refused[0].empty());
    EXPECT_TRUE(second.refused[6].empty()) << "the chart of the year before is there";
    // Each year reconciles with the account set that now holds both.
    EXPECT_TRUE(first.equal) << first.reconciliationLine.toStdString();
    EXPECT_TRUE(second.equal) << second.reconciliationLine.toStdString();
}

TEST_F(T3OneKeyRun, AChangedChartStopsTheLaterYearAndIsWrittenDown)
{
    startVexaIn(2013);
    link(QStringLiteral("001"), 2013);
    prompter.answer(true);
    ASSERT_EQ(run(true).end, t3::OneKeyEnd::Finished);
    fx.t3Db(QStringLiteral("UFDATA_001_2014"))
        ->exec(QStringLiteral("UPDATE code SET ccode_name='现金及等价物' WHERE ccode='1001'"));
    link(QStringLiteral("001"), 2014);
    prompter.clear();
    const double vouchers = vexa(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher"));
    EXPECT_EQ(run(true).end, t3::OneKeyEnd::Refused);
    EXPECT_EQ(prompter.texts(),
              QStringList{t3::kChartChangedMessage
                          + QStringLiteral("\n（文件：%1）")
                                .arg(QDir::toNativeSeparators(fx.home().file(t3::kCheckT3CodeFile)))});
    QFile report(fx.home().file(t3::kCheckT3CodeFile));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(report.readAll()).contains(QStringLiteral("1001")));
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), vouchers);
}

TEST_F(T3OneKeyRun, NoToTheYearsWarningEndsTheRunAndIsNotAskedAgain)
{
    startVexaIn(2013);
    link(QStringLiteral("001"), 2013);
    const t3::OneKeyOutcome refused = run(true);
    EXPECT_EQ(refused.end, t3::OneKeyEnd::Refused);
    EXPECT_EQ(prompter.texts(), QStringList{t3::kOneKeyYearsWarning});
    EXPECT_FALSE(state.bT3YearsMsg);
    EXPECT_FALSE(observer.started);
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM Department WHERE s_ID>0")), 0);

    prompter.clear();
    EXPECT_EQ(run(true).end, t3::OneKeyEnd::Finished);
    EXPECT_EQ(prompter.texts(), QStringList{t3::kOneKeyDone});
}

TEST_F(T3OneKeyRun, AnAccountWithoutBusinessUnitsSaysSoAndGoesOn)
{
    // The restaurant books by a standard Vexa does not know; here they are kept by the
    // company standard so that the run gets past its refusals.
    fx.t3Db(QStringLiteral("UFSystem"))
        ->exec(QStringLiteral("UPDATE UA_Account SET cTradeKind='%1' WHERE cAcc_Id='002'").arg(demo::kDemoT3Standard));
    link(QStringLiteral("002"), 2014);
    const t3::OneKeyOutcome outcome = run();
    ASSERT_EQ(outcome.end, t3::OneKeyEnd::Finished) << prompter.texts().join('\n').toStdString();
    EXPECT_EQ(outcome.labels.at(2), QStringLiteral("往来单位信息导入：没有数据。"));
    EXPECT_EQ(outcome.labels.at(3), t3::t3OneKeyStepPrefix(4) + t3::kOneKeyStepDone);
    EXPECT_EQ(outcome.labels.at(9), t3::t3OneKeyStepPrefix(10) + t3::kOneKeyStepDone);
    EXPECT_FALSE(outcome.allDone);
}

TEST_F(T3OneKeyRun, AMissingStepScriptSkipsThatStepWithItsMessage)
{
    ASSERT_TRUE(QFile::remove(fx.home().file(QStringLiteral("T3SQL/embedded/T3商品查询.sql"))));
    link(QStringLiteral("001"), 2014);
    const t3::OneKeyOutcome outcome = run();
    ASSERT_EQ(outcome.end, t3::OneKeyEnd::Finished);
    EXPECT_EQ(outcome.labels.at(3), QStringLiteral("存货基本信息导入：T3导出商品配置脚本不存在，请联系相关人员！"));
    EXPECT_EQ(outcome.labels.at(4), t3::t3OneKeyStepPrefix(5) + t3::kOneKeyStepDone);
}

TEST_F(T3OneKeyRun, RefusalsComeInTheirOrderAndChangeNothingButTheOptions)
{
    // No T3 link.
    EXPECT_EQ(run().end, t3::OneKeyEnd::Refused);
    EXPECT_EQ(prompter.texts(), QStringList{t3::kOneKeyNoT3Link});
    // The six options are switched on before any refusal.
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM SetSystemInformation WHERE s_FullID LIKE '00050000220000_' "
                                  "AND IfAllow='1'")),
              6);
    // An unprepared account set comes first.
    link(QStringLiteral("001"), 2014);
    EmbeddedFixture::choose(demo::kDemoUnpreparedDatabase, demo::kDemoUnpreparedAccountSet);
    prompter.clear();
    EXPECT_EQ(run().end, t3::OneKeyEnd::Refused);
    // On the embedded server the refusal names the verb that prepares it, not the SQL Server script.
    EXPECT_EQ(prompter.texts(), QStringList{imports::embeddedNotPreparedText(demo::kDemoUnpreparedAccountSet)});
    EXPECT_TRUE(prompter.texts().value(0).contains(QStringLiteral("vexa-import prepare \"演示账套（未准备）\"")));
    // A T3 standard the program does not know.
    EmbeddedFixture::choose(demo::kDemoDatabase, demo::kDemoAccountSet);
    link(QStringLiteral("002"), 2014);
    prompter.clear();
    EXPECT_EQ(run().end, t3::OneKeyEnd::Refused);
    EXPECT_EQ(prompter.texts(), QStringList{t3::kOneKeyUnlistedStandard});
    EXPECT_EQ(vexa(QStringLiteral("SELECT COUNT(*) FROM Department WHERE s_ID>0")), 0);
    EXPECT_FALSE(observer.started);
}

TEST_F(T3OneKeyRun, TheCommandLineRunsOneYearOrSeveral)
{
    const QString home = fx.home().path();
    startVexaIn(2013);
    ASSERT_EQ(runProgram(builtProgram("vexa-import"),
                         {QStringLiteral("use"), QStringLiteral("vexa"), demo::kDemoAccountSet}, home)
                  .exitCode,
              0);
    ASSERT_EQ(runProgram(builtProgram("vexa-import"),
                         {QStringLiteral("use"), QStringLiteral("t3"), QStringLiteral("001_2013")}, home)
                  .exitCode,
              0);
    // A question nobody answers is answered No.
    const ProgramRun no = runProgram(builtProgram("vexa-import"),
                                     {QStringLiteral("onekey"), QStringLiteral("--years"), QStringLiteral("2014,2013")},
                                     home);
    EXPECT_EQ(no.exitCode, 1);
    EXPECT_TRUE(no.out.contains(t3::kOneKeyYearsWarning)) << no.out.toStdString();

    const ProgramRun yes = runProgram(builtProgram("vexa-import"),
                                      {QStringLiteral("onekey"), QStringLiteral("--years"), QStringLiteral("2013,2014"),
                                       QStringLiteral("--yes")},
                                      home);
    // The later year does not run the opening-balance steps; every step that ran is done.
    EXPECT_EQ(yes.exitCode, 0) << yes.out.toStdString() << yes.err.toStdString();
    const QStringList lines = yes.out.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.filter(QStringLiteral("会计凭证信息导入：完成。")).size(), 2) << yes.out.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("科目期初信息导入：完成。")).size(), 1);
    EXPECT_TRUE(yes.out.indexOf(QStringLiteral("UFDATA_001_2013"))
                < yes.out.indexOf(QStringLiteral("UFDATA_001_2014")));

    startVexaIn(2014);
    ASSERT_EQ(runProgram(builtProgram("vexa-import"),
                         {QStringLiteral("use"), QStringLiteral("t3"), QStringLiteral("001_2014")}, home)
                  .exitCode,
              0);
    const ProgramRun one = runProgram(builtProgram("vexa-import"), {QStringLiteral("onekey")}, home);
    EXPECT_EQ(one.exitCode, 0) << one.out.toStdString() << one.err.toStdString();
    EXPECT_EQ(one.out.split(QLatin1Char('\n')).filter(QStringLiteral("：完成。")).size(), 10);
}

// The demo's account set starts in 2014; a migration from the T3 year 2013 is refused with
// the product's words and the way to make the calendars one, which then lets it run.
TEST_F(T3OneKeyRun, DifferingPeriodsNameTheResetThatMakesThemOne)
{
    link(QStringLiteral("001"), 2013);
    EXPECT_EQ(run().end, t3::OneKeyEnd::Refused);
    ASSERT_EQ(prompter.texts().size(), 1);
    const QStringList lines = prompter.texts()[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], t3::kOneKeyPeriodsDiffer);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("Vexa账套：2014年第1期起；T3账套：2013年第1期起")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("vexa-import periods reset --year 2013）"))) << lines[1].toStdString();
}
