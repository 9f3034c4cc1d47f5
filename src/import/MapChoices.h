#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/FieldMap.h"
#include "sheet/DataTable.h"
#include "sheet/SheetChoice.h"

// How a kind's map grid gets its choices: what the person chose before for the same sheet
// headers, then the names the sheet gives its columns (exactly, forgivingly, or by one of
// the kind's synonyms). Both front ends and the one-key run pre-select through here.
namespace imports {

// The other names a sheet of that kind may give its fields (by system name): the common word
// swaps (编码/代码/编号, 名称/名字, 上级编码/父级编码 ...) applied to the system names, and the
// kind's own list.
engine::HeaderSynonyms headerSynonymsOf(KindId id, const QStringList& sysNames);

// Chosen sheet columns by system name (keys lower-cased); an empty value stands for "no
// column", which is a choice too. A date field's order of day and month stands under its
// system name followed by kDateOrderSuffix ("DMY", "MDY" or "YMD").
using MapChoices = QHash<QString, QString>;
inline const QString kDateOrderSuffix = QStringLiteral(".日期顺序");

// Fills the choices of a kind's map grid for a loaded sheet: the engine's matching with the
// kind's synonyms, and over it the given choices (remembered ones, or a map file's) for the
// rows they name. A given choice of a column the sheet does not have is passed over.
void preselectMap(const ImportKind& kind, engine::FieldMapTable& map, const sheet::DataTable& grid,
                  const MapChoices& chosen = {});

// ---- remembered choices and map files ---------------------------------------------------
// Both are settings files in the profile format of the others: one section per kind and set
// of sheet headers, one key per system name, the chosen header as its quoted value ("" for
// no column). The remembered ones live beside the program and hold only what differs from
// what the pre-selection gives by itself; a map file holds every row.
inline const QString kFieldMapsFile = QStringLiteral("FieldMaps.ini");

// "<kind name>_<16 hex digits>": the digits a digest of the sheet's headers, sorted and in
// lower case, so the order of the columns does not matter, their names do.
QString mapSection(const ImportKind& kind, const sheet::DataTable& grid);

// The choices remembered for this kind and these headers (none when nothing is remembered).
MapChoices rememberedChoices(const ImportKind& kind, const sheet::DataTable& grid);
// Remembers the map's choices that differ from the pre-selection without memory; with none
// left, the section goes. A header holding a line break cannot be written and is left to the
// pre-selection. Returns false when the file cannot be written.
bool rememberChoices(const ImportKind& kind, const engine::FieldMapTable& map, const sheet::DataTable& grid);
// Forgets the choices of this kind and these headers ("恢复默认"). Returns false when the file
// cannot be written.
bool forgetChoices(const ImportKind& kind, const sheet::DataTable& grid);

// The choices of a map file for this kind and sheet: its section for these headers, else the
// section named by the kind alone (a hand-written map for any headers). Raises
// core::VexaError when the file is missing, holds no section for them, or names a field the
// kind does not have.
MapChoices readMapFile(const QString& path, const ImportKind& kind, const sheet::DataTable& grid);
// Writes every row's choice into the file's section for this kind and these headers, other
// sections kept. Raises core::VexaError when the file cannot be written.
void writeMapFile(const QString& path, const ImportKind& kind, const engine::FieldMapTable& map,
                  const sheet::DataTable& grid);

// ---- the sheet and the header row --------------------------------------------------------
// Remembered beside the column choices, by kind and workbook file name (not its folder: the
// same report exported again elsewhere loads the same way). The defaults are not kept.
sheet::SheetChoice rememberedSheet(const ImportKind& kind, const QString& file);
// Returns false when the file cannot be written.
bool rememberSheet(const ImportKind& kind, const QString& file, const sheet::SheetChoice& choice);

} // namespace imports
