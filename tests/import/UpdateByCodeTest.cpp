// Updating existing records by code ("更新已有记录"): what SQL Server gets, and on the embedded
// server that an existing code changes its record's mapped fields only, a new code is inserted,
// and the summary counts both as imported.
#include <gtest/gtest.h>

#include <memory>

#include "ChosenSets.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "EventLog.h"
#include "RecordingSqlServer.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportDept.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

// Verdict of a row that changed an existing record. An inserted row reads 成功 without the bracket,
// so a test can tell the two apart although the summary counts both as imported.
const QString kUpdated = QStringLiteral("成功（更新）");

// The kind's map pre-selected for the grid, and the request to import it with updates.
struct KindImport {
    // request holds the address of this member and of the caller's grid. A copied KindImport would
    // still point at the map of the object it was copied from, and the grid has to outlive go(),
    // which writes the verdicts into it.
    engine::FieldMapTable map;
    imports::ImportRequest request;
    KindImport(imports::KindId kind, sheet::DataTable& grid, bool update)
    {
        request.sets = chosenSets();
        request.kind = &imports::importKind(kind);
        request.kind->fill(map);
        imports::preselectMap(*request.kind, map, grid);
        request.map = &map;
        request.grid = &grid;
        request.update = update;
        request.clear = false;
    }
    imports::ImportOutcome go()
    {
        core::NullImportProgress progress;
        return imports::runImport(request, progress);
    }
};

} // namespace

TEST(UpdateByCodeText, SqlServerGetsAPlainUpdateAheadOfTheStagedInsertsInOneBatch)
{
    sheet::DataTable data = deptfiles::table({{"0101", "销售一部", "01"}, {"0102", "O'Brien部", "01"}});
    engine::FieldMapTable map;
    basic::InitDeptFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    RecordingSqlServer server;
    // The server knows 0101 with a trailing blank, and that must still match the sheet's 0101.
    // Other queries get an empty result, so the verdict expected for row 0 below cannot have been
    // read back from a staging row.
    server.answer = [](const QString& sql) {
        db::QueryResult r;
        if (sql == QLatin1String("SELECT u_Code FROM Department")) {
            r.columns = QStringList{QStringLiteral("u_Code")};
            r.rows.push_back({QStringLiteral("0101 ")});
            r.rows.push_back({QStringLiteral("01")});
        }
        return r;
    };
    EventLog log;
    // Nothing below names this object: its being alive while the import is set up and run is what
    // turns updating on. Removing it as unused would take the updates out of the run.
    const engine::UpdateExisting updating;
    engine::StagedImport run(chosenSets(), map, data, false, log);
    run.connect = server.connector();
    // A fixed staging key makes the texts predictable: the same 7 shows up in the staged row and
    // in the apply call.
    run.nextKey = [] { return 7; };
    run.run({basic::deptPass()});
    ASSERT_GE(server.sent.size(), 3) << server.sent.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(server.sent[0], QStringLiteral("SELECT u_Code FROM Department"));
    // The update sets the name only: the id, the sign and the place in the tree stay.
    const QString update = QStringLiteral("UPDATE Department SET u_Name='销售一部' WHERE u_Code='0101';\n");
    const QString batch = server.sent[1];
    // The update stands behind BEGIN TRAN, so it shares the transaction of the staged inserts. The
    // staged row is numbered 1, the zero-based index of 0102 in the sheet; row 0 became the update
    // and leaves no staging row.
    EXPECT_TRUE(batch.startsWith(
        QStringLiteral("SET NOCOUNT ON;\nBEGIN TRY BEGIN TRAN;\n") + update
        + QStringLiteral("insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL)  "
                         "Values(7,1,")))
        << batch.toStdString();
    EXPECT_EQ(batch.count(QStringLiteral("insert into T_ExcelInPutTemTable")), 1);
    EXPECT_TRUE(batch.contains(QStringLiteral("exec P_ExcelInPutData 'Department',7,1;"))) << batch.toStdString();
    EXPECT_EQ(data.result(0), kUpdated);
}

TEST(UpdateByCodeText, TheUpdateOfARowStatement)
{
    engine::Pass pass = basic::deptPass();
    engine::RowStatement row;
    row.add(QStringLiteral("s_ID"), QStringLiteral("@Department@"));
    row.add(QStringLiteral("s_Syb"), QStringLiteral("1"));
    row.addText(QStringLiteral("u_Code"), QStringLiteral("01"));
    row.addText(QStringLiteral("u_Name"), QStringLiteral("A,B'C"));
    row.addText(QStringLiteral("s_ParentID"), QStringLiteral("00000"));
    // The code in the WHERE comes from the argument, not from the row's own u_Code: 0'1 is asked
    // for while the row says 01. Quotes are doubled in both places, and the comma inside A,B'C
    // must not split the value in two.
    EXPECT_EQ(engine::updateStatement(pass, row, QStringLiteral("0'1")),
              QStringLiteral("UPDATE Department SET u_Name='A,B''C' WHERE u_Code='0''1'"));
    // A row that maps nothing beyond its code and tree updates nothing.
    engine::RowStatement bare;
    bare.addText(QStringLiteral("u_Code"), QStringLiteral("01"));
    EXPECT_EQ(engine::updateStatement(pass, bare, QStringLiteral("01")), QString());
    // Without its update part a pass yields no statement, even for the row that gave one above.
    pass.update.reset();
    EXPECT_EQ(engine::updateStatement(pass, row, QStringLiteral("01")), QString());
}

class UpdateByCodeTest : public ::testing::Test {
protected:
    QString one(const QString& sql) const { return fx.scalar(sql).toString(); }
    EmbeddedFixture fx = EmbeddedFixture::vexa();
};

