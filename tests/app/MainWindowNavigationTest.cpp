// Switching the main window between its pages: the refusals before an account set is chosen,
// the page table of the general-import tab, the strip rules and the tab change.

#include <QComboBox>
#include <QCoreApplication>

#include "MainWindowFixture.h"
#include "app/pages/AccountSettings.h"
#include "app/pages/T3ImportFields.h"

namespace {

// Clicks strip items and tabs by caption and checks which page groups are shown, what bgIndex and
// T3oneKey hold and which messages were recorded. bgIndex is the position of the item opened last;
// it outlives a tab change although both tabs count from 0, so some tests bring both tabs to the
// same number on purpose. Account sets have to be chosen before the click that needs them, and
// settings files written before open().
const QString kNoAccountSet = QStringLiteral("请先选择需要导入的账套!");
const QString kNoT3 = QStringLiteral("请先选择需要导入的T3账套!");

TEST_F(MainWindowTest, GeneralImportItemsAreRefusedUntilAnAccountSetIsChosen)
{
    open();
    selectTab(QStringLiteral("Vexa通用导入"));
    // The tab change itself opens the selected (or first) item, and is refused too.
    EXPECT_EQ(prompter.texts(), QStringList{kNoAccountSet});
    prompter.clear();

    click(QStringLiteral("部门基本信息导入"));
    // The list holds a single text, so a refused click shows its message once.
    EXPECT_EQ(prompter.texts(), QStringList{kNoAccountSet});
    EXPECT_EQ(prompter.entries()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(window->state().bgIndex, -1);
    EXPECT_TRUE(shownGroups().isEmpty());

    // The same item again: a refused item must not count as the one shown, or this click would
    // pass silently. The second message and the bgIndex of -1 prove that it does not.
    click(QStringLiteral("部门基本信息导入"));
    EXPECT_EQ(prompter.texts(), (QStringList{kNoAccountSet, kNoAccountSet}));
    EXPECT_EQ(window->state().bgIndex, -1);

    click(QStringLiteral("会计凭证导入"));
    EXPECT_EQ(prompter.texts().size(), 3);
    EXPECT_EQ(window->state().bgIndex, -1);
}

TEST_F(MainWindowTest, T3PagesNeedALinkedT3AccountSetExceptTheReportPage)
{
    open();
    chooseAccountSet();
    selectTab(QStringLiteral("Vexa通用导入"));
    click(QStringLiteral("部门基本信息导入"));
    ASSERT_EQ(shownGroups(), QStringList{QStringLiteral("gpnlMain")});
    prompter.clear();

    // The tab change opens the first T3 item, which refuses and takes the import page away.
    linkT3(QStringLiteral("   "));
    selectTab(QStringLiteral("T3专用导入"));
    // The T3 name set above consists of blanks and has to count as no link at all.
    EXPECT_EQ(prompter.texts(), QStringList{kNoT3});
    EXPECT_TRUE(shownGroups().isEmpty());
    EXPECT_EQ(window->state().bgIndex, 1) << "a refusal keeps bgIndex";

    // bgIndex 1 still counts on the other tab; the item at 1 here must not be taken as shown.
    prompter.clear();
    click(QStringLiteral("T3一键导入"));
    EXPECT_EQ(prompter.texts(), QStringList{kNoT3});
    EXPECT_FALSE(shown(QStringLiteral("gpnlMain")));
    // The one-key flag is set only when its page really opens, so the refused click leaves it off.
    EXPECT_FALSE(window->state().T3oneKey);

    prompter.clear();
    click(QStringLiteral("T3UFO报表导入"));
    // The T3 name is still blank here, yet the report page opens without a message.
    EXPECT_TRUE(prompter.entries().empty());
    EXPECT_EQ(shownGroups(), QStringList{QStringLiteral("pT3UFO")});
    EXPECT_EQ(window->state().bgIndex, 2);
}

TEST_F(MainWindowTest, EachT3PageShowsAloneAndOnlyTheOneKeyPageSetsT3oneKey)
{
    open();
    chooseAccountSet();
    linkT3();
    struct Row {
        const char* item;
        const char* group;
        int index;
        bool oneKey;
    };
    // The one-key page stands first and last, so its flag has to be set, cleared by the two pages
    // between and set again. Neighbouring rows differ, which makes each click a real change of
    // page.
    const Row rows[] = {
        {"T3一键导入", "pT3Import", 1, true},
        {"T3基础数据校验", "pT3Verification", 0, false},
        {"T3UFO报表导入", "pT3UFO", 2, false},
        {"T3一键导入", "pT3Import", 1, true},
    };
    for (const Row& r : rows) {
        click(QString::fromUtf8(r.item));
        EXPECT_EQ(shownGroups(), QStringList{QString::fromLatin1(r.group)}) << r.item;
        EXPECT_EQ(window->state().bgIndex, r.index) << r.item;
        EXPECT_EQ(window->state().T3oneKey, r.oneKey) << r.item;
        EXPECT_TRUE(shown(QStringLiteral("PnlZT")));
    }
    EXPECT_TRUE(prompter.entries().empty());
}

TEST_F(MainWindowTest, TheOneKeyPageTakesTheStandardConfigurationOfTheAccountPage)
{
    open();
    chooseAccountSet();
    linkT3();
    // The fields of the chart page's settings rows and of the one-key page themselves.
    QLineEdit* edtAccounts = window->ui().AccountSettings->edtAccounts();
    QLineEdit* IedtAccounts = window->ui().T3ImportFields->IedtAccounts();
    // The accessors and the lookup by object name have to lead to the same widgets, or the texts
    // set below would go to fields the window does not use.
    ASSERT_EQ(edtAccounts, find<QLineEdit>(QStringLiteral("edtAccounts")));
    ASSERT_EQ(IedtAccounts, find<QLineEdit>(QStringLiteral("IedtAccounts")));
    // An empty configuration has to be taken over as well: in the second pass the old text in
    // IedtAccounts must give way to nothing.
    for (const QString& text : {QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;"), QString()}) {
        edtAccounts->setText(text);
        IedtAccounts->setText(QStringLiteral("上次的配置"));
        // Leaves the one-key page before opening it, because in the second pass it is the page
        // still shown and clicking it would not be a change of page.
        click(QStringLiteral("T3基础数据校验"));
        click(QStringLiteral("T3一键导入"));
        EXPECT_EQ(IedtAccounts->text(), text);
        EXPECT_EQ(edtAccounts->text(), text) << "the chart page keeps its own";
    }
}

// One click of the table: the caption, the object name of the page it opens, the bgIndex expected
// and whether it is the period page, which goes without data grid, file panel and map.
struct PageCase {
    const char* item;
    const char* page;
    int index;
    bool period;
};

TEST_F(MainWindowTest, EveryGeneralImportItemOpensItsPageWithAFreshMap)
{
    open();
    chooseAccountSet();
    selectTab(QStringLiteral("Vexa通用导入"));
    prompter.clear();
    // The tab change has already opened the first item, so the list starts with another one, and
    // no two neighbours are equal: a click on the item shown would rebuild nothing. The period and
    // department items come twice, so that both are also reached from a later page.
    const PageCase cases[] = {
        {"部门基本信息导入", "tshDepartment", 1, false}, {"期间重置", "tshInitReset", 0, true},
        {"职员基本信息导入", "tshEmployee", 2, false},   {"往来单位基本信息导入", "tshUnits", 3, false},
        {"存货基本信息导入", "tshProduct", 4, false},    {"项目基本信息导入", "tshProject", 5, false},
        {"多币种导入", "tshCurrency", 6, false},         {"会计科目导入", "tshAccount", 7, false},
        {"科目期初导入", "tshAccountQC", 8, false},      {"科目期初辅助核算导入", "tshAssinTotal", 9, false},
        {"会计凭证导入", "tshVoucher", 10, false},       {"期间重置", "tshInitReset", 0, true},
        {"部门基本信息导入", "tshDepartment", 1, false},
    };
    auto* file = find<QLineEdit>(QStringLiteral("bedtLoadExcel"));
    auto* status = find<QLabel>(QStringLiteral("lblMsgInfo"));
    QStringList resets;
    // Both handlers write to locals of this test, while the window belongs to the fixture and
    // lives longer; nothing may send these signals after the test body ends.
    QObject::connect(window.get(), &TfrmMain::fieldMapReset, [&](const QString& p) { resets << p; });
    int gridResets = 0;
    QObject::connect(window.get(), &TfrmMain::excelTableReset, [&] { ++gridResets; });

    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.item);
        // File name, status and table are filled before each click, so that finding them empty
        // afterwards proves that this click cleared them.
        file->setText(QStringLiteral("/data/上次的文件.xls"));
        status->setText(QStringLiteral("导入完成(总计：1行;成功导入：1行;失败：0行)"));
        window->excelTable() = sheet::DataTable(QStringList{QStringLiteral("编码")});
        window->excelTable().appendRow({QStringLiteral("01")});
        resets.clear();
        // Taken after the table was replaced by hand, so that only resets caused by the click are
        // counted.
        const int before = gridResets;

        click(QString::fromUtf8(c.item));
        EXPECT_EQ(window->ui().PageControl1->currentWidget()->objectName(), QString::fromLatin1(c.page));
        EXPECT_EQ(window->state().bgIndex, c.index);
        EXPECT_EQ(shownGroups(), QStringList{QStringLiteral("gpnlMain")});
        EXPECT_TRUE(shown(QStringLiteral("PageControl1")));
        EXPECT_EQ(shown(QStringLiteral("cxGrid2")), !c.period);
        EXPECT_EQ(shown(QStringLiteral("Panel1")), !c.period);
        EXPECT_EQ(shown(QStringLiteral("gpnlBottom")), !c.period);
        EXPECT_TRUE(file->text().isEmpty());
        EXPECT_TRUE(status->text().isEmpty());
        EXPECT_EQ(window->excelTable().rowCount(), 0);
        EXPECT_EQ(window->excelTable().columns(), QStringList{QStringLiteral("importresult")});
        // Exactly one more: each page change announces the emptied table once, on the period page
        // too.
        EXPECT_EQ(gridResets, before + 1);
        if (c.period) {
            // The period page has no field map, so no reset may be announced for it; the other
            // pages announce their own name once.
            EXPECT_TRUE(resets.isEmpty());
        } else {
            EXPECT_EQ(resets, QStringList{QString::fromLatin1(c.page)});
            EXPECT_GT(window->importPage(QString::fromLatin1(c.page))->map.rowCount(), 0);
        }
    }
    EXPECT_TRUE(prompter.entries().empty());
}

TEST_F(MainWindowTest, ClickingTheItemShownKeepsItsMapAndOnlyRestoresTheStrips)
{
    open();
    chooseAccountSet();
    selectTab(QStringLiteral("Vexa通用导入"));
    click(QStringLiteral("项目基本信息导入"));
    // The reference stays in use across page changes below, so a rebuild has to refill this table
    // in place rather than put another in its stead.
    engine::FieldMapTable& map = window->importPage(QStringLiteral("tshProject"))->map;
    ASSERT_GT(map.rowCount(), 0);
    // A choice made by hand that serves as a marker: it survives as long as the map is not
    // rebuilt.
    map.setCell(0, 1, QStringLiteral("项目编号"));
    window->ui().bedtLoadExcel->setText(QStringLiteral("项目.xlsx"));

    click(QStringLiteral("项目基本信息导入"));
    EXPECT_EQ(map.cell(0, 1), QStringLiteral("项目编号"));
    EXPECT_EQ(window->ui().bedtLoadExcel->text(), QStringLiteral("项目.xlsx"));
    EXPECT_TRUE(shown(QStringLiteral("PnlZT")));

    // Another item and back: the map is built anew and the earlier choice is gone.
    click(QStringLiteral("存货基本信息导入"));
    click(QStringLiteral("项目基本信息导入"));
    // Only the marker's absence is checked, since what the fresh map holds in this cell is no
    // concern here.
    EXPECT_NE(map.cell(0, 1), QStringLiteral("项目编号"));
}

TEST_F(MainWindowTest, SwitchingTabsReopensTheSelectedItemEvenWhenBgIndexAlreadyNamesIt)
{
    open();
    chooseAccountSet();
    linkT3();
    selectTab(QStringLiteral("Vexa通用导入"));
    click(QStringLiteral("部门基本信息导入"));
    engine::FieldMapTable& map = window->importPage(QStringLiteral("tshDepartment"))->map;
    map.setCell(0, 1, QStringLiteral("旧的选择"));

    selectTab(QStringLiteral("T3专用导入")); // nothing selected there: the first item opens
    EXPECT_EQ(shownGroups(), QStringList{QStringLiteral("pT3Verification")});
    EXPECT_EQ(window->state().bgIndex, 0);
    // The two buttons are off while the T3 tab is in front and on again after the way back, as
    // checked at the end.
    EXPECT_FALSE(window->ui().btnOutputT3->isEnabled());
    EXPECT_FALSE(window->ui().btnCreateT3->isEnabled());
    click(QStringLiteral("T3一键导入"));
    ASSERT_EQ(window->state().bgIndex, 1);

    // bgIndex is 1, the index selected on the other tab too.
    selectTab(QStringLiteral("Vexa通用导入"));
    EXPECT_EQ(shownGroups(), QStringList{QStringLiteral("gpnlMain")});
    EXPECT_EQ(window->ui().PageControl1->currentWidget()->objectName(), QStringLiteral("tshDepartment"));
    // The numbers agree, 1 on both tabs, yet the marker is gone: a tab change opens its item in
    // full and does not take the shortcut for the item already shown.
    EXPECT_NE(map.cell(0, 1), QStringLiteral("旧的选择"));
    // Leaving by way of the tab has to clear the flag just as a click on another T3 item does.
    EXPECT_FALSE(window->state().T3oneKey);
    EXPECT_TRUE(window->ui().btnOutputT3->isEnabled());
    EXPECT_TRUE(window->ui().btnCreateT3->isEnabled());
    EXPECT_TRUE(prompter.entries().empty());
}

TEST_F(MainWindowTest, ThePeriodPageHidesTheDataGridWheneverItBecomesActive)
{
    open();
    chooseAccountSet();
    selectTab(QStringLiteral("Vexa通用导入"));
    click(QStringLiteral("会计凭证导入"));
    ASSERT_TRUE(shown(QStringLiteral("cxGrid2")));
    // Changes the page directly, without a click on the strip, so the grid's visibility has to
    // hang on the page change itself. The way back to the voucher page has to bring the grid back
    // in the same manner.
    window->ui().PageControl1->setCurrentWidget(find(QStringLiteral("tshInitReset")));
    EXPECT_FALSE(shown(QStringLiteral("cxGrid2")));
    window->ui().PageControl1->setCurrentWidget(find(QStringLiteral("tshVoucher")));
    EXPECT_TRUE(shown(QStringLiteral("cxGrid2")));
}

TEST_F(MainWindowTest, TheMultiAccountSetPageLiesOverTheOthersUntilTheNextClick)
{
    open();
    chooseAccountSet();
    linkT3();
    click(QStringLiteral("T3UFO报表导入"));
    click(QStringLiteral("T3一键导入多账套"));
    EXPECT_TRUE(shown(QStringLiteral("pgMoreZT")));
    EXPECT_FALSE(shown(QStringLiteral("PnlZT")));
    // The page is not recorded in bgIndex, which still names the report item at 2. That is how the
    // window knows what lies below.
    EXPECT_EQ(window->state().bgIndex, 2);
    // No tested settings: the fields keep their defaults and nothing can be chosen yet.
    EXPECT_EQ(window->ui().letT3SQLIP->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(window->ui().letT3SQLSa->text(), QStringLiteral("sa"));
    EXPECT_EQ(window->ui().letT3SQLPass->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(window->ui().cxLookupComboBox1->isEnabled());
    EXPECT_FALSE(window->ui().edtVexaZTName->isEnabled());
    EXPECT_TRUE(prompter.entries().empty());

    // The page shown before is still the one below.
    click(QStringLiteral("T3UFO报表导入"));
    // The list names pT3UFO alone, so the click on the item still recorded in bgIndex also took
    // pgMoreZT away.
    EXPECT_EQ(shownGroups(), QStringList{QStringLiteral("pT3UFO")});
    EXPECT_TRUE(shown(QStringLiteral("PnlZT")));
}

TEST_F(MainWindowTest, TheMultiAccountSetPageIsFilledFromTestedSettingsAndNeverComplains)
{
    // Both files say a link was tested; the logins cannot succeed (no user, damaged password).
    home.write(QStringLiteral("ConfDBT3Ini.ini"),
               "[SYS]\nConetOk=1\nSQLIP=t3host\\T3\nSQLSa=\nSQLPass=58027463095817260438591720364859027164830295\n");
    home.write(QStringLiteral("ConfDBIni.ini"), "[SYS]\nConetOk=1\nSQLIP=vexahost\nSQLSa=admin\nSQLPass=abc\n");
    open();
    click(QStringLiteral("T3一键导入多账套")); // no account set needed
    EXPECT_TRUE(shown(QStringLiteral("pgMoreZT")));
    // The T3 fields are filled from their file even though its user is empty; the empty user
    // replaces the default sa.
    EXPECT_EQ(window->ui().letT3SQLIP->text(), QStringLiteral("t3host\\T3"));
    EXPECT_EQ(window->ui().letT3SQLSa->text(), QString());
    // A password that does not decode drops the whole set of values: the address in the file is
    // not taken over either, and the default stays.
    EXPECT_EQ(window->ui().letVexaSQLIP->text(), QStringLiteral("127.0.0.1")) << "its password did not decode";
    EXPECT_FALSE(shown(QStringLiteral("img1")));
    EXPECT_FALSE(shown(QStringLiteral("img2")));
    EXPECT_TRUE(prompter.entries().empty()) << prompter.texts().join('|').toStdString();
    // Nothing was opened before, so bgIndex keeps its starting value; this page does not change
    // it.
    EXPECT_EQ(window->state().bgIndex, -1);
}

TEST_F(MainWindowTest, TestAdoConNamesTheMissingPartBeforeTryingALogin)
{
    TfrmMain& w = open();
    EXPECT_EQ(w.TestAdoCon(QString(), QStringLiteral("sa"), QString()), QStringLiteral("SQL地址不能为空！"));
    // With both parts missing the address is named first, so the order of the checks matters. The
    // password may be empty: in the last call the user alone is named.
    EXPECT_EQ(w.TestAdoCon(QString(), QString(), QString()), QStringLiteral("SQL地址不能为空！"));
    EXPECT_EQ(w.TestAdoCon(QStringLiteral("127.0.0.1"), QString(), QString()), QStringLiteral("SQL用户不能为空！"));
}

TEST_F(MainWindowTest, DraggedItemsKeepTheirPagesAndTheSelectionFollowsTheItem)
{
    open();
    chooseAccountSet();
    linkT3();
    click(QStringLiteral("T3UFO报表导入"));
    ASSERT_EQ(window->state().bgIndex, 2);

    // Moving 3 to 0 pushes the others down by one: the report item goes from 2 to 3 and the
    // verification item from 0 to 1. The selection and bgIndex have to move along, or they would
    // name the one-key item now at 2.
    group1().moveItem(3, 0); // the multi-account-set item to the top
    EXPECT_EQ(group1().caption(0), QStringLiteral("T3一键导入多账套"));
    EXPECT_EQ(group1().itemIndex(), 3);
    EXPECT_EQ(group1().caption(group1().itemIndex()), QStringLiteral("T3UFO报表导入"));
    EXPECT_EQ(window->state().bgIndex, 3);

    // Clicking the item shown still only restores; the moved item still opens its page.
    click(QStringLiteral("T3UFO报表导入"));
    EXPECT_EQ(shownGroups(), QStringList{QStringLiteral("pT3UFO")});
    click(QStringLiteral("T3一键导入多账套"));
    EXPECT_TRUE(shown(QStringLiteral("pgMoreZT")));
    click(QStringLiteral("T3基础数据校验"));
    EXPECT_EQ(shownGroups(), QStringList{QStringLiteral("pT3Verification")});
    // The verification item now stands at 1 and opens its own page, so pages are tied to the items
    // and not to positions.
    EXPECT_EQ(window->state().bgIndex, 1);
    EXPECT_TRUE(prompter.entries().empty());
}

TEST_F(MainWindowTest, ClearBoxesStayAtTheRightEdgeOfTheImportPages)
{
    open();
    chooseAccountSet();
    selectTab(QStringLiteral("Vexa通用导入"));
    click(QStringLiteral("部门基本信息导入"));
    // First narrower, then wider, so that the boxes have to follow the edge in both directions.
    for (int width : {1300, 1002, 1600}) {
        window->resize(width, window->height());
        // The boxes are placed in answer to the resize, so the events have to be handled before
        // positions are read.
        QCoreApplication::processEvents();
        const int pcWidth = window->ui().PageControl1->width();
        for (const char* name : {"cbDept", "cbEmp", "cbUnits", "cbProduct", "cbQKProject", "cbkQKAccountQC",
                                 "cbkQKAccountAssin", "cbVoucher"}) {
            auto* cb = find<QCheckBox>(QString::fromLatin1(name));
            // The box ends 4 pixels before the right edge: on a page 1000 wide, a box of 80 stands
            // at 916.
            EXPECT_EQ(cb->x(), pcWidth - cb->width() - 4) << name << " at " << width;
        }
    }
    // These two keep the place they were given.
    const int currencyX = find<QCheckBox>(QStringLiteral("cbCurrency"))->x();
    window->resize(1800, window->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(find<QCheckBox>(QStringLiteral("cbCurrency"))->x(), currencyX);

    QWidget* page = window->ui().pT3Import;
    QLabel* pic = window->ui().picImport;
    // Each half is rounded down by itself, which is not the same as halving the difference: with
    // widths of 1000 and 301 the result is 500 - 150 = 350, where (1000 - 301) / 2 would give 349.
    EXPECT_EQ(pic->x(), page->width() / 2 - pic->width() / 2);
}

} // namespace
