// The texts the tool sends to the apply procedure: row statements, reference lists and
// staging inserts, and what a pass sends (or does not send) for the rows it is given.
#include <gtest/gtest.h>

#include <memory>

#include "ChosenSets.h"
#include "EventLog.h"
#include "RecordingSqlServer.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Dialects.h"
#include "db/SqlServerText.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportDept.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

using engine::StagedImport;

sheet::DataTable deptSheet(const std::vector<QStringList>& rows)
{
    sheet::DataTable data({QStringLiteral("部门编码"), QStringLiteral("部门名称"), QStringLiteral("上级编码")});
    for (const auto& r : rows)
        data.appendRow(r);
    return data;
}

engine::FieldMapTable deptMap()
{
    engine::FieldMapTable map;
    basic::InitDeptFieldMapGrid(map);
    return map;
}

// An import whose batch key is fixed and which must never reach a server.
struct OfflineImport {
    // The run works on this grid itself, not on a snapshot: a result set here after construction
    // turns up in the next build, and the results of a run are read back from here.
    sheet::DataTable data;
    engine::FieldMapTable map = deptMap();
    EventLog log;
    int keysTaken = 0;
    int connections = 0;
    std::unique_ptr<StagedImport> run;

    // The hooks capture this, so the object has to stay where it was constructed; after a move
    // they would still use the old address.
    explicit OfflineImport(const std::vector<QStringList>& rows, bool clear = false) : data(deptSheet(rows))
    {
        run = std::make_unique<StagedImport>(chosenSets(), map, data, clear, log);
        run->nextKey = [this] {
            ++keysTaken;
            return 42;
        };
        // The count goes up before the throw. The return type is spelled out because a body that
        // only throws would otherwise deduce void.
        run->connect = [this]() -> std::unique_ptr<db::Connection> {
            ++connections;
            throw core::VexaError(QStringLiteral("no server in this test"));
        };
    }
};

TEST(StagedImportText, WorkedDepartmentRowByteForByte)
{
    OfflineImport imp({{QStringLiteral("0101"), QStringLiteral("销售一部"), QStringLiteral("01")}});
    const engine::Pass pass = basic::deptPass();

    const engine::RowStatement row = imp.run->buildRow(pass, 0);
    // The code and name become quoted literals. The parent does not: its place is taken by
    // @s_ParentID@, and the value 01 travels in the reference list as name=value followed by a
    // bar. The doubled space before Values is part of the expected text.
    EXPECT_EQ(row.statement(pass.table), QStringLiteral(" Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  "
                                                        "Values(@Department@,1,'0101','销售一部',@s_ParentID@)"));
    EXPECT_EQ(row.references(), QStringLiteral("@s_ParentID@=01|"));

    const engine::StagedRows staged = imp.run->build(pass);
    ASSERT_EQ(staged.size(), 1);
    EXPECT_EQ(staged.key, 42);
    // The whole row statement is one literal inside this insert, so each of its apostrophes is
    // doubled: '0101' becomes ''0101''.
    EXPECT_EQ(staged.insert(0),
              QStringLiteral("insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL)  "
                             "Values(42,0,' Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  "
                             "Values(@Department@,1,''0101'',''销售一部'',@s_ParentID@)','@s_ParentID@=01|')"));
}

// One department row per case: the cells of the sheet and what its statement and reference
// list must hold.
struct DeptRowCase {
    const char* name;
    QStringList cells;
    QString values;     // the value list of the statement
    QString references; // the reference list
};

class DeptRowTexts : public ::testing::TestWithParam<DeptRowCase> {};

TEST_P(DeptRowTexts, StatementAndReferences)
{
    const DeptRowCase& c = GetParam();
    OfflineImport imp({c.cells});
    const engine::RowStatement row = imp.run->buildRow(basic::deptPass(), 0);
    EXPECT_EQ(row.valueList(), c.values);
    EXPECT_EQ(row.references(), c.references);
    // The columns do not depend on the cells: a blank parent still gets its column, filled with
    // '00000' instead of the placeholder, so columns and values stay paired.
    EXPECT_EQ(row.columnList(), QStringLiteral("s_ID,s_Syb,u_Code,u_Name,s_ParentID"));
}

