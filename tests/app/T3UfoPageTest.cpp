// The UFO report page: its buttons, the sheet view over the report built from a file, and
// the lock held while a template is stored.

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include "UfoFixture.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "TestHome.h"
#include "app/TfrmMain.h"
#include "app/pages/ReportSheetView.h"
#include "app/pages/T3UfoPage.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "demo/DemoReports.h"

using ufotest::block;

namespace {

// Drives the UFO report page from a click to what the table view, the shared state and the
// database then hold. The fixture builds a bare page whose file dialog, account directions and
// navigation lock are replaced by lambdas, so a test sets nextFile, clicks a button and reads the
// prompter, the recorded events or the table's model. Later tests leave the fixture: one meets the
// real file dialog, one stores a report through the whole main window into an embedded database,
// and one runs the built program and checks its output, exit code and screenshot.
class T3UfoPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two lock callbacks only append to events, so a test can tell from that list whether
        // storing took the lock, gave it back, and in which order.
        page = std::make_unique<T3UfoPage>(prompter, state,
                                           reports::NavigationLock{[this] { events << QStringLiteral("lock"); },
                                                                   [this] { events << QStringLiteral("unlock"); }});
        page->resize(900, 600);
        page->show();
        // 1001 is a debit account; every other code is unknown to the chart.
        page->directions = [] {
            return [](const QString& code) { return code == QLatin1String("1001") ? QStringLiteral("D") : QString(); };
        };
        // Stands in for the file dialog. It notes the kind at the moment the page asks for a file,
        // which is the one place where a kind set too late would show; an empty nextFile acts as a
        // cancelled dialog.
        page->chooseReportFile = [this] {
            kindAtDialog << state.T3UFOType;
            return nextFile;
        };
    }

    QPushButton* button(const char* name) const
    {
        // EXPECT rather than ASSERT, because the ASSERT macros need a function returning void. A
        // missing button is therefore reported by name and the null pointer still goes back to the
        // caller.
        auto* b = page->findChild<QPushButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Asked from the table on each call, so the cells read belong to whatever the view shows at
    // that moment, also after a change of tab or report.
    QAbstractItemModel& model() const { return *page->TarnCell()->table()->model(); }
    // The model shows sheet row r, column c at (r - 1, c - 1): row 0 and column 0 are headers.
    QVariant shown(int col, int row, int role = Qt::DisplayRole) const
    {
        // The arguments are column first while the model wants row first: shown(3, 2) reads
        // index(1, 2), the cell C2.
        return model().data(model().index(row - 1, col - 1), role);
    }

    // A balance sheet in small: a merged, bold title over four columns, a caption, a cell with
    // a converted formula and one whose formula has no Vexa counterpart. Each block sets the
    // width of its column, so the blocks of a column agree on it.
    QString writeBalanceSheet()
    {
        // block() takes the row before the column, the reverse of shown(): block(2, 3, ...) is the
        // cell a test reads as shown(3, 2).
        const QString file = home.file(QStringLiteral("资产负债表.xml"));
        home.write(QStringLiteral("资产负债表.xml"),
                   ufotest::ufoGb2312(
                       QStringLiteral("资产负债表"),
                       {block(1, 1, QStringLiteral("资产负债表"),
                              {{"end_col", "4"},
                               {"Height", "30"},
                               {"width", "200"},
                               {"font_size", "16"},
                               {"font_style", "BOLD_ITALIC"},
                               {"horizontal_alignment", "center"},
                               {"font_name_index", "黑体_134"}}),
                        block(2, 1, QStringLiteral("货币资金"), {{"vertical_alignment", "bottom"}, {"width", "200"}}),
                        block(2, 3, QStringLiteral("0.00"),
                              {{"formula", "QM(\"1001\",月,,,年,,)+QM(\"1002\",月,,,年,,)"},
                               {"horizontal_alignment", "right"},
                               {"width", "120"}}),
                        block(3, 3, QString(), {{"formula", "XJLL(,,\"流入\",\"01\",,,,)"}, {"width", "120"}})}));
        return file;
    }

    TestHome home;
    core::RecordingPrompter prompter;
    core::TMainState state;
    QStringList events;
    QStringList kindAtDialog;
    QString nextFile;
    // Declared last so that it is destroyed first: the page was given the prompter and the state,
    // and its lambdas use the other members of the fixture.
    std::unique_ptr<T3UfoPage> page;
};

