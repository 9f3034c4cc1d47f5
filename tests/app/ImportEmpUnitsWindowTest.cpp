// The employee and business-unit imports through the window, offscreen, on the demo servers:
// choosing the account set, opening the page, loading a workbook, pressing "导入" and what the
// grid (verdicts, error style, editability), the summary line, the database and the clear box
// show afterwards.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <map>
#include <xlsxwriter.h>

#include "ChosenSets.h"
#include "sheet/XlsxWriter.h"

#include "DeptFiles.h"
#include "MainWindowFixture.h"
#include "import/ImportRun.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/models/ExcelTableModel.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"

namespace {

// Drives the employee and business-unit import pages through the real window and checks the
// outcome in three places: the verdict column of the grid, the summary label and the demo
// database. A base fixture holds the shared steps, and two derived fixtures add seed rows and read
// their table back as a map keyed by code, so no assertion depends on row order. A workbook has to
// be written before it is loaded, because the window's file chooser is replaced by one that
// returns the fixture's current path. Loading comes before pressing, and the clear box has to be
// set before the press, since it decides whether the seeded rows survive.
const QString kOk = QStringLiteral("成功");

class ImportBasicWindowTest : public MainWindowTest {
protected:
    // The demo has to be built before open(), since the window works on its databases. The chooser
    // reads the member at the time of the call, so a test may change the path between two loads.
    void SetUp() override
    {
        demo::buildDemo(home.file(QStringLiteral("demo")));
        open();
        window->chooseOpenFile = [this](const QString&) { return workbook; };
    }

    // Opens a new connection at each call, owned by the caller. In db()->query(...) it is gone at
    // the end of the statement, so the results used below have to stand on their own without it.
    std::unique_ptr<db::Connection> db(const QString& name = demo::kDemoDatabase) const
    {
        return db::Connection::open(connections::VexaConStr(name));
    }
    // Gives the first cell of the first row. With no row it gives a null QString, which compares
    // equal to an empty text, so a missing row and an empty field look alike here; use COUNT(*)
    // where the difference matters.
    QString value(const QString& sql) const
    {
        const db::QueryResult r = db()->query(sql);
        return r.isEmpty() ? QString() : r.value(0, 0).toString();
    }

    // Calls the dialog's confirming step directly, with the window's own label, state and
    // year/period refresh as its host. The ASSERT ends only this helper, so after a failure here
    // the test itself runs on.
    void chooseThroughTheDialog(const QString& ztName = demo::kDemoAccountSet)
    {
        TfrmMain* w = window.get();
        const app::TDBDialogHost host{&prompter, &w->state(), w->ui().lblVexaZTName, [w] { w->IniYearPeriod(); }};
        QString error;
        ASSERT_TRUE(app::confirmAccountSet(connections::ZTServer::Vexa, host, ztName, error, w)) << error.toStdString();
    }

    void openPage(const QString& caption)
    {
        selectTab(QStringLiteral("Vexa通用导入"));
        click(caption);
    }

    // Writes to the same path each time, so a second load replaces the first sheet. The headers
    // are not in the row count: the grid must hold as many rows as there are data rows.
    void load(const std::vector<QStringList>& rows, const QStringList& headers)
    {
        workbook = home.file(QStringLiteral("sheet.xlsx"));
        ASSERT_TRUE(deptfiles::writeXlsx(workbook, rows, headers));
        reload(int(rows.size()));
    }
    // Kept apart from load() so that a workbook made by other means can be read too; set the path
    // first.
    void reload(int rows)
    {
        window->ui().bedtLoadExcelButton->trigger();
        ASSERT_EQ(window->excelTable().rowCount(), rows);
    }

    void press() { window->ui().btnGOAccount->click(); }
    QString summary() const { return window->ui().lblMsgInfo->text(); }

