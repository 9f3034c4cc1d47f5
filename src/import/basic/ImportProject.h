#pragma once
#include <QString>

#include "core/ImportProgress.h"
#include "import/engine/FieldMap.h"
#include "import/engine/StagedImport.h"
#include "sheet/DataTable.h"

// Projects (cost objects of auxiliary accounting) into T_Accounts_Project: one pass, the
// category looked up by its code, and the settlement flag kept off for every project that
// another row names as its category.
namespace basic {

// Removes every project but the system row (id 0).
inline const QString kProjectClearFirst = QStringLiteral(" delete T_Accounts_Project WHERE ProjectID>0 ");

// The settlement flag of a 是否结算 text once the category rule has spoken: '-1' for true
// in any letter case or 是, '0' for anything else.
QString settlementFlag(const QString& text);

// The one pass of the project import.
engine::Pass projectPass();

// One run over the data grid; the result carries nothing. Raises the map errors before
// anything is sent, and database errors.
bool ImportProject(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                   sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress);

} // namespace basic