TEST_F(T3UfoPageTest, ButtonsCarryTheirCaptionsAndSetTheKindBeforeTheDialog)
{
    struct Case {
        const char* name;
        const char* caption;
        const char* kind;
    };
    const Case cases[] = {{"btnZC", "资产负债表", "1"}, {"btnXJ", "现金流量表", "2"}, {"btnLR", "利润表", "3"}};
    for (const Case& c : cases) {
        QPushButton* b = button(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
        // Cleared for each button, so the one-element comparison below also proves that a click
        // opens the dialog exactly once.
        kindAtDialog.clear();
        nextFile.clear(); // the dialog is cancelled
        b->click();
        EXPECT_EQ(kindAtDialog, QStringList{QString::fromLatin1(c.kind)}) << c.name;
        // The kind outlives the cancelled dialog; a later store relies on the kind last pressed,
        // not on the last file read.
        EXPECT_EQ(state.T3UFOType, QString::fromLatin1(c.kind)) << c.name;
    }
    EXPECT_EQ(button("btnT3UFO")->text(), QStringLiteral("导入"));
    // Three cancelled dialogs must leave neither a message nor a report name behind.
    EXPECT_TRUE(prompter.entries().empty()) << prompter.lastText().toStdString();
    EXPECT_TRUE(state.sReportName.isEmpty());
    // Before any report, the view already shows the two labelled sheets.
    QTabBar* tabs = page->TarnCell()->sheetTabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("模板"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("数据"));
}

TEST_F(T3UfoPageTest, TheViewShowsTheReportAsBuilt)
{
    nextFile = writeBalanceSheet();
    button("btnZC")->click();
    // ASSERT, since nothing below means anything unless the report was read; the exact list also
    // rules out a further message.
    ASSERT_EQ(prompter.texts(), QStringList{QStringLiteral("完成！")});
    EXPECT_EQ(state.sReportName, QStringLiteral("资产负债表"));
    EXPECT_EQ(state.T3UFOType, QStringLiteral("1"));

    QTableView* table = page->TarnCell()->table();
    // merged title, column widths and row heights (height + 5)
    EXPECT_EQ(table->columnSpan(0, 0), 4);
    EXPECT_EQ(table->rowSpan(0, 0), 1);
    // The widths come from the blocks: 200 for column 1, 120 for column 3. The title's Height of
    // 30 gives a row of 30 + 5 = 35.
    EXPECT_EQ(table->columnWidth(0), 200);
    EXPECT_EQ(table->columnWidth(2), 120);
    EXPECT_EQ(table->rowHeight(0), 35);
    EXPECT_EQ(table->rowHeight(1), 25);

    // texts; formula cells show their display expressions
    EXPECT_EQ(shown(1, 1).toString(), QStringLiteral("资产负债表"));
    EXPECT_EQ(shown(1, 2).toString(), QStringLiteral("货币资金"));
    // Cell C2 has a formula that converts, so it shows a fixed caption instead of its text 0.00,
    // with the converted expression moved to the tooltip. The formula of C3 has no counterpart and
    // gets the other caption.
    EXPECT_EQ(shown(3, 2).toString(), QStringLiteral("单元格公式"));
    EXPECT_EQ(shown(3, 3).toString(), QStringLiteral("公式不存在"));
    // Each QM call is rewritten with eleven quoted arguments: the account code is the fifth and
    // its direction the sixth. The fixture's directions give D for 1001 and nothing for 1002,
    // hence the empty sixth argument in the second call; the month and year words of the source
    // leave no text.
    EXPECT_EQ(shown(3, 2, Qt::ToolTipRole).toString(),
              QStringLiteral("QM(\"\",\"\",\"\",\"\",\"1001\",\"D\",\"\",\"\",\"\",\"\",\"\")+"
                             "QM(\"\",\"\",\"\",\"\",\"1002\",\"\",\"\",\"\",\"\",\"\",\"\")"));
    // With no converted expression there is nothing to put in a tooltip, so the role yields an
    // invalid variant rather than an empty string.
    EXPECT_FALSE(shown(3, 3, Qt::ToolTipRole).isValid());

    // font, size and style of the title; formula cells in 9 pt
    const QFont title = shown(1, 1, Qt::FontRole).value<QFont>();
    // The file names the font 黑体_134; the part from the underscore on must not reach the family
    // name.
    EXPECT_EQ(title.families().value(0), QStringLiteral("黑体"));
    EXPECT_EQ(title.pointSizeF(), 16.0);
    EXPECT_TRUE(title.bold());
    EXPECT_TRUE(title.italic());
    EXPECT_FALSE(title.underline());
    // This block was written without a font name, and the cell comes out in 宋体.
    EXPECT_EQ(shown(1, 2, Qt::FontRole).value<QFont>().families().value(0), QStringLiteral("宋体"));
    EXPECT_EQ(shown(3, 2, Qt::FontRole).value<QFont>().pointSizeF(), 9.0);

    // alignment: center + middle, left + bottom, right + middle
    const auto align = [this](int col, int row) {
        // The role carries horizontal and vertical flags in one integer, so both are compared at
        // once. B-side defaults show here too: A2 names no horizontal and C2 no vertical
        // alignment.
        return Qt::Alignment(shown(col, row, Qt::TextAlignmentRole).toInt());
    };
    EXPECT_EQ(align(1, 1), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(align(1, 2), Qt::AlignLeft | Qt::AlignBottom);
    EXPECT_EQ(align(3, 2), Qt::AlignRight | Qt::AlignVCenter);

    // the sheet tabs; the second sheet is empty
    QTabBar* tabs = page->TarnCell()->sheetTabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("模板"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("数据"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Changing the tab must drop the first sheet's span, widths and heights as well as its texts,
    // since both sheets share one table widget.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(page->TarnCell()->shownSheet(), 1);
    EXPECT_EQ(shown(1, 1).toString(), QString());
    EXPECT_EQ(table->columnSpan(0, 0), 1);
    // Compared with the header's own default rather than a number, because that default depends on
    // the style and font in use.
    EXPECT_EQ(table->columnWidth(0), table->horizontalHeader()->defaultSectionSize());
    EXPECT_EQ(table->rowHeight(0), table->verticalHeader()->defaultSectionSize());
    // Going back must apply the first sheet's layout again, not merely its texts.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(shown(1, 1).toString(), QStringLiteral("资产负债表"));
    EXPECT_EQ(table->columnWidth(0), 200);
}

TEST_F(T3UfoPageTest, GridLinesAreDrawnOverTheirBlockOnly)
{
    nextFile = writeBalanceSheet();
    button("btnZC")->click();
    ASSERT_EQ(prompter.texts(), QStringList{QStringLiteral("完成！")});
    // The first block ends in column 4 and the report element has 5 children: lines over A1:D5.
    ASSERT_EQ(page->report().page(0).gridLines.size(), 1u);
    // The range is written column first: from column 1, row 1 to column 4, row 5.
    EXPECT_EQ(page->report().page(0).gridLines[0].range, (reports::CellRange{1, 1, 4, 5}));

    QTableView* table = page->TarnCell()->table();
    // The viewport is grabbed, not the whole table, because visualRect gives viewport coordinates;
    // with the headers in the picture the pixels would be shifted.
    const QImage image = table->viewport()->grab().toImage();
    // Whether the right border of an (empty) cell is drawn dark, as a printed line is.
    const auto lined = [&](int col, int row) {
        const QRect r = table->visualRect(model().index(row - 1, col - 1));
        // Looks at four pixels around the right edge, from right - 2 to right + 1, since a border
        // may be drawn just inside or just outside the cell's rectangle. The sample is taken at
        // half height, away from the horizontal lines, and the threshold of 100 out of 255 leaves
        // out a light grid.
        for (int x = r.right() - 2; x <= r.right() + 1; ++x)
            if (qGray(image.pixel(x, r.center().y())) < 100)
                return true;
        return false;
    };
    // Both cells lie inside A1:D5, the second being its bottom right corner. They hold no text, so
    // a dark pixel can only be a line.
    EXPECT_TRUE(lined(2, 4));
    EXPECT_TRUE(lined(4, 5));
    EXPECT_FALSE(lined(6, 4)); // right of the block
    EXPECT_FALSE(lined(2, 8)); // below it
}

TEST_F(T3UfoPageTest, ASecondReportReplacesTheFirstInTheView)
{
    nextFile = writeBalanceSheet();
    button("btnZC")->click();
    QTableView* table = page->TarnCell()->table();
    ASSERT_EQ(table->columnSpan(0, 0), 4);
    // These are the values the first report's columns and rows must fall back to once it has been
    // replaced.
    const int defaultWidth = table->horizontalHeader()->defaultSectionSize();
    const int defaultHeight = table->verticalHeader()->defaultSectionSize();

    // A single block at row 5, column 6, away from the cells of the first report, so anything left
    // over from that one stays visible to the checks.
    home.write(QStringLiteral("利润表.xml"),
               ufotest::ufoGb2312(QStringLiteral("利润表"), {block(5, 6, QStringLiteral("营业收入"))}));
    nextFile = home.file(QStringLiteral("利润表.xml"));
    button("btnLR")->click();
    // The message of the first load is still in the list, hence the last entry instead of the
    // whole list.
    EXPECT_EQ(prompter.texts().last(), QStringLiteral("完成！"));
    EXPECT_EQ(table->columnSpan(0, 0), 1);
    EXPECT_EQ(table->columnWidth(0), defaultWidth);
    // Column 3 was 120 wide for the first report; the second says nothing about it, so the width
    // has to be reset.
    EXPECT_EQ(table->columnWidth(2), defaultWidth);
    EXPECT_EQ(table->rowHeight(0), defaultHeight);
    // Column 6 has index 5. Its block was given no width by the test and comes out at 80, not at
    // the header's default.
    EXPECT_EQ(table->columnWidth(5), 80);
    EXPECT_EQ(shown(1, 1).toString(), QString());
    EXPECT_EQ(shown(6, 5).toString(), QStringLiteral("营业收入"));
}

TEST(T3UfoPageDialog, TheOpenDialogAsksForAnExistingXmlFile)
{
    TestHome home;
    core::RecordingPrompter prompter;
    core::TMainState state;
    // The page gets an empty lock and keeps its own chooseReportFile, so the click below opens the
    // real dialog.
    T3UfoPage page(prompter, state, {});
    page.show();
    QString seen;
    QStringList filters;
    // No file mode has the value -1, so the check below fails if the dialog was never seen.
    int mode = -1;
    // Closes the dialog once it is up, as a person pressing Cancel does.
    QTimer closer;
    // Repeats until the dialog is found, as it may not be visible at the first tick.
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                // The properties are read before reject(), which closes the dialog and lets the
                // click return.
                seen = dialog->objectName();
                filters = dialog->nameFilters();
                mode = dialog->fileMode();
                dialog->reject();
                closer.stop();
            }
    });
    // Has to run before the click: btnLRClick() does not return until the dialog is closed, and
    // the timer fires from the dialog's own event loop.
    closer.start();
    page.btnLRClick();
    EXPECT_EQ(seen, QStringLiteral("op_T3UFO"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("导入文件 (*.xml)")});
    EXPECT_EQ(mode, int(QFileDialog::ExistingFile));
    EXPECT_EQ(state.T3UFOType, QStringLiteral("3"));
    EXPECT_TRUE(state.sReportName.isEmpty());
    EXPECT_TRUE(prompter.entries().empty());
}

TEST_F(T3UfoPageTest, ABadFileShowsTheCountAndIndexMessageAndKeepsTheReportShown)
{
    nextFile = writeBalanceSheet();
    button("btnZC")->click();
    ASSERT_EQ(prompter.texts(), QStringList{QStringLiteral("完成！")});
    prompter.clear();

    // The file breaks off inside its first cell, before any cell is complete, which is why the
    // message counts 0 cells.
    home.write(QStringLiteral("坏.xml"), QByteArray("<?xml version=\"1.0\"?><report repname=\"坏\"><cell><start_row>"));
    nextFile = home.file(QStringLiteral("坏.xml"));
    button("btnXJ")->click();
    ASSERT_EQ(prompter.entries().size(), 1u);
    // Just the beginning is compared; the text after the two numbers is left open.
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("当前单元格个数：0---出错行数：0")))
        << prompter.lastText().toStdString();
    // The failed load must replace neither the name in the state nor the cells in the view.
    EXPECT_EQ(state.sReportName, QStringLiteral("资产负债表"));
    EXPECT_EQ(shown(1, 1).toString(), QStringLiteral("资产负债表"));
}

