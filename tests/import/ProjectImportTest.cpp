// The project import: its row statements (the category by code, the settlement flag kept off
// for every project another row names as its category), and what the embedded server makes
// of them — categories found also when they come later, duplicates and unknown categories
// refused with the code named, clearing that keeps the system row, and the command line.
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
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportProject.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

// Cases list their cells by position in this order: code, name, category, settlement flag. A case
// that drops a column has to pass its own header list with matching rows.
const QStringList kAllHeaders = {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("大类"),
                                 QStringLiteral("是否结算")};

// The map is made for one table: the project's field definitions go in first, then the map is
// loaded against that table's data. Build a new one whenever the headers change, as the cases with
// a missing column do.
engine::FieldMapTable projectMap(const sheet::DataTable& data)
{
    engine::FieldMapTable map;
    basic::InitProjectFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    return map;
}

// ---- texts ------------------------------------------------------------------------------

struct TextCase {
    // Becomes the last part of the generated test's name, so it must be unique among the cases and
    // hold only letters, digits and underscores.
    const char* name;
    QStringList headers;
    // The whole table, not just the pinned row, because the flag of one project depends on whether
    // another row names it as its category.
    std::vector<QStringList> rows;
    int row; // the row whose statement is pinned
    // Compared character by character, so the leading blank and the double blanks before "Values"
    // count.
    QString statement;
    // The placeholder, an equals sign, the trimmed category code and a closing bar, as in
    // "@s_ParentID@=01|". Empty when the row names no category.
    QString references;
};

class ProjectTextTest : public ::testing::TestWithParam<TextCase> {};

// Builds one row's statement and compares its text. No embedded server is started here, so the
// placeholders for the new id and the category's id are still unresolved in the expected text.
TEST_P(ProjectTextTest, RowStatementAndReferenceList)
{
    const TextCase& c = GetParam();
    sheet::DataTable data = deptfiles::table(c.rows, c.headers);
    EventLog log;
    engine::StagedImport run(chosenSets(), projectMap(data), data, false, log);
    const engine::Pass pass = basic::projectPass();
    const engine::RowStatement row = run.buildRow(pass, c.row);
    EXPECT_EQ(row.statement(pass.table), c.statement);
    EXPECT_EQ(row.references(), c.references);
}

