#pragma once
#include <QString>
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

// Offers the data grid's column names (importresult first) as the choices of column 1 and
// pre-selects, in every row, the column whose name equals the system name (letter case
// ignored; the row's own system name is written); rows without a match get an empty
// choice. A grid without columns changes nothing.
void loadMapGridData(FieldMapTable& agrdMap, const sheet::DataTable& agrdData);

} // namespace engine