TEST_F(T3UfoPageTest, StoringWithoutAReportAsksForOneAndLocksNothing)
{
    button("btnT3UFO")->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("请先导入XML模板文件！")});
    // An empty list shows that the missing report is noticed before the lock is taken.
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(T3UfoPageTest, TheLockIsReleasedWhenStoringFails)
{
    nextFile = writeBalanceSheet();
    button("btnZC")->click();
    prompter.clear();
    // No Vexa account set is chosen: the store ends with the error, and the lock is let go.
    button("btnT3UFO")->click();
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries()[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("请先选择需要导入的账套!"));
    // Exactly one lock followed by one unlock: the error path must give the lock back, or the
    // navigation would stay disabled.
    EXPECT_EQ(events, (QStringList{QStringLiteral("lock"), QStringLiteral("unlock")}));
}

// Records, with every message, whether the window's navigation was usable at that moment.
class LockWatchingPrompter : public core::RecordingPrompter {
public:
    // Set after construction, because the window itself needs the prompter first. It must point to
    // a window before the first info or error message, as note() uses it unchecked.
    TfrmMain* window = nullptr;
    QStringList states;
    void info(const QString& text, const QString& title) override
    {
        // Noted before the message is passed on, so the state belongs to the moment at which the
        // message is raised.
        note();
        RecordingPrompter::info(text, title);
    }
    void error(const QString& text, const QString& title) override
    {
        note();
        RecordingPrompter::error(text, title);
    }

private:
    void note()
    {
        QStringList locked;
        // The fixed order makes the joined text comparable as a whole. A widget that is not found
        // is left out, so a test expecting the full list also proves that the names exist.
        for (const char* name : {"btnQHZT", "btnT3", "PageControl2", "btnZC", "btnXJ", "btnLR"}) {
            auto* w = window->findChild<QWidget*>(QString::fromLatin1(name));
            if (w && !w->isEnabled())
                locked << QString::fromLatin1(name);
        }
        // One entry per message; an empty string means that none of the listed widgets was
        // disabled.
        states << locked.join(QLatin1Char(','));
    }
};