// A parent that is empty after trimming gives the literal '00000' and an empty reference list;
// other values give the placeholder and one entry. So three spaces count as no parent, while 01
// with spaces around it is listed as 01.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeptRowTexts,
    ::testing::Values(
        DeptRowCase{"EmptyParentIsTopLevel",
                    {QStringLiteral("01"), QStringLiteral("销售部"), QString()},
                    QStringLiteral("@Department@,1,'01','销售部','00000'"),
                    QString()},
        DeptRowCase{"BlankParentIsTopLevel",
                    {QStringLiteral("01"), QStringLiteral("销售部"), QStringLiteral("   ")},
                    QStringLiteral("@Department@,1,'01','销售部','00000'"),
                    QString()},
        DeptRowCase{"ParentTrimmedBeforeTheList",
                    {QStringLiteral(" 0101\t"), QStringLiteral("销售一部 "), QStringLiteral("  01 ")},
                    QStringLiteral("@Department@,1,'0101','销售一部',@s_ParentID@"),
                    QStringLiteral("@s_ParentID@=01|")},
        DeptRowCase{"ApostropheDoubled",
                    {QStringLiteral("02"), QStringLiteral("O'Brien"), QString()},
                    QStringLiteral("@Department@,1,'02','O''Brien','00000'"),
                    QString()},
        DeptRowCase{"ColonSentUnchanged",
                    {QStringLiteral("03"), QStringLiteral("10:30"), QStringLiteral("a:b")},
                    QStringLiteral("@Department@,1,'03','10:30',@s_ParentID@"),
                    QStringLiteral("@s_ParentID@=a:b|")},
        // The reference list has no escaping: the raw value goes in as it stands.
        DeptRowCase{"ReferenceValueRaw",
                    {QStringLiteral("04"), QStringLiteral("x"), QStringLiteral("O'B|=1")},
                    QStringLiteral("@Department@,1,'04','x',@s_ParentID@"),
                    QStringLiteral("@s_ParentID@=O'B|=1|")},
        // Only characters up to the space are trimmed; the ideographic space is text.
        DeptRowCase{"IdeographicSpaceKept",
                    {QStringLiteral("05"), QStringLiteral("\u3000部\u3000"), QString()},
                    QStringLiteral("@Department@,1,'05','\u3000部\u3000','00000'"),
                    QString()}),
    [](const auto& c) { return std::string(c.param.name); });

// The batch of a pass with the clear flag: the clear-first statement, the staging inserts in
// grid order (each also in its bound form with the same values), the apply call; as one
// atomic command on SQL Server.
TEST(StagedImportText, BatchOfAPassWithTheClearFlag)
{
    OfflineImport imp({{QStringLiteral("0101"), QStringLiteral("销售一部"), QStringLiteral("01")},
                       {QStringLiteral("02"), QStringLiteral("O'Brien"), QString()}},
                      /*clear=*/true);
    imp.data.setResult(1, QStringLiteral("编码[02]已存在"));
    const engine::Pass pass = basic::deptPass();
    const engine::StagedRows staged = imp.run->build(pass);
    const db::Batch batch = engine::passBatch(pass, staged, true, db::sqlServerDialect());
    // One clear statement, two inserts and one call make four steps. ASSERT stops the test on a
    // shorter list, because the lines below index up to step 3.
    ASSERT_EQ(batch.steps().size(), 4u);
    EXPECT_TRUE(batch.atomic());
    EXPECT_EQ(batch.steps()[0].text, QStringLiteral(" delete Department WHERE s_ID>0 and s_Syb<>0 "));
    for (int i = 0; i < 2; ++i) {
        const db::Batch::Step& step = batch.steps()[size_t(i + 1)];
        EXPECT_EQ(step.text, staged.insert(i));
        // The flag asks for the form with the Result column, which only row 1 needs here; the
        // argument list then has to grow by one value as well, or the bound form and its values no
        // longer match.
        EXPECT_EQ(step.bound, engine::boundStagingInsert(i == 1));
        QVariantList want{42, i, staged.rows[size_t(i)].statement, staged.rows[size_t(i)].references};
        if (i == 1)
            want << QStringLiteral("编码[02]已存在");
        EXPECT_EQ(step.args, want);
    }
    EXPECT_EQ(batch.steps()[3].kind, db::Batch::Step::Kind::Call);
    EXPECT_EQ(batch.steps()[3].text, QStringLiteral("P_ExcelInPutData"));
    EXPECT_EQ(batch.steps()[3].args, (QVariantList{QStringLiteral("Department"), 42, 1}));

    // In the joined text each of these steps ends with a semicolon and a line break, the blank
    // after the clear condition is gone, and the call step is written as exec with its text
    // argument quoted.
    const QString text = db::sqlserver::batchText(batch);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "delete Department WHERE s_ID>0 and s_Syb<>0;\n"
        "insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL)  Values(42,0,"
        "' Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  "
        "Values(@Department@,1,''0101'',''销售一部'',@s_ParentID@)','@s_ParentID@=01|');\n"
        "insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL,Result)  Values(42,1,"
        "' Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  "
        "Values(@Department@,1,''02'',''O''''Brien'',''00000'')','','编码[02]已存在');\n"
        "exec P_ExcelInPutData 'Department',42,1;\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("BEGIN TRAN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ROLLBACK"))) << text.toStdString();
}