    // Column 0 of the grid holds the verdict, in the order of the sheet's rows. It is an empty
    // text for a row that has not been imported yet.
    QStringList results() const
    {
        const app::ExcelTableModel& model = *window->excelModel();
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r, 0)).toString();
        return out;
    }
    // A failed row is drawn in the error style and its cells can be put right; a row that
    // went in is neither.
    void expectStyleFollowsTheVerdicts() const
    {
        const app::ExcelTableModel& model = *window->excelModel();
        for (int r = 0; r < model.rowCount(); ++r) {
            const bool failed = model.data(model.index(r, 0)).toString() != kOk;
            // Starts at 1 to leave out the verdict column. The sheet's column n is therefore the
            // grid's column n+1.
            for (int c = 1; c < model.columnCount(); ++c) {
                // An invalid ForegroundRole value means that the model sets no colour of its own,
                // which is how a row that went in is told from a failed one.
                EXPECT_EQ(model.data(model.index(r, c), Qt::ForegroundRole).isValid(), failed) << r << "," << c;
                EXPECT_EQ(bool(model.flags(model.index(r, c)) & Qt::ItemIsEditable), failed) << r << "," << c;
            }
        }
    }

    QString workbook;
};

// ---- employees ----------------------------------------------------------------------------

const QStringList kEmpHeaders = {QStringLiteral("职员编码"), QStringLiteral("职员名称"), QStringLiteral("大类"),
                                 QStringLiteral("部门名称")};

// Seeds departments, employees and a user that the sheets then refer to or clash with. An employee
// whose code ends in a lower-case "_s" also gets a user with that code, so the tests read both
// tables.
class ImportEmpWindowTest : public ImportBasicWindowTest {
protected:
    void SetUp() override
    {
        ImportBasicWindowTest::SetUp();
        // The ids 11 and 12 differ from the codes 01 and 02 on purpose of the lookup: a department
        // is found by its name and stored by its id, and the tests read it back as a code.
        db()->exec(QStringLiteral("INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer) VALUES"
                                  "(11,1,'01','销售部','00000',1),(12,1,'02','财务部','00000',1)"));
        // One past the highest seeded id, 12, so that ids counted on from here do not meet the
        // seeded rows. The employees below do the same: 52 after 51.
        db()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=13 WHERE Class_Name='DEPARTMENT'"));
        // An employee of the user's, one of the system's, and a user that is there already.
        db()->exec(QStringLiteral("INSERT INTO Employee(s_ID,s_Syb,s_ParentID,s_Layer,u_Code,u_Name,Dept_ID) VALUES"
                                  "(50,1,'00000',1,'E9','旧职员',0),(51,0,'00000',1,'E0','系统职员',0)"));
        db()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=52 WHERE Class_Name='EMPLOYEE'"));
        // Emp_ID 0 means no employee, so users() gives this user an empty text until it is made
        // anew.
        db()->exec(QStringLiteral("INSERT INTO Users(s_ID,s_Syb,u_Code,u_Name,Password,Emp_ID) VALUES"
                                  "(5,1,'U_s','已有用户','',0)"));
    }

    // Employee code → (name, category code or 00000, department code or "").
    std::map<QString, std::tuple<QString, QString, QString>> employees() const
    {
        // s_ParentID is a text, hence the CAST. The top level's '00000' matches no id ('0' is
        // another text), so COALESCE falls back to it and the map shows "00000" there. A Dept_ID
        // of 0 finds no department because of d.s_ID>0 and comes out empty, and the last condition
        // leaves out the table's own row with id 0.
        const db::QueryResult r = db()->query(QStringLiteral(
            "SELECT e.u_Code,e.u_Name,COALESCE(p.u_Code,e.s_ParentID),COALESCE(d.u_Code,'') FROM Employee e "
            "LEFT JOIN Employee p ON CAST(p.s_ID AS TEXT)=e.s_ParentID "
            "LEFT JOIN Department d ON d.s_ID=e.Dept_ID AND d.s_ID>0 WHERE e.s_ID>0"));
        // Two rows with the same code would fall together into one entry, so size() counts
        // distinct codes and not rows.
        std::map<QString, std::tuple<QString, QString, QString>> out;
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.value(i, 0).toString()] = {r.value(i, 1).toString(), r.value(i, 2).toString(),
                                             r.value(i, 3).toString()};
        return out;
    }
    // User code → code of its employee ("" for none).
    std::map<QString, QString> users() const
    {
        // The LEFT JOIN keeps users without an employee; an inner join would drop the
        // administrator and the bookkeepers and change the counts below.
        const db::QueryResult r = db()->query(QStringLiteral(
            "SELECT u.u_Code,COALESCE(e.u_Code,'') FROM Users u LEFT JOIN Employee e ON e.s_ID=u.Emp_ID AND e.s_ID>0"));
        std::map<QString, QString> out;
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.value(i, 0).toString()] = r.value(i, 1).toString();
        return out;
    }

    QCheckBox* clearBox() const { return find<QCheckBox>(QStringLiteral("cbEmp")); }
};

