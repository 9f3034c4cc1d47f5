#pragma once
#include <QString>
#include <QStringList>

#include "core/ImportProgress.h"
#include "db/Batch.h"
#include "import/engine/FieldMap.h"
#include "import/engine/StagedImport.h"
#include "sheet/DataTable.h"

namespace db {
class Dialect;
}

// The chart of accounts into T_Accounts_use of the chosen account set, together with the three
// settings that tell the account set how to read account codes: the accounting standard, the
// code rule and the category configuration. The units of measure the chart names are created
// first; the server derives levels, parents and categories once the accounts are in place.
namespace accounting {

inline const QString kAccountsTable = QStringLiteral("T_Accounts_use");
inline const QString kUpdateSetSystem = QStringLiteral("P_ExcelUpdateSetSystem");

// The unit names of the staged rows (first sheet column not blank), trimmed, each once, in the
// order they first appear; empty cells are left out.
QStringList unitNames(const sheet::DataTable& data, const engine::FieldMap& map);

// The statement that creates the unit at place n (1-based) of the list unless a unit of that
// name exists: its id is the counter of T_ProductUnit plus n, its code "s_" followed by n.
// The code is joined in the server's own way, since '+' adds numbers on one of them.
QString unitStatement(const QString& name, int n, const db::Dialect& dialect);
// Moves the counter of T_ProductUnit on by the length of the list.
QString unitCounterStatement(int count);

// The batch of the units: the counter row of T_ProductUnit made sure of, one statement per
// unit, the counter moved on. Sent even without units.
db::Batch unitBatch(const QStringList& names, const db::Dialect& dialect);

// The one pass of the accounts; with rows, the settings call follows the apply call in the
// same batch.
engine::Pass accountsPass(const QString& szZhunZe, const QString& szCodeRule, const QString& sAccounts);

// One run over the data grid; the result carries nothing (callers read the grid and the
// progress events). Raises the map errors before anything is sent, and database errors.
bool ImportAccounts(const connections::AccountSets& sets, const QString& szZhunZe, const QString& szCodeRule,
                    const QString& sAccounts, const engine::FieldMapTable& agrdMap, sheet::DataTable& agrdData,
                    bool bQKAccount, core::ImportProgress& progress);

// The same with a run whose key and connection the caller may have set (progress: the run's own).
void ImportAccounts(engine::StagedImport& run, core::ImportProgress& progress, const QString& szZhunZe,
                    const QString& szCodeRule, const QString& sAccounts);

} // namespace accounting
