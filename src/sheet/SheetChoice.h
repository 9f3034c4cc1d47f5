#pragma once
#include <QString>
#include <QStringList>

// Which sheet of a workbook the grid shows and on which row its column names stand. Most
// workbooks hold their rows on the first sheet under a header on row 1; a report exported
// from another program often has title lines above the header, or the rows on a later sheet.
namespace sheet {

struct SheetChoice {
    // The sheet by its name (letter case ignored) or by its place counted from 1; empty for
    // the first sheet.
    QString sheet;
    // The sheet row (counted from 1) of the column names; the rows above it are not read.
    int headerRow = 1;
    bool isDefault() const { return sheet.trimmed().isEmpty() && headerRow <= 1; }
};

// The position (from 0) of the chosen sheet among the workbook's sheets, in the book's order.
// Raises core::VexaError naming the sheets there are when the choice names none of them.
int chooseSheet(const QStringList& names, const QString& wanted, const QString& path);

// "工作表：…；标题行：第N行" for what the choice names beyond the defaults; empty for them.
QString describeChoice(const SheetChoice& choice);

} // namespace sheet
