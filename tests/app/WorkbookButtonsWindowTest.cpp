// The window's buttons that write workbooks, offscreen on the demo servers: "导出T3数据" saves the
// page's T3 data and loads it into the grid without asking again, "导出失败行" writes the rows an
// import left out for correcting, "下载模板" the page's blank form; and the save dialog leaves the
// question about an existing file to the product.

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QAbstractItemModel>
#include <QTableView>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "ChosenSets.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "T3Scripts.h"
#include "app/TfrmMain.h"
#include "core/Prompter.h"
#include "export/Template.h"
#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"
#include "sheet/WorkbookReader.h"
#include "sheet/WorkbookWriter.h"
#include "t3/T3Output.h"

namespace {

class WorkbookButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        installT3Scripts(fx.home());
        EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
        window = std::make_unique<TfrmMain>(&prompter);
        window->show();
        window->chooseSaveFile = [this](const QString& title, const QString& proposed, const QString& filter) {
            dialogs.push_back({title, proposed, filter});
            return saveAs;
        };
        window->chooseOpenFile = [this](const QString&) { return openFile; };
        ASSERT_TRUE(window->selectTab(QStringLiteral("Vexa通用导入")));
    }

    void openPage(const QString& caption) { ASSERT_TRUE(window->clickItem(caption)) << caption.toStdString(); }
    void click(const char* button) { window->findChild<QPushButton*>(QString::fromLatin1(button))->click(); }
    QString file(const QString& name) const { return fx.home().file(name); }
    QString loadedName() const { return window->ui().bedtLoadExcel->text(); }
    sheet::DataTable& grid() { return window->excelTable(); }

    struct Dialog {
        QString title, proposed, filter;
    };
    EmbeddedFixture fx = EmbeddedFixture::demo();
    core::RecordingPrompter prompter;
    std::unique_ptr<TfrmMain> window;
    std::vector<Dialog> dialogs;
    QString saveAs;
    QString openFile;
};

} // namespace

// 取消 shows beside 导入 while the export runs; pressed before the rows are written, it leaves
// no file, loads nothing and says so.
TEST_F(WorkbookButtons, CancellingTheT3ExportLeavesNoFile)
{
    openPage(QStringLiteral("会计凭证导入"));
    saveAs = file(QStringLiteral("凭证"));
    QPushButton* cancel = window->findChild<QPushButton*>(QStringLiteral("btnCancelRun"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isVisible());
    bool offered = false;
    window->chooseSaveFile = [&](const QString&, const QString&, const QString&) {
        offered = cancel->isVisible() && cancel->isEnabled() && !window->ui().btnGOAccount->isEnabled();
        cancel->click();
        return saveAs;
    };
    click("btnOutputT3");
    EXPECT_TRUE(offered);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("已取消")});
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("凭证.xls"))));
    EXPECT_TRUE(loadedName().isEmpty());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(window->ui().btnGOAccount->isEnabled());
}

