// The operations both front ends call: the kind table and its lookups, the built-in field
// definitions, the checks before an import in their order, and the run with its summary.
#include <gtest/gtest.h>

#include <QSet>
#include <thread>

#include "ChosenSets.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "EventLog.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "import/ImportHistory.h"
#include "import/ImportRun.h"
#include "import/Undo.h"
#include "import/engine/FieldDefinitions.h"

using imports::KindId;

namespace {

// Returns one row of the grid as its plain cell texts, so that whole rows can be compared at once
// and a mismatch prints every column.
QStringList rowOf(const engine::FieldMapTable& t, int r)
{
    QStringList out;
    for (int c = 0; c < engine::FieldMapTable::ColumnCount; ++c)
        out << t.cell(r, c);
    return out;
}

} // namespace

// ---- the kinds -----------------------------------------------------------------------------

TEST(ImportKinds, EveryKindIsFoundByEitherNameByCaptionAndByStep)
{
    struct Names {
        KindId id;
        const char* name;
        const char* alias;
        const char* caption;
    };
    // Listed in the order of the one-key steps; the loop below relies on it, as it compares
    // position, step number and table entry.
    const Names all[] = {
        {KindId::Dept, "dept", "部门", "部门基本信息导入"},
        {KindId::Emp, "emp", "职员", "职员基本信息导入"},
        {KindId::Units, "units", "往来单位", "往来单位基本信息导入"},
        {KindId::Product, "product", "存货", "存货基本信息导入"},
        {KindId::Project, "project", "项目", "项目基本信息导入"},
        {KindId::Currency, "currency", "币种", "多币种导入"},
        {KindId::Account, "account", "科目", "会计科目导入"},
        {KindId::AccountsTotal, "accounttotal", "科目期初", "科目期初导入"},
        {KindId::AccountsAssinTotal, "assintotal", "期初辅助", "科目期初辅助核算导入"},
        {KindId::Voucher, "voucher", "凭证", "会计凭证导入"},
    };
    // Ends the test if the sizes differ, because the loop indexes the table of kinds by the
    // position in this list.
    ASSERT_EQ(imports::importKinds().size(), std::size(all));
    int step = 0;
    for (const Names& n : all) {
        SCOPED_TRACE(n.name);
        const imports::ImportKind& k = imports::importKind(n.id);
        // Addresses are compared, not contents: importKind and the lookups below must return the
        // table's own entries and not copies. The index counts from 0 here, before step is raised.
        EXPECT_EQ(&imports::importKinds()[size_t(step)], &k); // table order is step order
        // Raises step from the index to the step number, so the first kind is entry 0 and step 1.
        // The next line needs the raised value.
        EXPECT_EQ(k.oneKeyStep(), ++step);
        EXPECT_EQ(imports::importKindOfStep(step), &k);
        EXPECT_EQ(imports::importKindByName(QString::fromLatin1(n.name)), &k);
        EXPECT_EQ(imports::importKindByName(QString::fromLatin1(n.name).toUpper()), &k);
        // The alias is found with blanks around it, as the name above is found in capitals.
        EXPECT_EQ(imports::importKindByName(QStringLiteral(" %1 ").arg(QString::fromUtf8(n.alias))), &k);
        EXPECT_EQ(imports::importKindByCaption(QString::fromUtf8(n.caption)), &k);
        EXPECT_NE(k.fill, nullptr);
        EXPECT_NE(k.run, nullptr);
        EXPECT_FALSE(k.clearCaption.isEmpty());
    }
    // Steps run from 1 to 10, so these are the neighbours at both ends and a negative number. They
    // give a null pointer, which callers have to expect.
    for (int outside : {0, 11, -1})
        EXPECT_EQ(imports::importKindOfStep(outside), nullptr) << outside;
    // A caption is not accepted as a name: 部门基本信息导入 is found by importKindByCaption only. An empty
    // text gives null as well.
    for (const char* unknown : {"nosuch", "", "期间重置", "部门基本信息导入"})
        EXPECT_EQ(imports::importKindByName(QString::fromUtf8(unknown)), nullptr) << unknown;
    EXPECT_EQ(imports::importKindByCaption(QStringLiteral("期间重置")), nullptr);

    EXPECT_TRUE(imports::importKindNames().startsWith(QStringLiteral("dept(部门), emp(职员), units(往来单位)")));
}

