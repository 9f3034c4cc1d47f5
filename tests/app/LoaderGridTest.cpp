// The loader of the data grid and the grids it fills: grdExcel over the loaded table and the
// map grid of the page shown, on real files written here.

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QCoreApplication>
#include <QScrollBar>
#include <QBrush>

#include "ChosenSets.h"
#include "BiffWriter.h"
#include "SheetFiles.h"
#include "MainWindowFixture.h"
#include "app/models/ExcelTableModel.h"
#include "core/VexaError.h"
#include "app/models/FieldMapModel.h"
#include "import/engine/FieldDefinitions.h"

using namespace sheettest;

namespace {

// Each test opens an import page, names a file in nextFile, calls bedtLoadExcelRightButtonClick
// and then checks the table, the grid's model, the page's map, the status label and the recorded
// messages. The file dialog is replaced by a stub that hands back nextFile and logs its filter, so
// the length of filters tells how often the dialog was asked. openPage has to run first, because
// it creates the window and installs that stub. The one-key test differs: it puts the table in
// place itself and answers the T3 checks with lambdas.
const QString kLoadFailed = QStringLiteral("打开Excel失败,错误信息：\r\n");

class LoaderTest : public MainWindowTest {
protected:
    // The window on the general-import tab with the page of that item shown.
    void openPage(const QString& item)
    {
        open();
        // The account set has to be chosen before the tab change, because selecting the tab
        // already opens an item and is refused without one.
        chooseAccountSet();
        selectTab(QStringLiteral("Vexa通用导入"));
        click(item);
        // Drops anything recorded on the way to the page, so that later checks see only the
        // messages of the load.
        prompter.clear();
        // The stub reads nextFile when it is called, not when it is installed, so a test can name
        // another file before each load. An empty nextFile stands for a cancelled dialog.
        window->chooseOpenFile = [this](const QString& filter) {
            filters << filter;
            return nextFile;
        };
    }
    QString writeCsv(const QString& name, const QByteArray& utf8)
    {
        const QString file = home.file(name);
        writeFile(file, utf8);
        return file;
    }
    // Reads the captions the model shows, which differ from the table's column names in column 0:
    // the table calls it importresult and the grid shows 导入结果.
    QStringList gridHeaders() const
    {
        QStringList out;
        QAbstractItemModel* m = window->ui().grdExcel->model();
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // The page is dereferenced without a check, so pageName has to be the object name of an import
    // page with a map, such as tshDepartment.
    QStringList choicesOf(const QString& pageName) { return window->importPage(pageName)->map.choices; }
    // Column 1 of the map holds the file column picked for each field. The result has one entry
    // per field in the map's row order, with an empty string where nothing is picked, so its
    // length is the number of fields and not of file columns.
    QStringList chosen(const QString& pageName)
    {
        const auto& map = window->importPage(pageName)->map;
        QStringList out;
        for (int r = 0; r < map.rowCount(); ++r)
            out << map.cell(r, 1);
        return out;
    }
    QString status() const { return window->ui().lblMsgInfo->text(); }

    QString nextFile;
    QStringList filters;
};

} // namespace

TEST_F(LoaderTest, DepartmentSheetFillsTheGridAndMapsEveryField)
{
    openPage(QStringLiteral("部门基本信息导入"));
    nextFile = home.file(QStringLiteral("部门.xlsx"));
    {
        XlsxWriter w(nextFile);
        lxw_worksheet* ws = w.sheet("部门");
        w.row(ws, 0, {"部门编码", "部门名称", "上级编码"});
        w.row(ws, 1, {"01", "总经办", nullptr});
        w.row(ws, 2, {"0101", "财务部", "01"});
        // A numeric cell, which the table has to hold as the text "1001". The nullptr in the next
        // call leaves it in place. Sheet row 3 is table row 2 below the header, and sheet column 0
        // is table column 1 behind importresult, hence cell(2, 1) below.
        w.number(ws, 3, 0, 1001);
        w.row(ws, 3, {nullptr, "销售部"});
        // A second sheet with a header of its own: the three rows and four columns expected below
        // show that only the first sheet is read.
        lxw_worksheet* other = w.sheet("其他");
        w.row(other, 0, {"编码"});
    }
    // Set beforehand so that the check at the end proves the load clears it.
    window->state().IfImport = true;
    window->bedtLoadExcelRightButtonClick();

    EXPECT_TRUE(prompter.entries().empty()) << prompter.lastText().toStdString();
    ASSERT_EQ(filters.size(), 1);
    for (const char* pattern : {"*.xls", "*.xlsx", "*.csv", "*.ods"})
        EXPECT_TRUE(filters[0].contains(QLatin1String(pattern))) << pattern;
    EXPECT_EQ(window->ui().bedtLoadExcel->text(), nextFile);
    EXPECT_EQ(gridHeaders(), (QStringList{"导入结果", "部门编码", "部门名称", "上级编码"}));
    EXPECT_EQ(window->excelTable().columns(), (QStringList{"importresult", "部门编码", "部门名称", "上级编码"}));
    ASSERT_EQ(window->ui().grdExcel->model()->rowCount(), 3);
    // QString() here matches a null as well as an empty result, since QString compares the two as
    // equal.
    EXPECT_EQ(window->excelTable().row(1), (QStringList{QString(), "0101", "财务部", "01"}));
    EXPECT_EQ(window->excelTable().cell(2, 1), QStringLiteral("1001"));
    EXPECT_EQ(chosen(QStringLiteral("tshDepartment")), (QStringList{"部门编码", "部门名称", "上级编码"}));
    EXPECT_EQ(choicesOf(QStringLiteral("tshDepartment")),
              (QStringList{"importresult", "部门编码", "部门名称", "上级编码"}));
    EXPECT_EQ(status(), QStringLiteral("文档加载完毕..."));
    EXPECT_FALSE(window->state().IfImport);

    // The map built from the pre-selection finds every field.
    const engine::FieldMap map = engine::buildFieldMap(window->importPage(QStringLiteral("tshDepartment"))->map,
                                                       window->excelTable());
    // columnOf counts table columns, importresult included. 部门编码 is the first column of the file
    // and so 1, 上级编码 is the third and so 3.
    EXPECT_EQ(map.columnOf(QStringLiteral("u_Code")), 1);
    EXPECT_EQ(map.columnOf(QStringLiteral("s_ParentID")), 3);
}

TEST_F(LoaderTest, HeadersMatchingNoFieldLeaveTheMapEmptyButOfferEveryColumn)
{
    openPage(QStringLiteral("部门基本信息导入"));
    // Names no field goes by, not even forgivingly or by a synonym.
    nextFile = writeCsv(QStringLiteral("other.csv"), "号码,称呼,上级\n01,总经办,\n");
    window->bedtLoadExcelRightButtonClick();
    // One empty entry for each of the three fields of the department page: a field without a match
    // keeps its row and only its choice is blank.
    EXPECT_EQ(chosen(QStringLiteral("tshDepartment")), (QStringList{"", "", ""}));
    EXPECT_EQ(choicesOf(QStringLiteral("tshDepartment")), (QStringList{"importresult", "号码", "称呼", "上级"}));

    // A second load re-maps: choices of the earlier sheet do not survive.
    window->importPage(QStringLiteral("tshDepartment"))->map.setCell(0, 1, QStringLiteral("号码"));
    // This sheet has no 上级编码, so the third choice has to come out empty while the first two are
    // matched afresh.
    nextFile = writeCsv(QStringLiteral("dept.csv"), "部门编码,部门名称\n01,总经办\n");
    window->bedtLoadExcelRightButtonClick();
    EXPECT_EQ(chosen(QStringLiteral("tshDepartment")), (QStringList{"部门编码", "部门名称", ""}));
}

TEST_F(LoaderTest, CancelledDialogChangesNothing)
{
    openPage(QStringLiteral("部门基本信息导入"));
    nextFile = writeCsv(QStringLiteral("dept.csv"), "部门编码,部门名称,上级编码\n01,总经办,\n");
    // A complete load first, so that there are a table, a file name and a status which the
    // cancelled one could damage.
    window->bedtLoadExcelRightButtonClick();
    window->ui().lblMsgInfo->setText(QStringLiteral("导入完成"));
    // The status text and this flag now hold values that a finished load would replace. Finding
    // both unchanged shows that a cancel returns before either is touched.
    window->state().IfImport = true;

    nextFile.clear();
    window->bedtLoadExcelRightButtonClick();
    // The dialog was asked a second time although bedtLoadExcel still held the first path: without
    // T3Load a name in the box does not replace the dialog.
    EXPECT_EQ(filters.size(), 2);
    EXPECT_EQ(window->excelTable().rowCount(), 1);
    EXPECT_TRUE(window->ui().bedtLoadExcel->text().endsWith(QStringLiteral("dept.csv")));
    EXPECT_EQ(status(), QStringLiteral("导入完成"));
    EXPECT_TRUE(window->state().IfImport);
}

TEST_F(LoaderTest, NamedFileLoadsWithoutTheDialogAndConsumesT3Load)
{
    openPage(QStringLiteral("部门基本信息导入"));
    const QString file = writeCsv(QStringLiteral("export.csv"), "部门编码,部门名称,上级编码\n01,总经办,\n");
    // The blanks around the path have to be trimmed before the file is opened, or the load would
    // not find it.
    window->ui().bedtLoadExcel->setText(QStringLiteral("  ") + file + QStringLiteral(" "));
    window->state().T3Load = true;
    window->bedtLoadExcelRightButtonClick();
    // nextFile was never set here, so a load that asked the dialog would have been cancelled and
    // left no row. The row found below comes from the name in the box.
    EXPECT_TRUE(filters.isEmpty());
    EXPECT_FALSE(window->state().T3Load);
    EXPECT_EQ(window->excelTable().rowCount(), 1);
    EXPECT_TRUE(prompter.entries().empty()) << prompter.lastText().toStdString();

    // The flag is spent: the next load asks again.
    nextFile.clear();
    // bedtLoadExcel still holds a name at this point, so only the cleared flag can make the loader
    // ask.
    window->bedtLoadExcelRightButtonClick();
    EXPECT_EQ(filters.size(), 1);
}

TEST_F(LoaderTest, BadFilesShowTheReasonAndLeaveTheGridEmpty)
{
    openPage(QStringLiteral("部门基本信息导入"));
    const QString good = home.file(QStringLiteral("good.xlsx"));
    {
        XlsxWriter w(good);
        lxw_worksheet* ws = w.sheet("数据");
        w.row(ws, 0, {"部门编码", "部门名称"});
        for (int r = 1; r < 100; ++r)
            w.row(ws, r, {"01", "总经办总经办总经办"});
    }
    // The bytes serve for the cut file below. An xlsx is a zip archive with its directory at the
    // end, so the first half still begins like a workbook but can no longer be listed.
    const QByteArray goodBytes = readFile(good);
    // Each case is a file name, its contents and a piece of the expected message. text.xlsx is no
    // archive at all, locked.xlsx is a compound file with the two streams of an encrypted
    // workbook, nosheets.xlsx is a package without a sheet, and page.xls is HTML under an Excel
    // extension.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"text.xlsx", "部门编码,部门名称\n", "不是Excel工作簿"},
        {"cut.xlsx", goodBytes.left(goodBytes.size() / 2), "已损坏"},
        {"locked.xlsx", compoundFile({"EncryptionInfo", "EncryptedPackage"}), "设有打开密码"},
        {"nosheets.xlsx", xlsxPackage({}), "没有工作表"},
        {"page.xls", "<html><body><table><tr><td>1</td></tr></table></body></html>", "是网页"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good load first, so an emptied grid shows.
        nextFile = good;
        window->bedtLoadExcelRightButtonClick();
        // Rows 1 to 99 of the sheet hold data below the header in row 0, which makes 99 table
        // rows.
        ASSERT_EQ(window->excelTable().rowCount(), 99);
        // Cleared after the good load, so that the count of one below belongs to the bad file
        // alone.
        prompter.clear();

        nextFile = home.file(QString::fromUtf8(c.name));
        writeFile(nextFile, c.bytes);
        window->bedtLoadExcelRightButtonClick();
        ASSERT_EQ(prompter.entries().size(), 1u);
        const auto& box = prompter.entries().front();
        EXPECT_EQ(box.kind, QStringLiteral("error"));
        EXPECT_EQ(box.title, QStringLiteral("错误信息"));
        // The message is built from the fixed heading, then the file's name in quotes, then the
        // reason, so the name has to follow the heading directly.
        EXPECT_TRUE(box.text.startsWith(kLoadFailed + QStringLiteral("文件“") + QString::fromUtf8(c.name)))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromUtf8(c.reason))) << box.text.toStdString();
        EXPECT_EQ(window->excelTable().rowCount(), 0);
        EXPECT_EQ(window->ui().grdExcel->model()->rowCount(), 0);
        // Emptying removes the rows and the file's columns but leaves one column, so a count of
        // zero would be wrong here.
        EXPECT_EQ(window->ui().grdExcel->model()->columnCount(), 1);
        // The status reads the same as after a good load; the box and the empty grid are what tell
        // a failure apart.
        EXPECT_EQ(status(), QStringLiteral("文档加载完毕..."));
    }
}

