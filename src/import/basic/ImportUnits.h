#pragma once
#include <QString>

#include "core/ImportProgress.h"
#include "import/engine/FieldMap.h"
#include "import/engine/StagedImport.h"
#include "sheet/DataTable.h"

// Business units (customers and suppliers) into the table Units of the chosen account set:
// one pass, the parent looked up by its code, every other field written as the sheet's text.
namespace basic {

// Removes every business unit but the system rows (id 0 or below, or sign 0).
inline const QString kUnitsClearFirst = QStringLiteral(" delete Units WHERE s_ID>0 and s_Syb<>0 ");

// The one pass of the business-unit import.
engine::Pass unitsPass();

// One run over the data grid; the result carries nothing. Raises the map errors before
// anything is sent, and database errors.
bool ImportUnits(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap, sheet::DataTable& agrdData,
                 bool bQKAccount, core::ImportProgress& progress);

} // namespace basic