// ---- the ten built-in definitions ---------------------------------------------------------

struct DefinitionCase {
    KindId kind;
    int rows;
    // Zero-based row of the grid; for several kinds it is the last one, so an entry lost at the
    // end of the definition shows up.
    int probeRow;
    QStringList probe; // the six texts of that row
};

class BuiltInDefinition : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(BuiltInDefinition, FillsTheGridWithEveryFieldAsText)
{
    const auto& c = GetParam();
    const imports::ImportKind& kind = imports::importKind(c.kind);
    engine::FieldMapTable t;
    kind.fill(t);
    ASSERT_EQ(t.rowCount(), c.rows);
    EXPECT_EQ(rowOf(t, c.probeRow), c.probe);
    // The fill operation and the kind's definition text are the same grid.
    engine::FieldMapTable fromText;
    // Builds the grid a second time straight from the definition text. A fill that changed rows
    // afterwards would differ from this one.
    engine::fillFieldMapGrid(fromText, QString::fromUtf8(kind.definition));
    ASSERT_EQ(fromText.rowCount(), t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r)
        EXPECT_EQ(rowOf(fromText, r), rowOf(t, r)) << r;

    // Gathers the database fields seen so far, since each may occur once within a kind.
    QSet<QString> dbFields;
    for (int r = 0; r < t.rowCount(); ++r) {
        EXPECT_FALSE(t.cell(r, 0).isEmpty()) << r;
        // Column 1 is still empty after the fill, which works from the definition alone and knows
        // no table.
        EXPECT_TRUE(t.cell(r, 1).isEmpty()) << r;
        EXPECT_TRUE(t.cell(r, 3) == QLatin1String("true") || t.cell(r, 3) == QLatin1String("false")) << r;
        const int type = t.cell(r, 4).toInt();
        EXPECT_TRUE(type == 0 || type == 2 || type == 5 || type == 6) << r;
        EXPECT_FALSE(dbFields.contains(t.cell(r, 2))) << "DBField repeats: " << t.cell(r, 2).toStdString();
        dbFields.insert(t.cell(r, 2));
    }
}

// The row counts are exact, so adding a field to a definition means changing its number here. The
// account kind is probed twice, at row 4 for an entry without a length, which comes out as -1, and
// at row 14 for the last of its 15 entries.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, BuiltInDefinition,
    ::testing::Values(
        DefinitionCase{KindId::Dept, 3, 0, {"部门编码", "", "u_Code", "true", "5", "50"}},
        DefinitionCase{KindId::Emp, 4, 3, {"部门名称", "", "cDepName", "false", "5", "50"}},
        DefinitionCase{KindId::Units, 14, 2, {"别名", "", "u_Alias", "false", "5", "60"}},
        DefinitionCase{KindId::Product, 12, 11, {"换算率2", "", "ACourseOfEexchange2", "false", "5", "50"}},
        DefinitionCase{KindId::Project, 4, 3, {"是否结算", "", "bAccounts", "false", "5", "50"}},
        DefinitionCase{KindId::Currency, 7, 6, {"汇率设置方式", "", "iRateType", "false", "5", "50"}},
        // 助记码 is written without a length; the joined last four entries all arrive.
        DefinitionCase{KindId::Account, 15, 4, {"助记码", "", "assistcode", "true", "0", "-1"}},
        DefinitionCase{KindId::Account, 15, 14, {"币种", "", "CurrencyTypeID", "false", "6", "50"}},
        DefinitionCase{KindId::AccountsTotal, 14, 8, {"期初金额", "", "BalanceTTL00", "true", "2", "1"}},
        DefinitionCase{KindId::AccountsAssinTotal, 21, 8, {"期初余额", "", "BalanceTTL00", "true", "2", "1"}},
        DefinitionCase{KindId::AccountsAssinTotal, 21, 16, {"币种", "", "CurrencyTypeID", "false", "0", "50"}},
        DefinitionCase{KindId::Voucher, 33, 32, {"业务日期", "", "SalesDate", "false", "0", "10"}}),
    [](const auto& c) {
        // The probed row is part of the test name because gtest needs unique names: the account
        // kind gives account_4 and account_14.
        return imports::importKind(c.param.kind).name.toStdString() + "_" + std::to_string(c.param.probeRow);
    });

