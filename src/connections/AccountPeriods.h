#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "connections/AccountSets.h"
#include "db/Batch.h"

// The fiscal calendar of a Vexa account set (T_Account_Period) and the particulars its system
// settings hold: fiscal year, first period, standard, code rule. Everything here works on the
// Vexa account set of the sets it is handed, over the stored Vexa settings.
namespace connections {

// Dates the program writes or parses are always yyyy-MM-dd, whatever the desktop uses.
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// First and last day of a calendar month, yyyy-MM-dd.
QString GetBeginDate(int nYear, int nMonth);
QString GetEndDate(int nYear, int nMonth);

// A date as the program shows it: yyyy-MM-dd. Date values come back from SQL Server as dates
// and from the embedded server as text (possibly with a time part); both give the same text.
// Text that is not a date is returned unchanged.
QString dateText(const QVariant& value);

// One row of the period grid, as texts: the grid is editable, so nothing is trusted until
// the statements are built.
struct TPeriodRow {
    QString PeriodNO;
    QString BeginDate;
    QString EndDate;
    bool operator==(const TPeriodRow&) const = default;
};

// The particulars read when an account set is confirmed.
struct TVexaYearPeriod {
    QString YearNO;          // fiscal year
    QString PeriodNO;        // first period in use
    QString Accouns;         // standard configuration
    QString VexaAccountKind; // name of the accounting standard
    QString VexaCodeRule;    // code rule
};

// The one-row statement behind IniYearPeriod.
QString yearPeriodSql();
TVexaYearPeriod ReadVexaYearPeriod(const AccountSets& sets);

// The periods of a year: the stored rows, or, when the year has none, the twelve calendar
// months proposed (*proposed tells which, when given). A year that is not a whole number
// raises core::VexaError.
std::vector<TPeriodRow> InitPeriodList(const AccountSets& sets, const QString& aYear, bool* proposed = nullptr);

// Whole days from the begin date to the day after the end date (31 for a January).
int periodDays(const QDate& begin, const QDate& end);

// One insert-or-update per row, in grid order. Raises core::VexaError, before anything is
// sent, for a year or period that is not a whole number and for a date that is not
// yyyy-MM-dd or ends before it begins.
QStringList GetCZSQL(const QString& aYear, const std::vector<TPeriodRow>& rows);

// "重置期间": empties the calendar, stores year and first period, writes the rows — in one
// atomic batch, so a failing statement leaves the old calendar in place.
db::Batch resetPeriodsBatch(const QString& truncateSql, const QString& aYear, const QString& aPeriod,
                            const std::vector<TPeriodRow>& rows);
void ResetPeriods(const AccountSets& sets, const QString& aYear, const QString& aPeriod,
                  const std::vector<TPeriodRow>& rows);
// "追加期间": only the rows' statements; other periods stay as they are.
void AppendPeriods(const AccountSets& sets, const QString& aYear, const std::vector<TPeriodRow>& rows);

inline const QString kResetDone = QStringLiteral("重置成功");
inline const QString kAppendDone = QStringLiteral("追加成功");

} // namespace connections