// In the first case 01 says 是, yet row 1 names it as category, so its flag is '0', and its own
// blank category gives '00000' with no reference. In the second, 0101 is named by nobody and keeps
// '-1'; " 01 " is trimmed to 01 and the quote in O'Brien is doubled. A missing column drops its
// field from the insert instead of writing a default, and without the category column no row can
// turn another's flag off, so TRUE gives '-1'.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectTextTest,
    ::testing::Values(
        TextCase{"ACategoryNeverSettles",
                 kAllHeaders,
                 {{QStringLiteral("01"), QStringLiteral("工程"), QString(), QStringLiteral("是")},
                  {QStringLiteral("0101"), QStringLiteral("一期"), QStringLiteral("01"), QStringLiteral("是")}},
                 0,
                 QStringLiteral(" Insert into "
                                "T_Accounts_Project(ProjectID,ProjectCode,ProjectName,s_ParentID,bAccounts)  "
                                "Values(@T_Accounts_Project@,'01','工程','00000','0')"),
                 QString()},
        TextCase{"ALeafSettlesWhenItsCellSaysSo",
                 kAllHeaders,
                 {{QStringLiteral("01"), QStringLiteral("工程"), QString(), QStringLiteral("是")},
                  {QStringLiteral("0101"), QStringLiteral("O'Brien 一期"), QStringLiteral(" 01 "),
                   QStringLiteral("是")}},
                 1,
                 QStringLiteral(" Insert into "
                                "T_Accounts_Project(ProjectID,ProjectCode,ProjectName,s_ParentID,bAccounts)  "
                                "Values(@T_Accounts_Project@,'0101','O''Brien 一期',@s_ParentID@,'-1')"),
                 QStringLiteral("@s_ParentID@=01|")},
        // The walk takes every record, one with a blank first column included.
        TextCase{"ACategoryNamedOnlyByASkippedRow",
                 kAllHeaders,
                 {{QStringLiteral("02"), QStringLiteral("研发"), QString(), QStringLiteral("true")},
                  {QString(), QStringLiteral("未导入"), QStringLiteral(" 02"), QString()}},
                 0,
                 QStringLiteral(" Insert into "
                                "T_Accounts_Project(ProjectID,ProjectCode,ProjectName,s_ParentID,bAccounts)  "
                                "Values(@T_Accounts_Project@,'02','研发','00000','0')"),
                 QString()},
        TextCase{"WithoutSettlementColumnNoFlagIsWritten",
                 {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("大类")},
                 {{QStringLiteral("0101"), QStringLiteral("一期"), QStringLiteral("01")}},
                 0,
                 QStringLiteral(" Insert into T_Accounts_Project(ProjectID,ProjectCode,ProjectName,s_ParentID)  "
                                "Values(@T_Accounts_Project@,'0101','一期',@s_ParentID@)"),
                 QStringLiteral("@s_ParentID@=01|")},
        TextCase{"WithoutCategoryColumnEveryProjectIsTopLevel",
                 {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("是否结算")},
                 {{QStringLiteral("01"), QStringLiteral("工程"), QStringLiteral("TRUE")}},
                 0,
                 QStringLiteral(" Insert into T_Accounts_Project(ProjectID,ProjectCode,ProjectName,bAccounts)  "
                                "Values(@T_Accounts_Project@,'01','工程','-1')"),
                 QString()}),
    [](const auto& c) { return std::string(c.param.name); });

// Only 是 and "true", in the letter cases listed, switch the flag on, stored as -1. Other likely
// spellings such as "yes", "Y" and "1" give 0, the same as an empty cell.
TEST(ProjectText, TheSettlementTexts)
{
    const struct {
        QString text, flag;
    } cases[] = {
        {QStringLiteral("true"), QStringLiteral("-1")}, {QStringLiteral("TRUE"), QStringLiteral("-1")},
        {QStringLiteral("True"), QStringLiteral("-1")}, {QStringLiteral("是"), QStringLiteral("-1")},
        {QStringLiteral("yes"), QStringLiteral("0")},   {QStringLiteral("Y"), QStringLiteral("0")},
        {QStringLiteral("1"), QStringLiteral("0")},     {QStringLiteral("否"), QStringLiteral("0")},
        {QStringLiteral("0"), QStringLiteral("0")},     {QString(), QStringLiteral("0")},
    };
    for (const auto& c : cases) {
        // A single row with no category: nothing names 01 as its category, so the flag shows the
        // effect of the cell text alone.
        sheet::DataTable data = deptfiles::table({{QStringLiteral("01"), QStringLiteral("工程"), QString(), c.text}},
                                                 kAllHeaders);
        EventLog log;
        engine::StagedImport run(chosenSets(), projectMap(data), data, false, log);
        const engine::RowStatement row = run.buildRow(basic::projectPass(), 0);
        // The flag is the last value in the list. The comma and both quotes are part of the match,
        // so the whole value is compared and not just its last digit.
        EXPECT_TRUE(row.valueList().endsWith(QStringLiteral(",'") + c.flag + QStringLiteral("'")))
            << c.text.toStdString() << " -> " << row.valueList().toStdString();
    }
}

// The condition spares the row with ProjectID 0, which the clearing test below expects to find
// still in place.
TEST(ProjectText, ClearFirstStatement)
{
    EXPECT_EQ(basic::kProjectClearFirst, QStringLiteral(" delete T_Accounts_Project WHERE ProjectID>0 "));
}

// ---- on the embedded server -------------------------------------------------------------

