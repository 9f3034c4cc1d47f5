// The employee import: the texts of its two passes (employees, then the users marked in the
// first column), and what the embedded server makes of them — categories and departments
// found, users tied to their employees with an empty password, the users' batch applied a
// second time outside the one-key import, clearing that keeps the system rows, and the
// command line.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <map>
#include <memory>

#include "ChosenSets.h"
#include "EventLog.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RecordingSqlServer.h"
#include "RunProgram.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportEmployee.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

// Cells handed to deptfiles::table pair with these headers by position, so a test row reads code,
// name, category, department. Changing the order here would shift the meaning of the rows that
// rely on it.
const QStringList kEmpHeaders = {QStringLiteral("职员编码"), QStringLiteral("职员名称"), QStringLiteral("大类"),
                                 QStringLiteral("部门名称")};

// Fills in the built-in employee fields first and then lets loadMapGridData work on them with the
// columns of data; the second step needs the rows the first one makes. The map fits the columns of
// this one table, so a test with other headers has to build its own.
engine::FieldMapTable empMap(const sheet::DataTable& data)
{
    engine::FieldMapTable map;
    basic::InitEmpFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    return map;
}

// ---- texts ------------------------------------------------------------------------------

struct TextCase {
    const char* name;
    QStringList headers;
    // Cells stand in the order of headers, and an empty QString is an empty cell.
    QStringList cells;
    QString result;     // the row's result cell before the pass (users pass: the employee's verdict)
    bool users;         // which pass
    QString statement;  // expected row statement
    QString references; // expected reference list
};

class EmployeeTextTest : public ::testing::TestWithParam<TextCase> {};

// Compares texts alone: the run gets no connect function here, because buildRow and build only
// compose statements and send nothing.
TEST_P(EmployeeTextTest, RowStatementAndReferenceList)
{
    const TextCase& c = GetParam();
    sheet::DataTable data = deptfiles::table({c.cells}, c.headers);
    // An empty result stands for a row that no earlier pass has judged, so the cell is then left
    // as the table made it.
    if (!c.result.isEmpty())
        data.setResult(0, c.result);
    EventLog log;
    engine::StagedImport run(chosenSets(), empMap(data), data, false, log);
    // A fixed key makes the staging text predictable: 42 comes back as the KeyID in the insert
    // expected below.
    run.nextKey = [] { return 42; };
    // The argument false selects the general import, whose users' batch is applied a second time;
    // the row texts compared here are built before that matters.
    const engine::Pass pass = c.users ? basic::usersPass(false) : basic::employeePass();
    const engine::RowStatement row = run.buildRow(pass, 0);
    // The row keeps its table apart: the name comes from the pass, and for employees it also shows
    // up inside the statement as the placeholder @Employee@ for the new id.
    EXPECT_EQ(row.statement(pass.table), c.statement);
    EXPECT_EQ(row.references(), c.references);

    // The staging insert carries the earlier verdict when there is one.
    const engine::StagedRows staged = run.build(pass);
    // Stops the test here if the row was not staged, since insert(0) below needs a first row.
    ASSERT_EQ(staged.size(), 1);
    EXPECT_EQ(staged.insert(0), engine::stagingInsert(42, 0, c.statement, c.references, c.result));
    // The Result column is named in the insert exactly when there is a verdict to carry. With 成功
    // the text must start with this column list; with an empty result it must not, so both
    // directions are checked by comparing the two booleans.
    EXPECT_EQ(staged.insert(0).startsWith(QStringLiteral(
                  "insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL,Result)  Values(42,0,")),
              !c.result.isEmpty());
}

// Written out here instead of being taken from the connections code, so that a change of the
// stored value there makes a test fail and does not slip through both sides at once.
const QString kMarker = QStringLiteral("58027463095817260438591720364859027164830295");