// ---- the checks before an import ------------------------------------------------------------

namespace {

// Prepared keeps the account set the fixture has chosen; the other two values replace that choice.
enum class Chosen { Nothing, Unprepared, Prepared };

struct CheckCase {
    const char* name;
    Chosen chosen;
    KindId kind;
    bool noKind; // the period page
    bool imported;
    // The chart configuration as typed, in UTF-8; the signs in it may be full-width ones.
    const char* accounts;
    imports::Refusal reason;
    QString text;
    // The input the front end should move to; in these cases it is set only when the configuration
    // text is at fault.
    imports::RefusalField focus;
};

class CheckImport : public ::testing::TestWithParam<CheckCase> {};

} // namespace

// Each check comes in its place: a later one never speaks while an earlier one fails.
TEST_P(CheckImport, TheFirstFailingCheckRefuses)
{
    const CheckCase& c = GetParam();
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    // The bare account set is added in every case but chosen in one, so its mere presence must not
    // disturb the others.
    embedded::VexaAccountSetOptions bare;
    bare.prepared = false;
    fx.addAccountSet(QStringLiteral("未准备账套"), QStringLiteral("VexaBare"), bare);
    switch (c.chosen) {
    case Chosen::Nothing:
        chosenSets().ZTName.clear();
        chosenSets().DBName.clear();
        break;
    case Chosen::Unprepared:
        chosenSets().ZTName = QStringLiteral("未准备账套");
        chosenSets().DBName = QStringLiteral("VexaBare");
        break;
    case Chosen::Prepared: break;
    }
    // Filled after the switch, because it takes the chosen sets as they are at this moment.
    imports::ImportRequest request;
    request.sets = chosenSets();
    // A null kind is how the period page presents itself to the check.
    request.kind = c.noKind ? nullptr : &imports::importKind(c.kind);
    request.IfImport = c.imported;
    request.chart.accounts = QString::fromUtf8(c.accounts);
    const imports::ImportRefusal refusal = imports::checkImport(request);
    EXPECT_EQ(refusal.reason, c.reason);
    EXPECT_EQ(refusal.text, c.text);
    EXPECT_EQ(refusal.focus, c.focus);
    // The refusal converts to true for every reason but None. That includes NothingToImport, whose
    // text is empty, so a caller must not judge by the text.
    EXPECT_EQ(bool(refusal), c.reason != imports::Refusal::None);
}