TEST_F(LoaderTest, SGroupIsHiddenOnTheThreePagesThatHideIt)
{
    // The hiding pages come first and the others after them, so the same grid also has to show the
    // column again once an earlier load has hidden it.
    const struct {
        const char* item;
        bool hidden;
    } cases[] = {
        {"职员基本信息导入", true},  {"往来单位基本信息导入", true}, {"存货基本信息导入", true},
        {"部门基本信息导入", false}, {"项目基本信息导入", false},
    };
    openPage(QString::fromUtf8(cases[0].item));
    const QString file = writeCsv(QStringLiteral("group.csv"), "编码,sGroup,名称\n01,甲,张三\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        click(QString::fromUtf8(c.item));
        nextFile = file;
        // The load has to follow the click, because opening another page empties the table.
        window->bedtLoadExcelRightButtonClick();
        const int col = window->excelTable().columnIndex(QStringLiteral("sGroup"));
        // sGroup is the second column of the file and moves to index 2 behind importresult. The
        // assertion stops a missing column from being passed on to the grid.
        ASSERT_EQ(col, 2);
        EXPECT_EQ(window->ui().grdExcel->isColumnHidden(col), c.hidden);
        EXPECT_FALSE(window->ui().grdExcel->isColumnHidden(1));
    }
}

