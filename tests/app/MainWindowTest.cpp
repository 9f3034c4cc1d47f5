// The main window at start: its controls, the settings it reads, its progress line, the help
// button and the saved log.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <cctype>
#include <string>

#include "MainWindowFixture.h"
#include "app/Guard.h"
#include "core/VexaError.h"

namespace {

// ---- controls --------------------------------------------------------------------------

struct NamedText {
    const char* name;
    const char* text;
};

// Each widget is fetched by its object name through find, so renaming a widget breaks this test
// even if the window looks the same.
TEST_F(MainWindowTest, ControlsCarryTheirNamesAndTexts)
{
    TfrmMain& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vexa通用财务版Excel导入工具【15.0.1.8】"));

    const NamedText buttons[] = {
        {"btnQHZT", "Vexa账套服务器"},
        {"btnT3", "T3账套服务器"},
        {"btnOutputT3", "导出T3数据"},
        {"btnCreateT3", "清空T3链接"},
        {"btnHelp", "帮助"},
        {"btnGOAccount", "导入"},
        {"Button3", "保存日志"},
        {"btnImport", "开始执行导入"},
        {"btnT3testCon", "T3数据库连接"},
        {"btnVexatestCon", "Vexa数据库连接"},
        {"btnSerchT3List", "查看相关子账套"},
    };
    // Names are plain ASCII, hence fromLatin1; the captions are UTF-8 bytes and need fromUtf8. A
    // button that comes back null is stepped over, so the rows after it are still compared.
    for (const auto& b : buttons)
        if (auto* btn = find<QPushButton>(QString::fromLatin1(b.name))) {
            EXPECT_EQ(btn->text(), QString::fromUtf8(b.text)) << b.name;
        }

    // These texts are compared whole: the spaces that end lblLoadExcel's text, and the line break
    // and indent inside lblNote2, are part of what must match.
    const NamedText labels[] = {
        {"lblVexaZTName", "Vexa账套名："},
        {"lblT3", "T3账套名："},
        {"ilblImport", "数据导入中，请等待..."},
        {"lblLoadExcel", "请选择要导入的Excel文档    "},
        {"lblNote2",
         "特别说明2：本版本暂不支持现金流量项目导入，出纳导入。\n                      系统日期格式必须是:YYYY-MM-DD"},
    };
    for (const auto& l : labels)
        if (auto* lbl = find<QLabel>(QString::fromLatin1(l.name))) {
            EXPECT_EQ(lbl->text(), QString::fromUtf8(l.text)) << l.name;
        }
    // Just the opening words are held fixed here; the rest of the note may be reworded without
    // touching the test.
    EXPECT_TRUE(find<QLabel>(QStringLiteral("lblNote1"))->text().startsWith(QStringLiteral("特别说明1：")));

    // Containers that the pages of other parts are put into.
    for (const char* name :
         {"PnlZT",
          "PageControl2",
          "tsT3",
          "tsPublic",
          "ButtonGroup1",
          "ButtonGroup2",
          "gpnlMain",
          "Panel1",
          "PageControl1",
          "cxGrid2",
          "gpnlBottom",
          "ProgressBar1",
          "lblMsgInfo",
          "pT3Verification",
          "pT3Import",
          "picImport",
          "pT3UFO",
          "pgMoreZT",
          "Memo1",
          "lblS",
          "lblE",
          "letT3SQLIP",
          "letT3SQLSa",
          "letT3SQLPass",
          "letVexaSQLIP",
          "letVexaSQLSa",
          "letVexaSQLPass",
          "cxLookupComboBox1",
          "letT3AccountKind",
          "edtVexaZTName",
          "letVexaDBName",
          "img1",
          "img2",
          "img3",
          "img4",
          "ProgressBar2",
          "pnlAccountSettings"})
        find(QString::fromLatin1(name));

    auto* file = find<QLineEdit>(QStringLiteral("bedtLoadExcel"));
    // Read-only stops typing into the box, while code can still set its text.
    EXPECT_TRUE(file->isReadOnly());
    EXPECT_EQ(file->placeholderText(), QStringLiteral("请选择要导入的Excel文件"));
    // parentWidget() is the direct parent, so putting a wrapper widget between the grid and
    // cxGrid2 fails this line, unlike the isAncestorOf checks in the next test.
    EXPECT_EQ(find<QTableView>(QStringLiteral("grdExcel"))->parentWidget()->objectName(), QStringLiteral("cxGrid2"));

    auto* tabs = find<QTabWidget>(QStringLiteral("PageControl2"));
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("T3专用导入"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Vexa通用导入"));
    // List equality covers order as well as wording: inserting or moving an item shifts the
    // positions of those after it and fails here.
    EXPECT_EQ(group1().captions(), (QStringList{QStringLiteral("T3基础数据校验"), QStringLiteral("T3一键导入"),
                                                QStringLiteral("T3UFO报表导入"), QStringLiteral("T3一键导入多账套")}));
    EXPECT_EQ(group2().captions(),
              (QStringList{QStringLiteral("期间重置"), QStringLiteral("部门基本信息导入"),
                           QStringLiteral("职员基本信息导入"), QStringLiteral("往来单位基本信息导入"),
                           QStringLiteral("存货基本信息导入"), QStringLiteral("项目基本信息导入"),
                           QStringLiteral("多币种导入"), QStringLiteral("会计科目导入"), QStringLiteral("科目期初导入"),
                           QStringLiteral("科目期初辅助核算导入"), QStringLiteral("会计凭证导入")}));
    // -1 stands for no item chosen; 0 would already be the first item of the group.
    EXPECT_EQ(group1().itemIndex(), -1);
    EXPECT_EQ(group2().itemIndex(), -1);
}

// Ties one page of PageControl1 to the grid and check box that must lie on it. The first three
// fields are object names, the last is the UTF-8 caption of the check box.
struct PageRow {
    const char* page;
    const char* grid;
    const char* check;
    const char* checkCaption;
};

TEST_F(MainWindowTest, EveryImportPageHasItsMapGridAndTickedClearBox)
{
    open();
    // The order of the rows is part of the check, as a row's position gives the tab index its page
    // must have.
    const PageRow rows[] = {
        {"tshDepartment", "grdDeptFieldColMap", "cbDept", "清空部门数据"},
        {"tshEmployee", "grdEmpFieldColMap", "cbEmp", "清空职员、用户数据"},
        {"tshUnits", "grdUnitsFieldColMap", "cbUnits", "清空往来单位"},
        {"tshProduct", "grdProductFieldColMap", "cbProduct", "清空存货信息"},
        {"tshProject", "grdProjectFieldColMap", "cbQKProject", "清空项目数据"},
        {"tshCurrency", "cxGridCurrencyMap", "cbCurrency", "清空币种信息"},
        {"tshAccount", "grdFieldColMap", "cbkQKAccount", "清空科目导入"},
        {"tshAccountQC", "grdQCFieldColMap", "cbkQKAccountQC", "清空科目期初数据导入"},
        {"tshAssinTotal", "grdQCAssinFieldColMap", "cbkQKAccountAssin", "清空科目期初辅助核算数据导入"},
        {"tshVoucher", "grdVoucherFieldColMap", "cbVoucher", "清空凭证数据"},
    };
    auto* pc = find<QTabWidget>(QStringLiteral("PageControl1"));
    // Ten pages from the table plus tshInitReset, which has neither map grid nor clear box and so
    // has no row.
    EXPECT_EQ(pc->count(), 11);
    // isVisibleTo(pc) asks whether the tab bar would show if pc itself were shown, so the answer
    // does not depend on the window being on the screen.
    EXPECT_FALSE(pc->tabBar()->isVisibleTo(pc));
    EXPECT_EQ(pc->widget(0)->objectName(), QStringLiteral("tshInitReset"));
    for (int i = 0; i < int(std::size(rows)); ++i) {
        const PageRow& r = rows[i];
        QWidget* page = find(QString::fromLatin1(r.page));
        // The page is dereferenced below, so a missing one has to end the test here; the later
        // rows are then not checked.
        ASSERT_NE(page, nullptr);
        // Index 0 belongs to tshInitReset, which moves every row up by one: tshDepartment is row 0
        // at tab 1, tshVoucher row 9 at tab 10, the last of the 11.
        EXPECT_EQ(pc->indexOf(page), i + 1) << r.page;
        auto* grid = find<QTableView>(QString::fromLatin1(r.grid));
        auto* check = find<QCheckBox>(QString::fromLatin1(r.check));
        ASSERT_TRUE(grid && check);
        // isAncestorOf accepts any depth, so the grid and the check box may sit inside further
        // panels as long as those belong to this page.
        EXPECT_TRUE(page->isAncestorOf(grid)) << r.grid;
        EXPECT_TRUE(page->isAncestorOf(check)) << r.check;
        EXPECT_EQ(check->text(), QString::fromUtf8(r.checkCaption));
        EXPECT_TRUE(check->isChecked()) << r.check;
        // The window must also know the page under the same name in its own table, not just have
        // it as a tab.
        EXPECT_NE(window->importPage(QString::fromLatin1(r.page)), nullptr);
    }
    // The loader hides the sheet column sGroup on these pages only.
    QStringList hiding;
    for (const TfrmMain::ImportPage& p : window->importPages())
        if (p.hidesSGroup)
            hiding << p.pageName;
    // The names are gathered in the order of importPages(), so this fixes which pages carry the
    // flag and also their order in that table.
    EXPECT_EQ(hiding, (QStringList{"tshEmployee", "tshUnits", "tshProduct"}));
}

TEST_F(MainWindowTest, StartsOnTheT3TabWithEveryPageHiddenAndTheStateAtItsInitialValues)
{
    TfrmMain& w = open();
    EXPECT_EQ(find<QTabWidget>(QStringLiteral("PageControl2"))->currentWidget()->objectName(), QStringLiteral("tsT3"));
    EXPECT_TRUE(shownGroups().isEmpty()) << shownGroups().join(',').toStdString();
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("btnOutputT3"))->isEnabled());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("btnCreateT3"))->isEnabled());
    EXPECT_FALSE(shown(QStringLiteral("lblS")));
    EXPECT_FALSE(shown(QStringLiteral("lblE")));
    EXPECT_FALSE(shown(QStringLiteral("ilblImport")));
    EXPECT_TRUE(prompter.entries().empty());

    const core::TMainState& s = w.state();
    EXPECT_EQ(s.bgIndex, -1);
    // The flags that start true are joined here and those that start false on the next line. A
    // failure shows the whole expression, not which flag was wrong.
    EXPECT_TRUE(s.bT3Years && s.bT3QC && s.bT3YearsMsg);
    EXPECT_FALSE(s.T3Load || s.IfImport || s.IfAccountKind || s.bISEnabled || s.T3oneKey || s.T3Check);
    EXPECT_EQ(s.T3oneKeyType, 0);
    EXPECT_TRUE(s.T3UFOType.isEmpty() && s.sReportName.isEmpty());

    // A window may have no screen of its own to report; the primary one then gives the height.
    QScreen* screen = w.screen() ? w.screen() : QGuiApplication::primaryScreen();
    const int h = screen->geometry().height();
    // The tenth is an integer division that drops the remainder: a screen 768 high gives 768 - 76
    // = 692. geometry() is the full screen, with no allowance for task bars.
    EXPECT_EQ(w.height(), h - h / 10);
}