// The first three cases carry the later faults too: rows imported already and a full-width equals
// sign. The reason returned therefore proves the order of the checks. In 资产＝0；负债=1 both signs are
// wrong and the equals sign is reported; with 资产=0；负债=1 only the semicolon is left. The same
// faulty text passes for the department kind, which does not read it.
INSTANTIATE_TEST_SUITE_P(
    Order, CheckImport,
    ::testing::Values(
        CheckCase{"NoAccountSetComesFirst", Chosen::Nothing, KindId::Account, false, true, "资产＝0",
                  imports::Refusal::NoAccountSet, imports::kNoAccountSetChosen, imports::RefusalField::None},
        CheckCase{"ThenAnUnpreparedOne", Chosen::Unprepared, KindId::Account, false, true, "资产＝0",
                  imports::Refusal::NotPrepared, imports::embeddedNotPreparedText(QStringLiteral("未准备账套")),
                  imports::RefusalField::None},
        CheckCase{"ThenRowsImportedAlready", Chosen::Prepared, KindId::Account, false, true, "资产＝0",
                  imports::Refusal::AlreadyImported, imports::kAlreadyImported, imports::RefusalField::None},
        CheckCase{"FullWidthEqualsBeforeSemicolon", Chosen::Prepared, KindId::Account, false, false, "资产＝0；负债=1",
                  imports::Refusal::FullWidthEquals, imports::kFullWidthEquals,
                  imports::RefusalField::StandardConfiguration},
        CheckCase{"FullWidthSemicolon", Chosen::Prepared, KindId::Account, false, false, "资产=0；负债=1",
                  imports::Refusal::FullWidthSemicolon, imports::kFullWidthSemicolon,
                  imports::RefusalField::StandardConfiguration},
        CheckCase{"OnlyTheChartReadsTheConfiguration", Chosen::Prepared, KindId::Dept, false, false, "资产＝0",
                  imports::Refusal::None, QString(), imports::RefusalField::None},
        CheckCase{"AsciiSignsPass", Chosen::Prepared, KindId::Account, false, false, "资产=0;负债=1",
                  imports::Refusal::None, QString(), imports::RefusalField::None},
        CheckCase{"ThePeriodPageImportsNothingSilently", Chosen::Prepared, KindId::Dept, true, false, "",
                  imports::Refusal::NothingToImport, QString(), imports::RefusalField::None}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- the run -------------------------------------------------------------------------------

namespace {

// The request points at map and grid without copying them, so both must outlive it. The sets are
// taken as chosen at the time of the call, and later changes of the choice do not reach the
// request.
imports::ImportRequest deptRequest(const engine::FieldMapTable& map, sheet::DataTable& grid)
{
    imports::ImportRequest request;
    request.sets = chosenSets();
    request.kind = &imports::importKind(KindId::Dept);
    request.map = &map;
    request.grid = &grid;
    return request;
}

// Notes at every event whether the run counts as going on, and what checkImport says then.
class WatchingLog : public EventLog {
public:
    // Has to be set before the run starts, because rowBuilt dereferences it.
    imports::ImportRequest* request = nullptr;
    QStringList whileRunning;
    void rowBuilt() override
    {
        // Called first so that the events are still recorded and the tests can read the usual
        // list.
        EventLog::rowBuilt();
        whileRunning << (imports::importRunning() ? QStringLiteral("running") : QStringLiteral("idle"));
        // Asks for the same import again while it is under way; the check has to refuse it
        // although nothing else about the request is wrong.
        if (imports::checkImport(*request).reason == imports::Refusal::RunGoingOn)
            whileRunning << QStringLiteral("refused");
    }
};

} // namespace

TEST(RunImport, RunsTheKindAndReturnsTheSummaryOfTheLastBatch)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    // The third row names a parent code 02 that neither the sheet nor the database has, so one of
    // the three rows fails.
    sheet::DataTable grid = deptfiles::table(
        {{QStringLiteral("01"), QStringLiteral("销售部"), QString()},
         {QStringLiteral("0101"), QStringLiteral("一部"), QStringLiteral("01")},
         {QStringLiteral("0201"), QStringLiteral("无上级"), QStringLiteral("02")}});
    engine::FieldMapTable map;
    imports::importKind(KindId::Dept).fill(map);
    engine::loadMapGridData(map, grid);
    imports::ImportRequest request = deptRequest(map, grid);
    WatchingLog log;
    log.request = &request;

    const imports::ImportOutcome outcome = imports::runImport(request, log);
    // Here ran and applied are both true; a run in which no row was staged has only the first.
    EXPECT_TRUE(outcome.ran);
    EXPECT_TRUE(outcome.applied);
    EXPECT_EQ(outcome.okCount, 2);
    EXPECT_EQ(outcome.summary, QStringLiteral("导入完成(总计：3行;成功导入：2行;失败：1行)"));
    EXPECT_EQ(outcome.summary, imports::importSummary(grid));
    EXPECT_EQ(log.events.last(), QStringLiteral("done 2"));
    // Two notes for each of the three built rows, the failing one included, since the rows are
    // built before the server judges them.
    EXPECT_EQ(log.whileRunning, (QStringList{"running", "refused", "running", "refused", "running", "refused"}));
    EXPECT_FALSE(imports::importRunning());
    EXPECT_EQ(grid.result(2), QStringLiteral("上级编码[02]不存在"));
}

// A run on a worker thread works on the account sets it was handed, whatever the front end
// chooses meanwhile: its rows, its undo point and its history go to that account set alone.
TEST(RunImport, WorksOnTheAccountSetsItIsHandedWhateverIsChosenMeanwhile)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    fx.addAccountSet(QStringLiteral("第二账套"), QStringLiteral("VexaSecond"));
    sheet::DataTable grid = deptfiles::table({{QStringLiteral("77"), QStringLiteral("第二账套的部门"), QString()}});
    engine::FieldMapTable map;
    imports::importKind(KindId::Dept).fill(map);
    engine::loadMapGridData(map, grid);
    imports::ImportRequest request = deptRequest(map, grid);
    // Both the database and the display name are switched: the rows go by the first, and the
    // history entry shows the second as well.
    request.sets.DBName = QStringLiteral("VexaSecond");
    request.sets.ZTName = QStringLiteral("第二账套");

    // The window moves on to nothing chosen while the run goes on.
    chosenSets() = {};
    imports::ImportOutcome outcome;
    std::thread worker([&] {
        // Created inside the thread function, so the progress object lives exactly as long as the
        // run that uses it.
        core::NullImportProgress progress;
        outcome = imports::runImport(request, progress);
    });
    // Joined before outcome is read, since the worker writes it through the captured reference.
    worker.join();

    EXPECT_EQ(outcome.okCount, 1);
    const QString count = QStringLiteral("SELECT COUNT(*) AS n FROM Department WHERE u_Code='77'");
    EXPECT_EQ(fx.vexaDb(QStringLiteral("VexaSecond"))->query(count).value(0, QStringLiteral("n")).toInt(), 1);
    // The first account set must stay without the row, though it was the chosen one when the
    // request was built.
    EXPECT_EQ(fx.vexaDb()->query(count).value(0, QStringLiteral("n")).toInt(), 0);
    const QList<imports::HistoryEntry> history = imports::readHistory(1);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].accountSet, QStringLiteral("第二账套"));
    EXPECT_EQ(history[0].database, QStringLiteral("VexaSecond"));
    // The undo point is looked up through the request's own sets, because nothing is chosen any
    // more.
    EXPECT_TRUE(imports::undoPlan(request.sets).possible);
}