class ProjectImportTest : public ::testing::Test {
protected:
    // Opens a new connection on each call. Used as connect()->..., it closes at the end of that
    // statement.
    std::unique_ptr<db::Connection> connect() const { return fx.vexaDb(chosenSets().DBName); }

    // One stored project as the checks need it: settles is -1 or 0 as in bAccounts, layer is 1 at
    // the top, and sons is the stored child count.
    struct Project {
        qlonglong id = 0;
        QString name, parent;
        int settles = 0, layer = 0, sons = 0;
    };
    // Projects by code; the category by code ("00000" at the top).
    std::map<QString, Project> projects() const
    {
        std::map<QString, Project> out;
        // s_ParentID holds the parent's id as text, hence the cast in the join. A parent of '6'
        // finds the row with id 6 and yields its code; '00000' matches no id, since id 0 casts to
        // '0', so COALESCE passes it through. The system row is left out by ProjectID<>0.
        const db::QueryResult r = connect()->query(QStringLiteral(
            "SELECT p.ProjectID,p.ProjectCode,p.ProjectName,COALESCE(q.ProjectCode,p.s_ParentID) AS parent,"
            "COALESCE(p.bAccounts,0),p.s_Layer,p.SonCount FROM T_Accounts_Project p "
            "LEFT JOIN T_Accounts_Project q ON CAST(q.ProjectID AS TEXT)=p.s_ParentID WHERE p.ProjectID<>0"));
        // The flag, layer and child count are read by position, so the order of the SELECT list
        // matters. The braces fill Project in the order its members are declared. The map keeps
        // one entry per code.
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.text(i, QStringLiteral("ProjectCode"))] =
                {r.value(i, 0).toLongLong(),
                 r.text(i, QStringLiteral("ProjectName")),
                 r.text(i, QStringLiteral("parent")),
                 r.value(i, 4).toInt(),
                 r.value(i, 5).toInt(),
                 r.value(i, 6).toInt()};
        return out;
    }

    // Runs the import and returns the number from the last "done " event in the log, so "done 4"
    // gives 4, or -1 when there is none. The table is not const because the import writes each
    // row's verdict into it.
    int importProjects(sheet::DataTable& data, bool clear)
    {
        basic::ImportProject(chosenSets(), projectMap(data), data, clear, log);
        for (qsizetype i = log.events.size() - 1; i >= 0; --i)
            if (log.events[i].startsWith(QLatin1String("done ")))
                return log.events[i].mid(5).toInt();
        return -1;
    }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
    // Google Test makes a new fixture object for each test, so the log starts empty; a test that
    // imports more than once has to clear it itself.
    EventLog log;
};

