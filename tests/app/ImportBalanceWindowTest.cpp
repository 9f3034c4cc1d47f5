// The two opening-balance pages through the window, offscreen, on the demo servers: the
// page's map and clear box reach the import, the rows not sent carry the failure text in the
// error style, and the summary counts them.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "BalanceFiles.h"
#include "DeptFiles.h"
#include "MainWindowFixture.h"
#include "app/models/ExcelTableModel.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "import/accounting/ImportBalance.h"

namespace {

// Two parameterised suites drive the real window over a freshly built demo. Each case writes a
// workbook, replaces the file chooser, picks the account set and the page, loads the sheet and
// clicks the import button. The first suite then compares the grid, the summary and the row count
// of the target table with the case's expected values. The second sets the period numbers in the
// window's state just before the click and reads back the amounts stored. The database is read
// over connections of the test's own, so the checks see what the import wrote, not what the window
// holds.
struct PageCase {
    // Becomes the test's name suffix, so it must be unique within the suite and made of ASCII
    // letters and digits.
    const char* name;
    QString page;
    QString clearBox;
    // Joined into the SQL as it stands, for both the seeded row and the final count.
    QString table;
    QStringList headers;
    std::vector<QStringList> rows;
    // One per sheet row, in sheet order; the check loop runs over this list, so a row without a
    // verdict would go unchecked.
    QStringList verdicts;
    QString summary;
};

class ImportBalanceWindowTest : public MainWindowTest, public ::testing::WithParamInterface<PageCase> {
protected:
    // Each call opens a new connection, which closes at the end of the statement that uses it.
    std::unique_ptr<db::Connection> db() const
    {
        return db::Connection::open(connections::VexaConStr(QStringLiteral("VexaDemo")));
    }
};

TEST_P(ImportBalanceWindowTest, ThePageImportsLeafRowsAndMarksTheOthers)
{
    const PageCase& c = GetParam();
    // Must come before the first db() call, which needs the demo database to exist.
    demo::buildDemo(home.file(QStringLiteral("demo")));
    const QString account = db()->query(QStringLiteral("SELECT AccountID FROM T_Accounts_Use WHERE AccountCode='1001'"))
                                .text(0, QStringLiteral("AccountID"));
    // A balance from before, which the page's clear box removes.
    db()->exec(QStringLiteral("INSERT INTO %1(YearNO,AccountID,BalanceTTL00) VALUES(2014,%2,1)").arg(c.table, account));

    const QString workbook = home.file(QStringLiteral("期初.xlsx"));
    ASSERT_TRUE(deptfiles::writeXlsx(workbook, c.rows, c.headers));
    open();
    // Stands in for the file dialog; it holds the local by reference, so the load must be
    // triggered while this test body is running.
    window->chooseOpenFile = [&](const QString&) { return workbook; };
    chooseAccountSet();
    selectTab(QStringLiteral("Vexa通用导入"));
    click(c.page);
    window->ui().bedtLoadExcelButton->trigger();
    // Stops here on a short load, since the checks below address rows by index.
    ASSERT_EQ(window->excelTable().rowCount(), int(c.rows.size()));
    QCheckBox* clear = find<QCheckBox>(c.clearBox);
    ASSERT_NE(clear, nullptr);
    // If the box had no effect, the seeded 2014 row would still be there for the count at the end.
    clear->setChecked(true);
    window->ui().btnGOAccount->click();

    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    const app::ExcelTableModel& model = *window->excelModel();
    for (int r = 0; r < int(c.verdicts.size()); ++r) {
        EXPECT_EQ(model.data(model.index(r, 0)).toString(), c.verdicts[r]) << r;
        // Column 0 holds the verdict and column 1 the first sheet value; a refused row has a text
        // colour of its own and stays editable, an imported one has neither.
        const bool failed = c.verdicts[r] != QStringLiteral("成功");
        EXPECT_EQ(model.data(model.index(r, 1), Qt::ForegroundRole).isValid(), failed) << r;
        EXPECT_EQ(bool(model.flags(model.index(r, 1)) & Qt::ItemIsEditable), failed) << r;
    }
    EXPECT_EQ(window->ui().lblMsgInfo->text(), c.summary);
    // Refused rows must leave nothing behind: with verdicts success, not leaf, success the table
    // holds exactly 2 rows.
    EXPECT_EQ(db()->query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + c.table).text(0, QStringLiteral("n")),
              QString::number(c.verdicts.count(QStringLiteral("成功"))));
}

const QString kOk = QStringLiteral("成功");