// One sheet covers each outcome. 0101_s names category 01, which stands one row further down, and
// must still find it. 0103_s fails as an employee, so no user may be made for it. U_s is new as an
// employee but taken as a user, and E9 is taken as an employee.
TEST_F(ImportEmpWindowTest, EmployeesAndTheirUsersWithEachVerdictAndTheSummary)
{
    chooseThroughTheDialog();
    openPage(QStringLiteral("职员基本信息导入"));
    load(
        {
            {QStringLiteral("0101_s"), QStringLiteral("张三"), QStringLiteral("01"),
             QStringLiteral("销售部")}, // category later
            {QStringLiteral("01"), QStringLiteral("管理人员"), QString(), QString()},
            {QStringLiteral("0102"), QStringLiteral("李四"), QStringLiteral("01"), QStringLiteral("财务部")},
            {QStringLiteral("0103_s"), QStringLiteral("王五"), QStringLiteral("01"),
             QStringLiteral("无此部门")}, // no employee, no user
            {QStringLiteral("0104"), QStringLiteral("赵六"), QStringLiteral("09"), QString()},
            {QStringLiteral("0105_S"), QStringLiteral("大写S"), QStringLiteral("01"), QString()}, // not a user
            {QStringLiteral("U_s"), QStringLiteral("用户已有"), QString(), QString()},
            {QStringLiteral("E9"), QStringLiteral("重复"), QString(), QString()},
        },
        kEmpHeaders);
    // The box is ticked when the window opens. Left so, the old E9 and U_s would be cleared first
    // and their rows would not clash.
    clearBox()->setChecked(false);
    press();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();

    // U_s went in as an employee; its cell shows the users' verdict, not the employee's.
    EXPECT_EQ(results(),
              (QStringList{kOk, kOk, kOk, QStringLiteral("部门[无此部门]不存在"), QStringLiteral("大类[09]不存在"), kOk,
                           QStringLiteral("用户[U_s]已存在"), QStringLiteral("编码[E9]已存在")}));
    expectStyleFollowsTheVerdicts();
    // Each row counts once, by its result.
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：8行;成功导入：4行;失败：4行)"));
    // Set although half of the rows failed. This is what makes the second press below refuse; a
    // new load lifts it, as the units' test shows.
    EXPECT_TRUE(window->state().IfImport);

    const auto all = employees();
    // E9 and E0 from the seed, then 01, 0101_s, 0102, 0105_S and U_s from the sheet: 2 + 5 = 7.
    // U_s is among them although its row counts as failed.
    EXPECT_EQ(all.size(), 7u);
    EXPECT_EQ(all.at(QStringLiteral("01")),
              std::make_tuple(QStringLiteral("管理人员"), QStringLiteral("00000"), QString()));
    EXPECT_EQ(all.at(QStringLiteral("0101_s")),
              std::make_tuple(QStringLiteral("张三"), QStringLiteral("01"), QStringLiteral("01")));
    EXPECT_EQ(all.at(QStringLiteral("0102")),
              std::make_tuple(QStringLiteral("李四"), QStringLiteral("01"), QStringLiteral("02")));
    EXPECT_EQ(all.at(QStringLiteral("0105_S")),
              std::make_tuple(QStringLiteral("大写S"), QStringLiteral("01"), QString()));
    // The clash must not overwrite: the name is still the seeded one, not the sheet's.
    EXPECT_EQ(all.at(QStringLiteral("E9")),
              std::make_tuple(QStringLiteral("旧职员"), QStringLiteral("00000"), QString()));
    EXPECT_FALSE(all.count(QStringLiteral("0103_s")));

    const auto u = users();
    // the administrator, the demo's three bookkeepers, U_s as it was, 0101_s; not 0103_s
    EXPECT_EQ(u.size(), 6u);
    EXPECT_EQ(u.at(QStringLiteral("0101_s")), QStringLiteral("0101_s"));
    // The new employee U_s is not tied to the old user of the same code, so the user still has
    // none.
    EXPECT_EQ(u.at(QStringLiteral("U_s")), QString());
    EXPECT_TRUE(u.count(QStringLiteral("admin")));
    // The table the rows are passed through has to be empty again, or the next import would find
    // rows that are not its own.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), QStringLiteral("0"));

    // A second press on the same rows is refused and sends nothing.
    press();
    EXPECT_EQ(prompter.texts(), QStringList{imports::kAlreadyImported});
    EXPECT_EQ(employees().size(), all.size());
}

