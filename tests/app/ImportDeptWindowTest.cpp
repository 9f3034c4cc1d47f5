// The department import through the window, offscreen, on the demo servers: choosing the
// account set, opening the page, loading a workbook, pressing "导入" and what the grid, the
// summary line, the database and a second press show.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <map>

#include "ChosenSets.h"
#include "DeptFiles.h"
#include "MainWindowFixture.h"
#include "import/ImportRun.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/models/ExcelTableModel.h"
#include "app/pages/AccountSettings.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"

namespace {

class ImportDeptWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The demo servers, with the settings pointing at them as `vexa-import demo` leaves them.
        demo::buildDemo(home.file(QStringLiteral("demo")));

        // Departments already there: one of the user's and the account set's own row.
        db()->exec(QStringLiteral("INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer) VALUES"
                                  "(50,1,'09','旧部门','00000',1),(51,0,'98','系统部门','00000',1)"));
        db()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=52 WHERE Class_Name='DEPARTMENT'"));

        open();
        window->chooseOpenFile = [this](const QString&) { return workbook; };
    }

    std::unique_ptr<db::Connection> db(const QString& name = QStringLiteral("VexaDemo")) const
    {
        return db::Connection::open(connections::VexaConStr(name));
    }

    void chooseThroughTheDialog(const QString& ztName)
    {
        TfrmMain* w = window.get();
        const app::TDBDialogHost host{&prompter, &w->state(), w->ui().lblVexaZTName, [w] { w->IniYearPeriod(); }};
        QString error;
        ASSERT_TRUE(app::confirmAccountSet(connections::ZTServer::Vexa, host, ztName, error, w)) << error.toStdString();
    }

    void openDeptPage()
    {
        selectTab(QStringLiteral("Vexa通用导入"));
        click(QStringLiteral("部门基本信息导入"));
    }

    void load(const std::vector<QStringList>& rows)
    {
        workbook = home.file(QStringLiteral("departments.xlsx"));
        ASSERT_TRUE(deptfiles::writeXlsx(workbook, rows));
        window->ui().bedtLoadExcelButton->trigger();
        ASSERT_EQ(window->excelTable().rowCount(), int(rows.size()));
    }

    void press() { window->ui().btnGOAccount->click(); }

    QCheckBox* clearBox() const { return find<QCheckBox>(QStringLiteral("cbDept")); }
    QString summary() const { return window->ui().lblMsgInfo->text(); }

    // Code → (name, parent code or 00000, level).
    std::map<QString, std::tuple<QString, QString, int>> departments() const
    {
        const db::QueryResult r = db()->query(QStringLiteral(
            "SELECT d.u_Code,d.u_Name,COALESCE(p.u_Code,d.s_ParentID) AS parent,d.s_Layer FROM Department d "
            "LEFT JOIN Department p ON CAST(p.s_ID AS varchar(20))=d.s_ParentID WHERE d.s_ID>0"));
        std::map<QString, std::tuple<QString, QString, int>> out;
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.text(i, QStringLiteral("u_Code"))] = {r.text(i, QStringLiteral("u_Name")),
                                                        r.text(i, QStringLiteral("parent")), r.value(i, 3).toInt()};
        return out;
    }

    QString workbook;
};

const std::vector<QStringList> kSheet = {
    {QStringLiteral("01"), QStringLiteral("销售部"), QString()},
    {QStringLiteral("0101"), QStringLiteral("销售一部"), QStringLiteral("01")},
    {QStringLiteral("0201"), QStringLiteral("采购一部"), QStringLiteral("02")}, // its parent comes next
    {QStringLiteral("02"), QStringLiteral("采购部"), QString()},
    {QStringLiteral("01"), QStringLiteral("重复的销售部"), QString()},
    {QStringLiteral("0301"), QStringLiteral("无上级"), QStringLiteral("03")},
};

