/*
 * Carries one linked T3 year into the current Vexa account set in ten ordered steps. runOneKey
 * first passes a series of gates, adjusts the account calendar and, for a later year, compares it
 * with the year before; it then calls runOneKeyStep for each step, which loads, checks, imports
 * and settles the refused rows. A TMainState passed by reference joins the stages and also
 * successive runs: bT3QC marks a year whose opening balances are due, and sT3PreviousDBName names
 * the year to compare with. Refusals before the steps are shown through the prompter; the step
 * results come back in the outcome.
 */
#include "t3/T3OneKeyRun.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include "connections/PublicMethod.h"
#include "core/Cancel.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/RowVerdict.h"
#include "t3/T3AccountInfo.h"
#include "t3/T3DataVer.h"
#include "t3/T3ManyYearAccount.h"
#include "t3/T3OneKeySteps.h"
#include "t3/T3Output.h"
#include "t3/T3RateList.h"
#include "t3/T3Reconcile.h"
#include "t3/T3Verification.h"

namespace t3 {

namespace {

constexpr int kSteps = 10;

// A T3 date as the Vexa calendar stores it, whatever form the server hands it in.
QString dateText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    // Any other type is read as text, and ten characters hold an ISO date: 2023-01-31 00:00:00
    // becomes 2023-01-31.
    return value.toString().trimmed().left(10);
}

// Leaves only the periods of the migrated year in the Vexa calendar, as a run for a single year
// needs them.
void PeriodDel(const connections::AccountSets& sets)
{
    auto vexa = db::Connection::open(connections::VexaConStr(sets.DBName));
    vexa->exec(periodDelStatement(sets.ZTT3iYear));
}

// Copies the T3 calendar from the migrated year on, so every later year of the migration
// finds its periods in place.
void PeriodAdd(const connections::AccountSets& sets)
{
    const db::QueryResult periods = db::Connection::open(connections::T3ConStr(sets.DBT3Name))
                                        ->query(periodAddQuery(sets.ZTT3Code, sets.ZTT3iYear));
    // Without T3 periods the Vexa calendar is left as it is; going on would empty the table and
    // put nothing back.
    if (periods.isEmpty())
        return;
    db::Batch b;
    b.sql(QStringLiteral("TRUNCATE TABLE dbo.T_Account_Period"));
    // periodAddInsert throws on a value that is not an integer while the batch is still being
    // built, so bad T3 data is refused before the table is truncated.
    for (int i = 0; i < periods.rowCount(); ++i)
        b.sql(periodAddInsert(periods.text(i, QStringLiteral("iYear")), periods.text(i, QStringLiteral("iId")),
                              dateText(periods.value(i, QStringLiteral("dBegin"))),
                              dateText(periods.value(i, QStringLiteral("dEnd"))),
                              periods.text(i, QStringLiteral("sDays"))));
    db::Connection::open(connections::VexaConStr(sets.DBName))->execute(b);
}

// The Vexa table a base-data step writes, and the grid columns of its code and name.
struct StepTable {
    const char* table;
    const char* code;
    const char* name;
    const char* gridCode;
    const char* gridName;
    bool renames; // a later year may rename a record (the chart may not: it is compared first)
};

const StepTable* stepTable(int step)
{
    // The order of the rows is the order of the steps: step 1 takes the first, step 7 the last.
    // Steps 8 to 10 have no row and get a null pointer, which callers must test.
    static const StepTable tables[] = {
        {"Department", "u_Code", "u_Name", "部门编码", "部门名称", true},
        {"Employee", "u_Code", "u_Name", "职员编码", "职员名称", true},
        {"Units", "u_Code", "u_Name", "编码", "名称", true},
        {"Product", "u_Code", "u_Name", "编码", "名称", true},
        {"T_Accounts_Project", "ProjectCode", "ProjectName", "项目编码", "项目名称", true},
        {"T_CN_CurrencyType", "u_Code", "u_Name", "币种代码", "币种名称", true},
        {"T_Accounts_Use", "AccountCode", "AccountName", "科目编码", "科目名称", false},
    };
    return step >= 1 && step <= 7 ? &tables[step - 1] : nullptr;
}

// What names a refused row to the person: its code, or for a voucher its date, type and number.
QString rowCode(int step, const sheet::DataTable& grid, int row)
{
    auto cell = [&](const char* column) {
        const int c = grid.columnIndex(QString::fromUtf8(column));
        // A column the grid does not have gives an empty text, so a refused row is still reported,
        // only without that part of its name.
        return c < 0 ? QString() : grid.cell(row, c).trimmed();
    };
    if (const StepTable* t = stepTable(step))
        return cell(t->gridCode);
    // A voucher has no code of its own, so three cells are joined, for example 2023-01-05 记-12.
    // Steps 8 and 9 use the account code below.
    if (step == kSteps)
        return cell("日期") + QLatin1Char(' ') + cell("类别") + QLatin1Char('-') + cell("凭证号");
    return cell("科目编码");
}

void OtherOperate(const connections::AccountSets& sets)
{
    db::Connection::open(connections::VexaConStr(sets.DBName))->exec(otherOperateStatement());
}

// Ends the run whichever way it goes.
struct RunEnd {
    core::TMainState& state;
    OneKeyObserver& observer;
    // As a destructor this runs on each return and also when an exception passes through, so the
    // observer gets its closing call either way. Resetting bT3Years makes a clear choice hold for
    // one run only.
    ~RunEnd()
    {
        state.bT3Years = false;
        observer.runEnded();
    }
};

} // namespace

