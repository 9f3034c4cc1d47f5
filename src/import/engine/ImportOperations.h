#pragma once
#include <QString>
#include <functional>

#include "core/ImportProgress.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/FieldMap.h"
#include "sheet/DataTable.h"

// The import operation of each kind, as the window's button and the command line start it.
namespace engine {

struct ImportArguments {
    const FieldMapTable& map;
    sheet::DataTable& grid;
    bool clear;                     // the page's clear-first choice
    core::ImportProgress& progress;
    // Chart of accounts: standard name, code rule, standard configuration.
    QString zhunZe;
    QString codeRule;
    QString accounts;
    // Currencies: the main window's multi-currency flag.
    bool bISEnabled = false;
    // Employees: the one-key page runs the import (the users' batch is then applied once).
    bool T3oneKey = false;
    // The file the grid was loaded from, for the messages; may be empty.
    QString fileName = {};
};

using ImportOperation = std::function<void(ImportArguments&)>;

// The operation of a kind; nullptr while a kind is not offered. Running out of memory in an
// operation raises core::VexaError "内存不足，无法导入…" naming the file, not the library's text.
const ImportOperation* importOperation(ImportKind kind);

} // namespace engine