TEST_F(LoaderTest, GridDrawsFailedRowsInRedLocksImportedOnesAndWritesEditsBack)
{
    openPage(QStringLiteral("部门基本信息导入"));
    nextFile = writeCsv(QStringLiteral("dept.csv"), "部门编码,部门名称,上级编码\n01,总经办,\n02,财务部,\n03,销售部,\n");
    window->bedtLoadExcelRightButtonClick();
    // A reference to the window's own table, not a copy: results set through it reach the grid,
    // and edits made in the grid can be read back through it.
    sheet::DataTable& t = window->excelTable();
    t.setResult(0, QStringLiteral("成功"));
    t.setResult(1, QStringLiteral("上级编码[9]不存在"));
    // The results were written straight into the table, behind the model's back, so the grid has
    // to be refreshed before it is read.
    window->refreshExcelGrid();

    QTableView* grid = window->ui().grdExcel;
    QAbstractItemModel* m = grid->model();
    EXPECT_EQ(m->data(m->index(1, 0)).toString(), QStringLiteral("上级编码[9]不存在"));
    // The result text decides the state of a row. 成功 in row 0 means imported: plain and locked.
    // The other text in row 1 means failed: red, italic and open to edits. Row 2 has no result
    // yet: plain and open.
    const struct {
        int row;
        bool error;
        bool editable;
    } rows[] = {{0, false, false}, {1, true, true}, {2, false, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r.row, c);
            EXPECT_EQ(m->data(i, Qt::FontRole).value<QFont>().italic(), r.error);
            EXPECT_EQ(m->data(i, Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red), r.error);
            // Column 0 holds the result and is locked in each row; the other columns follow the
            // state of their row.
            EXPECT_EQ(bool(m->flags(i) & Qt::ItemIsEditable), c > 0 && r.editable) << c;
        }
        // The edit triggers belong to the whole view, not to a row, so they are switched when the
        // current row changes. The row has to be made current before they are checked.
        grid->setCurrentIndex(m->index(r.row, 1));
        EXPECT_EQ(grid->editTriggers() == QAbstractItemView::NoEditTriggers, !r.editable);
    }

    // An edit of a failed row lands in the table; the imported row refuses one.
    EXPECT_TRUE(m->setData(m->index(1, 3), QStringLiteral("01")));
    // Model and table share row and column numbers, so index (1, 3) of the grid is cell (1, 3) of
    // the table.
    EXPECT_EQ(t.cell(1, 3), QStringLiteral("01"));
    EXPECT_FALSE(m->setData(m->index(0, 2), QStringLiteral("改名")));
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("总经办"));
    // Row 2 is open to edits, so the refusal comes from the result column itself: nobody can mark
    // a row as imported by typing.
    EXPECT_FALSE(m->setData(m->index(2, 0), QStringLiteral("成功")));
    EXPECT_TRUE(t.result(2).isNull());
}

