/*
 * Reads and writes the accounting calendar in T_Account_Period and the related settings in
 * SetSystemInformation, for the chosen Vexa account set. InitPeriodList returns the stored periods
 * of a year, or twelve proposed months when there are none. Rows travel as text; GetCZSQL checks
 * them and turns them into SQL for both writers. ResetPeriods replaces the whole calendar together
 * with the year and period settings, while AppendPeriods adds or updates rows and leaves the
 * settings alone.
 */
#include "connections/AccountPeriods.h"

#include <QDateTime>

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Quote.h"

namespace connections {

namespace {

// Blanks around the number are accepted, but "2024.5" and an empty text are not. On failure *value
// keeps what it held.
bool wholeNumber(const QString& text, int* value = nullptr)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

// Unreadable text gives an invalid QDate, not an exception, so callers must test isValid().
QDate parseDate(const QString& text) { return QDate::fromString(text.trimmed(), kDateFormat); }

std::unique_ptr<db::Connection> openChosenVexa(const AccountSets& sets)
{
    return db::Connection::open(VexaConStr(sets.DBName));
}

} // namespace

QString GetBeginDate(int nYear, int nMonth) { return QDate(nYear, nMonth, 1).toString(kDateFormat); }

QString GetEndDate(int nYear, int nMonth)
{
    // A month forward and a day back finds the last day in leap years and in December too:
    // 2024-02-01, 2024-03-01, 2024-02-29.
    return QDate(nYear, nMonth, 1).addMonths(1).addDays(-1).toString(kDateFormat);
}

QString dateText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(kDateFormat);
    case QMetaType::QDateTime: return value.toDateTime().date().toString(kDateFormat);
    default: break;
    }
    const QString text = value.toString().trimmed();
    // "2024-01-31", "2024-01-31 00:00:00", "2024-01-31T00:00:00.000"
    if (text.size() >= 10 && (text.size() == 10 || text[10] == QLatin1Char(' ') || text[10] == QLatin1Char('T'))) {
        const QDate d = QDate::fromString(text.left(10), kDateFormat);
        if (d.isValid())
            return d.toString(kDateFormat);
    }
    // Text that is not such a date, for instance "2024/1/5", is returned trimmed instead of
    // dropped, so that a later check can quote it.
    return text;
}

// The outer SELECT has no FROM, so it gives one row even when settings are absent; an absent one
// is NULL. VexaAccountKind takes two steps: the code stored in the setting is looked up as
// uFastCode to get its uAllName.
QString yearPeriodSql()
{
    // Sub-queries named with AS, so SQL Server and the embedded server read the same text.
    return QStringLiteral(
        "SELECT (SELECT IFAllow FROM SetSystemInformation WHERE s_FullID='0005000003') AS YearNO,"
        " (SELECT IFAllow FROM SetSystemInformation WHERE s_FullID='0005000005') AS PeriodNO,"
        " (SELECT IfZero FROM SetSystemInformation WHERE s_FullID='0005000002') AS Accouns,"
        " (SELECT uAllName FROM T_SysAccountInfo WHERE uFastCode=(SELECT IfAllow FROM SetSystemInformation"
        " WHERE s_FullID='0005000002')) AS VexaAccountKind,"
        " (SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000004') AS VexaCodeRule");
}

TVexaYearPeriod ReadVexaYearPeriod(const AccountSets& sets)
{
    auto conn = openChosenVexa(sets);
    const db::QueryResult r = conn->query(yearPeriodSql());
    TVexaYearPeriod p;
    if (r.isEmpty())
        return p;
    p.YearNO = r.text(0, QStringLiteral("YearNO")).trimmed();
    p.PeriodNO = r.text(0, QStringLiteral("PeriodNO")).trimmed();
    p.Accouns = r.text(0, QStringLiteral("Accouns"));
    p.VexaAccountKind = r.text(0, QStringLiteral("VexaAccountKind"));
    p.VexaCodeRule = r.text(0, QStringLiteral("VexaCodeRule"));
    return p;
}

// proposed may be null. When given, it tells the caller whether the rows came from the database or
// were made up here; nothing is stored in either case.
std::vector<TPeriodRow> InitPeriodList(const AccountSets& sets, const QString& aYear, bool* proposed)
{
    if (proposed)
        *proposed = false;
    int year = 0;
    if (!wholeNumber(aYear, &year))
        throw core::VexaError(QStringLiteral("会计年度[%1]不是有效的整数。").arg(aYear));

    std::vector<TPeriodRow> rows;
    {
        // The connection lives in this block alone and is gone before any months are proposed.
        auto conn = openChosenVexa(sets);
        const db::QueryResult r = conn->query(
            QStringLiteral("SELECT * FROM T_Account_Period WHERE YearNO=%1 ORDER BY YearNo,PeriodNO")
                .arg(db::quoted(aYear)));
        for (int i = 0; i < r.rowCount(); ++i) {
            // Going through int normalises the period number: a stored "01" comes out as "1".
            rows.push_back(
                {QString::number(r.value(i, QStringLiteral("PeriodNO")).toInt()),
                 dateText(r.value(i, QStringLiteral("BeginDate"))), dateText(r.value(i, QStringLiteral("EndDate")))});
        }
    }
    if (!rows.empty())
        return rows;
    // Checked after the lookup, so the limits apply to the proposal alone; stored rows are
    // returned before this point.
    if (year < 1 || year > 9999)
        throw core::VexaError(QStringLiteral("会计年度[%1]不是有效的年份。").arg(aYear));
    // For 2024 the second row is 2, 2024-02-01, 2024-02-29.
    for (int m = 1; m <= 12; ++m)
        rows.push_back({QString::number(m), GetBeginDate(year, m), GetEndDate(year, m)});
    if (proposed)
        *proposed = true;
    return rows;
}