QString baseInfoChangedQuestion(int flag)
{
    static const char* const kinds[] = {"部门", "职员", "往来单位", "商品", "项目", "币种"};
    // The numbers 1 to 6 follow the first six base-data steps. The chart of accounts is not among
    // them, since a difference there refuses the run instead of asking.
    if (flag < 1 || flag > 6)
        return {};
    const QString k = QString::fromUtf8(kinds[flag - 1]);
    return QStringLiteral("本次会计年度内的%1，和已导入的上一会计年度内的%1有部分不同，请检查！(已在当前目录下生成 "
                          "%1_CheckT3Code.txt文件。),是否继续？")
        .arg(k);
}

QString periodsDifferText(const core::TMainState& state)
{
    QString command = QStringLiteral("vexa-import periods reset --year ") + state.T3iYear;
    // The period is added only when it is known and not 1. For 2021 from period 3 the command ends
    // in --year 2021 --period 3; for a start in period 1 the year alone is given.
    if (!state.T3PeriodNo.isEmpty() && state.T3PeriodNo != QLatin1String("1"))
        command += QStringLiteral(" --period ") + state.T3PeriodNo;
    return kOneKeyPeriodsDiffer
           + QStringLiteral("\n（Vexa账套：%1年第%2期起；T3账套：%3年第%4期起。多年账从T3的第一个年度导起，"
                            "请先在“期间重置”页把Vexa账套的会计期间重置为%3年第%4期起，或在命令行运行：%5）")
                 .arg(state.VexaiYear, state.VexaPeriodNo, state.T3iYear, state.T3PeriodNo, command);
}

QString otherOperateStatement()
{
    // Sets a fixed value in a fixed list of rows, so running it again for the same account set
    // changes nothing more.
    return QStringLiteral(
        "update setsysteminformation set ifallow=1 where s_fullid in ('000500002200006','000500002200001',"
        "'000500002200002','000500002200003','000500002200004','000500002200005')");
}

QString periodDelStatement(const QString& t3Year)
{
    return QStringLiteral(" DELETE FROM dbo.T_Account_Period WHERE YearNo<>") + db::quoted(t3Year);
}

QString periodAddQuery(const QString& t3Code, const QString& t3Year)
{
    // DATEDIFF counts the steps between two days, so 1 is added to include both ends: 1 to 31
    // January gives 30 + 1 = 31. The condition on the year takes in the later years as well, and
    // the star brings the columns that PeriodAdd reads by name.
    return QStringLiteral(
               "SELECT DATEDIFF(DAY,dBegin,dEnd)+1 sDays,* FROM ufsystem..UA_Period WHERE cAcc_Id=%1 AND iYear>=%2"
               " ORDER BY iYear,iId")
        .arg(db::quoted(t3Code), db::quoted(t3Year));
}

