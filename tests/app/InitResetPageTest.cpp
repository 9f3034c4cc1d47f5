// The page "期间重置" on a confirmed account set: what confirming shows, the year field, the
// chart page's standard, and the two buttons with their messages.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "AccountServersFixture.h"
#include "app/pages/AccountSettings.h"
#include "app/pages/InitResetPage.h"
#include "connections/AccountPeriods.h"
#include "db/Connection.h"

using namespace connections;

namespace {

// Drives the period page through its own widgets and checks two sides of it: what the year field
// and grid show, and what T_Account_Period holds. Confirming an account set fills both; a change
// of year refills the grid with that year's stored periods or, if there are none, a proposed
// calendar; the two buttons write what the grid then holds. Stored rows are read back over a
// separate connection, so a check doesn't rest on the page's own state. An account set has to be
// confirmed before the page is used, and the prompter is cleared before a press so that only that
// press's messages are counted.
class InitResetPageTest : public AccountServersTest {
protected:
    app::InitResetPage& page() const { return *window->ui().InitResetPage; }

    // A cell without an item reads as an empty string, the same as a cell whose text is empty.
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* it = page().grdPeriods()->item(row, column);
        return it ? it->text() : QString();
    }

    std::unique_ptr<db::Connection> openVexa(const QString& database) const
    {
        return db::Connection::open(db::GetConStr(vexaAddress(), QStringLiteral("sa"), kVexaPassword, database));
    }

    // (period, days) of one year as stored.
    std::vector<std::pair<int, int>> stored(const QString& database, int year) const
    {
        // The temporary connection is gone when this statement ends, so the rows below are read
        // from the result alone.
        const db::QueryResult r = openVexa(database)->query(
            QStringLiteral("SELECT PeriodNO,Days FROM T_Account_Period WHERE YearNO=%1 ORDER BY PeriodNO").arg(year));
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < r.rowCount(); ++i)
            out.emplace_back(r.value(i, 0).toInt(), r.value(i, 1).toInt());
        return out;
    }

    // Types into the line edit inside the year field instead of calling setValue, and sends
    // neither Enter nor a focus change, so the page has to react to the text itself. A failed
    // assertion here leaves only this helper; the calling test runs on.
    void typeYear(const QString& text)
    {
        QLineEdit* edit = page().sedtYear()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // With the old year selected, the first digit replaces it; otherwise the new digits would
        // be added to the old ones.
        edit->selectAll();
        for (const QChar c : text) {
            // Key code 0 is enough, because a line edit inserts the text the event carries.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
};

} // namespace

TEST_F(InitResetPageTest, AYearWithoutPeriodsIsProposedAndTheResetWritesIt)
{
    // 演示账套: year 2024, no periods stored.
    ASSERT_TRUE(confirmVexa(QStringLiteral("演示账套"))) << prompter.lastText().toStdString();
    EXPECT_EQ(page().sedtYear()->value(), 2024);
    ASSERT_EQ(page().grdPeriods()->rowCount(), 12);
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("2024-01-01"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("2024-02-29"));
    EXPECT_EQ(cell(11, 2), QStringLiteral("2024-12-31"));
    EXPECT_TRUE(stored(QStringLiteral("ZT001"), 2024).empty()) << "nothing is written before a button is pressed";

    prompter.clear();
    page().Button1()->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("重置成功")});
    // Days counts both end dates: 2024-02-01 to 2024-02-29 gives 29.
    const std::vector<std::pair<int, int>> want = {{1, 31}, {2, 29}, {3, 31}, {4, 30},  {5, 31},  {6, 30},
                                                   {7, 31}, {8, 31}, {9, 30}, {10, 31}, {11, 30}, {12, 31}};
    EXPECT_EQ(stored(QStringLiteral("ZT001"), 2024), want);
}

TEST_F(InitResetPageTest, TypingAYearShowsThatYearAtOnce)
{
    // 第二账套 keeps the twelve months of 2023; one end date differs from a proposal.
    openVexa(QStringLiteral("ZT002"))
        ->exec(QStringLiteral("UPDATE T_Account_Period SET EndDate='2023-12-30' WHERE YearNO=2023 AND PeriodNO=12"));
    ASSERT_TRUE(confirmVexa(QStringLiteral("第二账套")));
    // A proposal would end December on the 31st, so the 30th shows that the grid came from the
    // stored rows.
    EXPECT_EQ(cell(11, 2), QStringLiteral("2023-12-30"));

    typeYear(QStringLiteral("2024"));
    EXPECT_EQ(page().sedtYear()->text(), QStringLiteral("2024"));
    ASSERT_EQ(page().grdPeriods()->rowCount(), 12);
    EXPECT_EQ(cell(1, 2), QStringLiteral("2024-02-29")) << "proposed without pressing Enter";
    typeYear(QStringLiteral("2023"));
    EXPECT_EQ(cell(11, 2), QStringLiteral("2023-12-30"));
    // The state keeps the account set's year: only a confirmation changes it.
    typeYear(QStringLiteral("2025"));
    EXPECT_EQ(window->state().VexaiYear, QStringLiteral("2023"));
}

