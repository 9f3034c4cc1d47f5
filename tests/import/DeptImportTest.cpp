// The department import against the embedded server: what the apply procedure makes of the
// staged rows (ids, parents, levels, reasons), the clear-first choice, a batch that fails
// part-way, and what the tool reads back.
#include <gtest/gtest.h>

#include <QDir>
#include <map>
#include <memory>

#include "ChosenSets.h"
#include "EventLog.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportDept.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

// An embedded server with one prepared account set, stored as the Vexa server and chosen.
class DeptImportTest : public ::testing::Test {
protected:
    std::unique_ptr<db::Connection> connect() const { return fx.vexaDb(chosenSets().DBName); }

    // Department rows by code: parent id text, level, son count, id, sign.
    struct Row {
        qlonglong id = 0;
        QString name, parent;
        int layer = 0, sons = 0, syb = 0;
        bool operator==(const Row&) const = default;
    };
    std::map<QString, Row> departments() const
    {
        std::map<QString, Row> out;
        const db::QueryResult r = connect()->query(
            QStringLiteral("SELECT s_ID,u_Code,u_Name,s_ParentID,s_Layer,SonCount,s_Syb FROM Department"));
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.text(i, QStringLiteral("u_Code"))] = {r.value(i, 0).toLongLong(),
                                                        r.text(i, QStringLiteral("u_Name")),
                                                        r.text(i, QStringLiteral("s_ParentID")),
                                                        r.value(i, 4).toInt(),
                                                        r.value(i, 5).toInt(),
                                                        r.value(i, 6).toInt()};
        return out;
    }
    QString parentCodeOf(const std::map<QString, Row>& all, const QString& code) const
    {
        const Row& row = all.at(code);
        for (const auto& [c, r] : all)
            if (QString::number(r.id) == row.parent)
                return c;
        return row.parent;
    }
    int stagingRows() const
    {
        return connect()->query(QStringLiteral("SELECT COUNT(*) AS n FROM T_ExcelInPutTemTable")).value(0, 0).toInt();
    }

    int importDept(sheet::DataTable& data, bool clear)
    {
        engine::FieldMapTable map;
        basic::InitDeptFieldMapGrid(map);
        engine::loadMapGridData(map, data);
        basic::ImportDept(chosenSets(), map, data, clear, log);
        return ok();
    }
    int ok() const
    {
        for (qsizetype i = log.events.size() - 1; i >= 0; --i)
            if (log.events[i].startsWith(QLatin1String("done ")))
                return log.events[i].mid(5).toInt();
        return -1;
    }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
    EventLog log;
};

TEST_F(DeptImportTest, EachRowGetsItsVerdictAndTheDepartmentsTheirParents)
{
    sheet::DataTable data = deptfiles::table({
        {QStringLiteral("01"), QStringLiteral("销售部"), QString()},
        {QStringLiteral("0101"), QStringLiteral("销售一部"), QStringLiteral("01")},
        {QStringLiteral("020101"), QStringLiteral("华东组"), QStringLiteral("0201")}, // parent two rows later
        {QStringLiteral("02"), QStringLiteral("O'Brien"), QString()},
        {QStringLiteral("0201"), QStringLiteral("10:30"), QStringLiteral(" 02 ")},
        {QStringLiteral("01"), QStringLiteral("重复部门"), QString()},
        {QStringLiteral("0301"), QStringLiteral("无上级"), QStringLiteral("03")},
        {QString(), QStringLiteral("第一列为空"), QStringLiteral("01")},
        {QStringLiteral("0102"), QStringLiteral("销售二部"), QStringLiteral("01")},
    });
    EXPECT_EQ(importDept(data, false), 6);

    const QStringList want = {QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              QStringLiteral("编码[01]已存在"),
                              QStringLiteral("上级编码[03]不存在"),
                              QStringLiteral("部门编码为空"),
                              QStringLiteral("成功")};
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_EQ(data.result(r), want[r]) << "row " << r;
    EXPECT_EQ(log.events.first(), QStringLiteral("build"));
    EXPECT_EQ(log.events.count(QStringLiteral("row")), 8);
    EXPECT_EQ(log.events.mid(log.events.size() - 2), (QStringList{QStringLiteral("apply"), QStringLiteral("done 6")}));

    const auto all = departments();
    struct Want {
        const char* code;
        QString name;
        const char* parent; // code, or 00000
        int layer, sons;
    };
    for (const Want& w :
         {Want{"01", QStringLiteral("销售部"), "00000", 1, 2}, Want{"0101", QStringLiteral("销售一部"), "01", 2, 0},
          Want{"0102", QStringLiteral("销售二部"), "01", 2, 0}, Want{"02", QStringLiteral("O'Brien"), "00000", 1, 1},
          Want{"0201", QStringLiteral("10:30"), "02", 2, 1}, Want{"020101", QStringLiteral("华东组"), "0201", 3, 0}}) {
        const QString code = QString::fromLatin1(w.code);
        ASSERT_TRUE(all.count(code)) << w.code;
        EXPECT_EQ(all.at(code).name, w.name) << w.code;
        EXPECT_EQ(parentCodeOf(all, code), QString::fromLatin1(w.parent)) << w.code;
        EXPECT_EQ(all.at(code).layer, w.layer) << w.code;
        EXPECT_EQ(all.at(code).sons, w.sons) << w.code;
        EXPECT_EQ(all.at(code).syb, 1) << w.code;
    }
    EXPECT_FALSE(all.count(QStringLiteral("0301")));
    EXPECT_EQ(stagingRows(), 0);
}