// A voucher sheet is about 33 columns wide: squeezed into the window its dates read "201…".
// Each column keeps the width of its widest text (header or cell, within a cap) and the grid
// scrolls sideways; the map grid does the same.
TEST_F(LoaderTest, ColumnsKeepTheirContentsWidthAndAWideSheetScrollsSideways)
{
    openPage(QStringLiteral("会计凭证导入"));
    // A fixed size, so that the sum of the column widths can be compared with a known small
    // window.
    window->resize(1024, 700);
    // Five named columns and the fillers 5 to 32 make 33 file columns; with importresult in front
    // the grid has 34.
    QByteArray csv = "凭证日期,凭证字,凭证号,摘要,科目编码";
    for (int c = 5; c < 33; ++c)
        csv += ",备注列" + QByteArray::number(c);
    // The 200 letters fall under 科目编码, the fifth file column and so grid column 5, which is the
    // one expected to be exactly as wide as the cap.
    csv += "\n2014-01-31,记,1,支付一月份办公室房租及物业管理费用等各项杂费合计金额," + QByteArray(200, 'x');
    for (int c = 5; c < 33; ++c)
        csv += ",v";
    csv += "\n";
    nextFile = writeCsv(QStringLiteral("凭证.csv"), csv);
    window->bedtLoadExcelRightButtonClick();
    // Lets the pending layout work run, so that the section sizes and the scroll bar range
    // measured below are up to date.
    QCoreApplication::processEvents();

    QTableView* grid = window->ui().grdExcel;
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics fm = grid->fontMetrics();
    const int cap = TfrmMain::gridColumnCap(grid);
    ASSERT_EQ(grid->model()->columnCount(), 34);
    // Each text is a lower bound for its column, whether it comes from the header or from a cell.
    // In column 6 it is the header 备注列5, since the cell below holds just "v"; in column 1 it is
    // the date.
    const struct {
        int column;
        QString widest;
    } cases[] = {
        {0, QStringLiteral("导入结果")}, {1, QStringLiteral("2014-01-31")}, {2, QStringLiteral("凭证字")},
        {3, QStringLiteral("凭证号")},   {6, QStringLiteral("备注列5")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_GE(header->sectionSize(c.column), fm.horizontalAdvance(c.widest));
        EXPECT_LE(header->sectionSize(c.column), cap);
    }
    // A long text is held to the cap, a longer one too; short columns stay narrower than it.
    EXPECT_EQ(header->sectionSize(5), cap);
    EXPECT_LT(header->sectionSize(1), cap);
    // The columns are wider together than the grid: it scrolls sideways.
    EXPECT_GT(header->length(), grid->viewport()->width());
    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // The map grid's 系统列名 column shows its longest name whole.
    TfrmMain::ImportPage* page = window->importPage(QStringLiteral("tshVoucher"));
    ASSERT_NE(page, nullptr);
    QAbstractItemModel* map = page->grid->model();
    int widestName = 0;
    for (int r = 0; r < map->rowCount(); ++r)
        widestName = qMax(widestName, page->grid->fontMetrics().horizontalAdvance(map->index(r, 0).data().toString()));
    // A name wider than the cap cannot be shown whole, so the column then needs to reach only the
    // cap: the smaller of the two is the bound.
    EXPECT_GE(page->grid->horizontalHeader()->sectionSize(0), qMin(widestName, TfrmMain::gridColumnCap(page->grid)));
    EXPECT_EQ(page->grid->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(LoaderTest, MapGridShowsTwoColumnsRequiredRowsBoldAndOffersTheColumnsInItsDropDown)
{
    openPage(QStringLiteral("职员基本信息导入"));
    nextFile = writeCsv(QStringLiteral("emp.csv"), "职员编码,中文名,大类,部门名称\n001,张三,01,财务部\n");
    window->bedtLoadExcelRightButtonClick();
    TfrmMain::ImportPage* page = window->importPage(QStringLiteral("tshEmployee"));
    QTableView* view = page->grid;
    QAbstractItemModel* m = view->model();
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("系统列名"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("文档列名"));
    // The map model has more columns than the user sees: 0 and 1 are shown, 2 to 5 are hidden.
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(view->isColumnHidden(c), c >= 2) << c;
    // 中文名 matches no field by itself, so the second choice is empty and is left for the drop-down
    // below to fill.
    EXPECT_EQ(chosen(QStringLiteral("tshEmployee")), (QStringList{"职员编码", "", "大类", "部门名称"}));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(m->data(m->index(r, 0), Qt::FontRole).value<QFont>().bold(), r < 3) << r; // 部门名称 is optional
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);

    // The drop-down of a 文档列名 cell offers the grid's columns; a pick is written to the map.
    view->setCurrentIndex(m->index(1, 1)); // a map grid edits the cell it moves to
    auto* box = view->findChild<QComboBox*>(QStringLiteral("choiceEditor"));
    ASSERT_NE(box, nullptr);
    QStringList offered;
    for (int i = 0; i < box->count(); ++i)
        offered << box->itemText(i);
    // The list follows the table's columns in order, importresult included, which puts 中文名 at
    // index 2.
    EXPECT_EQ(offered, (QStringList{"importresult", "职员编码", "中文名", "大类", "部门名称"}));
    box->setCurrentIndex(2);
    // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so the test has
    // to send it for the pick to be written.
    Q_EMIT box->activated(2);
    EXPECT_EQ(page->map.cell(1, 1), QStringLiteral("中文名"));

    // Opening the page again brings back the definition, its columns still hidden.
    click(QStringLiteral("部门基本信息导入"));
    // The way leads over another page on purpose: clicking the item already shown would keep its
    // map, and the choices would not be cleared.
    click(QStringLiteral("职员基本信息导入"));
    EXPECT_EQ(chosen(QStringLiteral("tshEmployee")), (QStringList{"", "", "", ""}));
    for (int c = 2; c < 6; ++c)
        EXPECT_TRUE(view->isColumnHidden(c)) << c;
}

TEST_F(LoaderTest, OneKeyModeShowsThePreparedTableAndRunsTheStepChecks)
{
    openPage(QStringLiteral("部门基本信息导入"));
    QStringList checks;
    QString currencyVerdict;
    // Stands in for the T3 checks: it logs the kinds asked for, in order, and gives one verdict
    // for each. Only 币种校验 takes its text from the case, and the last member of its verdict is true
    // just for 已启用多币种管理。 The lambda refers to locals of this test, so it must not be called after
    // the test body ends.
    window->runT3Checks = [&](const QStringList& kinds) {
        std::vector<t3::T3Verdict> verdicts;
        for (const QString& kind : kinds) {
            checks << kind;
            const bool multi = kind == QStringLiteral("币种校验");
            verdicts.push_back({kind, true, true, multi ? currencyVerdict : QStringLiteral("已符合。"),
                                multi && currencyVerdict == QStringLiteral("已启用多币种管理。")});
        }
        return verdicts;
    };
    // Puts a one-row table where a file load would have put its own; in one-key mode the loader
    // works on the table it finds.
    auto prepare = [&](const QStringList& columns) {
        window->excelTable() = sheet::DataTable(columns);
        window->excelTable().appendRow(QStringList(columns.size(), QStringLiteral("x")));
    };
    window->state().T3oneKey = true;

    // Each case gives a step, the columns prepared for it, the currency verdict, the checks
    // expected in order, the page and the expected bISEnabled. Step 6 appears twice with opposite
    // verdicts, so both outcomes of the currency check are covered.
    const struct {
        int step;
        QStringList columns;
        QString verdict;
        QStringList checks;
        QString page;
        bool bISEnabled;
    } cases[] = {
        {6, {"币种代码", "币种名称", "币符"}, "已启用多币种管理。", {"币种校验", "币种查询"}, "tshCurrency", true},
        {6, {"币种代码", "币种名称", "币符"}, "没有启用多币种管理。", {"币种校验", "币种查询"}, "tshCurrency", false},
        {1, {"部门编码", "部门名称", "上级编码"}, "", {"部门"}, "tshDepartment", false},
        {10, {"日期", "类别", "凭证号"}, "", {"制单人"}, "tshVoucher", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        chosenSets().DBT3Name = QStringLiteral("UFDATA_001_2023");
        checks.clear();
        currencyVerdict = c.verdict;
        // Starts from the opposite of the expected value, so that the comparison for step 6 fails
        // unless the load writes the flag.
        window->state().bISEnabled = !c.bISEnabled;
        window->state().T3oneKeyType = c.step;
        window->state().T3oneKeyMessage.clear();
        prepare(c.columns);
        // The one-key run refills the step's map before it loads the step's data.
        TfrmMain::ImportPage* page = window->importPage(c.page);
        page->kind->fill(page->map);
        window->bedtLoadExcelRightButtonClick();
        EXPECT_TRUE(filters.isEmpty());
        EXPECT_EQ(checks, c.checks);
        EXPECT_EQ(window->ui().grdExcel->model()->rowCount(), 1);
        EXPECT_EQ(gridHeaders().value(0), QStringLiteral("导入结果"));
        // Only the first three choices are compared, as the three prepared columns are meant for
        // the first three fields of the page's map.
        EXPECT_EQ(chosen(c.page).mid(0, 3), c.columns);
        if (c.step == 6) {
            // The flag is compared for step 6 only, the step whose checks decide it.
            EXPECT_EQ(window->state().bISEnabled, c.bISEnabled);
        }
        if (c.step == 10) {
            EXPECT_EQ(window->state().T3oneKeyMessage, QStringLiteral("已符合。"));
        }
        EXPECT_EQ(status(), QStringLiteral("文档加载完毕..."));
    }

    // Without a linked T3 account set only the map is filled.
    chosenSets().DBT3Name.clear();
    checks.clear();
    window->state().T3oneKeyType = 1;
    // One column only. The map was not refilled since step 1 chose all three fields, so the two
    // empty choices below show that the load itself drops old ones.
    prepare({"部门编码"});
    window->bedtLoadExcelRightButtonClick();
    EXPECT_TRUE(checks.isEmpty());
    EXPECT_EQ(chosen(QStringLiteral("tshDepartment")), (QStringList{"部门编码", "", ""}));

    // A failing check is shown in the loader's box; the grid still shows the data.
    chosenSets().DBT3Name = QStringLiteral("UFDATA_001_2023");
    // Replaces the recording stub by one that throws, with the step still at 1, whose check is 部门.
    window->runT3Checks = [](const QStringList&) -> std::vector<t3::T3Verdict> {
        throw core::VexaError(QStringLiteral("对象名 'Department' 无效。"));
    };
    prompter.clear();
    window->bedtLoadExcelRightButtonClick();
    // The exception is caught inside the loader and shown under the same heading as an unreadable
    // file.
    EXPECT_EQ(prompter.lastText(), kLoadFailed + QStringLiteral("对象名 'Department' 无效。"));
    EXPECT_EQ(window->ui().grdExcel->model()->rowCount(), 1);
}

TEST_F(LoaderTest, EveryWorkbookFormatGivesTheSameGrid)
{
    openPage(QStringLiteral("部门基本信息导入"));
    const QStringList expected{"导入结果", "部门编码", "部门名称", "上级编码"};
    const QString xlsx = home.file(QStringLiteral("部门.xlsx"));
    {
        XlsxWriter w(xlsx);
        lxw_worksheet* ws = w.sheet("部门");
        w.row(ws, 0, {"部门编码", "部门名称", "上级编码"});
        w.row(ws, 1, {"0101", "财务部", "01"});
    }
    BiffWorkbook book;
    BiffWorkbook::Sheet& ws = book.sheet(QStringLiteral("部门"));
    const QStringList row0{"部门编码", "部门名称", "上级编码"}, row1{"0101", "财务部", "01"};
    for (int c = 0; c < 3; ++c) {
        ws.text(0, c, row0[c]);
        // Written as text, so that 0101 keeps its leading zero; each format has to deliver it
        // unchanged, the unquoted CSV included.
        ws.text(1, c, row1[c]);
    }
    const QString xls = home.file(QStringLiteral("部门.xls"));
    writeFile(xls, book.bytes());
    const QString ods = home.file(QStringLiteral("部门.ods"));
    QByteArray rows;
    for (const QStringList& r : {row0, row1}) {
        rows += "<table:table-row>";
        for (const QString& v : r)
            rows += "<table:table-cell office:value-type=\"string\"><text:p>" + v.toUtf8()
                    + "</text:p></table:table-cell>";
        rows += "</table:table-row>";
    }
    writeFile(ods, odsPackage("<table:table table:name=\"部门\">" + rows + "</table:table>"));
    const QString csv = writeCsv(QStringLiteral("部门.csv"), "部门编码,部门名称,上级编码\r\n0101,财务部,01\r\n");

    // The four files are loaded one after another on the same page. The row count of one therefore
    // also shows that a load replaces the earlier table instead of adding to it.
    for (const QString& file : {xlsx, xls, ods, csv}) {
        SCOPED_TRACE(file.toStdString());
        nextFile = file;
        window->bedtLoadExcelRightButtonClick();
        EXPECT_TRUE(prompter.entries().empty()) << prompter.lastText().toStdString();
        EXPECT_EQ(gridHeaders(), expected);
        ASSERT_EQ(window->excelTable().rowCount(), 1);
        EXPECT_EQ(window->excelTable().row(0), (QStringList{QString(), "0101", "财务部", "01"}));
        EXPECT_EQ(chosen(QStringLiteral("tshDepartment")), (QStringList{"部门编码", "部门名称", "上级编码"}));
    }
}