// ---- SysTem.ini ------------------------------------------------------------------------

struct SystemIniCase {
    // Printed when a check fails and also turned into the test's name, so two cases must not
    // differ merely in punctuation or in the letter case of a word's start.
    const char* what;
    QByteArray content; // empty: no file at all
    bool publicTabOffered;
};

// Each row of the table runs as a test of its own with a new fixture, so an ini file written for
// one case is not carried into the next by the home member.
class SystemIniTest : public MainWindowTest, public ::testing::WithParamInterface<SystemIniCase> {};

TEST_P(SystemIniTest, DecidesWhetherTheGeneralImportTabIsOffered)
{
    const SystemIniCase& c = GetParam();
    // The file has to be in place before open(), because the tabs are checked right after it and
    // nothing asks the window to read its settings again.
    if (!c.content.isEmpty())
        home.write(QStringLiteral("SysTem.ini"), c.content);
    open();
    auto* tabs = find<QTabWidget>(QStringLiteral("PageControl2"));
    // A hidden tab stays in the QTabWidget and keeps its index, so indexOf still finds it and the
    // visibility can be asked for.
    EXPECT_EQ(tabs->isTabVisible(tabs->indexOf(find(QStringLiteral("tsPublic")))), c.publicTabOffered) << c.what;
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(find(QStringLiteral("tsT3"))))) << c.what;
    EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("tsT3")) << c.what;
    // Even a damaged file or a value that is no number must leave the start free of messages; the
    // tab is then simply offered.
    EXPECT_TRUE(prompter.entries().empty()) << c.what;
}