// The name is escaped once per level of quoting: O'Brien is 'O''Brien' in the row statement, and
// ''O''''Brien'' once that statement is itself a literal.
TEST(StagedImportText, ApostropheQuotedTwiceInTheStagingInsert)
{
    OfflineImport imp({{QStringLiteral("02"), QStringLiteral("O'Brien"), QString()}});
    const engine::StagedRows staged = imp.run->build(basic::deptPass());
    ASSERT_EQ(staged.size(), 1);
    EXPECT_TRUE(staged.insert(0).contains(QStringLiteral("''02'',''O''''Brien'',''00000''")))
        << staged.insert(0).toStdString();
}

// A row that already has a result is not left out: it is staged with that text in a fifth column,
// Result. The empty parent leaves the reference list as an empty literal, so the columns keep
// their places.
TEST(StagedImportText, RowWithAVerdictIsStagedWithIt)
{
    OfflineImport imp({{QStringLiteral("01"), QStringLiteral("销售部"), QString()}});
    imp.data.setResult(0, QStringLiteral("编码[01]已存在"));
    const engine::StagedRows staged = imp.run->build(basic::deptPass());
    ASSERT_EQ(staged.size(), 1);
    EXPECT_EQ(staged.insert(0),
              QStringLiteral("insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL,Result)  "
                             "Values(42,0,' Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  "
                             "Values(@Department@,1,''01'',''销售部'',''00000'')','','编码[01]已存在')"));
}

TEST(StagedImportText, BlankFirstColumnSkippedAndRecordPositionsKept)
{
    OfflineImport imp({{QStringLiteral("01"), QStringLiteral("销售部"), QString()},
                       {QString(), QStringLiteral("无编码"), QStringLiteral("01")},
                       {QStringLiteral("  \t"), QStringLiteral("空白编码"), QString()},
                       {QStringLiteral("0101"), QStringLiteral("一部"), QStringLiteral("01")}});
    // Rows 1 and 2 have a name but a code that is empty after trimming, so only rows 0 and 3 are
    // staged.
    const engine::StagedRows staged = imp.run->build(basic::deptPass());
    ASSERT_EQ(staged.size(), 2);
    EXPECT_TRUE(staged.insert(0).contains(QStringLiteral("Values(42,0,")));
    // The second staged row keeps grid position 3 as its record number; numbering the staged rows
    // 0 and 1 would tie it to the wrong grid row.
    EXPECT_TRUE(staged.insert(1).contains(QStringLiteral("Values(42,3,")));
    EXPECT_EQ(imp.log.events, (QStringList{QStringLiteral("row"), QStringLiteral("row")}));
    EXPECT_EQ(imp.keysTaken, 1);
    // Building leaves a skipped row without a result; AllRowsBlankSendsNothing shows that a full
    // run fills in the reason.
    EXPECT_TRUE(imp.data.result(1).isEmpty());
    EXPECT_TRUE(imp.data.result(2).isEmpty());
}

