#include "import/ImportRun.h"

#include <QFileInfo>
#include <new>

#include <atomic>
#include <optional>

#include "import/accounting/CheckPeriod.h"

#include "connections/PublicMethod.h"
#include "core/Cancel.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "import/accounting/AccountingFieldDefinitions.h"
#include "import/accounting/ImportAccounts.h"
#include "import/accounting/ImportAssistBalance.h"
#include "import/accounting/ImportBalance.h"
#include "import/accounting/ImportVoucher.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportCurrency.h"
#include "import/basic/ImportDept.h"
#include "import/basic/ImportEmployee.h"
#include "import/basic/ImportProduct.h"
#include "import/basic/ImportProject.h"
#include "import/basic/ImportUnits.h"
#include "import/ImportHistory.h"
#include "import/MapChoices.h"
#include "import/Rehearsal.h"
#include "import/Undo.h"
#include "import/engine/AccountSetConnection.h"
#include "import/engine/StagedImport.h"
#include "import/engine/WrittenValues.h"

namespace imports {

namespace {

// Atomic: the multi-account run imports on its own thread while the window asks.
std::atomic<int> g_running = 0;

// Marks a run as going on for its lifetime, also when it ends with an error.
class RunningFlag {
public:
    RunningFlag() { ++g_running; }
    ~RunningFlag() { --g_running; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

// Passes the events on and keeps the success count of the last applied batch: that is the
// count the summary tells.
class CountingProgress : public core::ImportProgress {
public:
    explicit CountingProgress(core::ImportProgress& next) : m_next(next) {}
    void buildStarted() override { m_next.buildStarted(); }
    void rowBuilt() override { m_next.rowBuilt(); }
    void applyStarted() override { m_next.applyStarted(); }
    void applyFinished(int okCount) override
    {
        applied = true;
        lastOk = okCount;
        m_next.applyFinished(okCount);
    }
    bool cancelRequested() const override { return m_next.cancelRequested(); }
    bool applied = false;
    int lastOk = 0;

private:
    core::ImportProgress& m_next;
};

ImportKind kind(KindId id, const char* name, const char* alias, const char* caption, const char* definition,
                void (*fill)(engine::FieldMapTable&), ImportOperation run, const char* clearCaption)
{
    return {id,
            QString::fromLatin1(name),
            QString::fromUtf8(alias),
            QString::fromUtf8(caption),
            definition,
            fill,
            run,
            QString::fromUtf8(clearCaption),
            {}};
}

// The refusal of the chart page's standard configuration: it is read with the ASCII "=" and
// ";", and the full-width equals sign is named first when both full-width signs are there.
ImportRefusal chartRefusal(const ChartSettings& chart)
{
    if (chart.accounts.contains(QChar(0xFF1D)))
        return {Refusal::FullWidthEquals, kFullWidthEquals, RefusalField::StandardConfiguration};
    if (chart.accounts.contains(QChar(0xFF1B)))
        return {Refusal::FullWidthSemicolon, kFullWidthSemicolon, RefusalField::StandardConfiguration};
    return {};
}

// Whether the map step would take this map: only such choices are worth remembering.
bool mapBuilds(const engine::FieldMapTable& map, const sheet::DataTable& grid)
{
    try {
        engine::buildFieldMap(map, grid);
        return true;
    } catch (const core::VexaError&) {
        return false;
    }
}

// The kinds with the other names their sheets may give the fields.
std::vector<ImportKind> withSynonyms(std::vector<ImportKind> kinds)
{
    for (ImportKind& k : kinds) {
        QStringList sysNames;
        for (const engine::FieldDefinitionEntry& f : engine::parseFieldDefinition(QString::fromUtf8(k.definition)))
            sysNames << f.sysfield;
        k.synonyms = headerSynonymsOf(k.id, sysNames);
        k.updatesByCode = int(k.id) <= int(KindId::Account);
    }
    return kinds;
}

} // namespace

const std::vector<ImportKind>& importKinds()
{
    using R = const ImportRequest&;
    using P = core::ImportProgress&;
    // clang-format off
    static const std::vector<ImportKind> kinds = withSynonyms({
        kind(KindId::Dept, "dept", "部门", "部门基本信息导入",
             basic::DeptFieldDefinition, &basic::InitDeptFieldMapGrid,
             [](R r, P p) { basic::ImportDept(r.sets, *r.map, *r.grid, r.clear, p); },
             "清空部门数据"),
        kind(KindId::Emp, "emp", "职员", "职员基本信息导入",
             basic::EmpFieldDefinition, &basic::InitEmpFieldMapGrid,
             [](R r, P p) { basic::ImportEmp(r.sets, *r.map, *r.grid, r.clear, p, r.T3oneKey); },
             "清空职员、用户数据"),
        kind(KindId::Units, "units", "往来单位", "往来单位基本信息导入",
             basic::UnitsFieldDefinition, &basic::InitUnitsFieldMapGrid,
             [](R r, P p) { basic::ImportUnits(r.sets, *r.map, *r.grid, r.clear, p); },
             "清空往来单位"),
        kind(KindId::Product, "product", "存货", "存货基本信息导入",
             basic::ProductFieldDefinition, &basic::InitProductFieldMapGrid,
             [](R r, P p) { basic::ImportProduct(r.sets, *r.map, *r.grid, r.clear, p); },
             "清空存货信息"),
        kind(KindId::Project, "project", "项目", "项目基本信息导入",
             basic::ProjectFieldDefinition, &basic::InitProjectFieldMapGrid,
             [](R r, P p) { basic::ImportProject(r.sets, *r.map, *r.grid, r.clear, p); },
             "清空项目数据"),
        kind(KindId::Currency, "currency", "币种", "多币种导入",
             basic::CurrencyFieldDefinition, &basic::InitCurrencyFieldMapGrid,
             [](R r, P p) { basic::ImportCurrency(r.sets, *r.map, *r.grid, r.clear, r.bISEnabled, p); },
             "清空币种信息"),
        kind(KindId::Account, "account", "科目", "会计科目导入",
             accounting::AccountFieldDefinition, &accounting::InitAccountFieldMapGrid,
             [](R r, P p) {
                 accounting::ImportAccounts(r.sets, r.chart.zhunZe, r.chart.codeRule, r.chart.accounts, *r.map, *r.grid,
                                            r.clear, p);
             },
             "清空科目导入"),
        kind(KindId::AccountsTotal, "accounttotal", "科目期初", "科目期初导入",
             accounting::AccountsTotalFieldDefinition, &accounting::InitAccountsTotalFieldMapGrid,
             [](R r, P p) { accounting::ImportAccountsTotal(r.sets, *r.map, *r.grid, r.clear, p); },
             "清空科目期初数据导入"),
        kind(KindId::AccountsAssinTotal, "assintotal", "期初辅助", "科目期初辅助核算导入",
             accounting::AccountsAssinTotalFieldDefinition, &accounting::InitAccountsAssinTotalFieldMapGrid,
             [](R r, P p) { accounting::ImportAccountsAssinTotal(r.sets, *r.map, *r.grid, r.clear, p); },
             "清空科目期初辅助核算数据导入"),
        kind(KindId::Voucher, "voucher", "凭证", "会计凭证导入",
             accounting::VoucherFieldDefinition, &accounting::InitVoucherFieldMapGrid,
             [](R r, P p) { accounting::ImportVoucher(r.sets, *r.map, *r.grid, r.clear, p); },
             "清空凭证数据"),
    });
    // clang-format on
    return kinds;
}

const ImportKind& importKind(KindId id) { return importKinds()[size_t(int(id) - 1)]; }

const ImportKind* importKindByName(const QString& name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return nullptr;
    for (const ImportKind& k : importKinds())
        if (k.name.compare(wanted, Qt::CaseInsensitive) == 0 || k.alias == wanted)
            return &k;
    return nullptr;
}

const ImportKind* importKindByCaption(const QString& caption)
{
    for (const ImportKind& k : importKinds())
        if (k.caption == caption)
            return &k;
    return nullptr;
}

const ImportKind* importKindOfStep(int step)
{
    if (step < 1 || step > int(importKinds().size()))
        return nullptr;
    return &importKinds()[size_t(step - 1)];
}

QString importKindNames()
{
    QStringList names;
    for (const ImportKind& k : importKinds())
        names << k.name + QLatin1Char('(') + k.alias + QLatin1Char(')');
    return names.join(QStringLiteral(", "));
}

bool ifExec(const connections::AccountSets& sets, bool* embedded)
{
    const auto connection = db::Connection::open(connections::VexaConStr(sets.DBName));
    if (embedded)
        *embedded = connection->backend() != db::Backend::SqlServer;
    return connection->hasTable(engine::kStagingTable);
}

QString embeddedNotPreparedText(const QString& accountSet)
{
    return QStringLiteral("账套“%1”还没有做导入准备（没有导入暂存表T_ExcelInPutTemTable）。"
                          "内置服务器上的账套请在命令行运行：vexa-import prepare \"%1\"")
        .arg(accountSet);
}

QString notPreparedText(const QString& sqlServerText, bool embedded, const connections::AccountSets& sets)
{
    return embedded ? embeddedNotPreparedText(sets.ZTName) : sqlServerText;
}

bool importRunning() { return g_running > 0; }

ImportRefusal checkImport(const ImportRequest& request)
{
    // Two runs would share the data grid and the staging rows of one batch key.
    if (importRunning())
        return {Refusal::RunGoingOn, {}, RefusalField::None};
    if (request.sets.ZTName.isEmpty())
        return {Refusal::NoAccountSet, kNoAccountSetChosen, RefusalField::None};
    if (bool embedded = false; !ifExec(request.sets, &embedded))
        return {Refusal::NotPrepared, notPreparedText(kAccountSetNotPrepared, embedded, request.sets),
                RefusalField::None};
    if (request.IfImport)
        return {Refusal::AlreadyImported, kAlreadyImported, RefusalField::None};
    if (request.kind && request.kind->id == KindId::Account)
        if (ImportRefusal refusal = chartRefusal(request.chart))
            return refusal;
    // The period page, or no page: nothing to import.
    if (!request.kind)
        return {Refusal::NothingToImport, {}, RefusalField::None};
    return {};
}

ImportOutcome runImport(const ImportRequest& request, core::ImportProgress& progress)
{
    ImportOutcome outcome;
    if (!request.kind || !request.map || !request.grid)
        return outcome;
    const RunningFlag running;
    const bool builds = mapBuilds(*request.map, *request.grid);
    // Dates and amounts as people write them are read before anything is staged (a date column
    // whose order is not told ends the run here); the run remembers the orders it read with.
    if (builds)
        outcome.dateOrders = engine::readWrittenValues(*request.map, *request.grid);
    if (request.rememberMap && builds) {
        engine::FieldMapTable used = *request.map;
        used.dateOrders.insert(outcome.dateOrders);
        // A folder that cannot be written only forgets.
        rememberChoices(*request.kind, used, *request.grid);
        rememberSheet(*request.kind, request.fileName, request.sheet);
    }
    CountingProgress counting(progress);
    outcome.ran = true;
    auto runKind = [&] {
        std::optional<engine::UpdateExisting> updating;
        if (request.update && request.kind->updatesByCode)
            updating.emplace();
        try {
            request.kind->run(request, counting);
        } catch (const std::bad_alloc&) {
            // An operation whose allocations fail ends with the user's words and the file's name;
            // its batches are atomic, so what it had not applied stays as it was.
            throw core::VexaError(
                request.fileName.isEmpty()
                    ? QStringLiteral("内存不足，无法导入这些数据。")
                    : QStringLiteral("内存不足，无法导入文件“%1”。").arg(QFileInfo(request.fileName).fileName()));
        }
        if (request.kind->id == KindId::AccountsTotal || request.kind->id == KindId::AccountsAssinTotal) {
            core::TMainState periods;
            periods.VexaPeriodNo = request.vexaPeriodNo;
            periods.T3PeriodNo = request.t3PeriodNo;
            accounting::CheckPeriod(request.sets, periods);
        }
    };
    // Every run that got this far is written into the history, also one that ended with an error.
    auto record = [&](const QString& note) {
        HistoryEntry entry;
        entry.event = request.rehearse ? kHistoryRehearsal : request.T3oneKey ? kHistoryOneKey : kHistoryImport;
        entry.kind = request.kind->alias;
        entry.file = request.fileName;
        if (entry.file.isEmpty() && request.T3oneKey)
            entry.file = QStringLiteral("T3:") + request.sets.DBT3Name;
        entry.accountSet = request.sets.ZTName;
        entry.database = request.sets.DBName;
        entry.sha256 = fileSha256(request.fileName);
        const engine::ImportCounts counts = engine::importCounts(*request.grid);
        entry.total = counts.total;
        entry.ok = counts.ok;
        entry.failed = counts.failed;
        entry.note = note;
        appendHistory(entry); // a history that cannot be written does not undo the import
    };
    // A general import can be taken back: the account set is copied first (where the server
    // allows), and the copy kept once the import has written anything, also when it ended
    // with an error after an earlier pass.
    std::optional<UndoPoint> undoPoint;
    if (!request.rehearse && !request.T3oneKey)
        undoPoint.emplace(*engine::openAccountSet(request.sets), request.sets);
    auto keepUndoPoint = [&] {
        if (!undoPoint)
            return;
        try {
            undoPoint->keep(*engine::openAccountSet(request.sets), request.kind->alias, request.fileName);
        } catch (const core::VexaError&) {
            // The import stands as it is; it only cannot be taken back.
        }
    };
    // A stop asked for between two batches: what the batches before stored stands (a rehearsal
    // takes it back like any other), and the rows not reached read 未导入.
    auto runStoppable = [&] {
        try {
            runKind();
        } catch (const engine::RunCancelled&) {
            outcome.cancelled = true;
            engine::markNotImported(*request.grid);
        }
    };
    try {
        if (request.rehearse) {
            Rehearsal rehearsal(request.sets);
            runStoppable();
            rehearsal.undo();
            outcome.rehearsed = true;
        } else {
            runStoppable();
        }
    } catch (const core::VexaError& e) {
        keepUndoPoint();
        record(e.message());
        throw;
    }
    keepUndoPoint();
    record(outcome.cancelled ? core::kCancelledText : counting.applied ? QString() : QStringLiteral("没有可导入的行"));
    outcome.applied = counting.applied;
    outcome.okCount = counting.lastOk;
    if (outcome.cancelled) {
        // The grid holds the verdicts read back from what the finished batches stored.
        outcome.okCount = engine::importCounts(*request.grid).ok;
        outcome.applied = outcome.applied || engine::anyVerdictTold(*request.grid);
    }
    if (outcome.applied || outcome.cancelled)
        outcome.summary = outcome.rehearsed ? rehearsalSummary(*request.grid) : importSummary(*request.grid);
    return outcome;
}

QString importSummary(const sheet::DataTable& grid) { return engine::importSummary(grid); }

QString rehearsalSummary(const sheet::DataTable& grid)
{
    return kRehearsalPrefix + engine::rehearsalSummary(engine::importCounts(grid));
}

} // namespace imports