// A category becomes the placeholder @s_ParentID@ with its trimmed code in the reference list: "
// 01 " gives @s_ParentID@=01|. An empty category needs no lookup and is written as '00000'. An
// empty department cell still gives @Dept_ID@=|, while a table without that column leaves Dept_ID
// out of the statement. Quotes are doubled only in the SQL literal: B'02_s becomes 'B''02_s' there
// and stays B'02_s in the reference list.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmployeeTextTest,
    ::testing::Values(
        TextCase{"EmployeeWithCategoryAndDepartment",
                 kEmpHeaders,
                 {QStringLiteral("A01_s"), QStringLiteral("张三"), QStringLiteral(" 01 "), QStringLiteral("销售部")},
                 {},
                 false,
                 QStringLiteral(" Insert into Employee(s_ID,s_Syb,u_Code,u_Name,s_ParentID,Dept_ID)  "
                                "Values(@Employee@,1,'A01_s','张三',@s_ParentID@,@Dept_ID@)"),
                 QStringLiteral("@s_ParentID@=01|@Dept_ID@=销售部|")},
        TextCase{"TopLevelAndAnEmptyDepartmentStillLookedUp",
                 kEmpHeaders,
                 {QStringLiteral("01"), QStringLiteral("O'Brien"), QString(), QString()},
                 {},
                 false,
                 QStringLiteral(" Insert into Employee(s_ID,s_Syb,u_Code,u_Name,s_ParentID,Dept_ID)  "
                                "Values(@Employee@,1,'01','O''Brien','00000',@Dept_ID@)"),
                 QStringLiteral("@Dept_ID@=|")},
        TextCase{"WithoutTheDepartmentColumnNoDeptID",
                 {QStringLiteral("职员编码"), QStringLiteral("职员名称"), QStringLiteral("大类")},
                 {QStringLiteral("0101"), QStringLiteral("李四"), QStringLiteral("01")},
                 {},
                 false,
                 QStringLiteral(" Insert into Employee(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  "
                                "Values(@Employee@,1,'0101','李四',@s_ParentID@)"),
                 QStringLiteral("@s_ParentID@=01|")},
        TextCase{"UserTiedToItsEmployeeWithTheEmptyPassword",
                 kEmpHeaders,
                 {QStringLiteral("A01_s"), QStringLiteral("张三"), QStringLiteral("01"), QStringLiteral("销售部")},
                 QStringLiteral("成功"),
                 true,
                 QStringLiteral(" Insert into Users(s_Syb,Password,u_Code,Emp_ID)  Values(1,'") + kMarker
                     + QStringLiteral("','A01_s',@Emp_ID@)"),
                 QStringLiteral("@Emp_ID@=A01_s|")},
        TextCase{"UserOfAFailedEmployeeCarriesItsVerdict",
                 kEmpHeaders,
                 {QStringLiteral("B'02_s"), QStringLiteral("王五"), QString(), QString()},
                 QStringLiteral("编码[B'02_s]已存在"),
                 true,
                 QStringLiteral(" Insert into Users(s_Syb,Password,u_Code,Emp_ID)  Values(1,'") + kMarker
                     + QStringLiteral("','B''02_s',@Emp_ID@)"),
                 QStringLiteral("@Emp_ID@=B'02_s|")}),
    [](const auto& c) { return std::string(c.param.name); });

// Ties the literal used by these tests to the constant of the connections code. If the two part,
// the expected user statements no longer describe the value that code knows as the empty password.
TEST(EmployeeText, TheStoredEmptyPasswordIsTheConnectionsMarker)
{
    EXPECT_EQ(connections::kEmptyPasswordMarker, kMarker);
}

TEST(EmployeeText, OnlyALowerCaseUnderscoreSInTheFirstColumnMarksAUser)
{
    // The mark is the two characters _s at any place in the code, matched with case: _sA01 and
    // A0_s1 count as users, while A01_S, A01s_ and a space in place of the underscore do not.
    const struct {
        QString first;
        bool user;
    } cases[] = {
        {QStringLiteral("A01_s"), true},  {QStringLiteral("A01_S"), false}, {QStringLiteral("_sA01"), true},
        {QStringLiteral("A0_s1"), true},  {QStringLiteral("A01"), false},   {QStringLiteral("A01 s"), false},
        {QStringLiteral("A01s_"), false},
    };
    for (const auto& c : cases) {
        const sheet::DataTable data = deptfiles::table({{c.first, QStringLiteral("甲"), QString()}}, kEmpHeaders);
        EXPECT_EQ(basic::isUserRow(data, 0), c.user) << c.first.toStdString();
    }
}

// Only the user rows are staged in the users' pass, and the clear-first statements are the
// ones of each table.
TEST(EmployeeText, TheUsersPassStagesOnlyMarkedRowsAndEachPassClearsItsTable)
{
    // Two marked rows, one plain row and one whose code is three spaces. The blank one separates
    // rows with a usable code from rows that merely have a cell, and its place in the middle makes
    // the record numbers below differ from the batch positions.
    sheet::DataTable data = deptfiles::table({{QStringLiteral("A01_s"), QStringLiteral("甲"), QString(), QString()},
                                              {QStringLiteral("A02"), QStringLiteral("乙"), QString(), QString()},
                                              {QStringLiteral("   "), QStringLiteral("空"), QString(), QString()},
                                              {QStringLiteral("A03_s"), QStringLiteral("丙"), QString(), QString()}},
                                             kEmpHeaders);
    EventLog log;
    engine::StagedImport run(chosenSets(), empMap(data), data, true, log);
    // Both builds get the same key, which is harmless here because nothing is sent to a server.
    run.nextKey = [] { return 7; };
    const engine::StagedRows users = run.build(basic::usersPass(false));
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users.rows[0].record, 0);
    // A staged row keeps the index of its data row, not its place in the batch: the second user
    // comes from data row 3. Verdicts return by this number, so renumbering the batch would put
    // them on the wrong rows.
    EXPECT_EQ(users.rows[1].record, 3);
    // Four rows less the one with the blank code. The two marked rows are counted here as well,
    // since a user row is also an employee row.
    EXPECT_EQ(run.build(basic::employeePass()).size(), 3);

    // Both conditions spare rows with s_Syb 0. The users' statement starts above id 1 instead of
    // 0, so the user with id 1 outlives a clearing too.
    EXPECT_EQ(basic::kEmpClearFirst, QStringLiteral(" delete Employee WHERE s_ID>0 and s_Syb<>0 "));
    EXPECT_EQ(basic::kUsersClearFirst, QStringLiteral(" delete Users WHERE s_ID>1 and s_Syb<>0 "));
    // The constant ends right after the equals sign, because the batch key is appended to it.
    // Without that key the statement would be incomplete.
    EXPECT_EQ(basic::kUsersResetResults + QStringLiteral("7"),
              QStringLiteral(" UPDATE T_ExcelInPutTemTable  SET Result='' WHERE keyID=7"));
}

