#include "t3/T3OneKeyRun.h"

#include <QDate>
#include <QDateTime>

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"
#include "import/engine/FieldDefinitions.h"
#include "t3/T3AccountInfo.h"
#include "t3/T3DataVer.h"
#include "t3/T3ManyYearAccount.h"
#include "t3/T3OneKeySteps.h"
#include "t3/T3Output.h"
#include "t3/T3RateList.h"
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
    return value.toString().trimmed().left(10);
}

void PeriodDel()
{
    auto vexa = db::Connection::open(connections::VexaConStr(connections::varDBName));
    vexa->exec(periodDelStatement(connections::varZTT3iYear));
}

// Copies the T3 calendar from the migrated year on, so every later year of the migration
// finds its periods in place.
void PeriodAdd()
{
    const db::QueryResult periods = db::Connection::open(connections::T3ConStr(connections::varDBT3Name))
                                        ->query(periodAddQuery(connections::varZTT3Code, connections::varZTT3iYear));
    if (periods.isEmpty())
        return;
    db::Batch b;
    b.sql(QStringLiteral("TRUNCATE TABLE dbo.T_Account_Period"));
    for (int i = 0; i < periods.rowCount(); ++i)
        b.sql(periodAddInsert(periods.text(i, QStringLiteral("iYear")), periods.text(i, QStringLiteral("iId")),
                              dateText(periods.value(i, QStringLiteral("dBegin"))),
                              dateText(periods.value(i, QStringLiteral("dEnd"))),
                              periods.text(i, QStringLiteral("sDays"))));
    db::Connection::open(connections::VexaConStr(connections::varDBName))->execute(b);
}

void OtherOperate()
{
    db::Connection::open(connections::VexaConStr(connections::varDBName))->exec(otherOperateStatement());
}

// Ends the run whichever way it goes.
struct RunEnd {
    core::TMainState& state;
    OneKeyObserver& observer;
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
    if (!state.T3PeriodNo.isEmpty() && state.T3PeriodNo != QLatin1String("1"))
        command += QStringLiteral(" --period ") + state.T3PeriodNo;
    return kOneKeyPeriodsDiffer
           + QStringLiteral("\n（Vexa账套：%1年第%2期起；T3账套：%3年第%4期起。多年账从T3的第一个年度导起，"
                            "请先在“期间重置”页把Vexa账套的会计期间重置为%3年第%4期起，或在命令行运行：%5）")
                 .arg(state.VexaiYear, state.VexaPeriodNo, state.T3iYear, state.T3PeriodNo, command);
}

QString otherOperateStatement()
{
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
    return QStringLiteral(
               " INSERT INTO T_Account_Period(YearNo,PeriodNo,BeginDate,EndDate,Days,Ver)VALUES(%1,%2,%3,%4,%5,0)")
        .arg(year, period, db::quoted(begin), db::quoted(end), days);
}

void OneKeyObserver::readAccountSets(core::TMainState& state, core::Prompter& prompter)
{
    readComparedAccountSets(state, prompter);
}

core::ImportProgress& OneKeyObserver::progress() { return m_null; }

OneKeyStepResult runOneKeyStep(int step, core::TMainState& state, sheet::DataTable& grid, core::Prompter& prompter,
                               OneKeyObserver& observer)
{
    const imports::ImportKind* kind = imports::importKindOfStep(step);
    if (!kind)
        throw core::VexaError(QStringLiteral("没有第%1步。").arg(step));
    state.T3oneKeyType = step;
    grid = T3OneKeyData(step, state, prompter);
    if (!state.T3oneKeyMessage.isEmpty())
        return {state.T3oneKeyMessage, false, true};
    engine::FieldMapTable map;
    kind->fill(map);
    imports::preselectMap(*kind, map, grid);
    observer.stepLoaded(step, grid);
    const std::vector<T3Verdict> verdicts = runT3Checks(t3OneKeyChecks(step), prompter);
    takeOneKeyVerdicts(verdicts, state);
    // The voucher step is judged by the makers' check as the loader keeps it.
    const QString verdict = step == kSteps ? state.T3oneKeyMessage : t3OneKeyStepVerdict(verdicts);
    if (verdict != kCheckPasses)
        return {verdict, false};
    imports::ImportRequest request;
    request.kind = kind;
    request.map = &map;
    request.grid = &grid;
    request.clear = state.bT3Years;
    request.bISEnabled = state.bISEnabled;
    request.T3oneKey = true;
    request.vexaPeriodNo = state.VexaPeriodNo;
    request.t3PeriodNo = state.T3PeriodNo;
    imports::runImport(request, observer.progress());
    if (step == 6)
        T3ImportRateList();
    return {kOneKeyStepDone, true};
}