// A row whose result cell already tells why it failed (an earlier pass of a kind with more
// passes) is staged with that verdict, not applied, and keeps it.
TEST_F(DeptImportTest, ARowCarryingAnEarlierVerdictKeepsItAndIsNotApplied)
{
    sheet::DataTable data = deptfiles::table({{QStringLiteral("01"), QStringLiteral("甲"), QString()},
                                              {QStringLiteral("02"), QStringLiteral("乙"), QString()},
                                              {QStringLiteral("03"), QStringLiteral("丙"), QString()}});
    data.setResult(1, QStringLiteral("单位[个]不存在"));
    data.setResult(2, QStringLiteral("成功"));
    EXPECT_EQ(importDept(data, false), 2);
    EXPECT_EQ(data.result(0), QStringLiteral("成功"));
    EXPECT_EQ(data.result(1), QStringLiteral("单位[个]不存在"));
    EXPECT_EQ(data.result(2), QStringLiteral("成功"));
    const auto all = departments();
    EXPECT_TRUE(all.count(QStringLiteral("01")));
    EXPECT_FALSE(all.count(QStringLiteral("02")));
    EXPECT_TRUE(all.count(QStringLiteral("03")));
}

TEST_F(DeptImportTest, NewIdsComeFromBuildIDAndMoveItOn)
{
    sheet::DataTable data = deptfiles::table({{QStringLiteral("01"), QStringLiteral("甲"), QString()},
                                              {QStringLiteral("02"), QStringLiteral("乙"), QString()}});
    importDept(data, false);
    const auto all = departments();
    const qlonglong a = all.at(QStringLiteral("01")).id, b = all.at(QStringLiteral("02")).id;
    EXPECT_NE(a, b);
    EXPECT_GT(a, 0);
    // The next id P_GetSysID hands out lies past both.
    const int next = connections::GetSysID(chosenSets().DBName, QStringLiteral("Department"));
    EXPECT_GT(next, std::max(a, b));
    // And a second import continues after it.
    sheet::DataTable more = deptfiles::table({{QStringLiteral("03"), QStringLiteral("丙"), QStringLiteral("01")}});
    importDept(more, false);
    EXPECT_GT(departments().at(QStringLiteral("03")).id, next);
    EXPECT_EQ(departments().at(QStringLiteral("01")).sons, 1);
}

TEST_F(DeptImportTest, ClearFirstReplacesTheUsersDepartmentsAndKeepsTheSystemRows)
{
    connect()->exec(QStringLiteral("INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID) VALUES"
                                   "(-1,1,'000','根','00000'),(5,0,'99','系统部门','00000'),(6,1,'01','旧销售部','"
                                   "00000'),(7,1,'0101','旧一部','6')"));
    // As the product leaves it: the counter past the ids it handed out.
    connect()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=8 WHERE Class_Name='DEPARTMENT'"));
    sheet::DataTable data = deptfiles::table(
        {{QStringLiteral("01"), QStringLiteral("新销售部"), QString()},
         {QStringLiteral("0101"), QStringLiteral("新一部"), QStringLiteral("01")}});
    EXPECT_EQ(importDept(data, true), 2);
    EXPECT_EQ(data.result(0), QStringLiteral("成功"));
    EXPECT_EQ(data.result(1), QStringLiteral("成功"));

    const auto all = departments();
    EXPECT_EQ(all.size(), 5u); // with the account set's own row 无
    EXPECT_EQ(all.at(QString()).name, QStringLiteral("无"));
    EXPECT_EQ(all.at(QStringLiteral("000")).name, QStringLiteral("根"));
    EXPECT_EQ(all.at(QStringLiteral("99")).name, QStringLiteral("系统部门"));
    EXPECT_EQ(all.at(QStringLiteral("01")).name, QStringLiteral("新销售部"));
    EXPECT_EQ(parentCodeOf(all, QStringLiteral("0101")), QStringLiteral("01"));
    EXPECT_GT(all.at(QStringLiteral("01")).id, 7);
}