// What a real server gets for both passes, command by command: the users' statement names
// only the columns every Users table has, and the verdicts are read back with the texts of
// the protocol (the users' with its leading space).
TEST(EmployeeText, TheCommandsBothPassesSendToSqlServer)
{
    sheet::DataTable data = deptfiles::table({{QStringLiteral("A01_s"), QStringLiteral("张三"), QString(), QString()}},
                                             kEmpHeaders);
    EventLog log;
    RecordingSqlServer server;
    // Answers the two verdict queries and gives an empty result to the other commands. The text is
    // trimmed before the comparison because the users' query starts with a space and would
    // otherwise get no verdict row.
    server.answer = [](const QString& sql) {
        db::QueryResult r;
        if (sql.trimmed().startsWith(QLatin1String("select *"))) {
            r.columns = QStringList{QStringLiteral("KeyID"), QStringLiteral("iRecordID"), QStringLiteral("Result")};
            // The same row answers both passes. Record 0 is the only data row, so the first answer
            // puts 成功 on it, and that is the verdict the users' staging insert has to carry
            // afterwards.
            r.rows.push_back({41, 0, QStringLiteral("成功")});
        }
        return r;
    };
    engine::StagedImport run(chosenSets(), empMap(data), data, false, log);
    // Incremented before it is returned, so the employees' batch gets 41 and the users' batch 42.
    // The lambda holds a reference, so key has to outlive the run.
    int key = 40;
    run.nextKey = [&key] { return ++key; };
    // Must be set before run, which sends its commands through the connection made here.
    run.connect = server.connector();
    // The order of the passes is part of the result: the users' batch carries the employees'
    // verdicts, and its @Emp_ID@ reference looks for employees the first pass has made.
    run.run({basic::employeePass(), basic::usersPass(false)});

    // Three commands for the employees (stage and apply, read back, delete) and four for the
    // users, whose extra one empties the verdicts and applies again. A different count ends the
    // test before the fixed indexes below are used.
    ASSERT_EQ(server.sent.size(), 7) << server.sent.join(QStringLiteral("\n---\n")).toStdString();
    const QString employee = QStringLiteral(" Insert into Employee(s_ID,s_Syb,u_Code,u_Name,s_ParentID,Dept_ID)  "
                                            "Values(@Employee@,1,'A01_s','张三','00000',@Dept_ID@)");
    const QString user = QStringLiteral(" Insert into Users(s_Syb,Password,u_Code,Emp_ID)  Values(1,'") + kMarker
                         + QStringLiteral("','A01_s',@Emp_ID@)");
    // Staging and applying go out as one command text, the exec following directly on the last
    // insert. The search is for a part of the text, so whatever the command puts around it is left
    // open.
    EXPECT_TRUE(server.sent[0].contains(engine::stagingInsert(41, 0, employee, QStringLiteral("@Dept_ID@=|"), {})
                                        + QStringLiteral(";\nexec P_ExcelInPutData 'Employee',41,1;")))
        << server.sent[0].toStdString();
    // The verdicts are read before the staged rows are deleted under the same key; the other way
    // round there would be nothing left to read.
    EXPECT_EQ(server.sent[1], QStringLiteral("select * from T_ExcelInPutTemTable where keyID=41 order by iRecordID"));
    EXPECT_EQ(server.sent[2], QStringLiteral("delete T_ExcelInPutTemTable where keyID=41"));
    // Here the insert has the Result column: the 成功 answered for key 41 travels along with the
    // user row under key 42.
    EXPECT_TRUE(server.sent[3].contains(
        engine::stagingInsert(42, 0, user, QStringLiteral("@Emp_ID@=A01_s|"), QStringLiteral("成功"))
        + QStringLiteral(";\nexec P_ExcelInPutData 'Users',42,1;")))
        << server.sent[3].toStdString();
    // The reset and the second exec share one command and the same key 42, so the rows staged by
    // the command before are the ones applied again.
    EXPECT_TRUE(server.sent[4].contains(QStringLiteral("UPDATE T_ExcelInPutTemTable  SET Result='' WHERE keyID=42;\n"
                                                       "exec P_ExcelInPutData 'Users',42,1;")))
        << server.sent[4].toStdString();
    EXPECT_EQ(server.sent[5], QStringLiteral(" select * from T_ExcelInPutTemTable where keyID=42 order by iRecordID"));
    EXPECT_EQ(server.sent[6], QStringLiteral("delete T_ExcelInPutTemTable where keyID=42"));
}

