#pragma once
#include <QString>

#include "core/ImportProgress.h"
#include "import/engine/FieldMap.h"
#include "import/engine/StagedImport.h"
#include "sheet/DataTable.h"

// Departments into the table Department of the chosen account set: one pass, the parent
// looked up by its code on the server.
namespace basic {

// Removes every department but the system rows (id 0 or below, or sign 0).
inline const QString kDeptClearFirst = QStringLiteral(" delete Department WHERE s_ID>0 and s_Syb<>0 ");

// The one pass of the department import.
engine::Pass deptPass();

// One run over the data grid; the result carries nothing (callers read the grid and the
// progress events). Raises the map errors before anything is sent, and database errors.
bool ImportDept(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap, sheet::DataTable& agrdData,
                bool bQKAccount, core::ImportProgress& progress);

} // namespace basic