TEST(T3UfoPageInWindow, StoresTheReportUnderTheKindLastPressedWithTheNavigationLocked)
{
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QString file = demo::writeDemoReports(fx.home().file(QStringLiteral("UFO"))).at(0); // 资产负债表
    LockWatchingPrompter prompter;
    TfrmMain window(&prompter);
    prompter.window = &window;
    window.show();
    auto* page = window.findChild<T3UfoPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(window.ui().pT3UFO->isAncestorOf(page));

    QString chosen = file;
    // Captured by reference: clearing chosen later turns the same lambda into a cancelled dialog.
    page->chooseReportFile = [&chosen] { return chosen; };
    page->findChild<QPushButton*>(QStringLiteral("btnZC"))->click();
    ASSERT_EQ(prompter.texts(), QStringList{QStringLiteral("完成！")});
    EXPECT_EQ(window.state().sReportName, QStringLiteral("资产负债表"));

    // 利润表 pressed and its dialog cancelled: the balance sheet stays, the kind is 3.
    chosen.clear();
    page->findChild<QPushButton*>(QStringLiteral("btnLR"))->click();
    EXPECT_EQ(window.state().T3UFOType, QStringLiteral("3"));
    // Here the report shown and the kind differ: the sheet was loaded under kind 1, while the
    // state now says 3.
    EXPECT_EQ(page->report().GetCellString(1, 1, 0), QStringLiteral("资产负债表"));

    prompter.clear();
    prompter.states.clear();
    page->findChild<QPushButton*>(QStringLiteral("btnT3UFO"))->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("导入完成！")});
    // Shown while the store still holds the lock; everything usable again afterwards.
    EXPECT_EQ(prompter.states, QStringList{QStringLiteral("btnQHZT,btnT3,PageControl2,btnZC,btnXJ,btnLR")});
    // Checked widget by widget, so a failure names the one left disabled.
    for (const char* name : {"btnQHZT", "btnT3", "PageControl2", "btnZC", "btnXJ", "btnLR"})
        EXPECT_TRUE(window.findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(window.ui().lblS->text().isEmpty());
    EXPECT_FALSE(window.ui().lblE->text().isEmpty());

    const db::QueryResult rows = fx.vexaDb()->query(
        QStringLiteral("SELECT Name, CategoryID, Mould FROM T_Report_Mould"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, QStringLiteral("Name")), QStringLiteral("资产负债表"));
    // 3 and not 1: the kind is taken when the template is stored, from the button last pressed.
    EXPECT_EQ(rows.value(0, QStringLiteral("CategoryID")).toInt(), 3);
    // Decoding the stored text has to give back a sheet equal to the one on the page, so nothing
    // of the report is lost on the way to the database and back.
    reports::ReportSheet stored;
    stored.LoadFromBase64Str(rows.text(0, QStringLiteral("Mould")));
    EXPECT_EQ(stored, page->report());

    // Pressed again, the template just written is found.
    prompter.clear();
    page->findChild<QPushButton*>(QStringLiteral("btnT3UFO"))->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("当前Vexa通用财务账套已存在名为 资产负债表 "
                                                           "的财务报表模板，请先修改账套财务模板名称！")});
    // The refused store must add no second row, and it has to release the navigation like a
    // successful one.
    EXPECT_EQ(fx.vexaDb()->query(QStringLiteral("SELECT ID FROM T_Report_Mould")).rowCount(), 1);
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("btnQHZT"))->isEnabled());
}