// ---- on the embedded server -------------------------------------------------------------

class EmployeeImportTest : public ::testing::Test {
protected:
    // Runs before each test on a database of its own. Departments 01 and 02 have unique names,
    // while 0301 and 0302 share the name 同名部, so a lookup by that name has two answers.
    void SetUp() override
    {
        connect()->exec(QStringLiteral("INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer) VALUES"
                                       "(11,1,'01','销售部','00000',1),(12,1,'02','财务部','00000',1),"
                                       "(13,1,'0301','同名部','00000',1),(14,1,'0302','同名部','00000',1)"));
        // Everything the resets of the users' verdicts do, as the server sees it.
        connect()->exec(QStringLiteral("CREATE TABLE ResetLog(KeyID int, iRecordID int)"));
        // Fires once for each updated row whose new Result is empty. Staging inserts are not
        // logged, nor are updates that write a verdict, so the row count of ResetLog equals the
        // number of verdicts emptied.
        connect()->exec(QStringLiteral(
            "CREATE TRIGGER log_reset AFTER UPDATE OF Result ON T_ExcelInPutTemTable WHEN NEW.Result='' "
            "BEGIN INSERT INTO ResetLog VALUES(NEW.KeyID, NEW.iRecordID); END"));
    }

    // The caller owns the connection. Used as connect()->query(...), it lives until the end of
    // that statement, and the returned QueryResult is read after it has gone.
    std::unique_ptr<db::Connection> connect() const { return fx.vexaDb(chosenSets().DBName); }

    // The layer and sons fields are read from the stored columns s_Layer and SonCount, not
    // computed from the parents, so the tests see what the import really wrote.
    struct Emp {
        qlonglong id = 0;
        QString name, parent, dept;
        int layer = 0, sons = 0;
    };
    // Employees by code; parent and department by code ("00000" at the top, "" for none).
    std::map<QString, Emp> employees() const
    {
        // Keyed by code, so two rows with the same code would fall into one entry. Rows with id 0
        // or below are left out by the query.
        std::map<QString, Emp> out;
        // s_ParentID holds the parent's id as text, hence the cast in the join. At the top it
        // holds '00000', which matches no id written as text, so COALESCE passes it through
        // unchanged. A department id of 0 finds no partner and reads as an empty code.
        const db::QueryResult r = connect()->query(QStringLiteral(
            "SELECT e.s_ID,e.u_Code,e.u_Name,COALESCE(p.u_Code,e.s_ParentID) AS parent,COALESCE(d.u_Code,'') AS dept,"
            "e.s_Layer,e.SonCount FROM Employee e LEFT JOIN Employee p ON CAST(p.s_ID AS TEXT)=e.s_ParentID "
            "LEFT JOIN Department d ON d.s_ID=e.Dept_ID AND d.s_ID>0 WHERE e.s_ID>0"));
        // The numbers are taken by position: 0 is s_ID, 5 is s_Layer and 6 is SonCount. Changing
        // the order of the select list means changing these indexes as well.
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.text(i, QStringLiteral("u_Code"))] = {r.value(i, 0).toLongLong(),
                                                        r.text(i, QStringLiteral("u_Name")),
                                                        r.text(i, QStringLiteral("parent")),
                                                        r.text(i, QStringLiteral("dept")),
                                                        r.value(i, 5).toInt(),
                                                        r.value(i, 6).toInt()};
        return out;
    }
    // Users by code: the code of their employee and their stored password.
    std::map<QString, std::pair<QString, QString>> users() const
    {
        std::map<QString, std::pair<QString, QString>> out;
        // The test for e.s_ID>0 belongs to the join and not to a WHERE, so a user with Emp_ID 0
        // stays in the result with an empty employee code. The administrator is included, which is
        // why the sizes expected below count one more.
        const db::QueryResult r = connect()->query(QStringLiteral(
            "SELECT u.u_Code,COALESCE(e.u_Code,'') AS emp,u.Password FROM Users u LEFT JOIN Employee e ON "
            "e.s_ID=u.Emp_ID "
            "AND e.s_ID>0"));
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.text(i, QStringLiteral("u_Code"))] = {r.text(i, QStringLiteral("emp")),
                                                        r.text(i, QStringLiteral("Password"))};
        return out;
    }
    int count(const QString& sql) const { return fx.scalar(sql).toInt(); }

    // Runs the whole import and returns the number from the latest "done" event, or -1 if there is
    // none. The search goes backwards because each pass that sends rows may log one, and the last
    // holds the total of both. The log is not cleared here, so a caller that imports twice clears
    // it first or may read an old number.
    int importEmp(sheet::DataTable& data, bool clear, bool oneKey = false)
    {
        // Verdicts are written into data itself, which is why callers keep the table and look at
        // data.result afterwards.
        basic::ImportEmp(chosenSets(), empMap(data), data, clear, log, oneKey);
        for (qsizetype i = log.events.size() - 1; i >= 0; --i)
            if (log.events[i].startsWith(QLatin1String("done ")))
                return log.events[i].mid(5).toInt();
        return -1;
    }

    // Belongs to the test object, which gtest creates anew for each test, so rows, triggers and
    // dropped columns do not reach the next one.
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    EventLog log;
};