QString periodAddInsert(const QString& year, const QString& period, const QString& begin, const QString& end,
                        const QString& days)
{
    // Year, period and day count come from the T3 calendar's own integer columns; anything
    // else there would make the statement wrong, so it is refused before it is sent.
    for (const QString& n : {year, period, days}) {
        bool ok = false;
        n.toInt(&ok);
        if (!ok)
            throw core::VexaError(QStringLiteral("T3会计期间数据有误：%1 不是整数。").arg(n));
    }
    // The three checked numbers go in without quotes, the two dates as quoted text.
    return QStringLiteral(
               " INSERT INTO T_Account_Period(YearNo,PeriodNo,BeginDate,EndDate,Days,Ver)VALUES(%1,%2,%3,%4,%5,0)")
        .arg(year, period, db::quoted(begin), db::quoted(end), days);
}

QString labelWithRefusals(const QString& label, int refused)
{
    // With two refused rows 完成 becomes 完成（2行未导入）; with none the label stays unchanged. The run
    // over several years uses the same wording for its log.
    return refused > 0 ? label + QStringLiteral("（%1行未导入）").arg(refused) : label;
}

QString renameStatement(int step, const QString& code, const QString& name)
{
    const StepTable* t = stepTable(step);
    // An empty text means the step has no table or its records may not be renamed, so a caller
    // must not send the result unseen.
    if (!t || !t->renames)
        return {};
    // Table and column names come from the fixed table above; only code and name come from the
    // data, and both are quoted.
    return QStringLiteral("UPDATE %1 SET %2=%3 WHERE %4=%5")
        .arg(QString::fromUtf8(t->table), QString::fromUtf8(t->name), db::quoted(name), QString::fromUtf8(t->code),
             db::quoted(code));
}

QString voucherTypeOrderStatement(int order, const QString& word, const QString& name)
{
    // The order number goes in first, then the two texts in one call, so a name containing a
    // percent sign and a digit is not filled in again. An empty name leaves TypeName out of the
    // statement and so keeps the name Vexa has.
    return QStringLiteral("UPDATE T_voucher_Type SET TypeOrder=%1%2 WHERE TypeWord=%3")
        .arg(order)
        .arg(name.isEmpty() ? QString() : QStringLiteral(",TypeName=") + db::quoted(name), db::quoted(word));
}

// Goes through the rows the import refused and returns those still open. When the step added to
// existing data, a refused row whose code is already in the Vexa table may be no fault: the same
// name makes it already present, and a different name is written over the old one where the step
// permits it. A step that cleared its target skips this part and reports all its refused rows.
std::vector<RefusedRow> settleStepRows(const connections::AccountSets& sets, int step, bool appending,
                                       sheet::DataTable& grid)
{
    auto refusedRow = [&](int r) { return engine::rowVerdict(grid, r) == engine::RowVerdict::Failed; };
    QSet<int> settled;
    const StepTable* t = stepTable(step);
    if (appending && t) {
        const int codeCol = grid.columnIndex(QString::fromUtf8(t->gridCode));
        const int nameCol = grid.columnIndex(QString::fromUtf8(t->gridName));
        bool anyRefused = false;
        // The Vexa table is read only if a row was refused, so a clean step costs no query.
        for (int r = 0; r < grid.rowCount() && !anyRefused; ++r)
            anyRefused = refusedRow(r);
        if (codeCol >= 0 && nameCol >= 0 && anyRefused) {
            auto vexa = db::Connection::open(connections::VexaConStr(sets.DBName));
            const db::QueryResult there = vexa->query(
                QStringLiteral("SELECT %1,%2 FROM %3")
                    .arg(QString::fromUtf8(t->code), QString::fromUtf8(t->name), QString::fromUtf8(t->table)));
            QHash<QString, QString> nameOf;
            // Codes are trimmed here and again in the grid below, so padding on either side does
            // not keep a match from being found. If a code occurs twice, the later row's name is
            // kept.
            for (int i = 0; i < there.rowCount(); ++i)
                nameOf.insert(there.text(i, QString::fromUtf8(t->code)).trimmed(),
                              there.text(i, QString::fromUtf8(t->name)));
            db::Batch renames;
            std::vector<std::pair<int, QString>> renamed;
            for (int r = 0; r < grid.rowCount(); ++r) {
                if (!refusedRow(r))
                    continue;
                const QString code = grid.cell(r, codeCol).trimmed();
                const auto it = nameOf.constFind(code);
                // A refused row without a code, or with one the table does not hold, was refused
                // for some other reason and stays in the list.
                if (code.isEmpty() || it == nameOf.constEnd())
                    continue;
                const QString name = grid.cell(r, nameCol).trimmed();
                if (*it == name) {
                    grid.setResult(r, QStringLiteral("已存在（与已导入的相同）"));
                    settled.insert(r);
                } else if (t->renames && !name.isEmpty()) {
                    renames.sql(renameStatement(step, code, name));
                    renamed.push_back({r, *it});
                }
            }
            if (!renamed.empty()) {
                // The rows are marked as renamed only after the batch has gone through; if it
                // throws, no row claims a change that was not made.
                vexa->execute(renames);
                for (const auto& [r, old] : renamed) {
                    grid.setResult(r, QStringLiteral("已更新名称（原名称：%1）").arg(old));
                    settled.insert(r);
                }
            }
        }
    }
    std::vector<RefusedRow> refused;
    // The settled rows are left out by their index, so the result does not depend on how
    // rowVerdict would read their new texts. The row numbers returned count from 0.
    for (int r = 0; r < grid.rowCount(); ++r)
        if (refusedRow(r) && !settled.contains(r))
            refused.push_back({r, rowCode(step, grid, r), grid.result(r).trimmed()});
    return refused;
}