// Both ends count: 1 to 31 January gives 31, and a period that begins and ends on one day gives 1.
int periodDays(const QDate& begin, const QDate& end) { return int(begin.daysTo(end.addDays(1))); }

// Returns two statements for each row, in row order, and an empty list for no rows. It throws at
// the first bad row and needs no database, so it can also be called just to check input.
QStringList GetCZSQL(const QString& aYear, const std::vector<TPeriodRow>& rows)
{
    if (!wholeNumber(aYear))
        throw core::VexaError(QStringLiteral("会计年度[%1]不是有效的整数。").arg(aYear));
    const QString year = db::quoted(aYear.trimmed());
    QStringList out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TPeriodRow& row = rows[i];
        int period = 0;
        if (!wholeNumber(row.PeriodNO, &period))
            throw core::VexaError(QStringLiteral("第%1行的期间[%2]不是有效的整数。").arg(i + 1).arg(row.PeriodNO));
        const QDate begin = parseDate(row.BeginDate);
        const QDate end = parseDate(row.EndDate);
        if (!begin.isValid())
            throw core::VexaError(QStringLiteral("期间%1的开始日期[%2]不是有效的日期，日期格式必须是YYYY-MM-DD。")
                                      .arg(period)
                                      .arg(row.BeginDate));
        if (!end.isValid())
            throw core::VexaError(QStringLiteral("期间%1的结束日期[%2]不是有效的日期，日期格式必须是YYYY-MM-DD。")
                                      .arg(period)
                                      .arg(row.EndDate));
        if (end < begin)
            throw core::VexaError(
                QStringLiteral("期间%1的结束日期[%2]早于开始日期[%3]。").arg(period).arg(row.EndDate, row.BeginDate));
        // The dates are written from the parsed values, not from the typed text, so surrounding
        // blanks do not reach the SQL.
        const QString b = db::quoted(begin.toString(kDateFormat));
        const QString e = db::quoted(end.toString(kDateFormat));
        const int days = periodDays(begin, end);
        const QString where = QStringLiteral("YearNo=%1 AND PeriodNO=%2").arg(year).arg(period);
        // Update the row if it is there, insert it if not: two statements both servers read,
        // with the effect of one IF EXISTS … ELSE.
        out << QStringLiteral("UPDATE T_Account_Period SET BeginDate=%1,EndDate=%2,Days=%3 WHERE %4")
                   .arg(b, e)
                   .arg(days)
                   .arg(where);
        // Each arg call fills the lowest markers still open, so the chain must keep this order:
        // year %1, period %2, the dates %3 and %4, days %5, the condition %6.
        out << QStringLiteral(
                   "INSERT INTO T_Account_Period(YearNo,PeriodNO,BeginDate,EndDate,Days) SELECT %1,%2,%3,%4,%5"
                   " WHERE NOT EXISTS (SELECT 1 FROM T_Account_Period WHERE %6)")
                   .arg(year)
                   .arg(period)
                   .arg(b, e)
                   .arg(days)
                   .arg(where);
    }
    return out;
}

// The truncate must come first, or it would wipe the new rows. It empties the calendar of all
// years, not just aYear. If a period occurs twice in rows, its second UPDATE finds the row just
// inserted, so the later one wins. aPeriod is not checked here; ResetPeriods does that beforehand.
db::Batch resetPeriodsBatch(const QString& truncateSql, const QString& aYear, const QString& aPeriod,
                            const std::vector<TPeriodRow>& rows)
{
    const QStringList periods = GetCZSQL(aYear, rows);
    db::Batch batch; // atomic: the emptied calendar and the new one land together or not at all
    batch.sql(truncateSql);
    batch.sql(QStringLiteral("UPDATE SetSystemInformation SET IFAllow=%1 WHERE s_FullID='0005000003'")
                  .arg(db::quoted(aYear.trimmed())));
    batch.sql(QStringLiteral("UPDATE SetSystemInformation SET IFAllow=%1 WHERE s_FullID='0005000005'")
                  .arg(db::quoted(aPeriod.trimmed())));
    for (const QString& s : periods)
        batch.sql(s);
    return batch;
}

void ResetPeriods(const AccountSets& sets, const QString& aYear, const QString& aPeriod,
                  const std::vector<TPeriodRow>& rows)
{
    // GetCZSQL never sees the starting period, so it needs its own check.
    if (!wholeNumber(aPeriod))
        throw core::VexaError(QStringLiteral("启用期间[%1]不是有效的整数。").arg(aPeriod));
    GetCZSQL(aYear, rows); // bad input is refused before a connection is opened
    // The connection is needed before the batch can be built, because its dialect supplies the
    // truncate statement.
    auto conn = openChosenVexa(sets);
    conn->execute(
        resetPeriodsBatch(conn->dialect().truncate(QStringLiteral("T_Account_Period")), aYear, aPeriod, rows));
}

// Nothing is emptied first: other periods and years stay, and a period already stored gets the new
// dates.
void AppendPeriods(const AccountSets& sets, const QString& aYear, const std::vector<TPeriodRow>& rows)
{
    const QStringList periods = GetCZSQL(aYear, rows);
    db::Batch batch;
    for (const QString& s : periods)
        batch.sql(s);
    // Without rows there is nothing to do, and no connection is opened.
    if (batch.isEmpty())
        return;
    auto conn = openChosenVexa(sets);
    conn->execute(batch);
}

} // namespace connections
