// The business-unit import: its row statements (the parent by code, every other field the
// sheet's text), and what the embedded server makes of them — classes read from their names,
// parents found also when they come later, duplicates and unknown classes refused with the
// code named, clearing that keeps the system rows, and the command line.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <map>
#include <memory>

#include "ChosenSets.h"
#include "EventLog.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "embedded/rules/UnitsRules.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportUnits.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

// Checks the business-unit import at three depths: the text built for one row, the rows an
// embedded server holds after a run, and the output of the command-line program. The text cases
// stop at buildRow and compare strings. The fixture tests write a sheet through importUnits, then
// judge it by the verdicts left in the sheet, the events in the log and the table as units() reads
// it back. Cells are matched to these header lists by position, so a sheet row must follow the
// order of the list it is paired with.
const QStringList kAllHeaders = {QStringLiteral("编码"),         QStringLiteral("名称"),     QStringLiteral("别名"),
                                 QStringLiteral("上级编码"),     QStringLiteral("往来类别"), QStringLiteral("单位税号"),
                                 QStringLiteral("开户行及账号"), QStringLiteral("联系人"),   QStringLiteral("联系电话"),
                                 QStringLiteral("移动电话"),     QStringLiteral("联系地址"), QStringLiteral("传真"),
                                 QStringLiteral("Email邮箱"),    QStringLiteral("邮政编码")};
// The import refuses a sheet that lacks one of these four columns;
// AMissingRequiredColumnStopsBeforeAnythingIsSent walks this list and takes out one header at a
// time.
const QStringList kRequiredHeaders = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("上级编码"),
                                      QStringLiteral("往来类别")};

// The field definitions go into the map first and the sheet is loaded against them second. A sheet
// without a required column still has to pass through here, because importUnits builds its map
// with this function too.
engine::FieldMapTable unitsMap(const sheet::DataTable& data)
{
    engine::FieldMapTable map;
    basic::InitUnitsFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    return map;
}

// ---- texts ------------------------------------------------------------------------------

struct TextCase {
    // Becomes the last part of the generated test name, so it must be unique among the cases and
    // hold only characters GoogleTest accepts in a name.
    const char* name;
    QStringList headers;
    QStringList cells;
    // The exact text, including the leading space and the double space before Values; a change of
    // spacing in the builder fails the case.
    QString statement;
    // Placeholders of the statement with the codes they stand for, each pair closed by a bar;
    // empty when the row names no parent.
    QString references;
};

class UnitsTextTest : public ::testing::TestWithParam<TextCase> {};

// Builds the statement for row 0 without running the import, so the parent's id is still open: the
// text carries @s_ParentID@ and the reference list says which code it belongs to.
TEST_P(UnitsTextTest, RowStatementAndReferenceList)
{
    const TextCase& c = GetParam();
    sheet::DataTable data = deptfiles::table({c.cells}, c.headers);
    EventLog log;
    engine::StagedImport run(chosenSets(), unitsMap(data), data, false, log);
    const engine::Pass pass = basic::unitsPass();
    const engine::RowStatement row = run.buildRow(pass, 0);
    EXPECT_EQ(row.statement(pass.table), c.statement);
    EXPECT_EQ(row.references(), c.references);
}

// Long enough to show a cut if the builder shortened the alias; the expected statement joins the
// same constant in, so all sixty characters must arrive.
const QString kAlias60 = QString(60, QChar(0x522B)); // 别 sixty times