TEST_F(DeptImportTest, WithoutClearAnExistingCodeIsRejectedAndAnExistingParentFound)
{
    connect()->exec(QStringLiteral(
        "INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer) VALUES(6,1,'01','旧销售部','00000',1)"));
    sheet::DataTable data = deptfiles::table({{QStringLiteral("01"), QStringLiteral("新销售部"), QString()},
                                              {QStringLiteral("0101"), QStringLiteral("一部"), QStringLiteral("01")}});
    EXPECT_EQ(importDept(data, false), 1);
    EXPECT_EQ(data.result(0), QStringLiteral("编码[01]已存在"));
    EXPECT_EQ(data.result(1), QStringLiteral("成功"));
    const auto all = departments();
    EXPECT_EQ(all.at(QStringLiteral("01")).name, QStringLiteral("旧销售部"));
    EXPECT_EQ(all.at(QStringLiteral("0101")).parent, QStringLiteral("6"));
    EXPECT_EQ(all.at(QStringLiteral("0101")).layer, 2);
    EXPECT_EQ(all.at(QStringLiteral("01")).sons, 1);
}

// The clear-first delete, the staging inserts and the apply travel as one batch: when the
// batch fails after the delete, the departments are as they were and nothing stays staged.
TEST_F(DeptImportTest, ABatchFailingAfterTheClearLeavesTheOldDepartments)
{
    connect()->exec(QStringLiteral(
        "INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID) VALUES(6,1,'01','旧销售部','00000'),"
        "(7,1,'0101','旧一部','6')"));
    // The server refuses the third staging row.
    connect()->exec(QStringLiteral(
        "CREATE TRIGGER refuse_third BEFORE INSERT ON T_ExcelInPutTemTable WHEN NEW.iRecordID=2 "
        "BEGIN SELECT RAISE(ABORT,'磁盘已满'); END"));
    const auto before = departments();
    sheet::DataTable data = deptfiles::table({{QStringLiteral("01"), QStringLiteral("新销售部"), QString()},
                                              {QStringLiteral("02"), QStringLiteral("新采购部"), QString()},
                                              {QStringLiteral("03"), QStringLiteral("新财务部"), QString()}});
    try {
        importDept(data, true);
        FAIL() << "the refused batch was reported as done";
    } catch (const core::VexaError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("磁盘已满"))) << e.message().toStdString();
    }
    EXPECT_EQ(departments(), before);
    EXPECT_EQ(stagingRows(), 0);
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_TRUE(data.result(r).isEmpty()) << r;
    EXPECT_FALSE(log.events.contains(QStringLiteral("done 0")));
}

TEST_F(DeptImportTest, AnUnpreparedAccountSetFailsWithTheServersMessageAndChangesNothing)
{
    embedded::VexaAccountSetOptions options;
    options.prepared = false;
    fx.addAccountSet(QStringLiteral("未准备账套"), QStringLiteral("VexaBare"), options);
    chosenSets().DBName = QStringLiteral("VexaBare");
    sheet::DataTable data = deptfiles::table({{QStringLiteral("01"), QStringLiteral("销售部"), QString()}});
    EXPECT_THROW(importDept(data, true), core::VexaError);
    EXPECT_TRUE(departments().empty() || !departments().count(QStringLiteral("01")));
}

// What the tool reads back: only an exact "成功" counts, and a verdict beyond the grid's
// rows is counted without being shown.
TEST_F(DeptImportTest, ReadBackCountsExactSuccessesAlsoBeyondTheGrid)
{
    sheet::DataTable data = deptfiles::table({{QStringLiteral("01"), QStringLiteral("甲"), QString()},
                                              {QStringLiteral("02"), QStringLiteral("乙"), QString()}});
    engine::FieldMapTable map;
    basic::InitDeptFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    engine::Pass pass = basic::deptPass();
    pass.afterApply = [](db::Connection& connection, int key) {
        connection.exec(
            QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result='成功 ' WHERE KeyID=%1 AND iRecordID=1").arg(key));
        connection.exec(QStringLiteral("INSERT INTO T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL,Result) "
                                       "VALUES(%1,7,'','','成功')")
                            .arg(key));
    };
    engine::StagedImport run(chosenSets(), map, data, false, log);
    EXPECT_EQ(run.run({pass}), 2);
    EXPECT_EQ(data.result(0), QStringLiteral("成功"));
    EXPECT_EQ(data.result(1), QStringLiteral("成功 "));
    EXPECT_EQ(data.rowCount(), 2);
    EXPECT_EQ(stagingRows(), 0);
}

} // namespace