TEST_F(EmployeeImportTest, EmployeesFindTheirCategoriesAndDepartmentsAndUsersTheirEmployees)
{
    // Both kinds of import must give the same verdicts and rows; only the ResetLog differs. They
    // share one database, so each round first restores the starting state.
    for (const bool oneKey : {false, true}) {
        SCOPED_TRACE(oneKey ? "one-key import" : "general import");
        // Keeps the user with id 1, the administrator, who is part of the count of three expected
        // later.
        connect()->exec(QStringLiteral("DELETE FROM Users WHERE s_ID>1"));
        connect()->exec(QStringLiteral("DELETE FROM Employee WHERE s_ID>0"));
        // Without this the second round would find the three entries of the first and miss its
        // expected 0.
        connect()->exec(QStringLiteral("DELETE FROM ResetLog"));
        // A user that exists before the import and has no employee: Emp_ID 0. Its code returns in
        // the table below, where the employee is new but the user is a duplicate.
        connect()->exec(QStringLiteral(
            "INSERT INTO Users(s_ID,s_Syb,u_Code,u_Name,Password,Emp_ID) VALUES(5,1,'X9_s','已有用户','',0)"));
        // Keeps the "done" event of the round before from being taken for this one's.
        log.events.clear();
        // The first row stands before its category 01 and is still expected to find it. The others
        // bring an unknown department, an unknown category, a repeated code, a department name
        // shared by two, a code with a capital S that marks no user, and an empty code.
        sheet::DataTable data = deptfiles::table(
            {
                {QStringLiteral("0101_s"), QStringLiteral("张三"), QStringLiteral("01"),
                 QStringLiteral("销售部")}, // category later
                {QStringLiteral("01"), QStringLiteral("管理人员"), QString(), QString()},
                {QStringLiteral("0102"), QStringLiteral("李四"), QStringLiteral(" 01 "), QStringLiteral("财务部")},
                {QStringLiteral("0103_s"), QStringLiteral("王五"), QStringLiteral("01"), QStringLiteral("无此部门")},
                {QStringLiteral("0104"), QStringLiteral("赵六"), QStringLiteral("09"), QString()},
                {QStringLiteral("01"), QStringLiteral("重复"), QString(), QString()},
                {QStringLiteral("0105_S"), QStringLiteral("大写S"), QStringLiteral("01"), QString()},
                {QStringLiteral("0106"), QStringLiteral("同名"), QStringLiteral("01"), QStringLiteral("同名部")},
                {QStringLiteral("X9_s"), QStringLiteral("用户已有"), QString(), QString()},
                {QString(), QStringLiteral("第一列为空"), QStringLiteral("01"), QString()},
            },
            kEmpHeaders);
        // Five employees and one user succeed; X9_s is made as an employee, refused as a user.
        EXPECT_EQ(importEmp(data, false, oneKey), 6);

        // One verdict for each data row, in table order. Row 8 shows how the passes combine: X9_s
        // succeeds as an employee, and the refusal of the user then replaces that success.
        const QStringList want = {QStringLiteral("成功"),
                                  QStringLiteral("成功"),
                                  QStringLiteral("成功"),
                                  QStringLiteral("部门[无此部门]不存在"),
                                  QStringLiteral("大类[09]不存在"),
                                  QStringLiteral("编码[01]已存在"),
                                  QStringLiteral("成功"),
                                  QStringLiteral("部门名称[同名部]对应多个部门，无法确定"),
                                  QStringLiteral("用户[X9_s]已存在"),
                                  QStringLiteral("职员编码为空")};
        for (int r = 0; r < data.rowCount(); ++r)
            EXPECT_EQ(data.result(r), want[r]) << "row " << r;
        // Every row with data counts once: X9_s, made as an employee but refused as a user,
        // is a failure, and so is the row that no pass took.
        EXPECT_EQ(engine::importSummary(data), QStringLiteral("导入完成(总计：10行;成功导入：4行;失败：6行)"));
        // Both batches have to remove their staged rows, also when some of them were refused.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), 0);

        const auto all = employees();
        EXPECT_EQ(all.size(), 5u);
        EXPECT_EQ(all.at(QStringLiteral("01")).parent, QStringLiteral("00000"));
        // The first row with code 01 wins; the later one named 重复 is refused and must not
        // overwrite it.
        EXPECT_EQ(all.at(QStringLiteral("01")).name, QStringLiteral("管理人员"));
        EXPECT_EQ(all.at(QStringLiteral("01")).dept, QString());
        // 0101_s, 0102 and 0105_S. The refused 0103_s and 0106 name the same category but are not
        // counted.
        EXPECT_EQ(all.at(QStringLiteral("01")).sons, 3);
        for (const char* code : {"0101_s", "0102", "0105_S"}) {
            const QString c = QString::fromLatin1(code);
            // Asserted before at(), which throws for a code that is not in the map.
            ASSERT_TRUE(all.count(c)) << code;
            EXPECT_EQ(all.at(c).parent, QStringLiteral("01")) << code;
            EXPECT_EQ(all.at(c).layer, 2) << code;
        }
        EXPECT_EQ(all.at(QStringLiteral("X9_s")).parent, QStringLiteral("00000"));
        EXPECT_EQ(all.at(QStringLiteral("X9_s")).layer, 1);
        // This is the department's code, found from the name 销售部 in the sheet.
        EXPECT_EQ(all.at(QStringLiteral("0101_s")).dept, QStringLiteral("01"));
        EXPECT_EQ(all.at(QStringLiteral("0102")).dept, QStringLiteral("02"));

        const auto u = users();
        EXPECT_EQ(u.size(), 3u); // the administrator, X9_s as it was, and 0101_s
        // The old user is left alone: it is not tied to the new employee, although that one has
        // the same code.
        EXPECT_EQ(u.at(QStringLiteral("X9_s")).first, QString());
        ASSERT_TRUE(u.count(QStringLiteral("0101_s")));
        EXPECT_EQ(u.at(QStringLiteral("0101_s")).first, QStringLiteral("0101_s"));
        EXPECT_EQ(u.at(QStringLiteral("0101_s")).second, kMarker);
        // Marked as a user, but its employee was refused for the unknown department, so no user is
        // made for it.
        EXPECT_FALSE(u.count(QStringLiteral("0103_s")));
        // The server makes them stopped: nobody logs in with the empty password before an
        // administrator sets one.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Users WHERE u_Code='0101_s' AND bStop=1")), 1);

        // Outside the one-key import the users' verdicts are emptied once and applied again.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ResetLog")), oneKey ? 0 : 3);
        // The last "done" gives the running total of both passes, five employees and one user, and
        // the second application does not add to it.
        EXPECT_EQ(log.events.mid(log.events.size() - 2),
                  (QStringList{QStringLiteral("apply"), QStringLiteral("done 6")}));
    }
}