TEST_F(ProjectImportTest, EachRowGetsItsVerdictAndTheProjectsTheirCategoriesAndFlags)
{
    // Row 0 names a category that only arrives in row 1. Row 4 repeats code 01, row 5 names the
    // unknown 03, and the code in row 6 is a lone blank, which counts as empty. That leaves four
    // imported rows.
    sheet::DataTable data = deptfiles::table(
        {
            {QStringLiteral("0101"), QStringLiteral("一期"), QStringLiteral("01"),
             QStringLiteral("是")}, // category later
            {QStringLiteral("01"), QStringLiteral("工程"), QString(), QStringLiteral("是")},
            {QStringLiteral("010101"), QStringLiteral("一标段"), QStringLiteral("0101"), QStringLiteral("true")},
            {QStringLiteral("02"), QStringLiteral("O'Brien 研发"), QString(), QStringLiteral("否")},
            {QStringLiteral("01"), QStringLiteral("重复"), QString(), QString()},
            {QStringLiteral("0301"), QStringLiteral("无大类"), QStringLiteral("03"), QString()},
            {QStringLiteral(" "), QStringLiteral("第一列为空"), QString(), QString()},
        },
        kAllHeaders);
    EXPECT_EQ(importProjects(data, false), 4);
    const QStringList want = {QStringLiteral("成功"),           QStringLiteral("成功"),
                              QStringLiteral("成功"),           QStringLiteral("成功"),
                              QStringLiteral("编码[01]已存在"), QStringLiteral("大类[03]不存在"),
                              QStringLiteral("项目编码为空")};
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_EQ(data.result(r), want[r]) << "row " << r;
    // Seven records but six events, which matches the number of records that have a code; the
    // refused ones are among them.
    EXPECT_EQ(log.events.count(QStringLiteral("row")), 6);

    const auto all = projects();
    EXPECT_EQ(all.size(), 4u);
    struct Want {
        const char* code;
        const char* parent;
        int settles, layer, sons;
    };
    // 01 and 0101 both say 是 but have a child, so their flag is 0. 010101 is a leaf on the third
    // layer and keeps -1. 02 is a leaf too, but its own cell says 否.
    for (const Want& w : {Want{"01", "00000", 0, 1, 1}, Want{"0101", "01", 0, 2, 1}, Want{"010101", "0101", -1, 3, 0},
                          Want{"02", "00000", 0, 1, 0}}) {
        const QString code = QString::fromLatin1(w.code);
        // Stops the test here, because at() below would throw for a code that is not in the map.
        ASSERT_TRUE(all.count(code)) << w.code;
        EXPECT_EQ(all.at(code).parent, QString::fromLatin1(w.parent)) << w.code;
        EXPECT_EQ(all.at(code).settles, w.settles) << w.code;
        EXPECT_EQ(all.at(code).layer, w.layer) << w.code;
        EXPECT_EQ(all.at(code).sons, w.sons) << w.code;
    }
    EXPECT_EQ(all.at(QStringLiteral("02")).name, QStringLiteral("O'Brien 研发"));
    // The staging table must be empty after the import, even though some rows were refused.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")).toInt(), 0);
}

TEST_F(ProjectImportTest, ClearFirstReplacesTheProjectsAndKeepsTheSystemRow)
{
    // The seeded projects carry the same codes as the import, so without the clearing both rows
    // would be refused as existing.
    connect()->exec(QStringLiteral(
        "INSERT INTO T_Accounts_Project(ProjectID,s_Syb,s_ParentID,s_Layer,ProjectCode,ProjectName,bAccounts) "
        "VALUES(6,1,'00000',1,'01','旧工程',-1),(7,1,'6',2,'0101','旧一期',-1)"));
    // The seeded ids 6 and 7 were inserted by hand, so the id counter is moved past them.
    connect()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=8 WHERE Class_Name='T_ACCOUNTS_PROJECT'"));
    sheet::DataTable data = deptfiles::table(
        {{QStringLiteral("01"), QStringLiteral("新工程"), QString(), QStringLiteral("是")},
         {QStringLiteral("0101"), QStringLiteral("新一期"), QStringLiteral("01"), QStringLiteral("是")}},
        kAllHeaders);
    EXPECT_EQ(importProjects(data, true), 2);
    const auto all = projects();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(QStringLiteral("01")).name, QStringLiteral("新工程"));
    // An id above 7 shows that this is a newly inserted row and not the old one renamed.
    EXPECT_GT(all.at(QStringLiteral("01")).id, 7);
    EXPECT_EQ(all.at(QStringLiteral("0101")).parent, QStringLiteral("01"));
    EXPECT_EQ(all.at(QStringLiteral("0101")).settles, -1);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Project WHERE ProjectID=0")).toInt(), 1);
}