// A name typed as 凭证 is saved as 凭证.xls and loaded under that name, mapped by names; an
// existing file is replaced only after Yes, and a refusal loads nothing.
TEST_F(WorkbookButtons, TheT3ExportSavesAsXlsAndLoadsTheFileWithoutAsking)
{
    openPage(QStringLiteral("会计凭证导入"));
    ASSERT_TRUE(window->ui().btnOutputT3->isEnabled());
    saveAs = file(QStringLiteral("凭证"));
    openFile = file(QStringLiteral("不该打开.xls")); // the loader must not ask
    click("btnOutputT3");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("Excel文件(*.xls);;Excel文件(*.xlsx)"));
    const QString written = file(QStringLiteral("凭证.xls"));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("数据导出完毕！")});
    ASSERT_TRUE(QFileInfo::exists(written));
    EXPECT_FALSE(QFileInfo::exists(saveAs));
    EXPECT_EQ(loadedName(), written);
    EXPECT_EQ(window->state().sT3FileName, written);
    EXPECT_FALSE(window->state().T3Load);
    EXPECT_EQ(window->ui().lblMsgInfo->text(), QStringLiteral("文档加载完毕..."));

    core::TMainState s;
    core::RecordingPrompter p;
    const sheet::DataTable want = t3::T3OneKeyData(chosenSets(), 10, s, p);
    ASSERT_GT(want.rowCount(), 0);
    EXPECT_EQ(grid().columns(), want.columns());
    EXPECT_EQ(grid().rowCount(), want.rowCount());
    EXPECT_EQ(grid().row(want.rowCount() - 1), want.row(want.rowCount() - 1));
    const TfrmMain::ImportPage* page = window->importPage(QStringLiteral("tshVoucher"));
    for (int i = 0; i < page->map.rowCount(); ++i)
        if (page->map.cell(i, 3) == QStringLiteral("true")) {
            EXPECT_EQ(page->map.cell(i, 1), page->map.cell(i, 0)) << page->map.cell(i, 0).toStdString();
        }

    // Again under the same name: No keeps the file and loads nothing.
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    window->ui().bedtLoadExcel->setText(QStringLiteral("别的文件.xls"));
    prompter.clear();
    prompter.answer(false);
    click("btnOutputT3");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("该文件已经存在，要覆盖吗？")});
    EXPECT_EQ(prompter.entries()[0].title, QStringLiteral("询问"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    EXPECT_EQ(loadedName(), QStringLiteral("别的文件.xls"));
    EXPECT_TRUE(window->state().sT3FileName.isEmpty());

    // Yes: written anew and loaded.
    fx.t3Db(chosenSets().DBT3Name)->exec(QStringLiteral("DELETE FROM GL_accvouch WHERE iperiod>1"));
    prompter.clear();
    prompter.answer(true);
    click("btnOutputT3");
    EXPECT_EQ(prompter.texts(),
              (QStringList{QStringLiteral("该文件已经存在，要覆盖吗？"), QStringLiteral("数据导出完毕！")}));
    EXPECT_EQ(loadedName(), written);
    EXPECT_GT(grid().rowCount(), 0);
    EXPECT_LT(grid().rowCount(), want.rowCount());
    EXPECT_EQ(sheet::readFirstSheet(written).rowCount(), grid().rowCount());
}

// The period page has nothing to export; a cancelled dialog writes and loads nothing.
TEST_F(WorkbookButtons, TheT3ExportOnThePeriodPageAndACancelledDialog)
{
    openPage(QStringLiteral("期间重置"));
    click("btnOutputT3");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("当前功能未实现！")});
    EXPECT_TRUE(dialogs.empty());

    openPage(QStringLiteral("部门基本信息导入"));
    prompter.clear();
    saveAs.clear();
    click("btnOutputT3");
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(prompter.entries().empty());
    EXPECT_TRUE(loadedName().isEmpty());
    EXPECT_EQ(grid().rowCount(), 0);
}

// The dialog itself must not ask about an existing workbook (the product asks), and a name
// without extension gets the one of the type shown; the log's dialog keeps its own.
TEST_F(WorkbookButtons, TheSaveDialogLeavesTheQuestionToTheProduct)
{
    struct Seen {
        bool found = false;
        bool asksOverwrite = true;
        QString suffix;
        QStringList filters;
    };
    const auto inspect = [this](const QString& filter) {
        Seen seen;
        QTimer::singleShot(0, [&seen] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                    seen.found = true;
                    seen.asksOverwrite = !d->testOption(QFileDialog::DontConfirmOverwrite);
                    seen.suffix = d->defaultSuffix();
                    seen.filters = d->nameFilters();
                    d->reject();
                }
        });
        TfrmMain plain(&prompter);
        EXPECT_TRUE(
            plain.chooseSaveFile(QStringLiteral("导出T3数据"), file(QStringLiteral("T3部门.xls")), filter).isEmpty());
        return seen;
    };
    const Seen workbook = inspect(QStringLiteral("Excel文件(*.xls);;Excel文件(*.xlsx)"));
    ASSERT_TRUE(workbook.found);
    EXPECT_FALSE(workbook.asksOverwrite);
    EXPECT_EQ(workbook.suffix, QStringLiteral("xls"));
    EXPECT_EQ(workbook.filters, (QStringList{QStringLiteral("Excel文件(*.xls)"), QStringLiteral("Excel文件(*.xlsx)")}));
    const Seen log = inspect(QStringLiteral("文本文件(*.TXT)"));
    ASSERT_TRUE(log.found);
    EXPECT_TRUE(log.asksOverwrite);
    EXPECT_EQ(log.suffix, QStringLiteral("TXT"));
}