// A Users table need not have a stop flag: the statement does not name one, and the server
// stops the users it makes only where the table has it.
TEST_F(EmployeeImportTest, AUsersTableWithoutAStopFlagTakesTheUsers)
{
    // Has to happen before the import, so that both applications of the users' batch meet the
    // table without the column.
    connect()->exec(QStringLiteral("ALTER TABLE Users DROP COLUMN bStop"));
    sheet::DataTable data = deptfiles::table({{QStringLiteral("A_s"), QStringLiteral("甲"), QString(), QString()}},
                                             kEmpHeaders);
    // One row counts twice here, once as an employee and once as a user.
    EXPECT_EQ(importEmp(data, false), 2);
    EXPECT_EQ(data.result(0), QStringLiteral("成功"));
    EXPECT_EQ(users().at(QStringLiteral("A_s")).first, QStringLiteral("A_s"));
}

TEST_F(EmployeeImportTest, EventsOfBothPassesAndTheSuccessCountAcrossThem)
{
    // The first case logs two rows and "done 2" for the employees, then one row and "done 3" for
    // the user: the count runs on, while the summary counts data rows and stays at 2. In the
    // second case the users' pass still logs "apply", but neither a row nor an end.
    const struct {
        const char* name;
        std::vector<QStringList> rows;
        QStringList events;
        QString summary;
        int users; // afterwards; each case clears first
    } cases[] = {
        {"a user row succeeds in both passes and counts once in the summary",
         {{QStringLiteral("A_s"), QStringLiteral("甲"), QString(), QString()},
          {QStringLiteral("B"), QStringLiteral("乙"), QString(), QString()}},
         {QStringLiteral("build"), QStringLiteral("row"), QStringLiteral("row"), QStringLiteral("apply"),
          QStringLiteral("done 2"), QStringLiteral("row"), QStringLiteral("apply"), QStringLiteral("done 3")},
         QStringLiteral("导入完成(总计：2行;成功导入：2行;失败：0行)"),
         2},
        // Nothing sent for the users, so not their clear-first either: A_s stays.
        {"no user row: the users' pass sends nothing and no end event",
         {{QStringLiteral("C"), QStringLiteral("丙"), QString(), QString()},
          {QStringLiteral("D_S"), QStringLiteral("丁"), QString(), QString()}},
         {QStringLiteral("build"), QStringLiteral("row"), QStringLiteral("row"), QStringLiteral("apply"),
          QStringLiteral("done 2"), QStringLiteral("apply")},
         QStringLiteral("导入完成(总计：2行;成功导入：2行;失败：0行)"),
         2},
    };
    // The order of the cases matters: the second expects the user A_s that the first has made,
    // next to the administrator.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.events.clear();
        sheet::DataTable data = deptfiles::table(c.rows, kEmpHeaders);
        const int ok = importEmp(data, true);
        EXPECT_EQ(log.events, c.events);
        // importEmp returns -1 when it finds no "done" event, so this only asks that one was
        // logged.
        EXPECT_GE(ok, 0);
        EXPECT_EQ(engine::importSummary(data), c.summary);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Users")), c.users);
    }
}

