#pragma once
#include <QSet>
#include <QString>
#include <functional>

#include "core/ImportProgress.h"
#include "import/engine/FieldMap.h"
#include "import/engine/StagedImport.h"
#include "sheet/DataTable.h"

// Opening balances of the leaf accounts into T_Accounts_Total of the chosen account set: one
// pass, the account and the year looked up on the server. Only rows whose first sheet column
// names a leaf account are sent; every other row is marked as failed.
namespace accounting {

// The verdict of a row that was not sent (not a leaf account, an unknown code, a blank row)
// or that the server left without a verdict.
inline const QString kNotLeafAccount = QStringLiteral("失败(非末级科目或科目编码无效，不能导入！)");

// The target of the opening balances; the clear-first choice empties it (TRUNCATE on SQL Server).
inline const QString kBalanceTable = QStringLiteral("T_Accounts_Total");

// The leaf accounts of the chosen account set by their codes, as stored.
QSet<QString> leafAccountCodes(db::Connection& connection);

// The pass of the opening-balance import over the given leaf codes. The leaf test takes the
// first sheet column as it stands (blanks included); the statement takes the column mapped
// to 科目编码.
engine::Pass balancePass(const QSet<QString>& leafCodes);

// The run both balance imports share: reads the leaf accounts, runs the pass, and marks every
// row left without a verdict with kNotLeafAccount before the end event, when anything was sent.
// Returns the success count.
int runLeafBalanceImport(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                         sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress,
                         const std::function<engine::Pass(const QSet<QString>&)>& makePass);

// One run over the data grid; the result carries nothing. Raises the map errors before
// anything is sent, and database errors.
bool ImportAccountsTotal(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                         sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress);

} // namespace accounting
