// The period arithmetic and the period statements, without a server.
#include <QDateTime>
#include <gtest/gtest.h>

#include "connections/AccountPeriods.h"
#include "core/VexaError.h"

using connections::TPeriodRow;

TEST(PeriodDates, MonthBoundaries)
{
    struct Case {
        int year, month;
        const char* begin;
        const char* end;
    };
    const Case cases[] = {
        {2024, 1, "2024-01-01", "2024-01-31"},  {2024, 2, "2024-02-01", "2024-02-29"},
        {2023, 2, "2023-02-01", "2023-02-28"},  {2000, 2, "2000-02-01", "2000-02-29"},
        {2100, 2, "2100-02-01", "2100-02-28"},  {2024, 4, "2024-04-01", "2024-04-30"},
        {2024, 12, "2024-12-01", "2024-12-31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(connections::GetBeginDate(c.year, c.month), QString::fromLatin1(c.begin)) << c.year << "-" << c.month;
        EXPECT_EQ(connections::GetEndDate(c.year, c.month), QString::fromLatin1(c.end)) << c.year << "-" << c.month;
    }
}

TEST(PeriodDates, DayCountIncludesBothEnds)
{
    EXPECT_EQ(connections::periodDays(QDate(2024, 1, 1), QDate(2024, 1, 31)), 31);
    EXPECT_EQ(connections::periodDays(QDate(2024, 2, 1), QDate(2024, 2, 29)), 29);
    EXPECT_EQ(connections::periodDays(QDate(2024, 12, 26), QDate(2025, 1, 25)), 31); // across the year end
    EXPECT_EQ(connections::periodDays(QDate(2024, 3, 5), QDate(2024, 3, 5)), 1);
}

TEST(PeriodDates, DateTextFromEitherServer)
{
    EXPECT_EQ(connections::dateText(QVariant(QDate(2024, 2, 29))), QStringLiteral("2024-02-29"));
    EXPECT_EQ(connections::dateText(QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0)))),
              QStringLiteral("2024-02-29"));
    EXPECT_EQ(connections::dateText(QStringLiteral("2024-02-29 00:00:00")), QStringLiteral("2024-02-29"));
    EXPECT_EQ(connections::dateText(QStringLiteral("2024-02-29T00:00:00.000")), QStringLiteral("2024-02-29"));
    EXPECT_EQ(connections::dateText(QStringLiteral("2024-02-29")), QStringLiteral("2024-02-29"));
    EXPECT_EQ(connections::dateText(QStringLiteral("29.02.2024")), QStringLiteral("29.02.2024"));
    EXPECT_TRUE(connections::dateText(QVariant()).isEmpty());
}

TEST(PeriodStatements, OneUpdateAndOneGuardedInsertPerRow)
{
    const QStringList sql =
        connections::GetCZSQL(QStringLiteral("2024"),
                              {{QStringLiteral("2"), QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29")}});
    ASSERT_EQ(sql.size(), 2);
    EXPECT_EQ(sql[0], QStringLiteral("UPDATE T_Account_Period SET BeginDate='2024-02-01',EndDate='2024-02-29',Days=29"
                                     " WHERE YearNo='2024' AND PeriodNO=2"));
    EXPECT_EQ(sql[1],
              QStringLiteral("INSERT INTO T_Account_Period(YearNo,PeriodNO,BeginDate,EndDate,Days)"
                             " SELECT '2024',2,'2024-02-01','2024-02-29',29"
                             " WHERE NOT EXISTS (SELECT 1 FROM T_Account_Period WHERE YearNo='2024' AND PeriodNO=2)"));
}

TEST(PeriodStatements, BadInputIsRefusedWithItsOwnMessage)
{
    struct Case {
        const char* year;
        TPeriodRow row;
        const char* message;
    };
    const auto row = [](const char* p, const char* b, const char* e) {
        return TPeriodRow{QString::fromUtf8(p), QString::fromUtf8(b), QString::fromUtf8(e)};
    };
    const Case cases[] = {
        {"20x4", row("1", "2024-01-01", "2024-01-31"), "会计年度[20x4]不是有效的整数。"},
        {"", row("1", "2024-01-01", "2024-01-31"), "会计年度[]不是有效的整数。"},
        {"2024", row("一", "2024-01-01", "2024-01-31"), "第1行的期间[一]不是有效的整数。"},
        {"2024", row("1", "2024/01/01", "2024-01-31"),
         "期间1的开始日期[2024/01/01]不是有效的日期，日期格式必须是YYYY-MM-DD。"},
        {"2024", row("2", "2024-02-01", "2024-02-30"),
         "期间2的结束日期[2024-02-30]不是有效的日期，日期格式必须是YYYY-MM-DD。"},
        {"2024", row("3", "2024-03-31", "2024-03-01"), "期间3的结束日期[2024-03-01]早于开始日期[2024-03-31]。"},
    };
    for (const Case& c : cases) {
        try {
            connections::GetCZSQL(QString::fromUtf8(c.year), {c.row});
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const core::VexaError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(PeriodStatements, ResetBatchEmptiesStoresAndWritesInOneAtomicExchange)
{
    const std::vector<TPeriodRow> rows = {
        {QStringLiteral("1"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31")}};
    const db::Batch batch = connections::resetPeriodsBatch(QStringLiteral("DELETE FROM T_Account_Period"),
                                                           QStringLiteral("2024"), QStringLiteral("3"), rows);
    EXPECT_TRUE(batch.atomic());
    ASSERT_EQ(batch.steps().size(), 5u);
    EXPECT_EQ(batch.steps()[0].text, QStringLiteral("DELETE FROM T_Account_Period"));
    EXPECT_EQ(batch.steps()[1].text,
              QStringLiteral("UPDATE SetSystemInformation SET IFAllow='2024' WHERE s_FullID='0005000003'"));
    EXPECT_EQ(batch.steps()[2].text,
              QStringLiteral("UPDATE SetSystemInformation SET IFAllow='3' WHERE s_FullID='0005000005'"));
    EXPECT_TRUE(batch.steps()[3].text.startsWith(QStringLiteral("UPDATE T_Account_Period")));
    EXPECT_TRUE(batch.steps()[4].text.startsWith(QStringLiteral("INSERT INTO T_Account_Period")));
}
