#pragma once
#include <QString>

#include "core/ImportProgress.h"
#include "import/engine/FieldMap.h"
#include "import/engine/StagedImport.h"
#include "sheet/DataTable.h"

// Currencies into the table T_CN_CurrencyType of the chosen account set: one pass, the
// conversion method looked up on the server; optionally the account set's multi-currency
// setting switched on; afterwards the cash accounts and the cash-count bills put on the home
// currency.
namespace basic {

// Removes every currency but the system rows (id 0 or below, or sign 0).
inline const QString kCurrencyClearFirst = QStringLiteral(" delete T_CN_CurrencyType WHERE s_ID>0 and s_Syb<>0 ");

// Switches the account set's multi-currency setting on.
inline const QString kMultiCurrencyOn = QStringLiteral(
    " UPDATE SetSystemInformation SET IfAllow=1 WHERE s_FullID='0004800007' ");

// Sent after the verdicts are read: every cash account and every cash-count bill line that
// has a currency is put on the home currency, then the batch's staging rows are deleted.
// Written with sub-queries so that both servers run the same text. When the account set ends
// with more than one home currency the first (lowest id) is taken, the one the voucher import
// reads as the home currency, so cash and vouchers agree; without any home currency nothing
// changes.
QString currencyFollowUp(int key);

// The one pass of the currency import; with bEnabled the multi-currency setting goes into
// the batch (and only when rows are staged).
engine::Pass currencyPass(bool bEnabled);

// One run over the data grid; the result carries nothing (callers read the grid and the
// progress events). Raises the map errors before anything is sent, and database errors.
bool ImportCurrency(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                    sheet::DataTable& agrdData, bool bQKAccount, bool bEnabled, core::ImportProgress& progress);

} // namespace basic