TEST_F(EmployeeImportTest, ClearFirstReplacesEmployeesAndUsersAndKeepsTheSystemRows)
{
    // S1 has s_Syb 0 and must survive the clearing; E1 is an ordinary row and must go.
    connect()->exec(QStringLiteral(
        "INSERT INTO Employee(s_ID,s_Syb,u_Code,u_Name,s_ParentID) VALUES(5,0,'S1','系统职员','00000'),"
        "(6,1,'E1','旧职员','00000')"));
    // The old user has the code the sheet brings again. If the clearing left it in place, the new
    // user would be refused as already existing.
    connect()->exec(QStringLiteral(
        "INSERT INTO Users(s_ID,s_Syb,u_Code,u_Name,Password,Emp_ID) VALUES(2,0,'sys','系统用户','',0),"
        "(3,1,'E1_s','旧用户','',6)"));
    // Puts the stored value for employees above the seeded ids 5 and 6 before the import hands out
    // a new one.
    connect()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=7 WHERE Class_Name='EMPLOYEE'"));
    sheet::DataTable data = deptfiles::table({{QStringLiteral("E1_s"), QStringLiteral("新职员"), QString(), QString()}},
                                             kEmpHeaders);
    EXPECT_EQ(importEmp(data, true), 2);
    EXPECT_EQ(data.result(0), QStringLiteral("成功"));

    const auto all = employees();
    // The system employee and the new one; E1 is gone.
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(QStringLiteral("S1")).name, QStringLiteral("系统职员"));
    EXPECT_EQ(all.at(QStringLiteral("E1_s")).name, QStringLiteral("新职员"));
    // The new employee must not take over id 6, even though the clearing has freed it.
    EXPECT_GT(all.at(QStringLiteral("E1_s")).id, 6);
    const auto u = users();
    EXPECT_EQ(u.size(), 3u);
    EXPECT_TRUE(u.count(QStringLiteral("admin")));
    EXPECT_TRUE(u.count(QStringLiteral("sys")));
    // The old user was tied to employee 6, so this shows a new row tied to the new employee.
    EXPECT_EQ(u.at(QStringLiteral("E1_s")).first, QStringLiteral("E1_s"));
}

TEST_F(EmployeeImportTest, AUserOfARefusedEmployeeKeepsTheEmployeesReasonAndIsNotMade)
{
    // The code is the one in the sheet, with its _s, so the employee pass itself meets the
    // duplicate.
    connect()->exec(QStringLiteral(
        "INSERT INTO Employee(s_ID,s_Syb,u_Code,u_Name,s_ParentID) VALUES(6,1,'E1_s','旧职员','00000')"));
    sheet::DataTable data = deptfiles::table({{QStringLiteral("E1_s"), QStringLiteral("新职员"), QString(), QString()}},
                                             kEmpHeaders);
    // The employee is refused as a duplicate, so the user is not made either: it keeps that reason.
    EXPECT_EQ(importEmp(data, false), 0);
    EXPECT_EQ(data.result(0), QStringLiteral("编码[E1_s]已存在"));
    EXPECT_FALSE(users().count(QStringLiteral("E1_s")));
}