TEST_F(ImportDeptWindowTest, ImportShowsEachVerdictTheSummaryAndWritesTheDepartments)
{
    chooseThroughTheDialog(QStringLiteral("演示账套"));
    openDeptPage();
    load(kSheet);
    clearBox()->setChecked(false);

    // While the run goes on, the button and the navigation are off and a second run cannot
    // start; the progress bar moves as rows are built.
    QStringList during;
    int progressMoves = 0;
    QObject::connect(window->ui().ProgressBar1, &QProgressBar::valueChanged, window.get(), [&] {
        ++progressMoves;
        if (during.isEmpty()) {
            during << (window->ui().btnGOAccount->isEnabled() ? "button on" : "button off")
                   << (window->ui().PageControl2->isEnabled() ? "navigation on" : "navigation off")
                   << (window->ui().SheetImportPage->running() ? "running" : "idle")
                   << (window->close() ? "closed" : "stays open");
            window->btnGOAccountClick(); // a click that slipped through does nothing
        }
    });
    press();
    EXPECT_EQ(during, (QStringList{"button off", "navigation off", "running", "stays open"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_GT(progressMoves, 0);
    EXPECT_TRUE(window->ui().btnGOAccount->isEnabled());
    EXPECT_TRUE(window->ui().PageControl2->isEnabled());
    // Closing during the run asked whether to stop it; the recorded answer was No.
    EXPECT_EQ(prompter.texts(), QStringList{TfrmMain::kCloseDuringImport});
    prompter.clear();

    const QStringList want = {QStringLiteral("成功"),           QStringLiteral("成功"),
                              QStringLiteral("成功"),           QStringLiteral("成功"),
                              QStringLiteral("编码[01]已存在"), QStringLiteral("上级编码[03]不存在")};
    const app::ExcelTableModel& model = *window->excelModel();
    for (int r = 0; r < int(want.size()); ++r) {
        EXPECT_EQ(model.data(model.index(r, 0)).toString(), want[r]) << r;
        const bool failed = want[r] != QStringLiteral("成功");
        EXPECT_EQ(model.data(model.index(r, 1), Qt::ForegroundRole).isValid(), failed) << r;
        EXPECT_EQ(bool(model.flags(model.index(r, 1)) & Qt::ItemIsEditable), failed) << r;
    }
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：6行;成功导入：4行;失败：2行)"));
    EXPECT_TRUE(window->state().IfImport);

    const auto all = departments();
    EXPECT_EQ(all.at(QStringLiteral("01")), std::make_tuple(QStringLiteral("销售部"), QStringLiteral("00000"), 1));
    EXPECT_EQ(all.at(QStringLiteral("0101")), std::make_tuple(QStringLiteral("销售一部"), QStringLiteral("01"), 2));
    EXPECT_EQ(all.at(QStringLiteral("0201")), std::make_tuple(QStringLiteral("采购一部"), QStringLiteral("02"), 2));
    EXPECT_EQ(all.at(QStringLiteral("09")), std::make_tuple(QStringLiteral("旧部门"), QStringLiteral("00000"), 1));
    EXPECT_FALSE(all.count(QStringLiteral("0301")));

    // A second press on the same rows is refused; loading the file again re-arms it.
    press();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("数据导入已完成，请重新选择Excel！")});
    EXPECT_EQ(departments().size(), all.size());

    // The failed rows can be put right in the grid and imported after the reload.
    load({{QStringLiteral("03"), QStringLiteral("行政部"), QString()},
          {QStringLiteral("0301"), QStringLiteral("行政一部"), QStringLiteral("03")}});
    EXPECT_FALSE(window->state().IfImport);
    press();
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：2行;成功导入：2行;失败：0行)"));
    EXPECT_EQ(departments().at(QStringLiteral("0301")),
              std::make_tuple(QStringLiteral("行政一部"), QStringLiteral("03"), 2));
}

TEST_F(ImportDeptWindowTest, WithTheClearBoxTheSheetReplacesTheUsersDepartmentsAndKeepsTheSystemRows)
{
    chooseThroughTheDialog(QStringLiteral("演示账套"));
    openDeptPage();
    load({{QStringLiteral("01"), QStringLiteral("销售部"), QString()},
          {QStringLiteral("09"), QStringLiteral("新的九号部门"), QStringLiteral("01")}});
    ASSERT_TRUE(clearBox()->isChecked()); // ticked when the window opens
    press();
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：2行;成功导入：2行;失败：0行)"));
    const auto all = departments();
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all.at(QStringLiteral("98")), std::make_tuple(QStringLiteral("系统部门"), QStringLiteral("00000"), 1));
    EXPECT_EQ(all.at(QStringLiteral("09")), std::make_tuple(QStringLiteral("新的九号部门"), QStringLiteral("01"), 2));
    // The account set's own row (id 0) stays too.
    EXPECT_EQ(db()->query(QStringLiteral("SELECT u_Name FROM Department WHERE s_ID=0"))
                  .text(0, QStringLiteral("u_Name")),
              QStringLiteral("无"));
}