// Of these cases the tab disappears just where bVisibleTarnSheet in the UI section is 0, whatever
// the letter case or the spaces round the equals sign. A missing file, 7, a word or another
// section leaves it offered. The damaged content is given its length, 21, because a QByteArray
// made from a bare literal would end at the zero byte, after two bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemIniTest,
    ::testing::Values(
        SystemIniCase{"no file", {}, true}, SystemIniCase{"switched off", "[UI]\r\nbVisibleTarnSheet=0\r\n", false},
        SystemIniCase{"switched on", "[UI]\nbVisibleTarnSheet=1\n", true},
        SystemIniCase{"any other number", "[UI]\nbVisibleTarnSheet=7\n", true},
        SystemIniCase{"names in other letter case", "[ui]\nBVISIBLETARNSHEET = 0\n", false},
        SystemIniCase{"key in another section", "[Other]\nbVisibleTarnSheet=0\n", true},
        SystemIniCase{"value not a number", "[UI]\nbVisibleTarnSheet=nein\n", true},
        SystemIniCase{"damaged file", QByteArray("\xff\xfe\x00[UI\x01\nbVisible\xa0\xa1=\x80\n", 21), true},
        SystemIniCase{"GB18030 text around the key", "; \xcf\xb5\xcd\xb3\xc9\xe8\xd6\xc3\n[UI]\nbVisibleTarnSheet=0\n",
                      false}),
    [](const auto& c) {
        // "no file" runs as .../NoFile, so `ctest -R` can pick a case by what it tries.
        std::string name;
        // Test names may not hold spaces, so they are dropped and the next letter is raised: "key
        // in another section" becomes KeyInAnotherSection.
        bool wordStart = true;
        for (const char* p = c.param.what; *p; ++p) {
            // The cast is needed because std::isalnum is undefined for negative values, which a
            // plain char can hold.
            const bool alnum = std::isalnum(static_cast<unsigned char>(*p));
            if (alnum)
                name += wordStart ? char(std::toupper(static_cast<unsigned char>(*p))) : *p;
            wordStart = !alnum;
        }
        return name;
    });

