// The page "T3一键导入多账套" on the demo servers: the rows that test and save a server, the
// database name that follows the account-set name, the window "子账套列表", the start's
// refusals, and a whole run on its thread while the window goes on: the bar moves, the log
// grows, the start button and the navigation stay locked until the end, and closing asks.

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "MainWindowFixture.h"
#include "T3Scripts.h"
#include "app/dialogs/TSHowT3ListDBListFrom.h"
#include "app/pages/T3ImportFields.h"
#include "app/pages/T3MoreZTPage.h"
#include "core/IniFile.h"
#include "demo/Demo.h"
#include "embedded/Server.h"

namespace {

class T3MoreZTPageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        servers = demo::buildDemo(home.file(QStringLiteral("demo")));
        installT3Scripts(home);
        open();
        page = window->ui().T3MoreZTPage;
        click(QStringLiteral("T3一键导入多账套"));
    }

    // Waits, the window's events going on, until the run has ended.
    void waitForTheRun()
    {
        if (!page->running())
            return;
        QEventLoop loop;
        QObject::connect(page, &app::T3MoreZTPage::runEnded, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_FALSE(page->running()) << "the run did not end";
    }

    void choose(const QString& main, const QString& name)
    {
        QComboBox* lookup = window->ui().cxLookupComboBox1;
        lookup->setCurrentIndex(lookup->findText(main));
        window->ui().edtVexaZTName->setText(name);
    }

    QStringList vexaDatabases() const
    {
        QStringList made;
        for (const QString& db : embedded::Server(servers.vexaFolder).databases())
            if (db.startsWith(QStringLiteral("VexaC")))
                made << db;
        made.sort();
        return made;
    }

    QStringList logLines() const { return window->ui().Memo1->toPlainText().split(QLatin1Char('\n')); }

    demo::DemoServers servers;
    app::T3MoreZTPage* page = nullptr;
};

} // namespace

TEST_F(T3MoreZTPageTest, TheDemoServersAreTakenUpAndTheRowsTestAndSaveTheirServer)
{
    // The demo's settings say the servers answer: the page opens on them.
    const auto& ui = window->ui();
    EXPECT_EQ(ui.letT3SQLIP->text(), QStringLiteral("embedded:demo/T3"));
    EXPECT_EQ(ui.letVexaSQLIP->text(), QStringLiteral("embedded:demo"));
    EXPECT_TRUE(shown(QStringLiteral("img1")));
    EXPECT_TRUE(shown(QStringLiteral("img2")));
    EXPECT_TRUE(ui.cxLookupComboBox1->isEnabled());
    EXPECT_TRUE(ui.edtVexaZTName->isEnabled());
    ASSERT_EQ(ui.cxLookupComboBox1->count(), 2);
    EXPECT_EQ(ui.cxLookupComboBox1->itemText(0), QStringLiteral("001_华泰贸易"));
    EXPECT_EQ(ui.cxLookupComboBox1->currentIndex(), -1) << "the main account set is the person's choice";

    // Choosing it shows its mark and standard.
    choose(QStringLiteral("001_华泰贸易"), {});
    EXPECT_TRUE(shown(QStringLiteral("img3")));
    EXPECT_EQ(ui.letT3AccountKind->text(), demo::kDemoT3Standard);

    // A row that cannot log in loses its mark and what depends on it, and says why.
    ui.letT3SQLSa->clear();
    ui.btnT3testCon->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("SQL用户不能为空！"));
    EXPECT_EQ(prompter.entries().back().title, QStringLiteral("错误信息"));
    EXPECT_FALSE(shown(QStringLiteral("img1")));
    EXPECT_FALSE(ui.cxLookupComboBox1->isEnabled());
    ui.letVexaSQLIP->setText(QStringLiteral("embedded:nowhere"));
    ui.btnVexatestCon->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("数据库连接失败！"));
    EXPECT_FALSE(shown(QStringLiteral("img2")));
    EXPECT_FALSE(ui.edtVexaZTName->isEnabled());
    EXPECT_EQ(core::IniFile(home.file(connections::kVexaSettingsFile))
                  .readString(QStringLiteral("SYS"), QStringLiteral("SQLIP")),
              QStringLiteral("embedded:demo"))
        << "a failed test saves nothing";

    // A row that logs in is saved, marked, and the T3 list is read again keeping the choice.
    prompter.clear();
    ui.letT3SQLSa->setText(QStringLiteral("sa"));
    ui.btnT3testCon->click();
    ui.letVexaSQLIP->setText(QStringLiteral("embedded:demo"));
    ui.btnVexatestCon->click();
    EXPECT_TRUE(prompter.entries().empty()) << prompter.texts().join('|').toStdString();
    EXPECT_TRUE(shown(QStringLiteral("img1")));
    EXPECT_TRUE(shown(QStringLiteral("img2")));
    EXPECT_TRUE(ui.cxLookupComboBox1->isEnabled());
    EXPECT_TRUE(ui.edtVexaZTName->isEnabled());
    EXPECT_EQ(ui.cxLookupComboBox1->currentText(), QStringLiteral("001_华泰贸易"));
    for (const QString& file : {connections::kT3SettingsFile, connections::kVexaSettingsFile}) {
        const core::IniFile ini(home.file(file));
        EXPECT_EQ(ini.readString(QStringLiteral("SYS"), QStringLiteral("ConetOk")), QStringLiteral("1"));
        EXPECT_EQ(ini.readString(QStringLiteral("SYS"), QStringLiteral("SQLSa")), QStringLiteral("sa"));
    }
}

