// The map grids of the window with headers as people write them, the choices remembered
// when an import runs and offered again after the window is opened anew, and "恢复默认".
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QSpinBox>
#include <QTableWidget>
#include <QPushButton>
#include <QTableView>

#include "DeptFiles.h"
#include "MainWindowFixture.h"
#include "app/dialogs/ImportHistoryDialog.h"
#include "app/models/ExcelTableModel.h"
#include "app/models/FieldMapModel.h"
#include "core/IniFile.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "import/MapChoices.h"
#include "sheet/XlsxWriter.h"

namespace {

// Runs imports through the real main window, with emphasis on the department page, and judges them
// by what the grids and prompts show and what the database holds. A test normally calls load() to
// write a workbook and open it, then choose() to alter the map, then clicks the import button, and
// reads back through shownChoices() and departments(). reopen() replaces the window but keeps the
// program folder, so whatever is still known afterwards must have come from disk. The tests share
// the workbook path, which the window's file chooser returns.
class MapChoicesWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The demo data is built once per test and not by reopen(), so imported departments and
        // remembered choices outlive a change of window.
        demo::buildDemo(home.file(QStringLiteral("demo")));
        reopen();
    }

    // A new window on the same program folder, as after closing the program and starting it
    // again, on the department page with the account set chosen.
    void reopen()
    {
        // The old window is destroyed before the next one is made, so the two never work on the
        // same folder together.
        window.reset();
        open();
        // The hook belongs to the window and has to be set again on each new one. It reads the
        // member when it is called, so a path assigned later is the one that gets opened.
        window->chooseOpenFile = [this](const QString&) { return workbook; };
        chooseAccountSet();
        selectTab(QStringLiteral("Vexa通用导入"));
        click(QStringLiteral("部门基本信息导入"));
    }

    // Each call writes a file under a new name, so choices that reappear after a later load cannot
    // be tied to the workbook's path; only the headers connect the two. A failed assertion in here
    // leaves this helper, not the calling test.
    void load(const QStringList& headers, const std::vector<QStringList>& rows)
    {
        workbook = home.file(QStringLiteral("部门%1.xlsx").arg(++files));
        ASSERT_TRUE(deptfiles::writeXlsx(workbook, rows, headers));
        window->ui().bedtLoadExcelButton->trigger();
    }

    // Looked up anew on each call because reopen() replaces the window; a reference kept from
    // before it would dangle.
    TfrmMain::ImportPage& page() const { return *window->importPage(QStringLiteral("tshDepartment")); }

    // What the map grid shows in its 文档列名 column.
    QStringList shownChoices() const
    {
        // The list has one entry per map row, from top to bottom. An empty string stands for a
        // field that has no column chosen.
        QAbstractItemModel* m = page().grid->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, app::FieldMapModel::ChoiceColumn)).toString();
        return out;
    }

    // Picks a column for a row the way the grid's editor does.
    void choose(int row, const QString& column) const
    {
        QAbstractItemModel* m = page().grid->model();
        ASSERT_TRUE(m->setData(m->index(row, app::FieldMapModel::ChoiceColumn), column));
    }

    // Reads the database over a connection of its own, so the answer does not depend on what the
    // window displays. Expecting exactly 1 also rules out a second row with the same code.
    int departments(const QString& code) const
    {
        const auto c = db::Connection::open(connections::VexaConStr(QStringLiteral("VexaDemo")));
        return c->query(QStringLiteral("SELECT COUNT(*) AS n FROM Department WHERE u_Code='%1'").arg(code))
            .value(0, 0)
            .toInt();
    }

    QString workbook;
    // Counts on across reopen(), so a workbook name is not used twice within a test.
    int files = 0;
};

// Headers that are only partly recognized: "号" is not matched to the code field, so the first map
// row starts empty, while the name and the parent code are found. "备注" is a spare column that a
// test can choose by hand.
const QStringList kOwnHeaders{"号", "部门名称", "上级编码", "备注"};

} // namespace