TEST_F(EmployeeImportTest, AMissingRequiredColumnStopsBeforeAnythingIsSent)
{
    // Category and department are both absent, but only the category is reported: the department
    // column is optional.
    sheet::DataTable data = deptfiles::table({{QStringLiteral("A_s"), QStringLiteral("甲")}},
                                             {QStringLiteral("职员编码"), QStringLiteral("职员名称")});
    try {
        // Clearing is asked for as well, to show that a missing column stops the import before the
        // old rows are touched.
        importEmp(data, true);
        FAIL() << "imported without 大类";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("缺少必须的列——大类"));
    }
    // Not even "build" is logged, so the error comes before the first pass starts.
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Users")), 1);
}

// When the employees' batch fails, the users are never staged and nothing is lost.
TEST_F(EmployeeImportTest, AFailedEmployeeBatchLeavesEmployeesAndUsersAsTheyWere)
{
    connect()->exec(
        QStringLiteral("INSERT INTO Employee(s_ID,s_Syb,u_Code,u_Name,s_ParentID) VALUES(6,1,'E1','旧职员','00000')"));
    connect()->exec(
        QStringLiteral("INSERT INTO Users(s_ID,s_Syb,u_Code,u_Name,Password,Emp_ID) VALUES(3,1,'E1_s','旧用户','',6)"));
    // Refuses the second staged row, not the first, so the failure comes in the middle of a batch
    // whose first insert has already gone through.
    connect()->exec(QStringLiteral(
        "CREATE TRIGGER refuse_second BEFORE INSERT ON T_ExcelInPutTemTable WHEN NEW.iRecordID=1 "
        "BEGIN SELECT RAISE(ABORT,'磁盘已满'); END"));
    sheet::DataTable data = deptfiles::table({{QStringLiteral("A_s"), QStringLiteral("甲"), QString(), QString()},
                                              {QStringLiteral("B_s"), QStringLiteral("乙"), QString(), QString()}},
                                             kEmpHeaders);
    try {
        // With clearing on, the test also covers the deletes: E1 and its user must still be there
        // after the failure.
        importEmp(data, true);
        FAIL() << "the refused batch was reported as done";
    } catch (const core::VexaError& e) {
        // The server's own words have to reach the caller; the text around them is left open.
        EXPECT_TRUE(e.message().contains(QStringLiteral("磁盘已满"))) << e.message().toStdString();
    }
    EXPECT_EQ(employees().size(), 1u);
    EXPECT_EQ(users().size(), 2u);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), 0);
    // A batch that failed as a whole leaves no verdict on its rows, not even on the first, whose
    // insert was accepted.
    EXPECT_TRUE(data.result(0).isEmpty());
}

// ---- the command line -------------------------------------------------------------------

TEST(EmployeeImportVerb, ImportsEmployeesAndUsersAndPrintsTheUsersVerdicts)
{
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
    // The test drives the real program, so where that has not been built it is skipped and not
    // counted as a failure.
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is not built: " << program.toStdString();
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    fx.vexaDb()->exec(QStringLiteral(
        "INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID) VALUES(11,1,'01','销售部','00000')"));
    const QString file = fx.home().file(QStringLiteral("职员.xlsx"));
    ASSERT_TRUE(deptfiles::writeXlsx(
        file,
        {{QStringLiteral("01"), QStringLiteral("管理人员"), QString(), QString()},
         {QStringLiteral("0101_s"), QStringLiteral("张三"), QStringLiteral("01"), QStringLiteral("销售部")},
         {QStringLiteral("0102_s"), QStringLiteral("李四"), QStringLiteral("01"), QStringLiteral("无此部门")}},
        kEmpHeaders));
    // The fixture's home directory is passed along with the arguments, so the program works with
    // the embedded server and account set prepared above.
    const ProgramRun r = runProgram(program,
                                    {QStringLiteral("import"), QStringLiteral("emp"), file, QStringLiteral("--account"),
                                     EmbeddedFixture::kAccountSetName},
                                    fx.home().path());
    // Joined so that the check does not depend on which of the two streams a line goes to.
    const QString out = r.out + r.err;
    // The exit code is 1 although two of the three rows went in.
    EXPECT_EQ(r.exitCode, 1) << out.toStdString();
    // Each search starts behind the previous hit, so the lines must appear in this order. A
    // missing line leaves the position where it was, and the following ones are still looked for.
    qsizetype at = 0;
    for (const QString& line : {QStringLiteral("2\t01\t成功"), QStringLiteral("3\t0101_s\t成功"),
                                QStringLiteral("4\t0102_s\t部门[无此部门]不存在"),
                                QStringLiteral("导入完成(总计：3行;成功导入：2行;失败：1行)")}) {
        const qsizetype found = out.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing: " << line.toStdString() << "\n" << out.toStdString();
        if (found >= 0)
            at = found + line.size();
    }
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE u_Code='0101_s'")).toInt(), 1);
}

} // namespace