sheet::DataTable refusedRowsTable(const OneKeyOutcome& outcome)
{
    sheet::DataTable table({QStringLiteral("步骤"), QStringLiteral("行号"), QStringLiteral("编码")});
    // The outer list has one entry per step, with step 1 at index 0. Row numbers are shown from 1,
    // and the reason goes into the result of the row just appended.
    for (int step = 1; step <= int(outcome.refused.size()); ++step)
        for (const RefusedRow& r : outcome.refused[size_t(step - 1)]) {
            table.appendRow({t3OneKeyStepPrefix(step), QString::number(r.row + 1), r.code});
            table.setResult(table.rowCount() - 1, r.reason);
        }
    return table;
}

void T3VoucherTypeOrder(const connections::AccountSets& sets)
{
    const db::QueryResult types = db::Connection::open(connections::T3ConStr(sets.DBT3Name))
                                      ->query(QStringLiteral("SELECT isignseq,csign,ctext FROM Dsign ORDER BY "
                                                             "isignseq"));
    db::Batch b;
    for (int i = 0; i < types.rowCount(); ++i) {
        bool ok = false;
        const int order = types.text(i, QStringLiteral("isignseq")).trimmed().toInt(&ok);
        const QString word = types.text(i, QStringLiteral("csign")).trimmed();
        // A type without a whole-number order or without a word cannot be matched and is passed
        // over. The statements only update, so a word that Vexa does not have changes nothing.
        if (!ok || word.isEmpty())
            continue;
        const QString name = types.text(i, QStringLiteral("ctext")).trimmed();
        b.sql(voucherTypeOrderStatement(order, word, name));
    }
    // When no T3 type was usable, no connection to the Vexa database is opened.
    if (!b.steps().empty())
        db::Connection::open(connections::VexaConStr(sets.DBName))->execute(b);
}

void OneKeyObserver::readAccountSets(const connections::AccountSets& sets, core::TMainState& state,
                                     core::Prompter& prompter)
{
    // runOneKey calls this just before it compares the accounting standards, so the comparison
    // works on values read for this run.
    readComparedAccountSets(sets, state, prompter);
}

// The base class hands out a progress object that belongs to itself; an observer that wants to
// show progress or permit a cancel overrides this, as the run over several years does.
core::ImportProgress& OneKeyObserver::progress() { return m_null; }

