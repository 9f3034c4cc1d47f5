#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "import/engine/FieldMap.h"
#include "sheet/DataTable.h"

namespace engine {

// The format of a field definition, shared by every import kind. Each kind keeps its own
// definition text beside its import operation: one JSON text {"Fields":[{...},...]}.

// One field object of a definition, every member taken as text: booleans as "true"/"false",
// numbers as written. Missing members get the documented defaults ("", "false", "0", "-1").
struct FieldDefinitionEntry {
    QString sysfield;
    QString ExcelField;
    QString DBField;
    QString required = QStringLiteral("false");
    QString DataType = QStringLiteral("0");
    QString DataLength = QStringLiteral("-1");
};

// Reads a definition text. The reader is lenient where the built-in texts are: a comma
// after the last element, elements written one after the other without a comma ("}{"),
// and boolean/null literals in any letter case. Anything else that is not JSON raises
// core::VexaError naming the place.
std::vector<FieldDefinitionEntry> parseFieldDefinition(const QString& text);

// Fills a map grid from a definition text: every row removed, one row per field object
// (the six columns of FieldMapTable). Column choices made before are lost.
void fillFieldMapGrid(FieldMapTable& agrdMap, const QString& definition);

// Further names a sheet may give a field, by system name (letter case ignored). Each import
// kind states its own; the engine knows none.
using HeaderSynonyms = QHash<QString, QStringList>;

// A header as the forgiving match compares it: without blanks anywhere (the ideographic
// space too), full-width letters and digits as their ASCII forms, letter case folded, and
// without trailing notes in round brackets of either width ("部门编码（必填）", "编码(选填)").
// A header that is nothing but a note keeps it.
QString headerKey(const QString& header);

// Offers the data grid's column names (importresult first) as the choices of column 1 and
// pre-selects a column in every row, in three rounds over the rows in their order:
//  1. the column whose name equals the system name (letter case ignored; the row's own
//     system name is written);
//  2. a column whose headerKey equals the system name's, for a row still without one;
//  3. a column whose headerKey equals that of one of the row's synonyms.
// In rounds 2 and 3 a column already taken by another row is not offered again, and of
// several columns that fit a row the leftmost one wins; so the outcome does not depend on
// anything but the two lists. Rows without a match get an empty choice. A grid without
// columns changes nothing.
void loadMapGridData(FieldMapTable& agrdMap, const sheet::DataTable& agrdData, const HeaderSynonyms& synonyms = {});

} // namespace engine