OneKeyOutcome runOneKey(const OneKeyOptions& options, core::TMainState& state, sheet::DataTable& grid,
                        core::Prompter& prompter, OneKeyObserver& observer)
{
    OneKeyOutcome outcome;
    for (int step = 1; step <= kSteps; ++step)
        outcome.labels << t3OneKeyStepNotDone(step);
    const RunEnd end{state, observer};

    OtherOperate();
    observer.labelsReset();

    if (bool embedded = false; !imports::ifExec(&embedded)) {
        prompter.info(imports::notPreparedText(kOneKeyNotPrepared, embedded));
        return outcome;
    }
    if (connections::varDBT3Name.isEmpty()) {
        prompter.info(kOneKeyNoT3Link);
        return outcome;
    }
    if (!state.IfAccountKind) {
        prompter.info(kOneKeyUnlistedStandard);
        return outcome;
    }
    observer.readAccountSets(state, prompter);
    if (!compareT3AccountKind(state).passes) {
        prompter.info(kOneKeyStandardsDiffer);
        return outcome;
    }

    if (!options.multiYear) {
        state.bT3Years = true;
        state.bT3QC = true;
        PeriodDel();
    } else if (state.bT3QC) {
        if (state.bT3YearsMsg && !prompter.ask(kOneKeyYearsWarning, QStringLiteral("询问"))) {
            state.bT3YearsMsg = false;
            return outcome;
        }
        PeriodAdd();
    } else {
        // The messages say where the report is: beside the program, which is not always the
        // folder the program was started in.
        if (QString report; !CheckT3ManyYearAccount(state.sT3PreviousDBName, &report)) {
            prompter.info(withReportPath(kChartChangedMessage, report));
            return outcome;
        }
        for (int flag = 1; flag <= 6; ++flag)
            if (QString report;
                !CheckBaseInfoValide(flag, state.sT3PreviousDBName, &report)
                && !prompter.ask(withReportPath(baseInfoChangedQuestion(flag), report), QStringLiteral("请确认")))
                return outcome;
    }
    if (state.bT3QC && !CheckT3PeriodNo(state)) {
        prompter.info(periodsDifferText(state));
        return outcome;
    }

    state.T3oneKey = true;
    observer.stepsStarted(options.multiYear, options.multiYear ? kOneKeyRunningYears : kOneKeyRunning);
    outcome.end = OneKeyEnd::Finished;
    outcome.allDone = true;
    const bool openingBalances = state.bT3QC;
    auto finish = [&](int step, const QString& result, bool done) {
        outcome.labels[step - 1] = t3OneKeyStepPrefix(step) + result;
        outcome.allDone = outcome.allDone && done;
        observer.stepEnded(step, outcome.labels[step - 1], done);
    };
    for (int step = 1; step <= kSteps; ++step) {
        if ((step == 8 || step == 9) && !openingBalances)
            continue;
        const OneKeyStepResult r = runOneKeyStep(step, state, grid, prompter, observer);
        finish(step, r.result, r.done);
    }
    if (openingBalances)
        state.bT3QC = false;
    prompter.info(kOneKeyDone);
    state.sT3PreviousDBName = connections::varDBT3Name;
    return outcome;
}

void clearT3Link(core::TMainState& state)
{
    connections::varDBT3Name.clear();
    connections::varZTT3Name.clear();
    connections::varZTT3Code.clear();
    state.T3iYear.clear();
    state.T3PeriodNo.clear();
}

} // namespace t3
