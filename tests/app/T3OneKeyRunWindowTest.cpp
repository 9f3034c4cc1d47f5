// The one-key run through the window, offscreen, on the demo servers: the account sets chosen
// in their dialogs, 一键导入 pressed, every label done, the window locked while the steps go
// on and unlocked after, the voucher rows with their verdicts in the data grid.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "MainWindowFixture.h"
#include "T3Scripts.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/pages/AccountSettings.h"
#include "app/pages/T3OneKeyPage.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "t3/T3OneKeyRun.h"
#include "t3/T3OneKeySteps.h"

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
};

} // namespace

TEST_F(T3OneKeyRunWindow, OneKeyEndsWithEveryLabelDoneAndTheWindowUnlocked)
{
    app::T3OneKeyPage* page = window->ui().T3OneKeyPage;
    // While the steps go on, the navigation and the button are locked: the run lets the
    // window handle its events, and a timer due at once fires then.
    bool fired = false, locked = false;
    QTimer::singleShot(0, window.get(), [&] {
        fired = true;
        locked = !window->ui().PageControl2->isEnabled() && !window->ui().btnT3Import->isEnabled()
                 && page->picImport()->isVisible();
    });
    window->ui().btnT3Import->click();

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
TEST_F(T3OneKeyRunWindow, TheReconcileButtonTellsAndListsTheDifferences)
{
    app::T3OneKeyPage* page = window->ui().T3OneKeyPage;
    ASSERT_EQ(page->btnT3Reconcile()->text(), QStringLiteral("核对"));
    window->ui().btnT3Import->click();
    prompter.clear();
    auto vexa = db::Connection::open(connections::VexaConStr(connections::varDBName));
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
    EXPECT_TRUE(connections::varDBT3Name.isEmpty());
    EXPECT_TRUE(window->ui().AccountSettings->edtT3AccountKind()->text().isEmpty());
    // The T3 tab itself asks for a T3 account set now.
    selectTab(QStringLiteral("T3专用导入"));
    click(QStringLiteral("T3一键导入"));
    EXPECT_TRUE(prompter.texts().contains(TfrmMain::kNoT3AccountSet));
    prompter.clear();
    window->ui().btnT3Import->click();
    EXPECT_EQ(prompter.texts(), QStringList{t3::kOneKeyNoT3Link});
}