// Both codes clash with seeded rows or end in "_s", so success depends on the clearing coming
// before the checks. What s_Syb marks with 1 goes (E9, the old U_s); what it marks with 0 stays
// (E0).
TEST_F(ImportEmpWindowTest, TheClearBoxEmptiesTheUsersEmployeesAndUsersButKeepsTheSystemRows)
{
    chooseThroughTheDialog();
    openPage(QStringLiteral("职员基本信息导入"));
    ASSERT_TRUE(clearBox()->isChecked()); // ticked when the window opens
    load({{QStringLiteral("E9_s"), QStringLiteral("新职员"), QString(), QStringLiteral("销售部")},
          {QStringLiteral("U_s"), QStringLiteral("新用户"), QString(), QString()}},
         kEmpHeaders);
    press();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(results(), (QStringList{kOk, kOk}));
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：2行;成功导入：2行;失败：0行)"));

    const auto all = employees();
    EXPECT_EQ(all.size(), 3u); // the two of the sheet and the system's E0
    EXPECT_FALSE(all.count(QStringLiteral("E9")));
    EXPECT_EQ(all.at(QStringLiteral("E9_s")),
              std::make_tuple(QStringLiteral("新职员"), QStringLiteral("00000"), QStringLiteral("01")));
    EXPECT_EQ(value(QStringLiteral("SELECT u_Name FROM Employee WHERE u_Code='E0'")), QStringLiteral("系统职员"));
    // employees() leaves out the row with id 0, so it is asked for by itself: clearing must not
    // take it.
    EXPECT_EQ(value(QStringLiteral("SELECT u_Name FROM Employee WHERE s_ID=0")), QStringLiteral("无"));
    // The old U_s is gone and made again for its new employee; the administrator and the
    // demo's bookkeepers, system users, stay.
    EXPECT_EQ(users(), (std::map<QString, QString>{{QStringLiteral("01"), QString()},
                                                   {QStringLiteral("02"), QString()},
                                                   {QStringLiteral("03"), QString()},
                                                   {QStringLiteral("admin"), QString()},
                                                   {QStringLiteral("E9_s"), QStringLiteral("E9_s")},
                                                   {QStringLiteral("U_s"), QStringLiteral("U_s")}}));
}

// A sheet without a required column is refused with the column's name before anything is
// sent; the rows stay loaded and can be imported once the sheet is put right.
TEST_F(ImportEmpWindowTest, AMissingRequiredColumnIsNamedAndNothingIsLost)
{
    chooseThroughTheDialog();
    openPage(QStringLiteral("职员基本信息导入"));
    load({{QStringLiteral("0201"), QStringLiteral("钱八"), QStringLiteral("销售部")}},
         {QStringLiteral("职员编码"), QStringLiteral("职员名称"), QStringLiteral("部门名称")});
    press();
    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries().front().kind, QStringLiteral("error"));
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("缺少必须的列——大类")))
        << prompter.lastText().toStdString();
    // Still false, so the next press is not refused as a repeat.
    EXPECT_FALSE(window->state().IfImport);
    EXPECT_TRUE(window->ui().btnGOAccount->isEnabled());
    EXPECT_TRUE(window->ui().PageControl2->isEnabled());
    // One loaded row with an empty verdict: the refusal came before any row was judged.
    EXPECT_EQ(results(), QStringList{QString()});
    // The clear box is still ticked at this point, so the count also proves that the columns are
    // checked before anything is deleted.
    EXPECT_EQ(employees().size(), 2u); // E9 and E0: the clear box emptied nothing
    // The administrator, three bookkeepers and U_s.
    EXPECT_EQ(users().size(), 5u);     // and the users as they were

    load({{QStringLiteral("0201"), QStringLiteral("钱八"), QString(), QStringLiteral("销售部")}}, kEmpHeaders);
    // The corrected sheet has the column but leaves it empty, which is allowed: the employee then
    // goes to the top level, "00000".
    clearBox()->setChecked(false);
    press();
    EXPECT_EQ(results(), QStringList{kOk});
    EXPECT_EQ(employees().at(QStringLiteral("0201")),
              std::make_tuple(QStringLiteral("钱八"), QStringLiteral("00000"), QStringLiteral("01")));
}

