// The one-key run through the window, offscreen, on the demo servers: the account sets chosen
// in their dialogs, 一键导入 pressed, every label done, the window locked while the steps go
// on and unlocked after, the voucher rows with their verdicts in the data grid; the rows a run
// refused shown with their reasons on the page itself, and the reconciliation's report saved
// as a workbook.

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "ChosenSets.h"
#include "HeldDatabase.h"
#include "MainWindowFixture.h"
#include "T3Scripts.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/pages/AccountSettings.h"
#include "app/pages/T3OneKeyPage.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "embedded/Server.h"
#include "export/WorkbookFile.h"
#include "sheet/WorkbookReader.h"
#include "sheet/ZipPackage.h"
#include "t3/T3OneKeyRun.h"
#include "t3/T3OneKeySteps.h"
#include "t3/T3Reconcile.h"

namespace {

class T3OneKeyRunWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        demo::buildDemo(home.file(QStringLiteral("demo")));
        installT3Scripts(home);
        open();
        confirm(connections::ZTServer::Vexa, demo::kDemoAccountSet);
        confirm(connections::ZTServer::T3, QStringLiteral("001_2014"));
        selectTab(QStringLiteral("T3专用导入"));
        click(QStringLiteral("T3一键导入"));
        prompter.clear();
    }
    void confirm(connections::ZTServer server, const QString& name)
    {
        QString error;
        ASSERT_TRUE(window->confirmAccountSet(server == connections::ZTServer::Vexa, name, error))
            << error.toStdString();
    }
    // What a table view shows in a cell, its column told by the header's caption.
    static QString shownCell(const QTableView* view, int row, const QString& caption)
    {
        const QAbstractItemModel* m = view->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                return m->index(row, c).data().toString();
        ADD_FAILURE() << "no column " << caption.toStdString();
        return {};
    }
};