// The failed rows of a run: refused before a run and when none failed; written beside the
// sheet, corrected and imported again, they go in and the rows of the first run stay as they
// were.
TEST_F(WorkbookButtons, FailedRowsAreWrittenCorrectedAndImportedAgain)
{
    openPage(QStringLiteral("部门基本信息导入"));
    window->findChild<QCheckBox*>(QStringLiteral("cbDept"))->setChecked(false);
    const auto count = [this] {
        return fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE s_ID>0")).toInt();
    };
    const int before = count();
    openFile = file(QStringLiteral("部门.xlsx"));
    ASSERT_TRUE(
        deptfiles::writeXlsx(openFile, {{QStringLiteral("71"), QStringLiteral("新部门"), {}},
                                        {QStringLiteral("7101"), QStringLiteral("无上级"), QStringLiteral("79")},
                                        {{}, QStringLiteral("没有编码"), QStringLiteral("71")},
                                        {QStringLiteral("72"), QStringLiteral("另一个部门"), {}}}));
    window->ui().bedtLoadExcelButton->trigger();
    ASSERT_EQ(grid().rowCount(), 4);

    click("btnOutputFailed");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("请先导入数据，再导出失败行！")});
    EXPECT_TRUE(dialogs.empty());

    click("btnGOAccount");
    ASSERT_EQ(grid().result(0), QStringLiteral("成功"));
    ASSERT_NE(grid().result(1), QStringLiteral("成功"));
    ASSERT_EQ(count(), before + 2);
    prompter.clear();
    saveAs = file(QStringLiteral("失败"));
    click("btnOutputFailed");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(QFileInfo(dialogs[0].proposed).fileName(), QStringLiteral("部门_失败行.xlsx"));
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("Excel文件(*.xlsx);;Excel文件(*.xls)"));
    const QString failed = file(QStringLiteral("失败.xlsx"));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("已导出失败行2行到文件“%1”，修改后可重新导入。")
                                                .arg(QDir::toNativeSeparators(failed))});

    // The person corrects the two rows in the file and loads it.
    sheet::DataTable rows = sheet::readFirstSheet(failed);
    ASSERT_EQ(rows.rowCount(), 2);
    rows.setCell(0, rows.columnIndex(QStringLiteral("上级编码")), QStringLiteral("71"));
    rows.setCell(1, rows.columnIndex(QStringLiteral("部门编码")), QStringLiteral("73"));
    sheet::writeTable(rows, failed);
    openFile = failed;
    window->ui().bedtLoadExcelButton->trigger();
    ASSERT_EQ(grid().rowCount(), 2);
    prompter.clear();
    click("btnGOAccount");
    EXPECT_EQ(grid().result(0), QStringLiteral("成功"));
    EXPECT_EQ(grid().result(1), QStringLiteral("成功"));
    EXPECT_EQ(count(), before + 4);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='71'")).toString(),
              QStringLiteral("新部门"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='72'")).toString(),
              QStringLiteral("另一个部门"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='73'")).toString(),
              QStringLiteral("没有编码"));

    // Nothing failed this time.
    prompter.clear();
    dialogs.clear();
    click("btnOutputFailed");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("本次导入没有失败的行，无需导出。")});
    EXPECT_TRUE(dialogs.empty());
}