// The screenshot mode opens a report on the page with --ufo, as pressing the kind's button
// and choosing the file would.
TEST(T3UfoPageScreenshot, OpensTheReportGivenWithUfo)
{
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-excel-import" VEXA_EXE_SUFFIX);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the window program is not built: " << program.toStdString();
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QStringList files = demo::writeDemoReports(fx.home().file(QStringLiteral("UFO")));
    fx.home().write(QStringLiteral("坏.xml"), QByteArray("<report repname=\"坏\"><cell><start_row>x</start_row>"));

    struct Case {
        const char* what;
        QStringList extra;
        int exitCode;
        QString out; // a line of the messages printed
    };
    // A file that cannot be read still ends with exit code 0, since its message is printed and the
    // page is pictured as it is; a kind outside 1 to 3 is a usage error with exit code 2.
    const std::vector<Case> cases{
        {"balance sheet", {QStringLiteral("--ufo"), files[0]}, 0, QStringLiteral("提示: 完成！")},
        {"profit statement",
         {QStringLiteral("--ufo"), files[2], QStringLiteral("--ufo-kind"), QStringLiteral("3")},
         0,
         QStringLiteral("提示: 完成！")},
        {"bad file",
         {QStringLiteral("--ufo"), fx.home().file(QStringLiteral("坏.xml"))},
         0,
         QStringLiteral("提示: 当前单元格个数：0---出错行数：0")},
        {"bad kind",
         {QStringLiteral("--ufo"), files[0], QStringLiteral("--ufo-kind"), QStringLiteral("9")},
         2,
         QString()},
    };
    for (const Case& c : cases) {
        const QString png = fx.home().file(QStringLiteral("报表页.png"));
        // Removed before each run, so the picture of an earlier case cannot pass for this one.
        QFile::remove(png);
        const ProgramRun r =
            runProgram(program,
                       QStringList{QStringLiteral("--screenshot"), png, QStringLiteral("--account"),
                                   EmbeddedFixture::kAccountSetName, QStringLiteral("--tab"), QStringLiteral("T3"),
                                   QStringLiteral("--item"), QStringLiteral("T3UFO报表导入")}
                           + c.extra,
                       fx.home().path());
        const QString& out = r.out;
        const QString& err = r.err;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << err.toStdString();
        if (c.exitCode == 0) {
            // The expected text must be a whole line or at least end one, so the bad file's 出错行数：0
            // cannot be met by a longer number.
            EXPECT_TRUE(out.split(QLatin1Char('\n')).contains(c.out) || out.contains(c.out + QLatin1Char('\n')))
                << c.what << ": " << out.toStdString();
            EXPECT_FALSE(QImage(png).isNull()) << c.what;
        } else {
            EXPECT_TRUE(err.contains(QStringLiteral("报表种类应为 1、2 或 3"))) << c.what << ": " << err.toStdString();
        }
    }
}

} // namespace