// The names of a workbook's sheets, in their order, read from the package itself.
QStringList sheetNames(const QString& path)
{
    sheet::zip::Package package(path);
    const sheet::zip::Package::Entry* book = package.find("xl/workbook.xml");
    if (!book)
        return {};
    sheet::zip::EntryStream stream(package, *book);
    const QString xml = QString::fromStdString(stream.readAll(1 << 20));
    QStringList names;
    static const QRegularExpression sheetTag(QStringLiteral("<sheet [^>]*name=\"([^\"]*)\""));
    for (auto it = sheetTag.globalMatch(xml); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

} // namespace

TEST_F(T3OneKeyRunWindow, OneKeyEndsWithEveryLabelDoneAndTheWindowUnlocked)
{
    app::T3OneKeyPage* page = window->ui().T3OneKeyPage;
    // While the steps go on on their worker, the window handles its events: a timer of its own
    // keeps firing and finds the navigation and the button locked, the note and 取消 shown.
    bool fired = false, locked = false;
    QTimer sampler;
    sampler.setInterval(1);
    QObject::connect(&sampler, &QTimer::timeout, window.get(), [&] {
        fired = true;
        locked = locked
                 || (!window->ui().PageControl2->isEnabled() && !window->ui().btnT3Import->isEnabled()
                     && page->picImport()->isVisible() && page->btnT3Cancel()->isVisible()
                     && page->btnT3Cancel()->isEnabled());
    });
    sampler.start();
    window->ui().btnT3Import->click();
    sampler.stop();
    EXPECT_FALSE(page->btnT3Cancel()->isVisible());

    EXPECT_EQ(prompter.texts(), QStringList{t3::kOneKeyDone});
    for (int step = 1; step <= 10; ++step)
        EXPECT_EQ(page->stepLabel(step)->text(), t3::t3OneKeyStepPrefix(step) + t3::kOneKeyStepDone) << step;
    EXPECT_TRUE(fired && locked);
    EXPECT_TRUE(window->ui().PageControl2->isEnabled());
    EXPECT_TRUE(window->ui().btnT3Import->isEnabled());
    EXPECT_FALSE(page->picImport()->isVisible());
    // The last step's rows stay in the grid with their verdicts.
    const sheet::DataTable& grid = window->excelTable();
    ASSERT_GT(grid.rowCount(), 0);
    for (int r = 0; r < grid.rowCount(); ++r)
        ASSERT_EQ(grid.result(r), QStringLiteral("成功")) << r;
    EXPECT_FALSE(window->state().bT3Years);
    EXPECT_EQ(window->state().sT3PreviousDBName, QStringLiteral("UFDATA_001_2014"));
    // The run ends with its reconciliation; no step refused a row.
    EXPECT_EQ(page->ilblReconcile()->text(), QStringLiteral("核对结果：T3账套与Vexa账套一致。"));
    for (int step = 1; step <= 10; ++step)
        EXPECT_FALSE(page->refusedLabel(step)->isVisible()) << step;
}

// "核对" on demand: the verdict beside the steps and in a message, the differences in the grid.
// 取消 pressed once the first step is done: the run stops before the next one, says 已取消 and
// neither finishes nor reconciles; what the first step stored stays.
TEST_F(T3OneKeyRunWindow, CancelStopsTheRunAfterTheStepUnderWay)
{
    app::T3OneKeyPage* page = window->ui().T3OneKeyPage;
    QPushButton* cancel = page->btnT3Cancel();
    bool pressed = false;
    QTimer sampler;
    sampler.setInterval(1);
    QObject::connect(&sampler, &QTimer::timeout, window.get(), [&] {
        if (!pressed && page->stepLabel(1)->text() == t3::t3OneKeyStepPrefix(1) + t3::kOneKeyStepDone) {
            pressed = true;
            cancel->click();
        }
    });
    sampler.start();
    window->ui().btnT3Import->click();
    sampler.stop();

    ASSERT_TRUE(pressed);
    EXPECT_EQ(prompter.texts(), QStringList{core::kCancelledText});
    EXPECT_EQ(page->stepLabel(1)->text(), t3::t3OneKeyStepPrefix(1) + t3::kOneKeyStepDone);
    EXPECT_EQ(page->stepLabel(10)->text(), t3::t3OneKeyStepNotDone(10));
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(window->ui().btnT3Import->isEnabled());
    EXPECT_TRUE(window->ui().PageControl2->isEnabled());
    EXPECT_FALSE(page->btnT3ReconcileExport()->isEnabled()) << "nothing was reconciled";
    const auto db = db::Connection::open(connections::VexaConStr(demo::kDemoDatabase));
    const db::QueryResult r = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM Department WHERE s_ID>0"));
    EXPECT_GT(r.text(0, QStringLiteral("n")).toInt(), 0) << "the departments of the first step stay";
    const db::QueryResult v = db->query(QStringLiteral("SELECT COUNT(*) AS n FROM T_Voucher_TallyVoucher"));
    EXPECT_EQ(v.text(0, QStringLiteral("n")).toInt(), 0) << "no voucher step ran";
}

TEST_F(T3OneKeyRunWindow, TheReconcileButtonTellsAndListsTheDifferences)
{
    app::T3OneKeyPage* page = window->ui().T3OneKeyPage;
    ASSERT_EQ(page->btnT3Reconcile()->text(), QStringLiteral("核对"));
    window->ui().btnT3Import->click();
    prompter.clear();
    auto vexa = db::Connection::open(connections::VexaConStr(chosenSets().DBName));
    vexa->exec(QStringLiteral("DELETE FROM Department WHERE u_Code='0302'"));
    page->btnT3Reconcile()->click();
    ASSERT_FALSE(prompter.texts().isEmpty());
    EXPECT_TRUE(prompter.texts().last().startsWith(QStringLiteral("核对结果：T3账套与Vexa账套有")))
        << prompter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(page->ilblReconcile()->text(), prompter.texts().last());
    const sheet::DataTable& grid = window->excelTable();
    ASSERT_GT(grid.rowCount(), 0);
    EXPECT_EQ(grid.cell(0, grid.columnIndex(QStringLiteral("类别"))), QStringLiteral("部门"));
    EXPECT_EQ(grid.cell(0, grid.columnIndex(QStringLiteral("编码"))), QStringLiteral("0302"));
}

TEST_F(T3OneKeyRunWindow, ClearingTheT3LinkMakesTheRunAskForOne)
{
    selectTab(QStringLiteral("Vexa通用导入"));
    ASSERT_TRUE(window->ui().btnCreateT3->isEnabled());
    window->ui().btnCreateT3->click();
    EXPECT_EQ(window->ui().lblT3->text(), QStringLiteral("T3账套名："));
    EXPECT_TRUE(chosenSets().DBT3Name.isEmpty());
    EXPECT_TRUE(window->ui().AccountSettings->edtT3AccountKind()->text().isEmpty());
    // The T3 tab itself asks for a T3 account set now.
    selectTab(QStringLiteral("T3专用导入"));
    click(QStringLiteral("T3一键导入"));
    EXPECT_TRUE(prompter.texts().contains(TfrmMain::kNoT3AccountSet));
    prompter.clear();
    window->ui().btnT3Import->click();
    EXPECT_EQ(prompter.texts(), QStringList{t3::kOneKeyNoT3Link});
}

// A staff member whose code is longer than Vexa keeps is refused: the one-key page itself shows
// the refused row with its step, code and reason under its buttons (the data grid of the import
// pages is not on this page); a later run that refuses nothing hides them again.
TEST_F(T3OneKeyRunWindow, TheRowsARunRefusedAreShownWithTheirReasonsOnThePage)
{
    app::T3OneKeyPage* page = window->ui().T3OneKeyPage;
    const QString tooLong(60, QLatin1Char('9'));
    auto t3db = db::Connection::open(connections::T3ConStr(chosenSets().DBT3Name));
    t3db->exec(QStringLiteral("INSERT INTO Person(cPersonCode,cPersonName,cDepCode) VALUES('%1','长编码职员','01')")
                   .arg(tooLong));
    window->ui().btnT3Import->click();

    EXPECT_EQ(page->refusedLabel(2)->text(), QStringLiteral("（1行未导入）"));
    QTableView* rows = page->grdT3Rows();
    ASSERT_TRUE(rows->isVisible());
    EXPECT_TRUE(page->lblT3Rows()->isVisible());
    EXPECT_EQ(page->lblT3Rows()->text(), app::T3OneKeyPage::kRefusedRowsCaption);
    EXPECT_FALSE(window->ui().cxGrid2->isVisible());
    ASSERT_EQ(rows->model()->rowCount(), 1);
    EXPECT_EQ(shownCell(rows, 0, QStringLiteral("步骤")), t3::t3OneKeyStepPrefix(2));
    EXPECT_EQ(shownCell(rows, 0, QStringLiteral("编码")), tooLong);
    const QString reason = shownCell(rows, 0, sheet::DataTable::ResultCaption);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_NE(reason, QStringLiteral("成功"));
    // What the page shows is what the grid holds, read-only.
    EXPECT_EQ(reason, window->excelTable().result(0));
    EXPECT_EQ(rows->editTriggers(), QAbstractItemView::NoEditTriggers);

    t3db->exec(QStringLiteral("DELETE FROM Person WHERE cPersonCode='%1'").arg(tooLong));
    window->ui().btnT3Import->click();
    EXPECT_FALSE(page->refusedLabel(2)->isVisible());
    EXPECT_FALSE(rows->isVisible());
    EXPECT_FALSE(page->lblT3Rows()->isVisible());
}

// "导出核对结果": disabled until there is a report, then the last report saved as an .xlsx with a
// summary sheet, one sheet per kind and the code map; an existing file is replaced only after
// Yes, and a cancelled dialog writes nothing.
TEST_F(T3OneKeyRunWindow, TheReconciliationIsSavedAsAWorkbookOfItsKinds)
{
    app::T3OneKeyPage* page = window->ui().T3OneKeyPage;
    QStringList titles;
    QString saveAs;
    window->chooseSaveFile = [&](const QString& title, const QString&, const QString& filter) {
        titles << title;
        EXPECT_EQ(filter, QStringLiteral("Excel文件(*.xlsx)"));
        return saveAs;
    };
    QPushButton* save = page->btnT3ReconcileExport();
    EXPECT_FALSE(save->isEnabled());
    // The run's own reconciliation is a report too.
    window->ui().btnT3Import->click();
    EXPECT_TRUE(save->isEnabled());

    auto vexa = db::Connection::open(connections::VexaConStr(chosenSets().DBName));
    vexa->exec(QStringLiteral("DELETE FROM Department WHERE u_Code='0302'"));
    page->btnT3Reconcile()->click();
    // The differences are on the page under its buttons.
    ASSERT_TRUE(page->grdT3Rows()->isVisible());
    EXPECT_EQ(page->lblT3Rows()->text(), app::T3OneKeyPage::kDifferencesCaption);
    EXPECT_EQ(shownCell(page->grdT3Rows(), 0, QStringLiteral("编码")), QStringLiteral("0302"));
    ASSERT_TRUE(save->isEnabled());

    prompter.clear();
    save->click(); // cancelled
    EXPECT_EQ(titles, QStringList{QStringLiteral("导出核对结果")});
    EXPECT_TRUE(prompter.texts().isEmpty());

    saveAs = home.file(QStringLiteral("核对结果"));
    const QString written = saveAs + QStringLiteral(".xlsx");
    save->click();
    EXPECT_EQ(prompter.texts(), QStringList{t3::reconcileWorkbookWritten(written)});
    ASSERT_TRUE(QFileInfo::exists(written));
    QStringList wanted{QStringLiteral("汇总")};
    wanted << t3::reconcileKinds() << QStringLiteral("编码对照");
    EXPECT_EQ(sheetNames(written), wanted);
    const sheet::DataTable summary = sheet::readFirstSheet(written);
    const int kindCol = summary.columnIndex(QStringLiteral("类别"));
    const int diffCol = summary.columnIndex(QStringLiteral("不一致"));
    ASSERT_GE(kindCol, 0);
    ASSERT_GE(diffCol, 0);
    QString departmentDifferences;
    for (int r = 0; r < summary.rowCount(); ++r)
        if (summary.cell(r, kindCol) == QStringLiteral("部门"))
            departmentDifferences = summary.cell(r, diffCol);
    EXPECT_EQ(departmentDifferences, QStringLiteral("1"));

    // Again under that name: No keeps the file as it was, Yes writes the report anew.
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("old");
    f.close();
    prompter.clear();
    prompter.answer(false);
    save->click();
    EXPECT_EQ(prompter.texts(), QStringList{exporting::kReplaceQuestion});
    EXPECT_EQ(QFileInfo(written).size(), 3);
    prompter.clear();
    prompter.answer(true);
    save->click();
    EXPECT_EQ(prompter.texts(), (QStringList{exporting::kReplaceQuestion, t3::reconcileWorkbookWritten(written)}));
    EXPECT_EQ(sheetNames(written), wanted);

    // A new run makes the old report stale while it writes the books; its own afterwards.
    bool staleDisabled = false;
    QTimer::singleShot(0, window.get(), [&] { staleDisabled = !save->isEnabled(); });
    window->ui().btnT3Import->click();
    EXPECT_TRUE(staleDisabled);
    EXPECT_TRUE(save->isEnabled());
}

namespace {

// The run reads both account sets again before its steps; with the T3 database held by another
// program that reading waits on the run's worker, the window's timers going on meanwhile, and
// the run goes on once the lock is let go.
TEST_F(T3OneKeyRunWindow, ReadingTheAccountSetsAgainWaitsOffTheWindowsThread)
{
    app::T3OneKeyPage* page = window->ui().T3OneKeyPage;
    HeldDatabase other;
    const QString t3File = embedded::Server(home.file(QStringLiteral("demo/T3"))).databaseFile(chosenSets().DBT3Name);
    const WhileHeld held = pressWhileHeld(
        other, t3File, true, window.get(), [&] { window->ui().btnT3Import->click(); },
        [&] { return !window->ui().btnT3Import->isEnabled(); });

    EXPECT_TRUE(held.during) << "一键导入 is still while the run waits";
    EXPECT_GT(held.ticks, 10) << "the window's timers ran while the reading waited";
    EXPECT_EQ(prompter.texts(), QStringList{t3::kOneKeyDone});
    for (int step = 1; step <= 10; ++step)
        EXPECT_EQ(page->stepLabel(step)->text(), t3::t3OneKeyStepPrefix(step) + t3::kOneKeyStepDone) << step;
    // What was read is shown as before: the year on the period page and in the state.
    EXPECT_EQ(window->state().T3iYear, QStringLiteral("2014"));
    EXPECT_FALSE(window->ui().AccountSettings->edtT3AccountKind()->text().isEmpty());
    EXPECT_TRUE(window->ui().btnT3Import->isEnabled());
}

} // namespace