TEST_F(T3MoreZTPageTest, TheDatabaseNameFollowsTheNameAndTheWindowListsTheYears)
{
    const auto& ui = window->ui();
    ui.edtVexaZTName->setText(QStringLiteral("测试账套"));
    EXPECT_EQ(ui.letVexaDBName->text(), QStringLiteral("VexaCCSZT"));
    EXPECT_TRUE(shown(QStringLiteral("img4")));
    ui.edtVexaZTName->clear();
    EXPECT_EQ(ui.letVexaDBName->text(), QStringLiteral("VexaC"));
    EXPECT_FALSE(shown(QStringLiteral("img4")));

    // "查看相关子账套" wants a main account set first.
    bool opened = false;
    page->showSubList = [&](app::TSHowT3ListDBListFrom& w) {
        opened = true;
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("子账套列表"));
        EXPECT_EQ(w.MaincAcc_id, QStringLiteral("001"));
        EXPECT_EQ(w.MainT3DBName, QStringLiteral("UFDATA_001_2014"));
        QTableWidget* grid = w.cxGrid1();
        QStringList headers;
        for (int c = 0; c < grid->columnCount(); ++c)
            headers << grid->horizontalHeaderItem(c)->text();
        EXPECT_EQ(headers,
                  (QStringList{QStringLiteral("账套标识"), QStringLiteral("账套名称"), QStringLiteral("年度"),
                               QStringLiteral("数据库名称"), QStringLiteral("主账套标识"), QStringLiteral("备注")}));
        ASSERT_EQ(grid->rowCount(), 2);
        const QString rows[2][4] = {{"2013001", "001_2013华泰贸易", "2013", "UFDATA_001_2013"},
                                    {"2014001", "001_2014华泰贸易", "2014", "UFDATA_001_2014"}};
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(grid->item(r, c)->text(), rows[r][c]);
            EXPECT_EQ(grid->item(r, 5)->text(), QStringLiteral("北京华泰贸易有限公司"));
            EXPECT_FALSE(grid->item(r, 4)->flags() & Qt::ItemIsEditable);
        }
        EXPECT_EQ(grid->item(0, 4)->checkState(), Qt::Unchecked);
        EXPECT_EQ(grid->item(1, 4)->checkState(), Qt::Checked);
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        w.btnClose()->click();
        EXPECT_FALSE(w.isVisible());
    };
    ui.btnSerchT3List->click();
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("请先选择主账套！"));
    EXPECT_EQ(prompter.entries().back().title, QStringLiteral("错误信息"));
    choose(QStringLiteral("001_华泰贸易"), {});
    ui.btnSerchT3List->click();
    EXPECT_TRUE(opened);
}