TEST(RunImport, AnErrorEndsTheRunAndNothingIsLeftRunning)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    // Without the column 部门名称 the map step stops the import before anything is sent.
    sheet::DataTable grid = deptfiles::table({{QStringLiteral("01"), QString()}},
                                             {QStringLiteral("部门编码"), QStringLiteral("上级编码")});
    engine::FieldMapTable map;
    // The map is filled but not matched with the table here, so the missing column comes to light
    // inside runImport.
    imports::importKind(KindId::Dept).fill(map);
    const imports::ImportRequest request = deptRequest(map, grid);
    EventLog log;
    try {
        imports::runImport(request, log);
        // ADD_FAILURE lets the test go on, so the checks after the catch block still report
        // whether the run was ended.
        ADD_FAILURE() << "the run went on";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("缺少必须的列——部门名称"));
    }
    EXPECT_TRUE(log.events.isEmpty());
    // The exception has to end the running state too; otherwise later imports would be refused as
    // going on.
    EXPECT_FALSE(imports::importRunning());
    // The grid and the request are as usable as before, so the same import may be tried again.
    EXPECT_EQ(imports::checkImport(request).reason, imports::Refusal::None);
}

TEST(RunImport, WithoutRowsNothingIsAppliedAndThereIsNoSummary)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    // The only row has a name but no code, so the pass takes no row from it and the batch stays
    // empty.
    sheet::DataTable grid = deptfiles::table({{QString(), QStringLiteral("无编码"), QString()}});
    engine::FieldMapTable map;
    imports::importKind(KindId::Dept).fill(map);
    engine::loadMapGridData(map, grid);
    const imports::ImportRequest request = deptRequest(map, grid);
    EventLog log;
    const imports::ImportOutcome outcome = imports::runImport(request, log);
    EXPECT_TRUE(outcome.ran);
    EXPECT_FALSE(outcome.applied);
    EXPECT_TRUE(outcome.summary.isEmpty());
    // There is no "row" and no "done": both phases are announced, but with nothing staged there is
    // no end event and no count.
    EXPECT_EQ(log.events, (QStringList{"build", "apply"}));
}