// A pass longer than one chunk of staging rows: SQL Server still gets the one command text
// of the whole pass, byte for byte, and the events come in their order.
TEST(StagedImportText, AChunkedPassSendsSqlServerTheWholeBatchAsOneText)
{
    std::vector<QStringList> rows;
    // Two full chunks and seven rows more, so the pass crosses two chunk borders and ends in a
    // partial chunk. Every third row, from row 0 on, has no parent, which mixes rows with and
    // without references.
    for (int i = 0; i < 2 * engine::kStagingChunk + 7; ++i)
        rows.push_back(
            {QStringLiteral("D%1").arg(i), QStringLiteral("部门'%1").arg(i), i % 3 ? QStringLiteral("D0") : QString()});
    OfflineImport imp(rows, /*clear=*/true);
    imp.data.setResult(5, QStringLiteral("旧的结果"));
    const engine::Pass pass = basic::deptPass();
    // The expected text comes from building the pass in one piece. It can equal what the run sends
    // only because the key hook hands out 42 both times.
    const QString whole = db::sqlserver::batchText(
        engine::passBatch(pass, imp.run->build(pass), true, db::sqlServerDialect()));
    // That build has logged its own row events, which would otherwise be counted with those of the
    // run.
    imp.log.events.clear();

    RecordingSqlServer server;
    imp.run->connect = server.connector();
    imp.run->runPass(pass);
    ASSERT_EQ(server.sent.size(), 3);
    EXPECT_EQ(server.sent[0], whole);
    // One event per row, then apply and done. No code in this sheet is blank, so no row drops out
    // of the count.
    EXPECT_EQ(imp.log.events.size(), rows.size() + 2);
    EXPECT_EQ(imp.log.events.front(), QStringLiteral("row"));
    EXPECT_EQ(imp.log.events.at(imp.log.events.size() - 2), QStringLiteral("apply"));
    EXPECT_EQ(imp.log.events.back(), QStringLiteral("done 0"));
}

TEST(StagedImportText, AllRowsBlankSendsNothing)
{
    OfflineImport imp({{QString(), QStringLiteral("甲"), QString()},
                       {QStringLiteral("   "), QStringLiteral("乙"), QString()}},
                      /*clear=*/true);
    // With nothing staged the pass is given up before a key or a connection is taken. The clear
    // flag is on, yet the delete is not sent either, so a sheet of blank codes does not empty the
    // department table.
    EXPECT_EQ(imp.run->run({basic::deptPass()}), 0);
    EXPECT_EQ(imp.log.events, (QStringList{QStringLiteral("build"), QStringLiteral("apply")}));
    EXPECT_EQ(imp.keysTaken, 0);
    EXPECT_EQ(imp.connections, 0);
    // Rows with data that nothing took: the user is told why (the code is blank).
    EXPECT_EQ(imp.data.result(0), QStringLiteral("部门编码为空"));
    EXPECT_EQ(imp.data.result(1), QStringLiteral("部门编码为空"));
}

TEST(StagedImportText, MapErrorsComeBeforeAnyEvent)
{
    sheet::DataTable data({QStringLiteral("部门编码"), QStringLiteral("上级编码")});
    data.appendRow({QStringLiteral("01"), QString()});
    EventLog log;
    try {
        basic::ImportDept(chosenSets(), deptMap(), data, false, log);
        FAIL() << "a sheet without 部门名称 was imported";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("缺少必须的列——部门名称"));
    }
    // The missing column is found ahead of the first event, so a listener is not told of an import
    // that cannot start.
    EXPECT_TRUE(log.events.isEmpty());
}

// Rules are found by the database field name without regard to letter case, and a field no
// rule names is written under its own name.
TEST(StagedImportText, RulesByNameWithoutCaseAndTheGenericRule)
{
    sheet::DataTable data({QStringLiteral("code"), QStringLiteral("parent"), QStringLiteral("note")});
    data.appendRow({QStringLiteral("A1"), QStringLiteral("A"), QStringLiteral("x'y")});
    engine::FieldMap map;
    // The numbers are sheet columns counted from 1, so 3 is the note. The entry with an empty
    // field name points at the same column and adds nothing to the statement.
    map.szMap = {{QStringLiteral("U_CODE"), 1},
                 {QStringLiteral("S_PARENTID"), 2},
                 {QStringLiteral("Remark"), 3},
                 {QString(), 3}};
    EventLog log;
    StagedImport run(chosenSets(), map, data, false, log);
    const engine::RowStatement row = run.buildRow(basic::deptPass(), 0);
    // S_PARENTID comes out in the rule's spelling, while U_CODE keeps the map's. s_ID and s_Syb
    // appear although the map has no entry for them.
    EXPECT_EQ(row.columnList(), QStringLiteral("s_ID,s_Syb,U_CODE,s_ParentID,Remark"));
    EXPECT_EQ(row.valueList(), QStringLiteral("@Department@,1,'A1',@s_ParentID@,'x''y'"));
    EXPECT_EQ(row.references(), QStringLiteral("@s_ParentID@=A|"));
}