// ---- progress --------------------------------------------------------------------------

// n rows of which the first ok have the result 成功 and the others a reason.
void fillRows(sheet::DataTable& t, int n, int ok)
{
    // Assigning a new table drops the rows of an earlier call, so the function can be used
    // repeatedly on the window's own table.
    t = sheet::DataTable(QStringList{QStringLiteral("部门编码")});
    for (int i = 0; i < n; ++i) {
        t.appendRow({QString::number(i)});
        // The row must exist before its result can be set, so appendRow comes first. With n = 120
        // and ok = 117, rows 0 to 116 succeed and rows 117 to 119 carry the reason.
        t.setResult(i, i < ok ? QStringLiteral("成功") : QStringLiteral("上级编码[9]不存在"));
    }
}

// ok is how many of the rows succeed and must not exceed rows; text is the whole summary line
// expected for that pair.
struct SummaryCase {
    int rows;
    int ok;
    const char* text;
};

// The summary counts the grid's rows by their results, whatever success count the end event
// carries (two passes over one row used to count it twice and hide a failed one).
TEST_F(MainWindowTest, SummaryLineCountsRowsImportedAndFailedNeverBelowZero)
{
    TfrmMain& w = open();
    const SummaryCase cases[] = {
        {120, 117, "导入完成(总计：120行;成功导入：117行;失败：3行)"},
        {3, 3, "导入完成(总计：3行;成功导入：3行;失败：0行)"},
        {4, 0, "导入完成(总计：4行;成功导入：0行;失败：4行)"},
        {0, 0, "导入完成(总计：0行;成功导入：0行;失败：0行)"},
    };
    auto* bar = find<QProgressBar>(QStringLiteral("ProgressBar1"));
    auto* status = find<QLabel>(QStringLiteral("lblMsgInfo"));
    for (const auto& c : cases) {
        fillRows(w.excelTable(), c.rows, c.ok);
        // One window serves all the cases and the end event sets this flag, so it is lowered by
        // hand; otherwise the check below would pass from the second case on whatever the event
        // did.
        w.state().IfImport = false;
        core::ImportProgress& progress = *w.ui().SheetImportPage;
        progress.applyStarted();
        // The count is doubled on purpose. For 120 rows with 117 successes the event says 234, and
        // a line built from it would report 120 - 234 = -114 failures instead of 3.
        progress.applyFinished(c.ok * 2);
        EXPECT_EQ(status->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(w.state().IfImport);
        // After the end event the bar is back at its start, while its maximum still holds the row
        // count.
        EXPECT_EQ(bar->value(), 0);
        if (c.rows > 0) {
            EXPECT_EQ(bar->maximum(), c.rows);
        }
        EXPECT_FALSE(w.ui().Timer1->isActive());
    }
}

TEST_F(MainWindowTest, ProgressEventsMoveTheBarAndTheTimerCreepsItWhileTheServerWorks)
{
    TfrmMain& w = open();
    fillRows(w.excelTable(), 10, 10);
    auto* bar = find<QProgressBar>(QStringLiteral("ProgressBar1"));
    auto* status = find<QLabel>(QStringLiteral("lblMsgInfo"));
    core::ImportProgress& progress = *w.ui().SheetImportPage;

    progress.buildStarted();
    EXPECT_EQ(status->text(), QStringLiteral("正在组织数据..."));
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 0);
    // Each rowBuilt moves the bar by one, so three of the ten rows leave it at 3.
    for (int i = 0; i < 3; ++i)
        progress.rowBuilt();
    EXPECT_EQ(bar->value(), 3);

    progress.applyStarted();
    // Building and applying share one bar, so the start of the second phase must rewind it from 3.
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(w.ui().Timer1->isActive());
    EXPECT_EQ(w.ui().Timer1->interval(), 1000);
    // The handler is called directly, so the test need not wait for the 1000 ms interval. A QTimer
    // fires from the event loop, which this test does not run between the steps, so the 2 comes
    // from these two calls.
    w.ui().SheetImportPage->Timer1Timer();
    w.ui().SheetImportPage->Timer1Timer();
    EXPECT_EQ(bar->value(), 2);
    // Twenty more ticks on top of 2 would reach 22, well past the maximum of 10.
    for (int i = 0; i < 20; ++i)
        w.ui().SheetImportPage->Timer1Timer();
    EXPECT_EQ(bar->value(), 10) << "the creeping stops at the end of the bar";
    // Ticks filling the bar do not count as a finished import; the flag waits for the end event.
    EXPECT_FALSE(w.state().IfImport);

    // Messages with other numbers change nothing.
    w.ui().SheetImportPage->Account_Import(7, 1);
    // Neither call may move the bar or stop the timer, which is why both are looked at again
    // before the real end event.
    w.ui().SheetImportPage->Account_Ready(5);
    EXPECT_EQ(bar->value(), 10);
    EXPECT_TRUE(w.ui().Timer1->isActive());

    progress.applyFinished(10);
    EXPECT_FALSE(w.ui().Timer1->isActive());
}

