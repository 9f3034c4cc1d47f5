#pragma once
// An import of a kind over a grid as the import button starts it: the kind's map pre-selected
// by the grid's headers, and the request on the chosen account sets.

#include "ChosenSets.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"

struct ButtonImport {
    ButtonImport(const imports::ImportKind& kind, sheet::DataTable& grid)
    {
        kind.fill(map);
        imports::preselectMap(kind, map, grid);
        request.sets = chosenSets();
        request.kind = &kind;
        request.map = &map;
        request.grid = &grid;
    }
    // The request points at the map.
    ButtonImport(const ButtonImport&) = delete;
    ButtonImport& operator=(const ButtonImport&) = delete;

    engine::FieldMapTable map;
    imports::ImportRequest request;
};
