#include "import/MapChoices.h"

namespace imports {

void preselectMap(const ImportKind& kind, engine::FieldMapTable& map, const sheet::DataTable& grid,
                  const MapChoices& chosen)
{
    engine::loadMapGridData(map, grid, kind.synonyms);
    if (chosen.isEmpty() || grid.columnCount() == 0)
        return;
    for (int r = 0; r < map.rowCount(); ++r) {
        const auto it = chosen.constFind(map.cell(r, 0).toLower());
        if (it == chosen.cend())
            continue;
        if (it->isEmpty() || grid.columnIndex(*it) >= 0)
            map.setCell(r, 1, *it);
    }
}

} // namespace imports