TEST_F(ImportDeptWindowTest, RefusalsComeInTheirOrderAndChangeNothing)
{
    openDeptPage();
    load(kSheet);
    const qsizetype before = prompter.texts().size(); // the page tells of the missing account set too
    // No account set chosen, although a sheet is loaded.
    press();
    // An account set without the staging table.
    chooseThroughTheDialog(demo::kDemoUnpreparedAccountSet);
    press();
    EXPECT_EQ(prompter.texts().mid(before),
              (QStringList{QStringLiteral("请先选择需要导入的账套!"),
                           QStringLiteral("账套“演示账套（未准备）”还没有做导入准备（没有导入暂存表"
                                          "T_ExcelInPutTemTable）。内置服务器上的账套请在命令行运行："
                                          "vexa-import prepare \"演示账套（未准备）\"")}));
    EXPECT_TRUE(window->excelTable().result(0).isEmpty());
    EXPECT_FALSE(window->state().IfImport);
    EXPECT_TRUE(db(demo::kDemoUnpreparedDatabase)
                    ->query(QStringLiteral("SELECT u_Code FROM Department WHERE s_ID>0"))
                    .isEmpty());
    EXPECT_EQ(departments().size(), 2u);
}

// A view named like the staging table does not make an account set prepared.
TEST_F(ImportDeptWindowTest, AViewOfTheStagingTablesNameDoesNotCount)
{
    db(demo::kDemoUnpreparedDatabase)
        ->exec(QStringLiteral("CREATE VIEW T_ExcelInPutTemTable AS SELECT 1 AS KeyID, 0 AS iRecordID, '' AS InserSQL, "
                              "'' AS rferValueSQL, '' AS Result"));
    chooseThroughTheDialog(demo::kDemoUnpreparedAccountSet);
    EXPECT_FALSE(imports::ifExec(chosenSets()));
    chosenSets().DBName = QStringLiteral("VexaDemo");
    EXPECT_TRUE(imports::ifExec(chosenSets()));
}

} // namespace

// The chart page's standard configuration must be written with ASCII signs; the full-width
// equals sign is named first even when a full-width semicolon is there too.
TEST_F(ImportDeptWindowTest, AFullWidthSignInTheStandardConfigurationIsRefusedWithFocusOnIt)
{
    chooseThroughTheDialog(QStringLiteral("演示账套"));
    selectTab(QStringLiteral("Vexa通用导入"));
    click(QStringLiteral("会计科目导入"));
    load({{QStringLiteral("01"), QStringLiteral("x"), QString()}});
    // Only a standard of one's own takes a configuration typed in.
    QComboBox* standard = window->ui().AccountSettings->cmbZhunZe();
    standard->setCurrentIndex(standard->findText(app::AccountSettings::kCustom));
    Q_EMIT standard->activated(standard->currentIndex());
    QLineEdit* accounts = window->ui().AccountSettings->edtAccounts();
    ASSERT_TRUE(accounts->isEnabled());
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("资产＝0；负债=1"), QStringLiteral("Vexa准则配置中含有全角符号 = ")},
        {QStringLiteral("资产=0；负债=1"), QStringLiteral("Vexa准则配置中含有全角符号 ； ")},
    };
    for (const auto& [text, message] : cases) {
        prompter.clear();
        accounts->setText(text);
        window->ui().btnGOAccount->setFocus();
        press();
        EXPECT_EQ(prompter.texts(), QStringList{message}) << text.toStdString();
        EXPECT_EQ(window->focusWidget(), accounts) << text.toStdString();
    }
    EXPECT_FALSE(window->state().IfImport);
    EXPECT_TRUE(window->excelTable().result(0).isEmpty());
}