// ---- help and log ----------------------------------------------------------------------

TEST_F(MainWindowTest, HelpOpensTheHelpFileOrTheHtmlHelpBesideTheProgramOrSaysBothAreMissing)
{
    TfrmMain& w = open();
    QList<QUrl> opened;
    // Replacing the opener keeps the test from starting a real program and records what would have
    // been opened. Returning true reports that the file was shown, so no message follows.
    w.openUrl = [&](const QUrl& u) {
        opened << u;
        return true;
    };
    find<QPushButton>(QStringLiteral("btnHelp"))->click();
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries()[0].text, QStringLiteral("帮助文件不存在！"));
    EXPECT_EQ(prompter.entries()[0].title, QStringLiteral("提示"));
    EXPECT_TRUE(opened.isEmpty());

    // Without the product's own help file, the HTML help beside the program.
    home.write(QStringLiteral("help/index.html"), "<html></html>");
    find<QPushButton>(QStringLiteral("btnHelp"))->click();
    // Still the one message from the first click: opening the HTML help must not add another.
    EXPECT_EQ(prompter.entries().size(), 1u);
    ASSERT_EQ(opened.size(), 1);
    // Canonical paths resolve symbolic links, so the two sides agree even if the temporary folder
    // is reached through a link.
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(),
              QFileInfo(home.file(QStringLiteral("help/index.html"))).canonicalFilePath());

    // The product's own help file comes first when it is there.
    opened.clear();
    home.write(QStringLiteral("Excel导入帮助.CHM"), "ITSF");
    prompter.clear();
    find<QPushButton>(QStringLiteral("btnHelp"))->click();
    EXPECT_TRUE(prompter.entries().empty());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).canonicalFilePath(),
              QFileInfo(home.file(QStringLiteral("Excel导入帮助.CHM"))).canonicalFilePath());
}

