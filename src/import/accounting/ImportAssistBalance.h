#pragma once
#include <QSet>
#include <QString>

#include "core/ImportProgress.h"
#include "import/engine/FieldMap.h"
#include "import/engine/StagedImport.h"
#include "sheet/DataTable.h"

// Opening balances of the leaf accounts per auxiliary dimension (customer, supplier, employee,
// department, goods, project) and currency into T_Accounts_AssinTotal: the opening-balance
// import's run with its own table, each dimension code looked up on the server.
namespace accounting {

inline const QString kAssistBalanceTable = QStringLiteral("T_Accounts_AssinTotal");

// The pass of the auxiliary opening-balance import over the given leaf codes.
engine::Pass assistBalancePass(const QSet<QString>& leafCodes);

// One run over the data grid; the result carries nothing. Raises the map errors before
// anything is sent, and database errors.
bool ImportAccountsAssinTotal(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                              sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress);

} // namespace accounting