TEST_F(InitResetPageTest, TheAccountSetsStandardPresetsTheChartPage)
{
    struct Case {
        const char* ztName;
        const char* shown;
        bool locked;
    };
    // 演示账套 uses a standard of the list; 第二账套 one the list does not have.
    const Case cases[] = {{"第二账套", "自定义", false}, {"演示账套", "2007新会计准则", true}};
    // The window must exist before its settings page is taken, and that one page is then checked
    // after both confirmations.
    open();
    app::AccountSettings& s = *window->ui().AccountSettings;
    // The unlisted standard comes first, so the second confirmation has to lock fields that the
    // first left open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ztName);
        ASSERT_TRUE(confirmVexa(QString::fromUtf8(c.ztName)));
        EXPECT_EQ(s.cmbZhunZe()->currentText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(s.edtCodeRule()->isEnabled(), !c.locked);
        EXPECT_EQ(s.edtAccounts()->isEnabled(), !c.locked);
        EXPECT_EQ(s.edtCodeRule()->text(), QStringLiteral("42222"));
        EXPECT_FALSE(s.edtAccounts()->text().isEmpty());
    }
}

TEST_F(InitResetPageTest, AppendTakesTheEditedGridAndBadDatesAreRefused)
{
    ASSERT_TRUE(confirmVexa(QStringLiteral("第二账套")));
    // Moves the border between the first two periods by a day: January 1 to 30 is 30 days, and
    // January 31 to February 28 is 1 + 28 = 29.
    page().grdPeriods()->item(0, 2)->setText(QStringLiteral("2023-01-30"));
    page().grdPeriods()->item(1, 1)->setText(QStringLiteral("2023-01-31"));
    prompter.clear();
    page().Button2()->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("追加成功")});
    const std::vector<std::pair<int, int>> rows = stored(QStringLiteral("ZT002"), 2023);
    // Still twelve rows: appending a year that is already stored doesn't duplicate its periods.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], std::make_pair(1, 30));
    EXPECT_EQ(rows[1], std::make_pair(2, 29));

    // A date that is not yyyy-MM-dd: told which, nothing written, the grid kept as typed.
    page().grdPeriods()->item(2, 2)->setText(QStringLiteral("2023/03/31"));
    for (QPushButton* button : {page().Button1(), page().Button2()}) {
        prompter.clear();
        button->click();
        ASSERT_EQ(prompter.entries().size(), 1u) << button->text().toStdString();
        EXPECT_EQ(prompter.entries()[0].kind, QStringLiteral("error"));
        EXPECT_EQ(prompter.entries()[0].text,
                  QStringLiteral("期间3的结束日期[2023/03/31]不是有效的日期，日期格式必须是YYYY-MM-DD。"));
    }
    // Neither press may have removed or changed the rows of the earlier append.
    EXPECT_EQ(stored(QStringLiteral("ZT002"), 2023), rows);
    EXPECT_EQ(cell(2, 2), QStringLiteral("2023/03/31"));
}

TEST_F(InitResetPageTest, AResetTheServerRefusesKeepsTheCalendarAndSaysWhy)
{
    ASSERT_TRUE(confirmVexa(QStringLiteral("第二账套")));
    // Periods 1 to 12 pass the trigger and only the thirteenth is refused. In SQLite, ABORT undoes
    // just the failing statement, so rows from earlier statements disappear only if their
    // transaction is rolled back.
    openVexa(QStringLiteral("ZT002"))
        ->exec(QStringLiteral("CREATE TRIGGER no13 BEFORE INSERT ON T_Account_Period WHEN NEW.PeriodNO>12"
                              " BEGIN SELECT RAISE(ABORT,'期间不能超过12'); END"));
    // The year is set before the extra row is added, because changing it refills the grid with
    // twelve rows.
    page().sedtYear()->setValue(2024);
    auto* grid = page().grdPeriods();
    grid->setRowCount(13);
    grid->setItem(12, 0, new QTableWidgetItem(QStringLiteral("13")));
    grid->setItem(12, 1, new QTableWidgetItem(QStringLiteral("2024-12-31")));
    grid->setItem(12, 2, new QTableWidgetItem(QStringLiteral("2024-12-31")));
    prompter.clear();
    page().Button1()->click();
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries()[0].kind, QStringLiteral("error"));
    EXPECT_TRUE(prompter.entries()[0].text.contains(QStringLiteral("期间不能超过12")))
        << prompter.lastText().toStdString();
    EXPECT_EQ(stored(QStringLiteral("ZT002"), 2023).size(), 12u);
    EXPECT_TRUE(stored(QStringLiteral("ZT002"), 2024).empty());
}

TEST_F(InitResetPageTest, AnAccountSetWithoutItsYearIsNotConfirmed)
{
    // This row supplies the fiscal year; without it the year reads as empty, hence the empty
    // brackets in the message.
    openVexa(QStringLiteral("ZT002"))
        ->exec(QStringLiteral("DELETE FROM SetSystemInformation WHERE s_FullID='0005000003'"));
    open();
    auto d = openDialog(true);
    d->chooseEntry(QStringLiteral("第二账套"));
    d->btnSaveCon()->click();
    EXPECT_NE(d->result(), QDialog::Accepted) << "the dialog stays open";
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries()[0].kind, QStringLiteral("error"));
    EXPECT_EQ(prompter.entries()[0].text, QStringLiteral("当前账套的会计年度[]不是有效的整数。"));
    // The refused account set must not have reached the page, not even as a proposed calendar.
    EXPECT_EQ(page().grdPeriods()->rowCount(), 0);
}