// Where the desktop cannot show the file (no browser set up), 帮助 says where the help is
// and how to open it instead of doing nothing visible.
TEST_F(MainWindowTest, HelpThatCannotBeShownNamesTheFileAndHowToOpenIt)
{
    TfrmMain& w = open();
    w.openUrl = [](const QUrl&) { return false; };
    // The order matters because the files of both rounds stay in the home folder. The .CHM takes
    // precedence once it exists, so writing it first would make the message of the HTML round name
    // the wrong file.
    for (const char* name : {"help/index.html", "Excel导入帮助.CHM"}) {
        SCOPED_TRACE(name);
        home.write(QString::fromUtf8(name), "<html></html>");
        prompter.clear();
        find<QPushButton>(QStringLiteral("btnHelp"))->click();
        ASSERT_EQ(prompter.entries().size(), 1u);
        const QString text = prompter.entries()[0].text;
        EXPECT_EQ(prompter.entries()[0].title, QStringLiteral("提示"));
        EXPECT_TRUE(text.startsWith(QStringLiteral("无法自动打开帮助"))) << text.toStdString();
        // The message must hold the absolute path with the platform's own separators, so that it
        // can be pasted as it stands.
        EXPECT_TRUE(
            text.contains(QDir::toNativeSeparators(QFileInfo(home.file(QString::fromUtf8(name))).absoluteFilePath())))
            << text.toStdString();
#ifdef Q_OS_WIN
        // Windows opens a file from Explorer; elsewhere the help is a page for a browser.
        EXPECT_TRUE(text.contains(QStringLiteral("资源管理器"))) << text.toStdString();
#else
        EXPECT_TRUE(text.contains(QStringLiteral("浏览器"))) << text.toStdString();
#endif
    }
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// With no program to hand the file to (no xdg-open on the path), the window's own opener
// fails and 帮助 says where the help is.
TEST_F(MainWindowTest, WithoutALauncherOnThePathHelpNamesTheFile)
{
    home.write(QStringLiteral("help/index.html"), "<html></html>");
    open();
    const QByteArray path = qgetenv("PATH");
    // The help folder exists and holds nothing but index.html, so a search along this path finds
    // no launcher. openUrl is left as the window set it, since the window's own opener is what is
    // tried.
    qputenv("PATH", QFile::encodeName(home.file(QStringLiteral("help"))));
    find<QPushButton>(QStringLiteral("btnHelp"))->click();
    // The path is restored before the first ASSERT, which would leave the function on failure and
    // hand the changed variable to the tests that run later in this process.
    qputenv("PATH", path);
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries()[0].text, TfrmMain::helpNotShownText(home.file(QStringLiteral("help/index.html"))));
}
#endif