// ---- business units -----------------------------------------------------------------------

const QStringList kUnitHeaders = {QStringLiteral("编码"),     QStringLiteral("名称"),     QStringLiteral("别名"),
                                  QStringLiteral("上级编码"), QStringLiteral("往来类别"), QStringLiteral("单位税号"),
                                  QStringLiteral("联系人"),   QStringLiteral("联系电话")};

// Seeds one unit of the user's, K09 (s_Syb 1), and one of the system's, SYS (s_Syb 0). The first
// is there to clash with or be cleared, the second has to outlive both.
class ImportUnitsWindowTest : public ImportBasicWindowTest {
protected:
    void SetUp() override
    {
        ImportBasicWindowTest::SetUp();
        db()->exec(QStringLiteral("INSERT INTO Units(s_ID,s_Syb,s_ParentID,s_Layer,u_Code,u_Name,UnitClass) VALUES"
                                  "(50,1,'00000',1,'K09','旧客户',1),(51,0,'00000',1,'SYS','系统单位',1)"));
        db()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=52 WHERE Class_Name='UNITS'"));
    }

    // Filled by position, and the first six members are all texts: a changed order here would
    // still compile, so keep it in step with units() and with the expected values in the tests.
    struct Unit {
        QString name, alias, parent, taxNo, linkMan, linkTel;
        int unitClass = 0;
        bool operator==(const Unit&) const = default;
    };
    // Units by code (user rows and system rows, not the row with id 0); parent by code.
    std::map<QString, Unit> units() const
    {
        // The columns follow the members of Unit after the code. COALESCE makes a NULL and an
        // empty text the same, so the tests cannot tell them apart. The parent is resolved as for
        // employees, with "00000" at the top level.
        const db::QueryResult r = db()->query(QStringLiteral(
            "SELECT u.u_Code,u.u_Name,COALESCE(u.u_Alias,''),COALESCE(p.u_Code,u.s_ParentID),COALESCE(u.TaxNO,''),"
            "COALESCE(u.LinkMan,''),COALESCE(u.LinkTel,''),COALESCE(u.UnitClass,0) FROM Units u "
            "LEFT JOIN Units p ON CAST(p.s_ID AS TEXT)=u.s_ParentID WHERE u.s_ID>0"));
        std::map<QString, Unit> out;
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.value(i, 0).toString()] = {r.value(i, 1).toString(), r.value(i, 2).toString(),
                                             r.value(i, 3).toString(), r.value(i, 4).toString(),
                                             r.value(i, 5).toString(), r.value(i, 6).toString(),
                                             r.value(i, 7).toInt()};
        return out;
    }

    QCheckBox* clearBox() const { return find<QCheckBox>(QStringLiteral("cbUnits")); }
};

