#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/FieldMap.h"
#include "sheet/DataTable.h"

// How a kind's map grid gets its choices: what the person chose before for the same sheet
// headers, then the names the sheet gives its columns (exactly, forgivingly, or by one of
// the kind's synonyms). Both front ends and the one-key run pre-select through here.
namespace imports {

// The other names a sheet of that kind may give its fields (by system name): the common word
// swaps (编码/代码/编号, 名称/名字, 上级编码/父级编码 ...) applied to the system names, and the
// kind's own list.
engine::HeaderSynonyms headerSynonymsOf(KindId id, const QStringList& sysNames);

// Chosen sheet columns by system name (keys lower-cased); an empty value stands for "no
// column", which is a choice too.
using MapChoices = QHash<QString, QString>;

// Fills the choices of a kind's map grid for a loaded sheet: the engine's matching with the
// kind's synonyms, and over it the given choices (remembered ones, or a map file's) for the
// rows they name. A given choice of a column the sheet does not have is passed over.
void preselectMap(const ImportKind& kind, engine::FieldMapTable& map, const sheet::DataTable& grid,
                  const MapChoices& chosen = {});

} // namespace imports