TEST(StagedImportText, TrimStopsAtTheSpace)
{
    // Tabs, line breaks and spaces go from both ends; the space between a and b stays.
    // QString::trimmed would also strip the no-break and ideographic spaces, so it cannot stand in
    // for this function.
    const std::vector<std::pair<QString, QString>> cases = {
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("\t\r\n 01 \n"), QStringLiteral("01")},
        {QStringLiteral("a b"), QStringLiteral("a b")},
        {QStringLiteral("\u00a0a\u00a0"), QStringLiteral("\u00a0a\u00a0")},
        {QStringLiteral("\u3000"), QStringLiteral("\u3000")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(engine::trimmed(in), out) << in.toStdString();
}

// The summary counts the grid's rows by their results: a success once however many passes
// applied the row, every row with data that did not succeed as failed (one that no pass took
// included), and rows without any data in the total only.
TEST(StagedImportText, SummaryCountsEachRowByItsResult)
{
    struct Row {
        QString result;
        QStringList cells;
    };
    // In the second case four rows yield one success and one failure: the row with only 乙 fails,
    // while the row of blanks and the row with no cells count in the total alone, so successes and
    // failures need not add up to it.
    const struct {
        const char* name;
        std::vector<Row> rows;
        QString summary;
        QStringList afterMarking; // the results once the rows no pass took are marked
    } cases[] = {
        {"successes and failures",
         {{QStringLiteral("成功"), {"01", "甲"}},
          {QStringLiteral("编码[02]已存在"), {"02", "乙"}},
          {QStringLiteral("成功"), {"03", "丙"}}},
         QStringLiteral("导入完成(总计：3行;成功导入：2行;失败：1行)"),
         {QStringLiteral("成功"), QStringLiteral("编码[02]已存在"), QStringLiteral("成功")}},
        {"a row with data that no pass took fails; a row without any data is only counted",
         {{QStringLiteral("成功"), {"01", "甲"}}, {QString(), {"", "乙"}}, {QString(), {" ", "\t"}}, {QString(), {}}},
         QStringLiteral("导入完成(总计：4行;成功导入：1行;失败：1行)"),
         {QStringLiteral("成功"), QStringLiteral("编码为空"), QString(), QString()}},
        {"a success followed by a space is a failure",
         {{QStringLiteral("成功 "), {"01", "甲"}}},
         QStringLiteral("导入完成(总计：1行;成功导入：0行;失败：1行)"),
         {QStringLiteral("成功 ")}},
        {"nothing at all", {}, QStringLiteral("导入完成(总计：0行;成功导入：0行;失败：0行)"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheet::DataTable data({QStringLiteral("编码"), QStringLiteral("名称")});
        for (const Row& r : c.rows) {
            data.appendRow(r.cells);
            data.setResult(data.rowCount() - 1, r.result);
        }
        // Summary and counts are taken before marking, to show that they do not depend on the
        // reasons being filled in.
        EXPECT_EQ(engine::importSummary(data), c.summary);
        const engine::ImportCounts counts = engine::importCounts(data);
        EXPECT_EQ(counts.total, int(c.rows.size()));
        // This writes into the grid: the row with data but an empty 编码 gets 编码为空, worded after the
        // column's header, while rows that have a result or no data stay as they are.
        engine::markNotImported(data);
        QStringList results;
        for (int r = 0; r < data.rowCount(); ++r)
            results << data.result(r);
        EXPECT_EQ(results, c.afterMarking);
        // Marking changes no count.
        const engine::ImportCounts marked = engine::importCounts(data);
        EXPECT_EQ(marked.ok, counts.ok);
        EXPECT_EQ(marked.failed, counts.failed);
    }
}

} // namespace