// Account 6601 is refused though its sheet has no row below it, so the leaf check cannot rest on
// the sheet alone. Amounts such as "2,000" are given with a thousands separator and must still
// import.
INSTANTIATE_TEST_SUITE_P(
    Pages, ImportBalanceWindowTest,
    ::testing::Values(
        PageCase{"OpeningBalances",
                 QStringLiteral("科目期初导入"),
                 QStringLiteral("cbkQKAccountQC"),
                 QStringLiteral("T_Accounts_Total"),
                 balancefiles::kBalanceRequired,
                 {{"1001", "2,000", "", "", "", "", "", "2,000", ""},
                  {"1002", "1", "", "", "", "", "", "1", ""},
                  {"100201", "300", "", "", "", "", "", "300", ""}},
                 {kOk, accounting::kNotLeafAccount, kOk},
                 QStringLiteral("导入完成(总计：3行;成功导入：2行;失败：1行)")},
        PageCase{"AuxiliaryOpeningBalances",
                 QStringLiteral("科目期初辅助核算导入"),
                 QStringLiteral("cbkQKAccountAssin"),
                 QStringLiteral("T_Accounts_AssinTotal"),
                 balancefiles::kAssistRequired,
                 {{"1001", "2,000", "", "", "", "", "", "2,000", ""}, {"6601", "1", "", "", "", "", "", "1", ""}},
                 {kOk, accounting::kNotLeafAccount},
                 QStringLiteral("导入完成(总计：2行;成功导入：1行;失败：1行)")}),
    [](const auto& c) { return std::string(c.param.name); });

// After each balance page's import the movements are folded into the opening balance when
// the Vexa and the T3 account set both start in period 1, and left as imported otherwise.
struct FoldCase {
    const char* name;
    QString page;
    QString table;
    QStringList headers;
    // Periods are text, and the cases expect "01" to count as period 1 just like "1"; an empty T3
    // period means no fold.
    QString vexaPeriod;
    QString t3Period;
    bool folded;
};

class BalanceFoldWindowTest : public MainWindowTest, public ::testing::WithParamInterface<FoldCase> {};

TEST_P(BalanceFoldWindowTest, MovementsAreFoldedWhenBothStartInPeriodOne)
{
    const FoldCase& c = GetParam();
    demo::buildDemo(home.file(QStringLiteral("demo")));
    const QString workbook = home.file(QStringLiteral("期初.xlsx"));
    // Year start 1,000, debit 300 and credit 100 before the first period, 1,200 at it.
    ASSERT_TRUE(deptfiles::writeXlsx(workbook, {{"1001", "1000", "", "300", "", "100", "", "1200", ""}}, c.headers));
    open();
    window->chooseOpenFile = [&](const QString&) { return workbook; };
    chooseAccountSet();
    selectTab(QStringLiteral("Vexa通用导入"));
    click(c.page);
    window->ui().bedtLoadExcelButton->trigger();
    // Set after the account set is chosen and the sheet loaded, so that nothing those steps put in
    // the state can replace the case's periods.
    window->state().VexaPeriodNo = c.vexaPeriod;
    window->state().T3PeriodNo = c.t3Period;
    window->ui().btnGOAccount->click();
    // A refused row would leave no amounts to compare, so the verdict is checked first and any
    // prompts are printed.
    ASSERT_EQ(window->excelTable().result(0), QStringLiteral("成功")) << prompter.texts().join('|').toStdString();

    const db::QueryResult r = db::Connection::open(connections::VexaConStr(QStringLiteral("VexaDemo")))
                                  ->query(QStringLiteral("SELECT YearTTL00,DebitTTL00,CreditTTL00,BalanceTTL00 FROM ")
                                          + c.table);
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 1000);
    // As imported, 1000 + 300 - 100 = 1200. Folded, both movements become 0 and the balance equals
    // the year start, 1000, so the same sum holds in either case.
    EXPECT_DOUBLE_EQ(r.value(0, 1).toDouble(), c.folded ? 0 : 300);
    EXPECT_DOUBLE_EQ(r.value(0, 2).toDouble(), c.folded ? 0 : 100);
    EXPECT_DOUBLE_EQ(r.value(0, 3).toDouble(), c.folded ? 1000 : 1200);
}

// Both pages run with period 1 and period 3 on both sides; the missing T3 period is tried on the
// first page.
INSTANTIATE_TEST_SUITE_P(
    Pages, BalanceFoldWindowTest,
    ::testing::Values(
        FoldCase{"OpeningBothInPeriod1", QStringLiteral("科目期初导入"), QStringLiteral("T_Accounts_Total"),
                 balancefiles::kBalanceRequired, QStringLiteral("1"), QStringLiteral("1"), true},
        FoldCase{"OpeningBothInPeriod3", QStringLiteral("科目期初导入"), QStringLiteral("T_Accounts_Total"),
                 balancefiles::kBalanceRequired, QStringLiteral("3"), QStringLiteral("3"), false},
        FoldCase{"OpeningWithoutT3", QStringLiteral("科目期初导入"), QStringLiteral("T_Accounts_Total"),
                 balancefiles::kBalanceRequired, QStringLiteral("1"), QString(), false},
        FoldCase{"AuxiliaryBothInPeriod1", QStringLiteral("科目期初辅助核算导入"),
                 QStringLiteral("T_Accounts_AssinTotal"), balancefiles::kAssistRequired, QStringLiteral("01"),
                 QStringLiteral("01"), true},
        FoldCase{"AuxiliaryBothInPeriod3", QStringLiteral("科目期初辅助核算导入"),
                 QStringLiteral("T_Accounts_AssinTotal"), balancefiles::kAssistRequired, QStringLiteral("3"),
                 QStringLiteral("3"), false}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
