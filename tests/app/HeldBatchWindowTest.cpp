// An import through the window while another program holds the account set's write lock, on
// the demo servers: the window goes on repainting and handling its timers while the batch
// waits, 取消 stops the run after that batch, and what the grid and the summary tell is what
// the account set holds. Closing the window meanwhile stops the run and closes once it ended.
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

#include "DeptFiles.h"
#include "HeldDatabase.h"
#include "MainWindowFixture.h"
#include "app/models/ExcelTableModel.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "embedded/Sqlite.h"

namespace {

class HeldBatchWindowTest : public DemoWindowTest {
protected:
    void SetUp() override
    {
        openOnTheDemo();
        chooseAccountSet();
        selectTab(QStringLiteral("Vexa通用导入"));
    }

    int count(const QString& sql) const
    {
        const db::QueryResult r = db()->query(sql);
        return r.isEmpty() ? 0 : r.text(0, r.columns.value(0)).toInt();
    }
    void load(const std::vector<QStringList>& rows, const QStringList& headers) { loadWorkbook(rows, headers); }
    // Another program's write lock on the demo account set, until release().
    void hold() { other.hold(home.file(QStringLiteral("demo/VexaDemo.db"))); }
    void release() { other.release(); }
    void TearDown() override { release(); }

    void loadProducts()
    {
        click(QStringLiteral("存货基本信息导入"));
        load({{QStringLiteral("81"), QStringLiteral("钢材"), QString(), QStringLiteral("捆"), QStringLiteral("吨"),
               QStringLiteral("2")},
              {QStringLiteral("8101"), QStringLiteral("螺纹钢"), QStringLiteral("81"), QStringLiteral("吨"), QString(),
               QString()},
              {QStringLiteral("8102"), QStringLiteral("无上级"), QStringLiteral("89"), QStringLiteral("捆"), QString(),
               QString()}},
             {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("上级编码"), QStringLiteral("基本单位"),
              QStringLiteral("辅助单位"), QStringLiteral("换算率")});
        find<QCheckBox>(QStringLiteral("cbProduct"))->setChecked(false);
    }

    // What the window did while the run's first batch waited for the other writer.
    struct Held {
        QStringList during; // the buttons and the rows, as a person finds them
        int ticks = 0;      // a timer of the window's thread, after 取消 was pressed
        int paints = 0;     // the summary label's paint events, after 取消 was pressed
    };
    // Presses the button with the account set held, presses 取消 while the first batch waits,
    // lets the batch go on and returns once the run has ended.
    Held pressAndCancelWhileHeld(QPushButton* button)
    {
        hold();
        Held held;
        int ticks = 0;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        auto* painted = new PaintCounter(window->ui().lblMsgInfo);
        QPushButton* cancel = find<QPushButton>(QStringLiteral("btnCancelRun"));
        EXPECT_FALSE(cancel->isVisible()) << "取消 shows only during a run";
        const auto pressCancel = [&] {
            held.during << (cancel->isVisible() && cancel->isEnabled() ? "cancel offered" : "no cancel")
                        << (window->ui().btnGOAccount->isEnabled() ? "import on" : "import off")
                        << (window->ui().btnRehearse->isEnabled() ? "rehearse on" : "rehearse off")
                        << (window->ui().grdExcel->isEnabled() ? "rows editable" : "rows locked")
                        << (window->ui().PageControl2->isEnabled() ? "navigation on" : "navigation off");
            const int ticksAtClick = ticks, paintsAtClick = painted->paints;
            window->ui().lblMsgInfo->update();
            cancel->click();
            QTimer::singleShot(300, window.get(), [&, ticksAtClick, paintsAtClick] {
                held.ticks = ticks - ticksAtClick;
                held.paints = painted->paints - paintsAtClick;
                release();
            });
        };
        // The run has begun its first batch once the page shows its rows being built; a moment
        // later that batch waits for the lock.
        bool seen = false;
        QObject::connect(&ticker, &QTimer::timeout, window.get(), [&] {
            if (seen || summary() != QStringLiteral("正在组织数据..."))
                return;
            seen = true;
            QTimer::singleShot(200, window.get(), pressCancel);
        });
        // Should the page never show it, the lock is let go all the same and the checks tell.
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, window.get(), [&] {
            if (!seen) {
                seen = true;
                pressCancel();
            }
        });
        fallback.start(5000);
        ticker.start();
        button->click();
        ticker.stop();
        delete painted;
        return held;
    }
    HeldDatabase other;
};

