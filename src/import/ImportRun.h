#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "connections/PublicMethod.h"
#include "core/ImportProgress.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/FieldMap.h"
#include "sheet/DataTable.h"
#include "sheet/SheetChoice.h"

// What both front ends call to import a sheet: the table of import kinds, the checks that
// come before every import (with their refusals), the run and its summary line. The window's
// button "导入", the one-key steps and `vexa-import import` all go through here, so they
// refuse the same things with the same words and report the same summary.
namespace imports {

// ---- texts of the refusals ------------------------------------------------------------
inline const QString& kNoAccountSetChosen = connections::kNoAccountSetChosen;
inline const QString kAccountSetNotPrepared = QStringLiteral(
    "请在数据库服务器选择对应Vexa通用财务系统账套数据库，执行“Excel导入脚本.sql”脚本文件");
// On the embedded server there is no setup script to run: the refusal names the verb that
// prepares the account set instead.
QString embeddedNotPreparedText(const QString& accountSet);
inline const QString kAlreadyImported = QStringLiteral("数据导入已完成，请重新选择Excel！");
inline const QString kFullWidthEquals = QStringLiteral("Vexa准则配置中含有全角符号 = ");
inline const QString kFullWidthSemicolon = QStringLiteral("Vexa准则配置中含有全角符号 ； ");
// The caption of the choice to update existing records by code.
inline const QString kUpdateCaption = QStringLiteral("更新已有记录");

// ---- the kinds ------------------------------------------------------------------------
// In the order of the navigation items; the value is also the kind's one-key step.
enum class KindId {
    Dept = 1,
    Emp,
    Units,
    Product,
    Project,
    Currency,
    Account,
    AccountsTotal,
    AccountsAssinTotal,
    Voucher,
};

struct ImportRequest;
// The import operation of a kind over a request; raises core::VexaError on a bad map or a
// database error. Per-row verdicts go into the request's grid.
using ImportOperation = void (*)(const ImportRequest& request, core::ImportProgress& progress);

struct ImportKind {
    KindId id;
    QString name;                         // command-line name: dept, emp, units, ...
    QString alias;                        // its Chinese name, accepted wherever the name is: 部门, 职员, ...
    QString caption;                      // the navigation item and page: 部门基本信息导入, ...
    const char* definition;               // the field definition text
    void (*fill)(engine::FieldMapTable&); // InitXxxFieldMapGrid
    ImportOperation run;
    QString clearCaption; // caption of the page's clear-first check box
    // Other names a sheet may give the kind's fields, by system name (see MapChoices.h).
    engine::HeaderSynonyms synonyms;
    // Its records have codes by which an import may update the ones the account set has
    // (ImportRequest::update): the master data and the chart of accounts, not balances or vouchers.
    bool updatesByCode = false;
    int oneKeyStep() const { return int(id); } // 1..10
};

// Every kind, in KindId order.
const std::vector<ImportKind>& importKinds();
const ImportKind& importKind(KindId id);
// By command-line name or Chinese name, letter case and surrounding blanks ignored;
// nullptr when there is none.
const ImportKind* importKindByName(const QString& name);
// By navigation item; nullptr for the period page and anything else.
const ImportKind* importKindByCaption(const QString& caption);
// By one-key step 1..10; nullptr outside that range.
const ImportKind* importKindOfStep(int step);
// "dept(部门), emp(职员), ...", for usage texts.
QString importKindNames();

// ---- one import -----------------------------------------------------------------------
// The chart-of-accounts page's settings: standard name, code rule, standard configuration.
// Empty ones keep the account set's own settings.
struct ChartSettings {
    QString zhunZe;
    QString codeRule;
    QString accounts;
};

// Everything an import needs from its front end.
struct ImportRequest {
    connections::AccountSets sets;              // the account sets the run reads and writes
    const ImportKind* kind = nullptr;           // nullptr: the page shown imports nothing
    const engine::FieldMapTable* map = nullptr; // the kind's map grid
    sheet::DataTable* grid = nullptr;           // the loaded rows; verdicts are written into it
    bool clear = false;                         // the clear-first choice
    // "更新已有记录": a row whose code the account set has updates that record's mapped fields
    // (its verdict engine::kUpdated) instead of being refused; only for kinds that update by code.
    bool update = false;
    ChartSettings chart;
    bool bISEnabled = false; // currencies: switch the account set's multi-currency setting on
    bool T3oneKey = false;   // the run is a one-key step
    bool IfImport = false;   // the loaded rows have been imported already
    // The map's choices are remembered for this kind and these sheet headers when the run
    // starts with a map that builds (MapChoices.h); the one-key steps do not remember theirs.
    bool rememberMap = false;
    // A rehearsal ("试导入"): the same run, every verdict and the summary as it would give
    // them, then everything it wrote in the account set undone (Rehearsal.h).
    bool rehearse = false;
    // The first periods of the Vexa and the linked T3 account set (TMainState's VexaPeriodNo
    // and T3PeriodNo): after an opening-balance import the balances are folded into the
    // opening balance when both start in period 1.
    QString vexaPeriodNo;
    QString t3PeriodNo;
    QString fileName; // the workbook the rows came from, named when memory runs out
    // The sheet and header row the rows were read from: remembered with the map's choices.
    sheet::SheetChoice sheet;
};

// Why an import does not start. The silent ones (a run going on, nothing to import) have
// no text: the button simply does nothing.
enum class Refusal {
    None,
    RunGoingOn,
    NoAccountSet,
    NotPrepared,
    AlreadyImported,
    FullWidthEquals,
    FullWidthSemicolon,
    NothingToImport,
};

// The field a refusal is about, for the front end to point at.
enum class RefusalField {
    None,
    StandardConfiguration, // the chart page's edtAccounts, the command line's --accounts
};

struct ImportRefusal {
    Refusal reason = Refusal::None;
    QString text; // the message shown, word for word; empty for the silent refusals
    RefusalField focus = RefusalField::None;
    explicit operator bool() const { return reason != Refusal::None; }
};

// The checks before an import, in their order; the first that fails is returned, none of
// them changes anything. Asks the request's Vexa account set whether it is prepared; database
// errors propagate.
ImportRefusal checkImport(const ImportRequest& request);

// Put before the summary of a rehearsal.
inline const QString kRehearsalPrefix = QStringLiteral("试导入：");

struct ImportOutcome {
    bool ran = false;       // the kind's import operation ran
    bool rehearsed = false; // it ran as a rehearsal, and the account set is as it was
    bool applied = false;   // at least one batch was applied (the summary tells of it)
    int okCount = 0;        // rows imported
    QString summary;        // the summary line (after kRehearsalPrefix for a rehearsal); empty when nothing was applied
    // A stop was asked for (ImportProgress::cancelRequested) and the run ended between two
    // batches: the batches before it are stored (a rehearsal undid them as always), the rows not
    // reached read 未导入, and the summary counts what the grid read back. Front ends say
    // core::kCancelledText.
    bool cancelled = false;
    // The order of day and month each date field was read in (engine::readWrittenValues).
    QHash<QString, QString> dateOrders;
};

// Runs the kind's import operation over the request (checkImport first: this does not
// check). Passes every progress event on. Errors of the import propagate; those of a
// rehearsal come after its undoing.
// After the two opening-balance kinds it runs CheckPeriod with the request's periods.
ImportOutcome runImport(const ImportRequest& request, core::ImportProgress& progress);

// "导入完成(总计：…行;成功导入：…行;失败：…行)" over the rows of the grid.
QString importSummary(const sheet::DataTable& grid);
// The same after a rehearsal, which kept nothing: "试导入：未保存任何数据(总计：…行;可成功导入：…行;
// 失败：…行)".
QString rehearsalSummary(const sheet::DataTable& grid);

// True when the Vexa account set of sets has the user table T_ExcelInPutTemTable (a view of
// that name does not count); *embedded tells whether it lives on the embedded server.
// Database errors propagate.
bool ifExec(const connections::AccountSets& sets, bool* embedded = nullptr);
// The refusal for an unprepared account set: sqlServerText on SQL Server, the embedded one
// (naming `vexa-import prepare` and the account set of sets) on the embedded server.
QString notPreparedText(const QString& sqlServerText, bool embedded, const connections::AccountSets& sets);

// Whether an import run is going on (runImport is on the stack).
bool importRunning();

} // namespace imports