TEST_F(T3MoreZTPageTest, TheStartTellsItsRefusalsAndTakesTheSavedSettings)
{
    const auto& ui = window->ui();
    // The main account set first, then the name.
    ui.btnImport->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("3、T3主账套选择错误：请选择正确的账套"));
    EXPECT_FALSE(shown(QStringLiteral("img3")));
    choose(QStringLiteral("001_华泰贸易"), {});
    ui.btnImport->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("4、Vexa账套名称错误：请填写账套名称"));
    choose(QStringLiteral("001_华泰贸易"), QStringLiteral("演示账套"));
    // Typed into a row but not saved: the start reads the saved settings back into it.
    ui.letT3SQLIP->setText(QStringLiteral("elsewhere"));
    ui.btnImport->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("4、Vexa账套名称错误：该【账套名称】重复,请重新输入!"));
    EXPECT_EQ(ui.letT3SQLIP->text(), QStringLiteral("embedded:demo/T3"));
    EXPECT_FALSE(page->running());
    EXPECT_TRUE(vexaDatabases().isEmpty());
}

TEST_F(T3MoreZTPageTest, TheRunGoesOnWhileTheWindowStaysAliveAndLocked)
{
    const auto& ui = window->ui();
    choose(QStringLiteral("001_华泰贸易"), QStringLiteral("测试账套"));

    // What the window shows while the run goes on, sampled as the bar moves.
    struct Sample {
        int value;
        bool startEnabled;
        bool navigationEnabled;
        bool rowEnabled;
        int logLines;
    };
    std::vector<Sample> samples;
    QObject::connect(ui.ProgressBar2, &QProgressBar::valueChanged, window.get(), [&](int value) {
        samples.push_back({value, ui.btnImport->isEnabled(), ui.PageControl2->isEnabled(), ui.btnT3testCon->isEnabled(),
                           ui.Memo1->document()->blockCount()});
    });
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);

    ui.btnImport->click();
    ASSERT_TRUE(page->running()) << prompter.texts().join('|').toStdString();
    EXPECT_FALSE(ui.btnImport->isEnabled());
    EXPECT_FALSE(ui.PageControl2->isEnabled());
    // A second click while it runs does nothing.
    page->btnImportClick();
    waitForTheRun();
    ticker.stop();

    EXPECT_TRUE(prompter.entries().empty()) << prompter.texts().join('|').toStdString();
    EXPECT_GT(ticks, 2) << "the window's events went on during the run";
    ASSERT_GT(samples.size(), 20u);
    for (size_t i = 0; i + 1 < samples.size(); ++i) {
        EXPECT_FALSE(samples[i].startEnabled) << "sample " << i;
        EXPECT_FALSE(samples[i].navigationEnabled) << "sample " << i;
        EXPECT_FALSE(samples[i].rowEnabled) << "sample " << i;
        EXPECT_LE(samples[i].value, samples[i + 1].value);
        EXPECT_LE(samples[i].logLines, samples[i + 1].logLines);
    }
    EXPECT_LT(samples.front().logLines, samples.back().logLines) << "the log grew as the bar moved";
    EXPECT_EQ(ui.ProgressBar2->value(), ui.ProgressBar2->maximum());
    EXPECT_EQ(ui.ProgressBar2->maximum(), 400);

    // Unlocked at the end; the log is the run's.
    EXPECT_TRUE(ui.btnImport->isEnabled());
    EXPECT_TRUE(ui.PageControl2->isEnabled());
    EXPECT_TRUE(ui.btnT3testCon->isEnabled());
    EXPECT_EQ(page->lastOutcome().end, t3::MoreZTEnd::Finished);
    EXPECT_EQ(vexaDatabases(), (QStringList{QStringLiteral("VexaCCSZT"), QStringLiteral("VexaCCSZT_2013")}));
    const QStringList log = logLines();
    const int first = int(log.indexOf(QStringLiteral("开始创建账套：测试账套数据库：VexaCCSZT")));
    const int second = int(log.indexOf(QStringLiteral("开始创建账套：测试账套数据库：VexaCCSZT_2013")));
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first) << "the newest year first";
    EXPECT_EQ(log.mid(log.size() - 3), (QStringList{QStringLiteral("数据导入完成"), QString(48, QLatin1Char('/')),
                                                    QStringLiteral("核对结果：2个账套均与T3账套一致。")}));
    EXPECT_EQ(window->state().sT3PreviousDBName, QStringLiteral("UFDATA_001_2013"));
    EXPECT_EQ(window->state().iEveryCount, 100);
    EXPECT_EQ(window->state().iOneStep, 5);
    EXPECT_FALSE(window->state().T3Check);
    EXPECT_EQ(ui.T3ImportFields->IedtCodeRule()->text(), QStringLiteral("4222"));

    // "保存日志" keeps the run's lines.
    window->chooseSaveFile = [&](const QString&, const QString&, const QString&) {
        return home.file(QStringLiteral("运行.TXT"));
    };
    ui.Button3->click();
    EXPECT_EQ(home.readText(QStringLiteral("运行.TXT")).split(QLatin1Char('\n'), Qt::SkipEmptyParts), log);

    // The same name again: refused before anything is made.
    ui.btnImport->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("4、Vexa账套名称错误：该【账套名称】重复,请重新输入!"));
    EXPECT_TRUE(ui.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(vexaDatabases().size(), 2);
}

