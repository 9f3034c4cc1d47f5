#include "import/accounting/ImportAssistBalance.h"

#include "import/accounting/ImportBalance.h"

namespace accounting {

engine::Pass assistBalancePass(const QSet<QString>& leafCodes)
{
    using namespace engine;
    Pass pass = balancePass(leafCodes);
    pass.table = kAssistBalanceTable;
    pass.clearFirst = truncateFirst(kAssistBalanceTable);
    // Every looked-up field is sent as its placeholder, also when its cell is empty: the server
    // then writes the dimension as not kept.
    for (const QString& field : {QStringLiteral("AccountID"), QStringLiteral("C_ID"), QStringLiteral("S_ID"),
                                 QStringLiteral("E_ID"), QStringLiteral("D_ID"), QStringLiteral("Goods_ID"),
                                 QStringLiteral("Pr_ID"), QStringLiteral("CurrencyTypeID")})
        pass.rules.on(field, rules::lookup(field));
    return pass;
}

bool ImportAccountsAssinTotal(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                              sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress)
{
    runLeafBalanceImport(sets, agrdMap, agrdData, bQKAccount, progress, assistBalancePass);
    return true;
}

} // namespace accounting
