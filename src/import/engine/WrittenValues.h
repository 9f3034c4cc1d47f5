#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include "import/engine/FieldMap.h"
#include "sheet/DataTable.h"

// Dates and amounts as accountants write them, read into the forms the statements carry:
// "25.03.2014" or "03/25/2014" as 2014-03-25, "(20.50)" and "20.50-" as -20.50, full-width
// digits and the full-width comma as thousands separator as plain ones. A value that does not
// read as a date or an amount is left as it stands, for the server to judge.
namespace engine {

// Which field of a "d.m.y" date comes first. None: not known (yet).
enum class DateOrder { None, DMY, MDY, YMD };

// "DMY", "MDY", "YMD" (letter case aside) and the captions below; None for anything else.
DateOrder dateOrderFromText(const QString& text);
QString dateOrderCode(DateOrder order); // "DMY" …, empty for None
// What the map grid shows: "日.月.年", "月/日/年", "年.月.日", empty for None.
QString dateOrderCaption(DateOrder order);

// The database fields that hold dates.
bool isDateField(const QString& dbField);

// What a column's values tell of their order: the order shown by a first field above 12
// (D.M.Y) or a second one (M/D/Y); ambiguous when some values read either way and none tells;
// conflicting when the values tell both.
struct DateEvidence {
    DateOrder order = DateOrder::None;
    bool ambiguous = false;
    bool conflicting = false;
    QString example; // an ambiguous value, or for a conflict one of each order ("25.03.2014、03/25/2014")
};
DateEvidence dateEvidence(const sheet::DataTable& grid, int column);

// One value: the date as YYYY-MM-DD (a time after it kept) when it reads in that order; the
// value itself otherwise. A year first (2014/3/25) reads whatever the order.
QString readDate(const QString& value, DateOrder order);
// One value: the amount as a plain decimal ("-1234.50"); the value itself when it is none.
QString readAmount(const QString& value);

// A date column that needs its order told.
struct UndecidedDates {
    QString sysfield;
    QString column;  // the sheet column
    QString example; // a value that reads either way
};

// The map's date fields whose column reads either way and whose order the map does not name
// (FieldMapTable::dateOrders). Raises core::VexaError when a column's dates tell both orders.
QList<UndecidedDates> undecidedDates(const FieldMapTable& map, const sheet::DataTable& grid);

// Reads the mapped date and amount columns of the grid in place: each date column in the
// order its values show, else the one the map names (dateOrders); amounts of every amount
// field. Returns the order used for each date field (as dateOrders holds them), for the map
// grid to show and the choices to remember. Raises core::VexaError as undecidedDates does,
// and for a column still undecided.
QHash<QString, QString> readWrittenValues(const FieldMapTable& map, sheet::DataTable& grid);

// The refusal of a column whose order is not told.
QString undecidedText(const UndecidedDates& u);

} // namespace engine