// Takes one step from loading to settled rows. The result has four forms: done with its refused
// rows, missing data, cancelled, or a plain refusal whose text gives the reason. Nothing is
// imported before the checks have passed, and state.bT3Years has to be set by the caller, since it
// decides between clearing and adding.
OneKeyStepResult runOneKeyStep(const connections::AccountSets& sets, int step, core::TMainState& state,
                               sheet::DataTable& grid, core::Prompter& prompter, OneKeyObserver& observer)
{
    const imports::ImportKind* kind = imports::importKindOfStep(step);
    if (!kind)
        throw core::VexaError(QStringLiteral("没有第%1步。").arg(step));
    state.T3oneKeyType = step;
    grid = T3OneKeyData(sets, step, state, prompter);
    // A message after loading means there is no grid to work on. A blank script comes back as not
    // done, every other reason with noData set as well; the run over several years gives up the
    // year on noData, while runOneKey just notes the text and goes on.
    if (!state.T3oneKeyMessage.isEmpty()) {
        // A script left blank skips its own step; every other reason means the data is missing.
        const bool blank = state.T3oneKeyMessage == t3QueryScriptBlank(step);
        return {state.T3oneKeyMessage, false, !blank};
    }
    engine::FieldMapTable map;
    kind->fill(map);
    imports::preselectMap(*kind, map, grid);
    observer.stepLoaded(step, grid);
    const std::vector<T3Verdict> verdicts = runT3Checks(sets, t3OneKeyChecks(step), prompter);
    takeOneKeyVerdicts(verdicts, state);
    // The voucher step is judged by the makers' check as the loader keeps it.
    const QString verdict = step == kSteps ? state.T3oneKeyMessage : t3OneKeyStepVerdict(verdicts);
    if (verdict != kCheckPasses)
        return {verdict, false};
    imports::ImportRequest request;
    request.sets = sets;
    request.kind = kind;
    // The request points to the local map and to the caller's grid, so it may not be kept beyond
    // this call.
    request.map = &map;
    request.grid = &grid;
    request.clear = state.bT3Years;
    request.bISEnabled = state.bISEnabled;
    request.T3oneKey = true;
    request.vexaPeriodNo = state.VexaPeriodNo;
    request.t3PeriodNo = state.T3PeriodNo;
    // A cancel skips the exchange rates, the voucher type order and the settling of refused rows,
    // which all belong to an import that ran to its end.
    if (imports::runImport(request, observer.progress()).cancelled) {
        OneKeyStepResult stopped{core::kCancelledText, false};
        stopped.cancelled = true;
        return stopped;
    }
    // The rate list follows the currency step, so the currencies have been imported by then.
    if (step == 6)
        T3ImportRateList(sets);
    if (step == kSteps)
        T3VoucherTypeOrder(sets);
    OneKeyStepResult done{kOneKeyStepDone, true};
    // Adding to existing data is the opposite of the clear flag the import was given, so the flag
    // must keep its value between the two.
    done.refused = settleStepRows(sets, step, !state.bT3Years, grid);
    return done;
}