// The refused row 01 changes nothing in the stored project, yet 0101 still finds that project as
// its category. The stored parent's child count becomes 1 and the new project lands on layer 2.
TEST_F(ProjectImportTest, WithoutClearAnExistingCodeIsRefusedAndAnExistingCategoryFound)
{
    connect()->exec(QStringLiteral(
        "INSERT INTO T_Accounts_Project(ProjectID,s_Syb,s_ParentID,s_Layer,ProjectCode,ProjectName,bAccounts) "
        "VALUES(6,1,'00000',1,'01','旧工程',0)"));
    sheet::DataTable data =
        deptfiles::table({{QStringLiteral("01"), QStringLiteral("新工程"), QString(), QString()},
                          {QStringLiteral("0101"), QStringLiteral("一期"), QStringLiteral("01"), QStringLiteral("是")}},
                         kAllHeaders);
    EXPECT_EQ(importProjects(data, false), 1);
    EXPECT_EQ(data.result(0), QStringLiteral("编码[01]已存在"));
    const auto all = projects();
    EXPECT_EQ(all.at(QStringLiteral("01")).name, QStringLiteral("旧工程"));
    EXPECT_EQ(all.at(QStringLiteral("01")).sons, 1);
    EXPECT_EQ(all.at(QStringLiteral("0101")).parent, QStringLiteral("01"));
    EXPECT_EQ(all.at(QStringLiteral("0101")).layer, 2);
}

TEST_F(ProjectImportTest, AMissingRequiredColumnStopsBeforeAnythingIsSent)
{
    for (const QString& missing : {QStringLiteral("项目编码"), QStringLiteral("项目名称")}) {
        QStringList headers = kAllHeaders;
        headers.removeOne(missing);
        sheet::DataTable data = deptfiles::table({{QStringLiteral("01"), QStringLiteral("甲"), QString()}}, headers);
        // Both rounds share one log, so it is emptied for the check at the end of each round.
        log.events.clear();
        try {
            importProjects(data, true);
            // Reached only when the import did not throw.
            ADD_FAILURE() << "imported without " << missing.toStdString();
        } catch (const core::VexaError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("缺少必须的列——") + missing);
        }
        // Clearing was requested, yet the log must not hold a single event when a required column
        // is missing.
        EXPECT_TRUE(log.events.isEmpty());
    }
}

// ---- the command line -------------------------------------------------------------------

TEST(ProjectImportVerb, ImportsTheProjectsAndNamesTheRefusedOnes)
{
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
    // The program may be left out of a build, so its absence skips the test instead of failing it.
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is not built: " << program.toStdString();
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QString file = fx.home().file(QStringLiteral("项目.xlsx"));
    ASSERT_TRUE(deptfiles::writeXlsx(
        file,
        {{QStringLiteral("01"), QStringLiteral("工程"), QString(), QStringLiteral("是")},
         {QStringLiteral("0101"), QStringLiteral("一期"), QStringLiteral("01"), QStringLiteral("是")},
         {QStringLiteral("0301"), QStringLiteral("无大类"), QStringLiteral("03"), QString()}},
        kAllHeaders));
    const ProgramRun r =
        runProgram(program,
                   {QStringLiteral("import"), QStringLiteral("project"), file, QStringLiteral("--account"),
                    EmbeddedFixture::kAccountSetName, QStringLiteral("--clear")},
                   fx.home().path());
    // Both streams are joined, so a line is found whichever one it was written to.
    const QString out = r.out + r.err;
    // One refused row is enough for exit code 1, although the other two were imported.
    EXPECT_EQ(r.exitCode, 1) << out.toStdString();
    qsizetype at = 0;
    // The first number is the row in the sheet: the headers take row 1, so the first project is
    // reported as 2.
    for (const QString& line :
         {QStringLiteral("2\t01\t成功"), QStringLiteral("3\t0101\t成功"), QStringLiteral("4\t0301\t大类[03]不存在"),
          QStringLiteral("导入完成(总计：3行;成功导入：2行;失败：1行)")}) {
        // Each search starts after the previous match, which also checks the order of the lines.
        // After a miss the position stays put, so the remaining lines are still looked for.
        const qsizetype found = out.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing: " << line.toStdString() << "\n" << out.toStdString();
        if (found >= 0)
            at = found + line.size();
    }
    // The accepted rows stay stored despite the refusal, and 0101 keeps its flag because no row
    // names it as category.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT bAccounts FROM T_Accounts_Project WHERE ProjectCode='0101'")).toInt(),
              -1);
}

} // namespace
