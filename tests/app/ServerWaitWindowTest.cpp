// The window's shorter server work while another program holds the database it needs, on the
// demo servers: the T3 checks, the undo of the last import and storing a converted report wait
// for the lock while the window's timers go on, the buttons that would start them again are
// still meanwhile, and once the lock is let go each ends as it would have without the wait.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "ChosenSets.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "HeldDatabase.h"
#include "T3Scripts.h"
#include "app/TfrmMain.h"
#include "app/pages/T3UfoPage.h"
#include "core/Prompter.h"
#include "app/models/ExcelTableModel.h"
#include "app/pages/InitResetPage.h"
#include "demo/DemoReports.h"

namespace {

class ServerWaitWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installT3Scripts(fx.home());
        EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
        window = std::make_unique<TfrmMain>(&prompter);
        window->show();
    }
    QString vexaFile() const { return fx.vexaServer().databaseFile(chosenSets().DBName); }
    QString t3File() const { return fx.t3Server().databaseFile(chosenSets().DBT3Name); }
    QString label(const char* name) const
    {
        auto* l = window->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l ? l->text() : QString();
    }
    int departments(const QString& code) const
    {
        return fx.vexaDb(chosenSets().DBName)
            ->query(QStringLiteral("SELECT u_Code FROM Department WHERE u_Code='%1'").arg(code))
            .rowCount();
    }

    EmbeddedFixture fx = EmbeddedFixture::demo();
    core::RecordingPrompter prompter;
    std::unique_ptr<TfrmMain> window;
    HeldDatabase other;
};

TEST_F(ServerWaitWindowTest, TheT3ChecksWaitForAHeldT3DatabaseWithTheWindowLive)
{
    QPushButton* button = window->ui().btnT3Verification;
    const WhileHeld held = pressWhileHeld(
        other, t3File(), true, window.get(), [&] { button->click(); },
        [&] { return !button->isEnabled() && !window->ui().PageControl2->isEnabled(); });

    EXPECT_TRUE(held.during) << "the button and the navigation are still while the checks wait";
    EXPECT_GT(held.ticks, 10) << "the window's timers ran while the checks waited";
    EXPECT_TRUE(prompter.entries().empty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(label("vlblDept"), QStringLiteral("部门基本信息：已符合。"));
    EXPECT_EQ(label("vlblRowSum"), QStringLiteral("凭证明细行数：已符合。"));
    EXPECT_EQ(label("vlblT3AccountKind"), QStringLiteral("T3系统会计准则：已符合"));
    EXPECT_EQ(label("vlblT3PeriodNo"), QStringLiteral("T3系统会计期间：已符合"));
    // What was read again is shown: the period page and the one-key page's fields.
    EXPECT_EQ(window->state().VexaiYear, QStringLiteral("2014"));
    EXPECT_EQ(window->state().T3iYear, QStringLiteral("2014"));
    EXPECT_GT(window->ui().InitResetPage->grdPeriods()->rowCount(), 0);
    EXPECT_FALSE(window->state().T3Check);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(window->ui().PageControl2->isEnabled());
}

TEST_F(ServerWaitWindowTest, TheUndoWaitsForAHeldAccountSetWithTheWindowLive)
{
    const QString workbook = fx.home().file(QStringLiteral("dept.xlsx"));
    ASSERT_TRUE(deptfiles::writeXlsx(workbook, {{QStringLiteral("81"), QStringLiteral("储运部"), QString()}},
                                     deptfiles::kHeaders));
    window->chooseOpenFile = [&](const QString&) { return workbook; };
    ASSERT_TRUE(window->selectTab(QStringLiteral("Vexa通用导入")));
    ASSERT_TRUE(window->clickItem(QStringLiteral("部门基本信息导入")));
    window->ui().bedtLoadExcelButton->trigger();
    window->findChild<QCheckBox*>(QStringLiteral("cbDept"))->setChecked(false);
    window->ui().btnGOAccount->click();
    ASSERT_EQ(departments(QStringLiteral("81")), 1);

    prompter.clear();
    prompter.answer(true);
    const WhileHeld held = pressWhileHeld(
        other, vexaFile(), false, window.get(), [&] { window->ui().btnUndoImport->click(); },
        [&] { return !window->ui().btnUndoImport->isEnabled() && !window->ui().btnGOAccount->isEnabled(); });

    EXPECT_TRUE(held.during) << "undo and import are still while the undo waits";
    EXPECT_GT(held.ticks, 10);
    EXPECT_EQ(departments(QStringLiteral("81")), 0);
    EXPECT_TRUE(prompter.lastText().endsWith(QStringLiteral("已恢复到那次导入之前。")))
        << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(window->ui().btnUndoImport->isEnabled());
    EXPECT_TRUE(window->ui().btnGOAccount->isEnabled());
}

TEST_F(ServerWaitWindowTest, StoringAReportWaitsForAHeldAccountSetWithTheWindowLive)
{
    const QString file = demo::writeDemoReports(fx.home().file(QStringLiteral("UFO"))).at(0); // 资产负债表
    auto* page = window->findChild<T3UfoPage*>();
    ASSERT_NE(page, nullptr);
    page->chooseReportFile = [&file] { return file; };
    page->findChild<QPushButton*>(QStringLiteral("btnZC"))->click();
    ASSERT_EQ(prompter.texts(), QStringList{QStringLiteral("完成！")});
    const int before =
        fx.vexaDb(chosenSets().DBName)->query(QStringLiteral("SELECT ID FROM T_Report_Mould")).rowCount();

    prompter.clear();
    auto* store = page->findChild<QPushButton*>(QStringLiteral("btnT3UFO"));
    const WhileHeld held = pressWhileHeld(
        other, vexaFile(), false, window.get(), [&] { store->click(); },
        [&] { return !store->isEnabled() && !window->ui().PageControl2->isEnabled(); });

    EXPECT_TRUE(held.during) << "the store button and the navigation are still while it waits";
    EXPECT_GT(held.ticks, 10);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("导入完成！")});
    EXPECT_EQ(fx.vexaDb(chosenSets().DBName)
                  ->query(QStringLiteral("SELECT ID FROM T_Report_Mould WHERE Name='资产负债表' AND CategoryID=1"))
                  .rowCount(),
              1);
    EXPECT_EQ(fx.vexaDb(chosenSets().DBName)->query(QStringLiteral("SELECT ID FROM T_Report_Mould")).rowCount(),
              before + 1);
    EXPECT_TRUE(store->isEnabled());
    EXPECT_TRUE(window->ui().PageControl2->isEnabled());
}

} // namespace