OneKeyOutcome runOneKey(connections::AccountSets sets, const OneKeyOptions& options, core::TMainState& state,
                        sheet::DataTable& grid, core::Prompter& prompter, OneKeyObserver& observer)
{
    OneKeyOutcome outcome;
    // Each label starts as not done, so an outcome returned from one of the gates below is already
    // complete to show.
    for (int step = 1; step <= kSteps; ++step)
        outcome.labels << t3OneKeyStepNotDone(step);
    // Stands before the first database call, so that a failure there also ends the run properly.
    const RunEnd end{state, observer};

    OtherOperate(sets);
    observer.labelsReset();

    if (bool embedded = false; !imports::ifExec(sets, &embedded)) {
        prompter.info(imports::notPreparedText(kOneKeyNotPrepared, embedded, sets));
        return outcome;
    }
    if (sets.DBT3Name.isEmpty()) {
        prompter.info(kOneKeyNoT3Link);
        return outcome;
    }
    if (!state.IfAccountKind) {
        prompter.info(kOneKeyUnlistedStandard);
        return outcome;
    }
    // Has to come before the comparison, which looks at nothing but the state filled here.
    observer.readAccountSets(sets, state, prompter);
    if (!compareT3AccountKind(state).passes) {
        prompter.info(kOneKeyStandardsDiffer);
        return outcome;
    }

    if (!options.multiYear) {
        // A run for a single year clears its targets and, through bT3QC, also takes in the opening
        // balances and the check of the starting period.
        state.bT3Years = true;
        state.bT3QC = true;
        PeriodDel(sets);
    } else if (state.bT3QC) {
        // This is the first year of a series. A yes leaves bT3YearsMsg set; a no ends this run and
        // turns the question off.
        if (state.bT3YearsMsg && !prompter.ask(kOneKeyYearsWarning, QStringLiteral("询问"))) {
            state.bT3YearsMsg = false;
            return outcome;
        }
        PeriodAdd(sets);
    } else {
        // The messages say where the report is: beside the program, which is not always the
        // folder the program was started in.
        if (QString report; !CheckT3ManyYearAccount(sets, state.sT3PreviousDBName, &report)) {
            prompter.info(withReportPath(kChartChangedMessage, report));
            return outcome;
        }
        for (int flag = 1; flag <= 6; ++flag)
            if (QString report;
                !CheckBaseInfoValide(sets, flag, state.sT3PreviousDBName, &report)
                && !prompter.ask(withReportPath(baseInfoChangedQuestion(flag), report), QStringLiteral("请确认")))
                return outcome;
    }
    // Needed only when opening balances go in, since those have to start from the same period on
    // both sides.
    if (state.bT3QC && !CheckT3PeriodNo(sets, state)) {
        prompter.info(periodsDifferText(state));
        return outcome;
    }

    state.T3oneKey = true;
    observer.stepsStarted(options.multiYear, options.multiYear ? kOneKeyRunningYears : kOneKeyRunning);
    outcome.end = OneKeyEnd::Finished;
    outcome.allDone = true;
    // Kept as a copy for the whole loop, as the state itself is handed to every step and changed
    // after the last one.
    const bool openingBalances = state.bT3QC;
    auto finish = [&](int step, const QString& result, bool done) {
        outcome.labels[step - 1] = t3OneKeyStepPrefix(step) + result;
        // One step that is not done keeps allDone false for the rest of the run, but the steps
        // after it still go ahead.
        outcome.allDone = outcome.allDone && done;
        observer.stepEnded(step, outcome.labels[step - 1], done);
    };
    for (int step = 1; step <= kSteps; ++step) {
        // In a later year these two are left out: steps 1 to 7 and 10 run, the labels of 8 and 9
        // keep their not-done text, and allDone is not affected.
        if ((step == 8 || step == 9) && !openingBalances)
            continue;
        // Between two steps: a stop leaves every finished step as it is.
        if (observer.progress().cancelRequested()) {
            outcome.cancelled = true;
            break;
        }
        const OneKeyStepResult r = runOneKeyStep(sets, step, state, grid, prompter, observer);
        // Stored before the end of the step is announced, so an observer hears of the refused rows
        // first and of the finished label after them.
        outcome.refused[size_t(step - 1)] = r.refused;
        if (!r.refused.empty())
            observer.stepRefused(step, r.refused);
        finish(step, r.result, r.done);
        if (r.cancelled) {
            outcome.cancelled = true;
            break;
        }
    }
    if (outcome.cancelled) {
        // Not finished: the year is neither done nor to be compared yet, and the next run
        // starts it again.
        outcome.allDone = false;
        return outcome;
    }
    // The next year of a series now goes through the comparison with this one and leaves out the
    // opening balances.
    if (openingBalances)
        state.bT3QC = false;
    // Reached also when some steps were not done; allDone and the labels tell those runs apart.
    prompter.info(kOneKeyDone);
    state.sT3PreviousDBName = sets.DBT3Name;
    // The run proves itself: the T3 year against the account set it went into.
    try {
        ReconcileReport report = reconcileChosen(sets);
        outcome.reconciled = true;
        outcome.equal = report.equal();
        outcome.reconciliationLine = report.verdictLine();
        observer.reconciled(report.lines());
        outcome.report = std::move(report);
    } catch (const core::VexaError& e) {
        outcome.reconciliationLine = QStringLiteral("核对未能完成：") + e.message();
        observer.reconciled({outcome.reconciliationLine});
    }
    return outcome;
}

void clearT3Link(connections::AccountSets& sets, core::TMainState& state)
{
    // The year stays: it is told beside the Vexa account set's own year until another T3
    // account set is linked.
    const QString year = sets.ZTT3iYear;
    sets.clearT3();
    sets.ZTT3iYear = year;
    state.T3iYear.clear();
    state.T3PeriodNo.clear();
}

} // namespace t3