TEST_F(MainWindowTest, SavingTheLogWritesItsLinesToTheChosenFile)
{
    TfrmMain& w = open();
    QString title, proposed, filter, answer;
    // The lambda captures by reference: it notes what the dialog was asked for and returns
    // whatever answer holds at the click. An answer not yet set is empty and counts as cancelled.
    w.chooseSaveFile = [&](const QString& t, const QString& p, const QString& f) {
        title = t;
        proposed = p;
        filter = f;
        return answer;
    };
    auto* memo = find<QPlainTextEdit>(QStringLiteral("Memo1"));
    // The newline at the end leaves an empty last line in the memo, and appendPlainText starts a
    // new one after it. That is where the blank line before 结束 in the saved file comes from.
    memo->setPlainText(QStringLiteral("开始导入 2024 年度\n部门导入完成\n"));
    memo->appendPlainText(QStringLiteral("结束"));

    // Cancelled: nothing written.
    find<QPushButton>(QStringLiteral("Button3"))->click();
    EXPECT_EQ(title, QStringLiteral("保存文件路径"));
    EXPECT_EQ(filter, QStringLiteral("文本文件(*.TXT)"));
    EXPECT_EQ(QFileInfo(proposed).fileName(),
              QStringLiteral("T3导入日志") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                  + QStringLiteral(".TXT"));
    // QDir::Files leaves out folders, so this says that no file was written straight into the home
    // folder.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());

    // An existing file is overwritten; a name without extension gets .TXT.
    home.write(QStringLiteral("日志.TXT"), "old content that is longer than the new one ..........\n");
    answer = home.file(QStringLiteral("日志.TXT"));
    find<QPushButton>(QStringLiteral("Button3"))->click();
    // The old content is longer than the log, so a save that did not cut the file short would
    // leave its tail behind and fail here.
    EXPECT_EQ(home.read(QStringLiteral("日志.TXT")),
              platformText(QStringLiteral("开始导入 2024 年度\n部门导入完成\n\n结束\n")));
    answer = home.file(QStringLiteral("无扩展名"));
    find<QPushButton>(QStringLiteral("Button3"))->click();
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("无扩展名.TXT"))));
    EXPECT_TRUE(prompter.entries().empty());
}

TEST_F(MainWindowTest, ALogThatCannotBeWrittenIsReportedAndAnExistingFileKept)
{
    TfrmMain& w = open();
    find<QPlainTextEdit>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("一行"));
    w.chooseSaveFile = [&](const QString&, const QString&, const QString&) {
        // The folder named in this path does not exist, so the file cannot be created.
        return home.file(QStringLiteral("没有的目录/日志.TXT"));
    };
    find<QPushButton>(QStringLiteral("Button3"))->click();
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries()[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompter.entries()[0].title, QStringLiteral("错误信息"));
    EXPECT_TRUE(prompter.entries()[0].text.startsWith(QStringLiteral("无法保存日志文件：")));

    // A folder where the file should be: the save fails and the folder stays as it was.
    QDir(home.path()).mkdir(QStringLiteral("占用.TXT"));
    // The file inside shows whether the folder survived: removing or replacing the folder to make
    // room for the log would lose it.
    home.write(QStringLiteral("占用.TXT/内容"), "keep");
    w.chooseSaveFile = [&](const QString&, const QString&, const QString&) {
        return home.file(QStringLiteral("占用.TXT"));
    };
    // Without this the message of the first failed save would still be there and the count of one
    // would not hold.
    prompter.clear();
    find<QPushButton>(QStringLiteral("Button3"))->click();
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(home.read(QStringLiteral("占用.TXT/内容")), QByteArray("keep"));
}

// ---- errors escaping a handler ---------------------------------------------------------

TEST(GuardTest, ShowsWhatAHandlerThrowsInTheErrorBox)
{
    core::RecordingPrompter p;
    EXPECT_FALSE(app::guarded(p, [] { throw core::VexaError(QStringLiteral("数据类型不正确。")); }));
    // The second argument of VexaError is the title of the box; without it, as in the call above,
    // the title is 错误信息.
    EXPECT_FALSE(app::guarded(p, [] { throw core::VexaError(QStringLiteral("连接失败"), QStringLiteral("提示")); }));
    EXPECT_FALSE(app::guarded(p, [] { throw std::runtime_error("disk full"); }));
    // An int has no what() to show, so the guard has to catch it apart from std::exception and
    // find words of its own; below, its text is merely required not to be empty.
    EXPECT_FALSE(app::guarded(p, [] { throw 42; }));
    EXPECT_TRUE(app::guarded(p, [] {}));
    // Five calls but four entries, as the handler that throws nothing returns true and shows no
    // box. The check must stop the test because the entries are indexed below.
    ASSERT_EQ(p.entries().size(), 4u);
    EXPECT_EQ(p.entries()[0].title, QStringLiteral("错误信息"));
    EXPECT_EQ(p.entries()[0].text, QStringLiteral("数据类型不正确。"));
    EXPECT_EQ(p.entries()[1].title, QStringLiteral("提示"));
    EXPECT_EQ(p.entries()[2].text, QStringLiteral("disk full"));
    EXPECT_FALSE(p.entries()[3].text.isEmpty());
    for (const auto& e : p.entries())
        EXPECT_EQ(e.kind, QStringLiteral("error"));
}

} // namespace
