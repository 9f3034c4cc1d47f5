#pragma once
#include <QString>

#include "core/ImportProgress.h"
#include "import/engine/FieldMap.h"
#include "import/engine/StagedImport.h"
#include "sheet/DataTable.h"

// Employees into the table Employee of the chosen account set and, in a second pass of the
// same run, login users in Users for the rows marked as users.
namespace basic {

// Removes every employee but the system rows (id 0 or below, or sign 0).
inline const QString kEmpClearFirst = QStringLiteral(" delete Employee WHERE s_ID>0 and s_Syb<>0 ");
// Removes every user but the system rows; the user with id 1 (the administrator) stays.
inline const QString kUsersClearFirst = QStringLiteral(" delete Users WHERE s_ID>1 and s_Syb<>0 ");
// Empties the users' verdicts before their batch is applied once more.
inline const QString kUsersResetResults = QStringLiteral(" UPDATE T_ExcelInPutTemTable  SET Result='' WHERE keyID=");

// A row whose first sheet column holds "_s" (lower-case s, anywhere) also becomes a user.
bool isUserRow(const sheet::DataTable& data, int row);

// The employee pass: the category (大类) looked up by its code, the department by its name.
engine::Pass employeePass();
// The user pass: the users' rows, each tied to the employee of its code, with the stored form
// of an empty password (an administrator sets each user's password). Outside the one-key
// import the batch is applied a second time after its verdicts are emptied.
engine::Pass usersPass(bool T3oneKey);

// One run over the data grid (employees, then users); the result carries nothing. Raises the
// map errors before anything is sent, and database errors; when the employees' batch fails the
// users are not staged.
bool ImportEmp(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap, sheet::DataTable& agrdData,
               bool bQKAccount, core::ImportProgress& progress, bool T3oneKey = false);

} // namespace basic