// A failed-rows file read back shows its verdicts once, in the grid's own result column (in
// the error style), offers no 导入结果 column to the map, and its rows import again.
TEST_F(WorkbookButtons, AReloadedFailedRowsFileShowsItsVerdictsInTheResultColumn)
{
    openPage(QStringLiteral("部门基本信息导入"));
    window->findChild<QCheckBox*>(QStringLiteral("cbDept"))->setChecked(false);
    openFile = file(QStringLiteral("部门.xlsx"));
    ASSERT_TRUE(
        deptfiles::writeXlsx(openFile, {{QStringLiteral("7101"), QStringLiteral("无上级"), QStringLiteral("79")},
                                        {{}, QStringLiteral("没有编码"), QStringLiteral("71")}}));
    window->ui().bedtLoadExcelButton->trigger();
    click("btnGOAccount");
    const QStringList verdicts{grid().result(0), grid().result(1)};
    EXPECT_EQ(verdicts, (QStringList{QStringLiteral("上级编码[79]不存在"), QStringLiteral("部门编码为空")}));
    saveAs = file(QStringLiteral("失败"));
    click("btnOutputFailed");
    const QString failed = file(QStringLiteral("失败.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(failed));

    openFile = failed;
    window->ui().bedtLoadExcelButton->trigger();
    QAbstractItemModel* m = window->ui().grdExcel->model();
    QStringList captions;
    for (int c = 0; c < m->columnCount(); ++c)
        captions << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions.count(QStringLiteral("导入结果")), 1) << captions.join(u',').toStdString();
    EXPECT_EQ(captions.value(0), QStringLiteral("导入结果"));
    EXPECT_FALSE(window->importPage(QStringLiteral("tshDepartment"))->map.choices.contains(QStringLiteral("导入结果")));
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(m->data(m->index(r, 0)).toString(), verdicts[r]);
        EXPECT_EQ(m->data(m->index(r, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        // Shown, not this round's verdict: the rows are still to be imported.
        EXPECT_TRUE(grid().result(r).isEmpty());
    }

    // Corrected in the grid, the rows go in and their new verdicts replace the earlier ones.
    ASSERT_TRUE(m->setData(m->index(0, 3), QStringLiteral("")));
    ASSERT_TRUE(m->setData(m->index(1, 1), QStringLiteral("7102")));
    ASSERT_TRUE(m->setData(m->index(1, 3), QStringLiteral("")));
    prompter.clear();
    click("btnGOAccount");
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), QStringLiteral("成功"));
    EXPECT_EQ(m->data(m->index(1, 0)).toString(), QStringLiteral("成功"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='7102'")).toString(),
              QStringLiteral("没有编码"));
}

// The page's blank form: its system names as the header row, nothing else; an existing one is
// replaced only after Yes.
TEST_F(WorkbookButtons, TheTemplateOfThePageKind)
{
    openPage(QStringLiteral("会计科目导入"));
    saveAs = file(QStringLiteral("科目模板"));
    click("btnTemplate");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("Excel文件(*.xlsx)"));
    const QString written = file(QStringLiteral("科目模板.xlsx"));
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("模板已保存到文件“%1”。").arg(QDir::toNativeSeparators(written))});
    const sheet::DataTable back = sheet::readFirstSheet(written);
    QStringList names{sheet::DataTable::ResultColumn};
    for (const auto& c :
         exporting::templateColumns(QString::fromUtf8(imports::importKind(imports::KindId::Account).definition)))
        names << c.name;
    EXPECT_EQ(back.columns(), names);
    EXPECT_EQ(back.rowCount(), 0);

    prompter.clear();
    prompter.answer(false);
    openPage(QStringLiteral("部门基本信息导入"));
    click("btnTemplate");
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("该文件已经存在，要覆盖吗？")});
    EXPECT_EQ(sheet::readFirstSheet(written).columns(), names);
}