TEST_F(UpdateByCodeTest, AnExistingDepartmentChangesItsNameANewOneIsAddedTheRestStays)
{
    auto db = fx.vexaDb();
    db->exec(QStringLiteral("INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer,SonCount) VALUES"
                            "(60,1,'03','销售部','00000',1,1),(61,1,'0302','旧名','60',2,0)"));
    // Moves the id counter past the hand-written ids 60 and 61, so that the inserted department
    // cannot collide with them.
    db->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=62 WHERE Class_Name='DEPARTMENT'"));
    // Id, parent, layer and child count joined into one text, here 61|60|2|0, so a single
    // comparison after the import shows whether the update moved the record in the tree.
    const QString before = one(QStringLiteral("SELECT s_ID||'|'||s_ParentID||'|'||s_Layer||'|'||SonCount FROM "
                                              "Department WHERE u_Code='0302'"));

    // The second import of a department file: without the choice its rows are refused.
    sheet::DataTable refused = deptfiles::table({{"0302", "售后部", "03"}});
    KindImport(imports::KindId::Dept, refused, false).go();
    EXPECT_EQ(refused.result(0), QStringLiteral("编码[0302]已存在"));

    // One existing code, one new code and one blank row. The blank row counts in the total but is
    // neither imported nor failed, hence 3 rows, 2 imported and 0 failed in the summary.
    sheet::DataTable grid = deptfiles::table({{"0302", "售后部", "03"}, {"0303", "新部门", "03"}, {"", "", ""}});
    KindImport run(imports::KindId::Dept, grid, true);
    const imports::ImportOutcome outcome = run.go();
    EXPECT_EQ(grid.result(0), kUpdated);
    EXPECT_EQ(grid.result(1), QStringLiteral("成功"));
    EXPECT_EQ(outcome.summary, QStringLiteral("导入完成(总计：3行;成功导入：2行;失败：0行)"));
    EXPECT_EQ(one(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='0302'")), QStringLiteral("售后部"));
    EXPECT_EQ(one(QStringLiteral("SELECT s_ID||'|'||s_ParentID||'|'||s_Layer||'|'||SonCount FROM Department "
                                 "WHERE u_Code='0302'")),
              before);
    EXPECT_EQ(one(QStringLiteral("SELECT s_ParentID FROM Department WHERE u_Code='0303'")), QStringLiteral("60"));
    // The parent starts with a child count of 1. The inserted 0303 raises it to 2, while the
    // updated 0302 must not be counted a second time.
    EXPECT_EQ(one(QStringLiteral("SELECT SonCount FROM Department WHERE u_Code='03'")), QStringLiteral("2"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")).toInt(), 0);
}

TEST_F(UpdateByCodeTest, OnlyTheMappedFieldsOfABusinessUnitChange)
{
    fx.vexaDb()->exec(QStringLiteral("INSERT INTO Units(s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer,UnitClass,TaxNO,"
                                     "LinkMan) VALUES(70,1,'C01','华东商贸','00000',1,1,'0012345678','张三')"));
    fx.vexaDb()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=71 WHERE Class_Name='UNITS'"));
    // The sheet has no tax number; its class is a word the server reads on insert only.
    sheet::DataTable grid(QStringList{"编码", "名称", "上级编码", "往来类别", "联系人"});
    grid.appendRow(QStringList{"C01", "华东商贸有限公司", "", "供应商", "李四"});
    grid.appendRow(QStringList{"C02", "华南商贸", "", "客户", "王五"});
    KindImport(imports::KindId::Units, grid, true).go();
    EXPECT_EQ(grid.result(0), kUpdated);
    EXPECT_EQ(grid.result(1), QStringLiteral("成功"));
    // The class stays 1 although the sheet says 供应商, and the tax number keeps its leading zeros
    // because no column maps it. Name and contact are the mapped fields that change.
    EXPECT_EQ(one(QStringLiteral("SELECT u_Name||'|'||LinkMan||'|'||TaxNO||'|'||UnitClass||'|'||s_ID FROM Units "
                                 "WHERE u_Code='C01'")),
              QStringLiteral("华东商贸有限公司|李四|0012345678|1|70"));
    EXPECT_EQ(one(QStringLiteral("SELECT UnitClass FROM Units WHERE u_Code='C02'")), QStringLiteral("1"));
}

TEST_F(UpdateByCodeTest, ASheetOfExistingCodesOnlyIsUpdatedWithoutStagingAndARehearsalUndoesIt)
{
    fx.vexaDb()->exec(QStringLiteral(
        "INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer,SonCount) VALUES"
        "(60,1,'03','销售部','00000',1,0)"));
    sheet::DataTable grid = deptfiles::table({{"03", "市场部", ""}});
    KindImport rehearsal(imports::KindId::Dept, grid, true);
    // Set after construction because the constructor has no parameter for it. The rehearsal
    // reports what could be imported, and the name read back afterwards must still be the old one.
    rehearsal.request.rehearse = true;
    const imports::ImportOutcome rehearsed = rehearsal.go();
    EXPECT_EQ(rehearsed.summary, QStringLiteral("试导入：未保存任何数据(总计：1行;可成功导入：1行;失败：0行)"));
    EXPECT_EQ(one(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='03'")), QStringLiteral("销售部"));

    // A fresh grid, since the rehearsal has already written its verdict into the first one.
    sheet::DataTable again = deptfiles::table({{"03", "市场部", ""}});
    KindImport(imports::KindId::Dept, again, true).go();
    EXPECT_EQ(again.result(0), kUpdated);
    EXPECT_EQ(one(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='03'")), QStringLiteral("市场部"));
}
