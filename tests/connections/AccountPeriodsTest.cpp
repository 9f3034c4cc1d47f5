// The fiscal calendar of a Vexa account set on the embedded server: the particulars, the
// proposal of a year without periods, the reset and the append, and a reset that fails.

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

#include "ChosenSets.h"
#include "TestHome.h"
#include "connections/AccountPeriods.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "embedded/Server.h"
#include "embedded/VexaAccountSet.h"

using namespace connections;

namespace {

struct Stored {
    int period;
    QString begin;
    QString end;
    int days;
    bool operator==(const Stored&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Stored& s)
{
    return os << s.period << " " << s.begin.toStdString() << ".." << s.end.toStdString() << " " << s.days;
}

class AccountPeriods : public ::testing::Test {
protected:
    inline static const QString kPassword = QStringLiteral("期间;pw");

    void SetUp() override
    {
        folder = home.file(QStringLiteral("server"));
        auto server = embedded::Server::create(folder, kPassword);
        embedded::VexaAccountSetOptions o;
        o.year = 2023;
        o.firstPeriod = 4;
        o.withChart = false;
        embedded::createVexaAccountSet(server, QStringLiteral("演示账套"), QStringLiteral("ZT001"), o);
        const QString address = server.address();
        SaveConfig(kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"), address);
        SaveConfig(kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLSa"), QStringLiteral("sa"));
        SaveConfig(kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"), EncryptPWD(toAnsi(kPassword)));
        chosenSets().DBName = QStringLiteral("ZT001");
        chosenSets().ZTName = QStringLiteral("演示账套");
    }

    std::unique_ptr<db::Connection> open() const
    {
        return db::Connection::open(db::GetConStr(embedded::Server(folder).address(), QStringLiteral("sa"), kPassword,
                                                  QStringLiteral("ZT001")));
    }

    std::vector<Stored> stored(int year) const
    {
        const db::QueryResult r = open()->query(QStringLiteral("SELECT PeriodNO,BeginDate,EndDate,Days FROM "
                                                               "T_Account_Period WHERE YearNO=%1 ORDER BY PeriodNO")
                                                    .arg(year));
        std::vector<Stored> out;
        for (int i = 0; i < r.rowCount(); ++i)
            out.push_back(
                {r.value(i, 0).toInt(), dateText(r.value(i, 1)), dateText(r.value(i, 2)), r.value(i, 3).toInt()});
        return out;
    }
    int periodCount() const
    {
        return open()->query(QStringLiteral("SELECT COUNT(*) FROM T_Account_Period")).value(0, 0).toInt();
    }
    QString setting(const char* id) const
    {
        return open()
            ->query(
                QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='%1'").arg(QLatin1String(id)))
            .text(0, QStringLiteral("IfAllow"));
    }

    static std::vector<TPeriodRow> months(int year)
    {
        std::vector<TPeriodRow> rows;
        for (int m = 1; m <= 12; ++m)
            rows.push_back({QString::number(m), GetBeginDate(year, m), GetEndDate(year, m)});
        return rows;
    }

    TestHome home;
    QString folder;
};

const int kDays2024[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

} // namespace

TEST_F(AccountPeriods, ParticularsOfTheChosenAccountSet)
{
    const TVexaYearPeriod p = ReadVexaYearPeriod(chosenSets());
    EXPECT_EQ(p.YearNO, QStringLiteral("2023"));
    EXPECT_EQ(p.PeriodNO, QStringLiteral("4"));
    EXPECT_EQ(p.VexaAccountKind, QStringLiteral("2007新会计准则"));
    EXPECT_EQ(p.VexaCodeRule, QStringLiteral("42222"));
    EXPECT_EQ(p.Accouns, QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;"));
}

TEST_F(AccountPeriods, AYearWithoutPeriodsIsProposedAsTwelveMonths)
{
    const std::vector<TPeriodRow> proposed = InitPeriodList(chosenSets(), QStringLiteral("2024"));
    ASSERT_EQ(proposed.size(), 12u);
    EXPECT_EQ(proposed.front(),
              (TPeriodRow{QStringLiteral("1"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31")}));
    EXPECT_EQ(proposed[1],
              (TPeriodRow{QStringLiteral("2"), QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29")}));
    EXPECT_EQ(proposed.back(),
              (TPeriodRow{QStringLiteral("12"), QStringLiteral("2024-12-01"), QStringLiteral("2024-12-31")}));
    EXPECT_EQ(periodCount(), 12) << "proposing writes nothing";

    // A year with periods shows them as stored, dates as yyyy-MM-dd.
    open()->exec(QStringLiteral("UPDATE T_Account_Period SET EndDate='2023-12-30' WHERE YearNO=2023 AND PeriodNO=12"));
    const std::vector<TPeriodRow> kept = InitPeriodList(chosenSets(), QStringLiteral("2023"));
    ASSERT_EQ(kept.size(), 12u);
    EXPECT_EQ(kept.back(),
              (TPeriodRow{QStringLiteral("12"), QStringLiteral("2023-12-01"), QStringLiteral("2023-12-30")}));

    EXPECT_THROW(InitPeriodList(chosenSets(), QStringLiteral("20a4")), core::VexaError);
}

TEST_F(AccountPeriods, ResetRewritesTheCalendarAndTheYear)
{
    ResetPeriods(chosenSets(), QStringLiteral("2024"), QStringLiteral("3"), months(2024));
    const std::vector<Stored> rows = stored(2024);
    ASSERT_EQ(rows.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(rows[size_t(i)].period, i + 1);
        EXPECT_EQ(rows[size_t(i)].days, kDays2024[i]) << "period " << i + 1;
    }
    EXPECT_EQ(rows[1].end, QStringLiteral("2024-02-29"));
    EXPECT_TRUE(stored(2023).empty()) << "the old calendar is emptied";
    EXPECT_EQ(setting("0005000003"), QStringLiteral("2024"));
    EXPECT_EQ(setting("0005000005"), QStringLiteral("3"));
}

TEST_F(AccountPeriods, AppendUpdatesTheListedPeriodsAndKeepsTheRest)
{
    ResetPeriods(chosenSets(), QStringLiteral("2024"), QStringLiteral("1"), months(2024));
    open()->exec(QStringLiteral("INSERT INTO T_Account_Period(YearNO,PeriodNO,BeginDate,EndDate,Days) "
                                "VALUES(2023,12,'2023-12-01','2023-12-31',31)"));
    // Periods running from the 26th to the 25th: the same twelve rows with new dates.
    std::vector<TPeriodRow> shifted;
    for (int m = 1; m <= 12; ++m) {
        const QDate begin = QDate(2024, m, 1).addMonths(-1).addDays(25);
        shifted.push_back(
            {QString::number(m), begin.toString(kDateFormat), begin.addMonths(1).addDays(-1).toString(kDateFormat)});
    }
    AppendPeriods(chosenSets(), QStringLiteral("2024"), shifted);
    EXPECT_EQ(periodCount(), 13) << "nothing inserted for periods that exist";
    const std::vector<Stored> rows = stored(2024);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], (Stored{1, QStringLiteral("2023-12-26"), QStringLiteral("2024-01-25"), 31}));
    EXPECT_EQ(rows[2], (Stored{3, QStringLiteral("2024-02-26"), QStringLiteral("2024-03-25"), 29}));
    EXPECT_EQ(stored(2023),
              (std::vector<Stored>{{12, QStringLiteral("2023-12-01"), QStringLiteral("2023-12-31"), 31}}));
    EXPECT_EQ(setting("0005000003"), QStringLiteral("2024")) << "append leaves the year setting alone";

    // A year without periods gets them inserted.
    AppendPeriods(chosenSets(), QStringLiteral("2025"),
                  {{QStringLiteral("1"), QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")}});
    EXPECT_EQ(stored(2025), (std::vector<Stored>{{1, QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"), 31}}));
}

TEST_F(AccountPeriods, AFailingResetKeepsTheOldCalendar)
{
    const std::vector<Stored> before = stored(2023);
    ASSERT_EQ(before.size(), 12u);
    // The server refuses a thirteenth period; it is the last statement of the batch, after
    // the calendar has been emptied and the year stored.
    open()->exec(QStringLiteral("CREATE TRIGGER no13 BEFORE INSERT ON T_Account_Period WHEN NEW.PeriodNO>12"
                                " BEGIN SELECT RAISE(ABORT,'期间不能超过12'); END"));
    std::vector<TPeriodRow> rows = months(2024);
    rows.push_back({QStringLiteral("13"), QStringLiteral("2024-12-31"), QStringLiteral("2024-12-31")});
    EXPECT_THROW(ResetPeriods(chosenSets(), QStringLiteral("2024"), QStringLiteral("2"), rows), core::VexaError);
    EXPECT_EQ(stored(2023), before);
    EXPECT_TRUE(stored(2024).empty());
    EXPECT_EQ(setting("0005000003"), QStringLiteral("2023"));
    EXPECT_EQ(setting("0005000005"), QStringLiteral("4"));

    // Bad rows are refused before anything is sent.
    rows = months(2024);
    rows[5].EndDate = QStringLiteral("2024/06/30");
    EXPECT_THROW(ResetPeriods(chosenSets(), QStringLiteral("2024"), QStringLiteral("1"), rows), core::VexaError);
    EXPECT_THROW(AppendPeriods(chosenSets(), QStringLiteral("2024"), rows), core::VexaError);
    EXPECT_EQ(stored(2023), before);
    EXPECT_TRUE(stored(2024).empty());
}
