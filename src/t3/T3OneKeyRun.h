#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "connections/AccountSets.h"
#include "core/ImportProgress.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "sheet/DataTable.h"
#include "t3/T3DataVer.h"
#include "t3/T3Reconcile.h"

// The one-key migration of one T3 year into the chosen Vexa account set: ten import steps
// (departments … vouchers), each fed by the step's T3 query instead of a sheet, checked by
// the step's T3 checks and imported by the ordinary import of its kind. With the multi-year
// mode a run is one year of a migration that goes year after year, oldest first.
namespace t3 {

inline const QString kOneKeyNotPrepared = QStringLiteral(
    "请在数据库服务器选择对应Vexa通用财务账套数据库，执行“Excel导入脚本.sql”脚本文件");
inline const QString& kOneKeyNoT3Link = kNoT3Link;
inline const QString kOneKeyUnlistedStandard = QStringLiteral(
    "Vexa通用财务系统不存在当前T3账套使用的会计准则或准则细节不一致，请联系服务人员进行数据导入！");
inline const QString kOneKeyStandardsDiffer = QStringLiteral("Vexa通用财务系统和T3会计准则不一致，请修改！");
inline const QString kOneKeyYearsWarning = QStringLiteral(
    "T3多年账导入时，请勿关闭程序；如关闭程序，需重新从T3账套的第一个会计年度导入！是否继续多年账导入？");
inline const QString kOneKeyPeriodsDiffer = QStringLiteral("Vexa通用财务系统和T3会计期间不一致，请修改！");
inline const QString kOneKeyDone = QStringLiteral("导入已完成，请打开Vexa系统确认！");
inline const QString kOneKeyStepDone = QStringLiteral("完成。");
inline const QString kOneKeyRunning = QStringLiteral("数据导入中，请等待...");
inline const QString kOneKeyRunningYears = QStringLiteral("多年账数据导入较慢，请耐心等待...");

// The refusal when the Vexa periods differ from the T3 year's: the product's words, then the
// two calendars and the way to make them one (the period page, or vexa-import periods reset).
QString periodsDifferText(const core::TMainState& state);

// The question asked when a base-data kind of this year differs from the year before
// (flag 1 部门 … 6 币种).
QString baseInfoChangedQuestion(int flag);

// The statements the run sends besides the imports, pinned by tests.
QString otherOperateStatement();
QString periodDelStatement(const QString& t3Year);
QString periodAddQuery(const QString& t3Code, const QString& t3Year);
// One row of the T3 calendar as the Vexa calendar takes it; dates as yyyy-MM-dd.
QString periodAddInsert(const QString& year, const QString& period, const QString& begin, const QString& end,
                        const QString& days);

// A row of a step that the import refused, with its reason.
struct RefusedRow {
    int row = 0;  // in the step's grid
    QString code; // the row's code (or voucher number), as the grid holds it
    QString reason;
};

// A step's label with the count of its refused rows beside it ("（3行未导入）"); the label
// itself when none was refused.
QString labelWithRefusals(const QString& label, int refused);

// What a front end shows of a run. Every member has a default that shows nothing.
class OneKeyObserver {
public:
    virtual ~OneKeyObserver() = default;
    // The ten labels are back at "…：未完成".
    virtual void labelsReset() {}
    // The Vexa and T3 account sets of the run (sets) are read again before they are compared
    // (the window refreshes the fields that show them). The default reads them for the core only.
    virtual void readAccountSets(const connections::AccountSets& sets, core::TMainState& state,
                                 core::Prompter& prompter);
    // The steps begin: the window shows its waiting note and locks itself.
    virtual void stepsStarted(bool multiYear, const QString& note) { (void)multiYear, (void)note; }
    // A step's rows are loaded and mapped into the grid (before its checks).
    virtual void stepLoaded(int step, sheet::DataTable& grid) { (void)step, (void)grid; }
    // A step ended: its label's whole text (prefix + "完成。" or the reason).
    virtual void stepEnded(int step, const QString& label, bool done) { (void)step, (void)label, (void)done; }
    // The rows of a step that the import refused (called before stepEnded, only when some were).
    virtual void stepRefused(int step, const std::vector<RefusedRow>& rows) { (void)step, (void)rows; }
    // The reconciliation that closes a finished run: its lines, the verdict last.
    virtual void reconciled(const QStringList& lines) { (void)lines; }
    // The run ended, whichever way (after stepsStarted or not): the window unlocks itself.
    virtual void runEnded() {}
    // The import progress of the steps' imports.
    virtual core::ImportProgress& progress();

private:
    core::NullImportProgress m_null;
};

struct OneKeyOptions {
    bool multiYear = false; // the box "导入多年账"
};

enum class OneKeyEnd {
    Refused,  // a refusal or a multi-year stop told its message; no step ran
    Finished, // the steps ran (each label tells how it went), up to a stop when cancelled
};

struct OneKeyOutcome {
    OneKeyEnd end = OneKeyEnd::Refused;
    QStringList labels;   // the ten labels as the run left them
    bool allDone = false; // every step that ran ended in "完成。"
    // A stop was asked for (the observer's progress().cancelRequested()): the run ended between
    // two steps or between two batches of a step, whose label reads "…已取消"; the steps before
    // it stand, the later ones did not run (their labels read "…未完成"), nothing was reconciled.
    bool cancelled = false;
    std::vector<std::vector<RefusedRow>> refused = std::vector<std::vector<RefusedRow>>(10); // by step - 1
    bool reconciled = false;               // the reconciliation ran at the end
    bool equal = false;                    // and found the books equal
    QString reconciliationLine;            // its verdict line
    std::optional<ReconcileReport> report; // its report, for saving as a workbook
};

// The refused rows of a run as the data grid shows them: the reason in the verdict column,
// then the step's label prefix, the row number in its step and the row's code.
sheet::DataTable refusedRowsTable(const OneKeyOutcome& outcome);

// How one step ended: "完成。" when its import ran, else why it was skipped (its data could
// not be had, or its check did not pass).
struct OneKeyStepResult {
    QString result;
    bool done = false;
    bool noData = false;             // the step's data could not be had (result says why)
    std::vector<RefusedRow> refused; // rows the import refused (done steps only)
    // Its import was stopped between two batches (result is core::kCancelledText): the batches
    // before stand, the rows not reached read 未导入 in the grid.
    bool cancelled = false;
};

// The rows a step's import refused, read from the grid's verdicts. In a run that adds a later
// year to the rows already there (state.bT3Years false), a base-data row refused because its
// code exists is settled first: the same name is no refusal (its verdict says it is there
// already); a changed name is written to the Vexa record (the person agreed to the changed
// year) and its verdict says so. Database errors raise core::VexaError.
std::vector<RefusedRow> settleStepRows(const connections::AccountSets& sets, int step, bool appending,
                                       sheet::DataTable& grid);

// The statement that gives a Vexa record of a base-data step (1-6) its later year's name;
// empty for a step that renames nothing.
QString renameStatement(int step, const QString& code, const QString& name);
// The statement that gives a Vexa voucher type T3's order (and name, when T3 has one).
QString voucherTypeOrderStatement(int order, const QString& word, const QString& name);

// After the voucher step: the Vexa voucher types take T3's order (Dsign.isignseq) and names.
void T3VoucherTypeOrder(const connections::AccountSets& sets);

// One step (1 departments … 10 vouchers) on the linked T3 year and the chosen Vexa account
// set: the step's T3 rows into the grid, its map filled and matched by name, its checks, and
// when they pass the import of its kind (clear-first when state.bT3Years), then the rates
// after the currencies and the opening-balance fold after the balance steps. Sets
// T3oneKeyType, T3oneKeyMessage and bISEnabled as the loader does. The multi-account run
// drives the same steps.
OneKeyStepResult runOneKeyStep(const connections::AccountSets& sets, int step, core::TMainState& state,
                               sheet::DataTable& grid, core::Prompter& prompter, OneKeyObserver& observer);

// The run (btnT3ImportClick). Reads and writes the state fields the page shares with the
// window (bT3Years, bT3QC, bT3YearsMsg, T3oneKey, T3oneKeyType, T3oneKeyMessage, bISEnabled,
// sT3PreviousDBName, …); the grid receives each step's rows and their verdicts. Database
// errors raise core::VexaError after runEnded; the labels keep what was reached. The run works
// on its own copy of sets, so a choice a front end makes meanwhile does not move it.
OneKeyOutcome runOneKey(connections::AccountSets sets, const OneKeyOptions& options, core::TMainState& state,
                        sheet::DataTable& grid, core::Prompter& prompter, OneKeyObserver& observer);

// "清空T3链接": takes the linked T3 account set out of sets (its year is still told) and
// forgets what was read of it.
void clearT3Link(connections::AccountSets& sets, core::TMainState& state);

} // namespace t3