TEST_F(T3MoreZTPageTest, ClosingDuringARunAsksAndWaitsForTheStep)
{
    choose(QStringLiteral("001_华泰贸易"), QStringLiteral("测试账套"));
    bool askedNo = false;
    bool askedYes = false;
    // Close once the first account set is being made: No goes on, Yes stops after the step.
    QObject::connect(window->ui().Memo1, &QPlainTextEdit::textChanged, window.get(), [&] {
        if (!page->running() || askedYes)
            return;
        if (!askedNo && window->ui().Memo1->toPlainText().contains(QStringLiteral("开始创建账套"))) {
            askedNo = true;
            prompter.answer(false);
            EXPECT_FALSE(window->close());
            EXPECT_TRUE(page->running());
            EXPECT_TRUE(window->isVisible());
        } else if (askedNo && window->ui().Memo1->toPlainText().contains(QStringLiteral("部门基本信息导入"))) {
            askedYes = true;
            prompter.answer(true);
            EXPECT_FALSE(window->close()) << "the window waits for the step";
            EXPECT_TRUE(window->isVisible());
        }
    });
    window->ui().btnImport->click();
    ASSERT_TRUE(page->running());
    waitForTheRun();
    ASSERT_TRUE(askedNo);
    ASSERT_TRUE(askedYes);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible()) << "closed once the run had stopped";
    EXPECT_EQ(prompter.texts().filter(TfrmMain::kCloseDuringMoreZT).size(), 2);

    // Whatever step it was in, only finished account sets stay.
    const t3::TMoreZTOutcome& outcome = page->lastOutcome();
    EXPECT_TRUE(outcome.end == t3::MoreZTEnd::Stopped || outcome.end == t3::MoreZTEnd::Finished);
    EXPECT_EQ(vexaDatabases(), outcome.finished);
    if (outcome.end == t3::MoreZTEnd::Stopped) {
        EXPECT_TRUE(logLines().contains(QStringLiteral("程序关闭，导入已停止。")));
    }
}

TEST_F(T3MoreZTPageTest, CancelShowsDuringTheRunAndStopsItAfterTheStep)
{
    choose(QStringLiteral("001_华泰贸易"), QStringLiteral("测试账套"));
    QPushButton* cancel = page->btnCancel();
    EXPECT_FALSE(cancel->isVisible());
    bool pressed = false;
    QObject::connect(window->ui().Memo1, &QPlainTextEdit::textChanged, window.get(), [&] {
        if (pressed || !page->running() || !window->ui().Memo1->toPlainText().contains(QStringLiteral("开始创建账套")))
            return;
        pressed = true;
        EXPECT_TRUE(cancel->isVisible() && cancel->isEnabled());
        EXPECT_FALSE(window->ui().btnImport->isEnabled());
        cancel->click();
    });
    window->ui().btnImport->click();
    waitForTheRun();
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(window->isVisible());
    const t3::TMoreZTOutcome& outcome = page->lastOutcome();
    EXPECT_TRUE(outcome.end == t3::MoreZTEnd::Stopped || outcome.end == t3::MoreZTEnd::Finished);
    EXPECT_EQ(vexaDatabases(), outcome.finished);
}