// K0101 comes before its parent K01 and must still be placed under it. The other rows cover an
// apostrophe in a name, a taken code, an unknown parent and an unknown category, whose verdict
// lists the allowed ones.
TEST_F(ImportUnitsWindowTest, UnitsWithEachVerdictTheSummaryAndTheirFields)
{
    chooseThroughTheDialog();
    openPage(QStringLiteral("往来单位基本信息导入"));
    load(
        {
            {QStringLiteral("K0101"), QStringLiteral("华东商贸"), QStringLiteral("华东"), QStringLiteral("K01"),
             QStringLiteral("客户"), QStringLiteral("0012345678"), QStringLiteral("刘经理"),
             QStringLiteral("010-1234")},
            {QStringLiteral("K01"), QStringLiteral("客户组"), QString(), QString(), QStringLiteral("客户"), QString(),
             QString(), QString()},
            {QStringLiteral("G01"), QStringLiteral("O'Brien 公司"), QString(), QString(), QStringLiteral("供应商"),
             QString(), QString(), QString()},
            {QStringLiteral("K09"), QStringLiteral("重复"), QString(), QString(), QStringLiteral("客户"), QString(),
             QString(), QString()},
            {QStringLiteral("X01"), QStringLiteral("无上级"), QString(), QStringLiteral("X"), QStringLiteral("客户"),
             QString(), QString(), QString()},
            {QStringLiteral("B01"), QStringLiteral("错类别"), QString(), QString(), QStringLiteral("批发商"), QString(),
             QString(), QString()},
        },
        kUnitHeaders);
    clearBox()->setChecked(false);
    press();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(results(),
              (QStringList{kOk, kOk, kOk, QStringLiteral("编码[K09]已存在"), QStringLiteral("上级编码[X]不存在"),
                           QStringLiteral("编码[B01]的往来类别[批发商]不存在（可用：客户、供应商、客户及供应商）")}));
    expectStyleFollowsTheVerdicts();
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：6行;成功导入：3行;失败：3行)"));
    EXPECT_TRUE(window->state().IfImport);

    const auto all = units();
    // K09 and SYS from the seed plus K0101, K01 and G01: 2 + 3 = 5.
    EXPECT_EQ(all.size(), 5u);
    // The tax number keeps its leading zeros, so it has to travel as a text all the way. The
    // closing 1 is the category 客户; 供应商 is stored as 2 and 客户及供应商 as 3.
    EXPECT_EQ(all.at(QStringLiteral("K0101")),
              (Unit{QStringLiteral("华东商贸"), QStringLiteral("华东"), QStringLiteral("K01"),
                    QStringLiteral("0012345678"), QStringLiteral("刘经理"), QStringLiteral("010-1234"), 1}));
    EXPECT_EQ(all.at(QStringLiteral("K01")).parent, QStringLiteral("00000"));
    // The apostrophe has to arrive unchanged; put into an SQL text unescaped, it would end the
    // literal.
    EXPECT_EQ(all.at(QStringLiteral("G01")).name, QStringLiteral("O'Brien 公司"));
    EXPECT_EQ(all.at(QStringLiteral("G01")).unitClass, 2);
    EXPECT_EQ(all.at(QStringLiteral("K09")).name, QStringLiteral("旧客户"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), QStringLiteral("0"));

    // The failed rows can be put right in the grid and imported after the reload.
    load({{QStringLiteral("X01"), QStringLiteral("无上级"), QString(), QStringLiteral("K01"), QStringLiteral("客户"),
           QString(), QString(), QString()}},
         kUnitHeaders);
    // The clear box is still unticked from before. X01 needs the K01 of the first import as its
    // parent, and clearing would have removed it.
    press();
    EXPECT_EQ(results(), QStringList{kOk});
    EXPECT_EQ(units().at(QStringLiteral("X01")).parent, QStringLiteral("K01"));
}

// A tax number stored as a number in the workbook arrives as the digits the grid shows, not
// in a number's notation.
TEST_F(ImportUnitsWindowTest, ATaxNumberTypedAsANumberKeepsItsDigits)
{
    chooseThroughTheDialog();
    openPage(QStringLiteral("往来单位基本信息导入"));
    workbook = home.file(QStringLiteral("numbers.xlsx"));
    {
        // Made with the library directly because load() takes only texts, and this test needs a
        // cell that is stored as a number.
        lxw_workbook* book = workbook_new(sheet::xlsxFileName(workbook).constData());
        ASSERT_NE(book, nullptr);
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        // Only the first six headers, up to the tax number. The two contact columns are left out
        // and the sheet is still accepted.
        for (int c = 0; c < 6; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), kUnitHeaders[c].toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, 1, 0, "K02", nullptr);
        worksheet_write_string(sheet, 1, 1, QStringLiteral("北京百货").toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, 1, 4, QStringLiteral("客户").toUtf8().constData(), nullptr);
        // Fifteen digits lie below 2^53, so the double holds them exactly. A conversion with the
        // usual six significant digits would give 1.10102e+14.
        worksheet_write_number(sheet, 1, 5, 110101600012345.0, nullptr);
        // Closing is what writes the file, so it has to come before the reload.
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    reload(1);
    // Column 5 of the sheet is column 6 of the grid, after the verdict.
    const QString shown = window->excelModel()->data(window->excelModel()->index(0, 6)).toString();
    EXPECT_EQ(shown, QStringLiteral("110101600012345"));
    press();
    EXPECT_EQ(results(), QStringList{kOk});
    EXPECT_EQ(units().at(QStringLiteral("K02")).taxNo, shown);
}