// The three product batches: the units, the products, their prices. The first waits for the
// other writer; 取消 is pressed meanwhile.
TEST_F(HeldBatchWindowTest, TheWindowRepaintsWhileABatchWaitsAndCancelKeepsWhatWasStored)
{
    loadProducts();
    const int unitsBefore = count(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit"));
    const Held held = pressAndCancelWhileHeld(window->ui().btnGOAccount);

    EXPECT_EQ(held.during,
              (QStringList{"cancel offered", "import off", "rehearse off", "rows locked", "navigation off"}));
    EXPECT_GT(held.ticks, 0) << "the window's timers ran while the batch waited";
    EXPECT_GT(held.paints, 0) << "the window repainted while the batch waited";
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("btnCancelRun"))->isVisible());
    EXPECT_TRUE(window->ui().btnGOAccount->isEnabled());
    EXPECT_TRUE(window->ui().PageControl2->isEnabled());

    // The batch that waited was not cut: the units it made are stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit WHERE u_Name IN ('捆','吨')")), 2);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit")), unitsBefore);
    // Each row's verdict is what the account set holds, and so is the summary.
    const QStringList verdicts = results();
    ASSERT_EQ(verdicts.size(), 3);
    const QStringList codes{QStringLiteral("81"), QStringLiteral("8101"), QStringLiteral("8102")};
    int stored = 0;
    for (int r = 0; r < 3; ++r) {
        const bool there = count(QStringLiteral("SELECT COUNT(*) FROM Product WHERE u_Code='%1'").arg(codes[r])) == 1;
        EXPECT_EQ(verdicts[r] == QStringLiteral("成功"), there)
            << codes[r].toStdString() << " " << verdicts[r].toStdString();
        EXPECT_FALSE(verdicts[r].isEmpty()) << codes[r].toStdString();
        stored += there;
    }
    // No batch after the one that waited ran: the products were not sent, their rows read 未导入.
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(verdicts, QStringList(3, QStringLiteral("未导入")));
    EXPECT_TRUE(summary().startsWith(QStringLiteral("已取消："))) << summary().toStdString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("总计：(\\d+)行;成功导入：(\\d+)行;失败：(\\d+)行")).match(summary());
    ASSERT_TRUE(m.hasMatch()) << summary().toStdString();
    EXPECT_EQ(m.captured(1).toInt(), 3);
    EXPECT_EQ(m.captured(2).toInt(), stored);
    EXPECT_EQ(m.captured(3).toInt(), 3 - stored);
}

// A rehearsal stopped the same way undoes what it stored, as a finished one does.
TEST_F(HeldBatchWindowTest, ACancelledRehearsalLeavesTheAccountSetAsItWas)
{
    loadProducts();
    const int unitsBefore = count(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit"));
    const Held held = pressAndCancelWhileHeld(window->ui().btnRehearse);

    EXPECT_EQ(held.during,
              (QStringList{"cancel offered", "import off", "rehearse off", "rows locked", "navigation off"}));
    EXPECT_GT(held.ticks, 0);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(summary().startsWith(QStringLiteral("已取消：试导入：未保存任何数据"))) << summary().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit")), unitsBefore);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Product WHERE u_Code LIKE '81%'")), 0);
    EXPECT_FALSE(window->state().IfImport) << "the rows are still to be imported";
}

// Closing during a run that waits: asked, the run stops after its batch and the window closes
// once the worker has ended.
TEST_F(HeldBatchWindowTest, ClosingDuringARunStopsItAndClosesOnceItEnded)
{
    click(QStringLiteral("部门基本信息导入"));
    load({{QStringLiteral("81"), QStringLiteral("储运部"), QString()}}, deptfiles::kHeaders);
    find<QCheckBox>(QStringLiteral("cbDept"))->setChecked(false);
    hold();
    prompter.answer(true);
    QStringList during;
    QTimer::singleShot(300, window.get(), [&] {
        during << (window->close() ? "closed" : "stays open") << (window->isVisible() ? "shown" : "hidden");
        QTimer::singleShot(200, window.get(), [&] { release(); });
    });
    window->ui().btnGOAccount->click();

    EXPECT_EQ(during, (QStringList{"stays open", "shown"}));
    EXPECT_EQ(prompter.texts(), QStringList{TfrmMain::kCloseDuringImport});
    EXPECT_FALSE(window->isVisible()) << "the window closed once the run had ended";
    EXPECT_FALSE(window->ui().SheetImportPage->running());
    // The batch under way was finished and told.
    EXPECT_EQ(results(), QStringList{QStringLiteral("成功")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code='81'")), 1);
}

} // namespace