// The first case covers quoting: O'Brien must come out as 'O''Brien', and digits such as
// 0012345678 stay quoted text. The second has no alias or tax column, so those fields are absent
// from the insert, and its empty parent turns into the literal '00000' with no reference. The
// third gives the parent as " S " and expects the reference S, without the blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitsTextTest,
    ::testing::Values(
        TextCase{"EveryFieldInTheOrderOfTheDefinition",
                 kAllHeaders,
                 {QStringLiteral("C0101"), QStringLiteral("华东商贸"), QStringLiteral("华东"), QStringLiteral("C01"),
                  QStringLiteral("客户"), QStringLiteral("0012345678"), QStringLiteral("工行 6222"),
                  QStringLiteral("O'Brien"), QStringLiteral("021-1234"), QStringLiteral("13800000000"),
                  QStringLiteral("上海"), QStringLiteral("10:30"), QStringLiteral("a@b.cn"), QStringLiteral("200000")},
                 QStringLiteral(" Insert into Units(s_ID,s_Syb,u_Code,u_Name,u_Alias,s_ParentID,UnitClass,TaxNO,BankNO,"
                                "LinkMan,LinkTel,MobileTel,Address,Fax,EMail,Postcode)  Values(@Units@,1,'C0101',"
                                "'华东商贸','华东',@s_ParentID@,'客户','0012345678','工行 6222','O''Brien','021-1234',"
                                "'13800000000','上海','10:30','a@b.cn','200000')"),
                 QStringLiteral("@s_ParentID@=C01|")},
        TextCase{"OnlyTheRequiredColumnsAndATopLevelUnit",
                 kRequiredHeaders,
                 {QStringLiteral("C01"), QStringLiteral("客户组"), QString(), QStringLiteral("1")},
                 QStringLiteral(" Insert into Units(s_ID,s_Syb,u_Code,u_Name,s_ParentID,UnitClass)  "
                                "Values(@Units@,1,'C01','客户组','00000','1')"),
                 QString()},
        TextCase{"ALongAliasIsSentWhole",
                 {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("别名"), QStringLiteral("上级编码"),
                  QStringLiteral("往来类别")},
                 {QStringLiteral("S01"), QStringLiteral("供货方"), kAlias60, QStringLiteral(" S "),
                  QStringLiteral("供应商")},
                 QStringLiteral(" Insert into Units(s_ID,s_Syb,u_Code,u_Name,u_Alias,s_ParentID,UnitClass)  "
                                "Values(@Units@,1,'S01','供货方','")
                     + kAlias60 + QStringLiteral("',@s_ParentID@,'供应商')"),
                 QStringLiteral("@s_ParentID@=S|")}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(UnitsText, ClearFirstStatement)
{
    // Both conditions matter: a row survives when its id is zero or below, or when its s_Syb is 0.
    // ClearFirstReplacesTheUnitsAndKeepsTheSystemRows has a row for each side.
    EXPECT_EQ(basic::kUnitsClearFirst, QStringLiteral(" delete Units WHERE s_ID>0 and s_Syb<>0 "));
}

// A class may be given by name or by its number 1 to 3, with blanks around it ignored. Anything
// else, 0 and empty text included, yields no code, which the import test below sees as a refused
// row.
TEST(UnitsText, TheClassesTheServerReads)
{
    const struct {
        QString text;
        std::optional<int> code;
    } cases[] = {
        {QStringLiteral("客户"), 1},
        {QStringLiteral("供应商"), 2},
        {QStringLiteral("客户及供应商"), 3},
        {QStringLiteral(" 2 "), 2},
        {QStringLiteral("3"), 3},
        {QStringLiteral("0"), std::nullopt},
        {QStringLiteral("批发商"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(embedded::unitClassCode(c.text), c.code) << c.text.toStdString();
}

// ---- on the embedded server -------------------------------------------------------------

class UnitsImportTest : public ::testing::Test {
protected:
    // The caller owns the connection. In connect()->query(...) it lives only until the end of the
    // full expression, while the result is a value of its own and can be read afterwards.
    std::unique_ptr<db::Connection> connect() const { return fx.vexaDb(chosenSets().DBName); }

    struct Unit {
        qlonglong id = 0;
        QString name, parent, taxNo, alias;
        int unitClass = 0, layer = 0, sons = 0, syb = 0;
    };
    // Units by code; the parent by code ("00000" at the top).
    std::map<QString, Unit> units() const
    {
        // Keyed by code, so two rows with the same code would collapse into one entry; the size
        // checks in the tests count distinct codes.
        std::map<QString, Unit> out;
        // s_ParentID holds the parent's id as text, hence the cast in the join. Where no parent
        // row matches, COALESCE falls back to the stored value, which gives "00000" for a
        // top-level unit. The WHERE clause leaves out rows with id 0 and sign 0 but still returns
        // a row such as (-1,1) or (5,0), which the clearing test looks for.
        const db::QueryResult r = connect()->query(QStringLiteral(
            "SELECT u.s_ID,u.u_Code,u.u_Name,COALESCE(p.u_Code,u.s_ParentID) AS parent,COALESCE(u.TaxNO,'') AS tax,"
            "COALESCE(u.u_Alias,'') AS alias,COALESCE(u.UnitClass,0),u.s_Layer,u.SonCount,u.s_Syb "
            "FROM Units u LEFT JOIN Units p ON CAST(p.s_ID AS TEXT)=u.s_ParentID WHERE u.s_ID>0 OR u.s_Syb<>0"));
        // The braces fill Unit by member order, and the last four numbers are read by column
        // position 6 to 9, so the SELECT list, these lines and the struct have to change together.
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.text(i, QStringLiteral("u_Code"))] =
                {r.value(i, 0).toLongLong(),
                 r.text(i, QStringLiteral("u_Name")),
                 r.text(i, QStringLiteral("parent")),
                 r.text(i, QStringLiteral("tax")),
                 r.text(i, QStringLiteral("alias")),
                 r.value(i, 6).toInt(),
                 r.value(i, 7).toInt(),
                 r.value(i, 8).toInt(),
                 r.value(i, 9).toInt()};
        return out;
    }

    // Returns the number of rows imported, or -1 when the run logged no "done" event. The sheet is
    // taken by reference because the verdicts are written into it, where the tests read them.
    int importUnits(sheet::DataTable& data, bool clear)
    {
        basic::ImportUnits(chosenSets(), unitsMap(data), data, clear, log);
        // Searches from the end, since the log belongs to the fixture and may still hold events of
        // an earlier run in the same test; 5 is the length of "done ".
        for (qsizetype i = log.events.size() - 1; i >= 0; --i)
            if (log.events[i].startsWith(QLatin1String("done ")))
                return log.events[i].mid(5).toInt();
        return -1;
    }

    // GoogleTest makes a new fixture object for each test, so rows and id counters of one test do
    // not reach the next.
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    EventLog log;
};

// The first row names C01 as its parent although C01 comes one row later, and must still succeed.
// The second C01, the unknown parent X, the two bad classes and the blank code are refused, each
// with its own verdict, while the four good rows stay.
TEST_F(UnitsImportTest, EachRowGetsItsVerdictAndTheUnitsTheirParentsAndClasses)
{
    const QStringList headers = {QStringLiteral("编码"),     QStringLiteral("名称"),     QStringLiteral("别名"),
                                 QStringLiteral("上级编码"), QStringLiteral("往来类别"), QStringLiteral("单位税号")};
    sheet::DataTable data = deptfiles::table(
        {
            {QStringLiteral("C0101"), QStringLiteral("华东商贸"), QString(), QStringLiteral("C01"),
             QStringLiteral("客户"), QStringLiteral("0012345678")}, // parent later
            {QStringLiteral("C01"), QStringLiteral("客户组"), QString(), QString(), QStringLiteral("客户"), QString()},
            {QStringLiteral("S01"), QStringLiteral("供应商组"), QString(), QString(), QStringLiteral("2"), QString()},
            {QStringLiteral("S0101"), QStringLiteral("O'Brien 公司"), QStringLiteral("奥"), QStringLiteral(" S01 "),
             QStringLiteral("客户及供应商"), QString()},
            {QStringLiteral("C01"), QStringLiteral("重复"), QString(), QString(), QStringLiteral("客户"), QString()},
            {QStringLiteral("X01"), QStringLiteral("无上级"), QString(), QStringLiteral("X"), QStringLiteral("客户"),
             QString()},
            {QStringLiteral("B01"), QStringLiteral("错类别"), QString(), QString(), QStringLiteral("批发商"),
             QString()},
            {QStringLiteral("B02"), QStringLiteral("空类别"), QString(), QString(), QString(), QString()},
            {QStringLiteral(" "), QStringLiteral("第一列为空"), QString(), QString(), QStringLiteral("客户"),
             QString()},
        },
        headers);
    EXPECT_EQ(importUnits(data, false), 4);
    const QStringList want = {QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              QStringLiteral("编码[C01]已存在"),
                              QStringLiteral("上级编码[X]不存在"),
                              QStringLiteral("编码[B01]的往来类别[批发商]不存在（可用：客户、供应商、客户及供应商）"),
                              QStringLiteral("编码[B02]的往来类别[]不存在（可用：客户、供应商、客户及供应商）"),
                              QStringLiteral("编码为空")};
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_EQ(data.result(r), want[r]) << "row " << r;
    // Counts log entries that equal "row" exactly: eight for a sheet of nine rows, so one row
    // passes without such an event.
    EXPECT_EQ(log.events.count(QStringLiteral("row")), 8);

    const auto all = units();
    EXPECT_EQ(all.size(), 4u);
    struct Want {
        const char* code;
        const char* parent;
        int unitClass, layer, sons;
    };
    // A top-level unit is on layer 1 and its child on layer 2. C01 has one son, C0101; the refused
    // second C01 changes neither that count nor the name. The class text "2" is stored as 2 and
    // 客户及供应商 as 3.
    for (const Want& w : {Want{"C01", "00000", 1, 1, 1}, Want{"C0101", "C01", 1, 2, 0}, Want{"S01", "00000", 2, 1, 1},
                          Want{"S0101", "S01", 3, 2, 0}}) {
        const QString code = QString::fromLatin1(w.code);
        ASSERT_TRUE(all.count(code)) << w.code;
        EXPECT_EQ(all.at(code).parent, QString::fromLatin1(w.parent)) << w.code;
        EXPECT_EQ(all.at(code).unitClass, w.unitClass) << w.code;
        EXPECT_EQ(all.at(code).layer, w.layer) << w.code;
        EXPECT_EQ(all.at(code).sons, w.sons) << w.code;
        EXPECT_EQ(all.at(code).syb, 1) << w.code;
    }
    // A tax number keeps its leading zeros: it travels as text.
    EXPECT_EQ(all.at(QStringLiteral("C0101")).taxNo, QStringLiteral("0012345678"));
    EXPECT_EQ(all.at(QStringLiteral("S0101")).name, QStringLiteral("O'Brien 公司"));
    EXPECT_EQ(all.at(QStringLiteral("S0101")).alias, QStringLiteral("奥"));
    // The staged rows are gone once the run is over, even though some of them were refused.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")).toInt(), 0);
}

TEST_F(UnitsImportTest, ClearFirstReplacesTheUnitsAndKeepsTheSystemRows)
{
    // One row for each outcome of the clearing: R stays for its negative id, SYS for its s_Syb of
    // 0, while 6 and 7 meet both conditions and go. The old C0101 points at its parent by id 6,
    // which no longer exists afterwards.
    connect()->exec(QStringLiteral(
        "INSERT INTO Units(s_ID,s_Syb,u_Code,u_Name,s_ParentID,UnitClass) VALUES(-1,1,'R','根','00000',1),"
        "(5,0,'SYS','系统单位','00000',1),(6,1,'C01','旧客户','00000',1),(7,1,'C0101','旧子客户','6',1)"));
    // The rows above were inserted with fixed ids and did not move the counter. Raising it past 7
    // keeps new ids from meeting one that is in use, such as 5 of SYS, and lets the check for an
    // id above 7 tell a new C01 from the old one.
    connect()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=8 WHERE Class_Name='UNITS'"));
    sheet::DataTable data = deptfiles::table(
        {{QStringLiteral("C01"), QStringLiteral("新客户"), QString(), QStringLiteral("供应商")},
         {QStringLiteral("C0101"), QStringLiteral("新子客户"), QStringLiteral("C01"), QStringLiteral("供应商")}},
        kRequiredHeaders);
    EXPECT_EQ(importUnits(data, true), 2);
    const auto all = units();
    // R, SYS and the two new units; the row with id 0 is filtered out by units() and counted
    // separately below.
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all.at(QStringLiteral("R")).name, QStringLiteral("根"));
    EXPECT_EQ(all.at(QStringLiteral("SYS")).name, QStringLiteral("系统单位"));
    EXPECT_EQ(all.at(QStringLiteral("C01")).name, QStringLiteral("新客户"));
    EXPECT_GT(all.at(QStringLiteral("C01")).id, 7);
    EXPECT_EQ(all.at(QStringLiteral("C0101")).parent, QStringLiteral("C01"));
    EXPECT_EQ(all.at(QStringLiteral("C0101")).unitClass, 2);
    // The account set's own row 无 (id 0, sign 0) stays as well.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Units WHERE s_ID=0")).toInt(), 1);
}

TEST_F(UnitsImportTest, WithoutClearAnExistingCodeIsRefusedAndAnExistingParentFound)
{
    // The layer is set to 1 here because the child's layer is expected to be one more than that of
    // the parent already in the table.
    connect()->exec(QStringLiteral("INSERT INTO Units(s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer,UnitClass) "
                                   "VALUES(6,1,'C01','旧客户','00000',1,1)"));
    sheet::DataTable data = deptfiles::table(
        {{QStringLiteral("C01"), QStringLiteral("新客户"), QString(), QStringLiteral("客户")},
         {QStringLiteral("C0101"), QStringLiteral("子客户"), QStringLiteral("C01"), QStringLiteral("客户")}},
        kRequiredHeaders);
    // Only the child counts. Its parent code is looked up in the table, so the refusal of the
    // sheet's own C01 row does not take the child down with it.
    EXPECT_EQ(importUnits(data, false), 1);
    EXPECT_EQ(data.result(0), QStringLiteral("编码[C01]已存在"));
    const auto all = units();
    EXPECT_EQ(all.at(QStringLiteral("C01")).name, QStringLiteral("旧客户"));
    EXPECT_EQ(all.at(QStringLiteral("C01")).sons, 1);
    EXPECT_EQ(all.at(QStringLiteral("C0101")).parent, QStringLiteral("C01"));
    EXPECT_EQ(all.at(QStringLiteral("C0101")).layer, 2);
}

// Runs with clearing switched on, the case where a late check would cost the most: the error must
// come before the log receives a single event.
TEST_F(UnitsImportTest, AMissingRequiredColumnStopsBeforeAnythingIsSent)
{
    for (const QString& missing : kRequiredHeaders) {
        QStringList headers = kRequiredHeaders;
        headers.removeOne(missing);
        // Three cells for the three headers left. They no longer fit their columns by meaning,
        // which does not matter, as the run ends before a row is judged.
        sheet::DataTable data =
            deptfiles::table({{QStringLiteral("C01"), QStringLiteral("甲"), QStringLiteral("客户")}}, headers);
        log.events.clear();
        try {
            importUnits(data, true);
            ADD_FAILURE() << "imported without " << missing.toStdString();
        } catch (const core::VexaError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("缺少必须的列——") + missing);
        }
        EXPECT_TRUE(log.events.isEmpty());
    }
}

// ---- the command line -------------------------------------------------------------------

TEST(UnitsImportVerb, ImportsTheUnitsAndNamesTheRefusedOnes)
{
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
    // The program is a separate build target, so a build without it skips this test instead of
    // failing it.
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is not built: " << program.toStdString();
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QString file = fx.home().file(QStringLiteral("往来单位.xlsx"));
    ASSERT_TRUE(deptfiles::writeXlsx(
        file,
        {{QStringLiteral("C01"), QStringLiteral("客户组"), QString(), QStringLiteral("客户")},
         {QStringLiteral("C0101"), QStringLiteral("华东"), QStringLiteral("C01"), QStringLiteral("客户")},
         {QStringLiteral("B01"), QStringLiteral("错类别"), QString(), QStringLiteral("批发商")}},
        kRequiredHeaders));
    // The home folder of the fixture is passed along so that the program works with the same
    // settings and account set that the test later queries.
    const ProgramRun r =
        runProgram(program,
                   {QStringLiteral("import"), QStringLiteral("units"), file, QStringLiteral("--account"),
                    EmbeddedFixture::kAccountSetName, QStringLiteral("--clear")},
                   fx.home().path());
    const QString out = r.out + r.err;
    // One refused row is enough for exit code 1, although the run finished and the other two rows
    // were imported.
    EXPECT_EQ(r.exitCode, 1) << out.toStdString();
    // Each search starts behind the previous hit, so the lines must appear in this order; after a
    // miss the position stays and the remaining lines are still checked. Row numbers count the
    // header as row 1, so the first unit is reported as 2.
    qsizetype at = 0;
    for (const QString& line : {QStringLiteral("2\tC01\t成功"), QStringLiteral("3\tC0101\t成功"),
                                QStringLiteral("4\tB01\t编码[B01]的往来类别[批发商]不存在"),
                                QStringLiteral("导入完成(总计：3行;成功导入：2行;失败：1行)")}) {
        const qsizetype found = out.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing: " << line.toStdString() << "\n" << out.toStdString();
        if (found >= 0)
            at = found + line.size();
    }
    // C01 and C0101; the refused B01 has left no row behind.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Units WHERE s_ID>0")).toInt(), 2);
}

} // namespace