TEST_F(MapChoicesWindowTest, ForgivingHeadersArePreselectedAndImportWithoutAChoice)
{
    // The headers carry spaces, a bracketed note and a synonym. The grid must show them exactly as
    // written, since they name the workbook's columns. The second row's parent 71 is the first row
    // of the same sheet.
    load({" 部门编码 ", "部门名称（必填）", "父级编码"}, {{"71", "市场部", ""}, {"7101", "市场一部", "71"}});
    EXPECT_EQ(shownChoices(), (QStringList{" 部门编码 ", "部门名称（必填）", "父级编码"}));
    window->ui().btnGOAccount->click();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->ui().lblMsgInfo->text(), QStringLiteral("导入完成(总计：2行;成功导入：2行;失败：0行)"));
    EXPECT_EQ(departments(QStringLiteral("7101")), 1);
}

TEST_F(MapChoicesWindowTest, ARememberedMapSurvivesARestartAndRestoreDefaultForgetsIt)
{
    load(kOwnHeaders, {{"72", "客服部", ""}});
    ASSERT_EQ(shownChoices(), (QStringList{"", "部门名称", "上级编码"}));
    choose(0, QStringLiteral("号"));
    // This replaces a choice that was already preselected, while the one before it fills an empty
    // row. Both kinds have to be remembered.
    choose(1, QStringLiteral("备注"));
    // Choices alone are not remembered: only a run with them is.
    reopen();
    // The row now has a fourth value because the name is taken from "备注": department 72 is
    // imported as "客服中心".
    load(kOwnHeaders, {{"72", "客服部", "", "客服中心"}});
    EXPECT_EQ(shownChoices(), (QStringList{"", "部门名称", "上级编码"}));
    choose(0, QStringLiteral("号"));
    choose(1, QStringLiteral("备注"));
    window->ui().btnGOAccount->click();
    ASSERT_EQ(departments(QStringLiteral("72")), 1);

    // The program starts again; the same headers, in another order, get the same choices.
    reopen();
    // The four headers come in reverse order, so choices kept by column position would come out
    // wrong; they have to be found by header text.
    load({"备注", "上级编码", "部门名称", "号"}, {{"", "", "服务部", "73"}});
    EXPECT_EQ(shownChoices(), (QStringList{"号", "备注", "上级编码"}));
    // Other headers are a sheet of their own.
    load({"号", "部门名称", "上级编码"}, {{"74", "x", ""}});
    // Without "备注" the set of headers differs, so the remembered map does not apply and "号" is
    // left unmatched again.
    EXPECT_EQ(shownChoices(), (QStringList{"", "部门名称", "上级编码"}));

    // "恢复默认" on the page forgets them for this kind and these headers.
    load(kOwnHeaders, {{"75", "y", "", "z"}});
    // Loading the other headers in between must not have disturbed the remembered map; this also
    // makes sure there is something for the button to forget.
    ASSERT_EQ(shownChoices(), (QStringList{"号", "备注", "上级编码"}));
    auto* restore = page().page->findChild<QPushButton*>(QStringLiteral("btnMapDefaultDepartment"));
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->text(), QStringLiteral("恢复默认"));
    EXPECT_TRUE(restore->isVisibleTo(window.get()));
    restore->click();
    EXPECT_EQ(shownChoices(), (QStringList{"", "部门名称", "上级编码"}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    // The grid was already reset in the old window; a new one shows that the forgetting reached
    // the disk.
    reopen();
    load(kOwnHeaders, {{"75", "y", "", "z"}});
    EXPECT_EQ(shownChoices(), (QStringList{"", "部门名称", "上级编码"}));
    // The section name is derived from the page's kind and the loaded table, so this check needs
    // the load just before it.
    EXPECT_FALSE(core::IniFile(home.file(imports::kFieldMapsFile))
                     .hasSection(imports::mapSection(*page().kind, window->excelTable())));
}

TEST_F(MapChoicesWindowTest, EveryImportPageHasItsRestoreDefaultButton)
{
    for (const TfrmMain::ImportPage& p : window->importPages()) {
        // Pages without an import kind have no map to restore.
        if (!p.kind)
            continue;
        SCOPED_TRACE(p.pageName.toStdString());
        ASSERT_NE(p.restoreDefault, nullptr);
        // A page is laid out when it is shown.
        window->ui().PageControl1->setCurrentWidget(p.page);
        // Lets pending layout events run, so that the geometries compared below are final.
        QCoreApplication::processEvents();
        EXPECT_EQ(p.restoreDefault->text(), QStringLiteral("恢复默认"));
        // geometry() is relative to the parent widget, so the overlap checks below mean something
        // only between children of the same page.
        EXPECT_EQ(p.restoreDefault->parentWidget(), p.page);
        EXPECT_FALSE(p.restoreDefault->geometry().intersects(p.grid->geometry()));
        EXPECT_FALSE(p.restoreDefault->geometry().intersects(p.check->geometry()));
    }
}

TEST_F(MapChoicesWindowTest, TheSheetAndHeaderRowLoadTheRowsAndAreRememberedWithTheWorkbook)
{
    workbook = home.file(QStringLiteral("导出.xlsx"));
    {
        // Written with libxlsxwriter directly, because this test needs two sheets and a title line
        // above the headers.
        lxw_workbook* book = workbook_new(sheet::xlsxFileName(workbook).constData());
        lxw_worksheet* notes = workbook_add_worksheet(book, "说明");
        lxw_worksheet* depts = workbook_add_worksheet(book, "部门");
        worksheet_write_string(notes, 0, 0, "导出说明", nullptr);
        const char* rows[][3] = {{"部门资料", "", ""}, {"部门编码", "部门名称", "上级编码"}, {"76", "采购部", ""}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (*rows[r][c])
                    worksheet_write_string(depts, lxw_row_t(r), lxw_col_t(c), rows[r][c], nullptr);
        // Closing is what writes the file, so it has to happen before the window loads it.
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    window->ui().bedtLoadExcelButton->trigger();
    QComboBox* sheets = window->ui().cbSheet;
    QSpinBox* headerRow = window->ui().edtHeaderRow;
    ASSERT_EQ(sheets->count(), 2);
    EXPECT_EQ(sheets->currentText(), QStringLiteral("说明"));
    // The table puts its own result column before the columns of the sheet.
    EXPECT_EQ(window->excelTable().columns(), (QStringList{"importresult", "导出说明"}));

    // Each choice reads the workbook again.
    sheets->setCurrentIndex(1);
    // QComboBox emits activated only when a user picks an item, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit sheets->activated(1);
    // The spin box counts from 1: the value 2 is row index 1 above, below the title "部门资料".
    headerRow->setValue(2);
    EXPECT_EQ(window->excelTable().columns(), (QStringList{"importresult", "部门编码", "部门名称", "上级编码"}));
    EXPECT_EQ(shownChoices(), (QStringList{"部门编码", "部门名称", "上级编码"}));
    window->ui().btnGOAccount->click();
    EXPECT_EQ(departments(QStringLiteral("76")), 1);

    // After a restart the same workbook opens on the sheet and row it was imported from.
    reopen();
    window->ui().bedtLoadExcelButton->trigger();
    EXPECT_EQ(window->ui().cbSheet->currentText(), QStringLiteral("部门"));
    EXPECT_EQ(window->ui().edtHeaderRow->value(), 2);
    // Column 0 is the result column, so the department code is in column 1. Row 0 is the first row
    // below the headers.
    EXPECT_EQ(window->excelTable().cell(0, 1), QStringLiteral("76"));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(MapChoicesWindowTest, UpdateExistingRecordsOnThePagesOfKindsWithCodes)
{
    for (const TfrmMain::ImportPage& p : window->importPages()) {
        if (!p.kind)
            continue;
        SCOPED_TRACE(p.pageName.toStdString());
        // Checked in both directions: a kind that does not update by code must not offer the box.
        EXPECT_EQ(p.update != nullptr, p.kind->updatesByCode);
        if (!p.update)
            continue;
        EXPECT_EQ(p.update->text(), QStringLiteral("更新已有记录"));
        // It and the clear-first box exclude each other.
        p.update->setChecked(true);
        EXPECT_FALSE(p.check->isChecked());
        // This leaves the clear-first box ticked on each such page when the loop ends.
        p.check->setChecked(true);
        EXPECT_FALSE(p.update->isChecked());
    }
    EXPECT_EQ(page().update->objectName(), QStringLiteral("cbUpdateDepartment"));

    load({"部门编码", "部门名称", "上级编码"}, {{"77", "研发部", ""}});
    window->ui().btnGOAccount->click();
    ASSERT_EQ(departments(QStringLiteral("77")), 1);
    load({"部门编码", "部门名称", "上级编码"}, {{"77", "研发中心", ""}, {"78", "测试部", ""}});
    // Ticking this also unticks the clear-first box left on by the loop, so department 77 is still
    // there to be updated.
    page().update->setChecked(true);
    window->ui().btnGOAccount->click();
    EXPECT_EQ(window->excelTable().result(0), QStringLiteral("成功（更新）"));
    EXPECT_EQ(window->ui().lblMsgInfo->text(), QStringLiteral("导入完成(总计：2行;成功导入：2行;失败：0行)"));
    // An updated row is a success: drawn plain and locked like one.
    EXPECT_FALSE(window->excelModel()->isErrorRow(0));
    EXPECT_TRUE(window->excelModel()->isLockedRow(0));
    // Code 78 was not there before: a run that updates also adds the rows it finds no record for.
    EXPECT_EQ(departments(QStringLiteral("78")), 1);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(MapChoicesWindowTest, TheImportHistoryShowsTheLatestImportFirst)
{
    load({"部门编码", "部门名称", "上级编码"}, {{"79", "行政部", ""}});
    // The rehearsal is recorded as well, so two entries are expected: the import in row 0 and the
    // rehearsal, which ran earlier, in row 1.
    window->ui().btnRehearse->click();
    window->ui().btnGOAccount->click();
    window->ui().btnImportHistory->click();
    app::ImportHistoryDialog* dialog = window->importHistoryDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("导入记录"));
    QTableWidget* table = dialog->findChild<QTableWidget*>(QStringLiteral("grdImportHistory"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(4)->text(), QStringLiteral("类型"));
    EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("导入"));
    EXPECT_EQ(table->item(1, 4)->text(), QStringLiteral("试导入"));
    EXPECT_EQ(table->item(0, 6)->text(), workbook);
    EXPECT_EQ(table->item(0, 7)->text().size(), 64);
    EXPECT_EQ(table->item(0, 9)->text(), QStringLiteral("1"));
}

TEST_F(MapChoicesWindowTest, UndoTheLastImportAfterConfirming)
{
    load({"部门编码", "部门名称", "上级编码"}, {{"80", "法务部", ""}});
    window->ui().btnGOAccount->click();
    ASSERT_EQ(departments(QStringLiteral("80")), 1);
    EXPECT_TRUE(window->ui().btnUndoImport->isVisibleTo(window.get()));
    EXPECT_EQ(window->ui().btnUndoImport->text(), QStringLiteral("撤销上次导入"));

    // The answer is set before the click because the question is asked and answered while the
    // click is being handled.
    prompter.answer(false); // No: nothing happens
    window->ui().btnUndoImport->click();
    // Exactly one entry: after a No, no further message follows the question.
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries()[0].title, QStringLiteral("请确认"));
    EXPECT_TRUE(prompter.entries()[0].text.startsWith(QStringLiteral("撤销"))) << prompter.lastText().toStdString();
    EXPECT_EQ(departments(QStringLiteral("80")), 1);

    // Emptied so that the text checked next can only come from the second click.
    prompter.clear();
    prompter.answer(true);
    window->ui().btnUndoImport->click();
    EXPECT_EQ(departments(QStringLiteral("80")), 0);
    EXPECT_TRUE(prompter.lastText().endsWith(QStringLiteral("已恢复到那次导入之前。")))
        << prompter.lastText().toStdString();
    // Nothing left to take back.
    prompter.clear();
    window->ui().btnUndoImport->click();
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("没有可撤销的导入"))) << prompter.lastText().toStdString();
}