namespace {

// A big workbook is read on a worker: the window's timers go on while it loads, the file strip
// and the rows are still, and the rows are all shown once it has loaded.
TEST_F(ServerWaitWindowTest, ABigWorkbookLoadsWithTheWindowLive)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < 40000; ++i)
        rows.push_back({QString::number(100000 + i), QStringLiteral("部门%1").arg(i), QString()});
    const QString workbook = fx.home().file(QStringLiteral("big.xlsx"));
    ASSERT_TRUE(deptfiles::writeXlsx(workbook, rows, deptfiles::kHeaders));
    window->chooseOpenFile = [&](const QString&) { return workbook; };
    ASSERT_TRUE(window->selectTab(QStringLiteral("Vexa通用导入")));
    ASSERT_TRUE(window->clickItem(QStringLiteral("部门基本信息导入")));

    int ticks = 0;
    bool still = false;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, window.get(), [&] {
        ++ticks;
        still = still || (!window->ui().grdExcel->isEnabled() && !window->ui().btnGOAccount->isEnabled());
    });
    ticker.start();
    window->ui().bedtLoadExcelButton->trigger();
    ticker.stop();

    EXPECT_GT(ticks, 0) << "the window's timers ran while the workbook loaded";
    EXPECT_TRUE(still);
    EXPECT_TRUE(prompter.entries().empty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(window->excelTable().rowCount(), 40000);
    EXPECT_EQ(window->excelModel()->rowCount(), 40000);
    EXPECT_TRUE(window->ui().grdExcel->isEnabled());
    EXPECT_TRUE(window->ui().btnGOAccount->isEnabled());
}

} // namespace