TEST_F(ImportUnitsWindowTest, WithTheClearBoxTheSheetReplacesTheUsersUnitsAndKeepsTheSystemRows)
{
    chooseThroughTheDialog();
    openPage(QStringLiteral("往来单位基本信息导入"));
    ASSERT_TRUE(clearBox()->isChecked());
    // K09 was there: with the old rows cleared first, the code is free again.
    load({{QStringLiteral("K09"), QStringLiteral("新客户"), QString(), QString(), QStringLiteral("客户及供应商"),
           QString(), QString(), QString()}},
         kUnitHeaders);
    press();
    EXPECT_EQ(results(), QStringList{kOk});
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：1行;成功导入：1行;失败：0行)"));
    const auto all = units();
    // The new K09 and SYS. The old K09 is gone rather than renamed or doubled.
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(QStringLiteral("K09")).name, QStringLiteral("新客户"));
    EXPECT_EQ(all.at(QStringLiteral("K09")).unitClass, 3);
    EXPECT_EQ(all.at(QStringLiteral("SYS")).name, QStringLiteral("系统单位"));
    // units() skips the row with id 0, so its survival is checked here.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Units WHERE s_ID=0")), QStringLiteral("1"));
}

// Without an account set, or with one not prepared for imports, both pages refuse in that
// order and send nothing.
TEST_F(ImportUnitsWindowTest, RefusalsOfBothPagesChangeNothing)
{
    // Each row is as wide as its headers and valid in itself, so a refusal can only come from the
    // account set.
    const struct {
        QString caption;
        QStringList headers;
        QStringList row;
    } pages[] = {
        {QStringLiteral("职员基本信息导入"),
         kEmpHeaders,
         {QStringLiteral("Z01"), QStringLiteral("甲"), QString(), QString()}},
        {QStringLiteral("往来单位基本信息导入"),
         kUnitHeaders,
         {QStringLiteral("Z01"), QStringLiteral("甲"), QString(), QString(), QStringLiteral("客户"), QString(),
          QString(), QString()}},
    };
    const QString employeesBefore = value(QStringLiteral("SELECT COUNT(*) FROM Employee"));
    for (const auto& page : pages) {
        SCOPED_TRACE(page.caption.toStdString());
        // The round before ends with the unprepared set chosen, so the choice has to be emptied
        // again for the first press.
        chosenSets().ZTName.clear();
        chosenSets().DBName.clear();
        openPage(page.caption);
        load({page.row}, page.headers);
        // After the load, so that only what the two presses say is compared.
        prompter.clear();
        press();
        chooseThroughTheDialog(demo::kDemoUnpreparedAccountSet);
        // The same rows again: the first refusal did not mark them as imported, so this press
        // reaches the check of the account set.
        press();
        EXPECT_EQ(prompter.texts(), (QStringList{imports::kNoAccountSetChosen,
                                                 imports::embeddedNotPreparedText(demo::kDemoUnpreparedAccountSet)}));
        EXPECT_TRUE(window->excelTable().result(0).isEmpty());
        EXPECT_FALSE(window->state().IfImport);
    }
    // K09 and SYS only. This reads the prepared database; the unprepared one is asked separately
    // below.
    EXPECT_EQ(units().size(), 2u);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Employee")), employeesBefore);
    EXPECT_EQ(
        db(demo::kDemoUnpreparedDatabase)->query(QStringLiteral("SELECT u_Code FROM Units WHERE s_ID>0")).rowCount(),
        0);
}

} // namespace
