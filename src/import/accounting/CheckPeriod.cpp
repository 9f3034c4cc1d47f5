/*
 * Folds entered movements into the year's opening balance, on both balance tables alike. The
 * period test comes first, so no connection is opened when the fold does not apply.
 */
#include "import/accounting/CheckPeriod.h"

#include "connections/PublicMethod.h"
#include "db/Batch.h"
#include "db/Connection.h"
#include "import/engine/AccountSetConnection.h"

namespace accounting {

QString openingFoldStatement(const QString& table)
{
    // YearTTL00 is only read, so running this again changes nothing: year 100, debit 30, balance
    // 130 becomes 100, 0, 100.
    return QStringLiteral("UPDATE %1 SET DebitTTL00=0,DebitProdQty=0,CreditTTL00=0,CreditProdQty=0,"
                          "ForeignCreditTTL00=0,ForeignDebitTTL00=0,BalanceTTL00=YearTTL00,IniProdQty=YearProdQty,"
                          "ForeignBalanceTTL00=ForeignYearTTL00")
        .arg(table);
}

bool startsInFirstPeriod(const QString& vexaPeriodNo, const QString& t3PeriodNo)
{
    // Compared as text: "1" with "1" passes, "2" with "2" does not.
    return vexaPeriodNo == t3PeriodNo && (vexaPeriodNo == QLatin1String("1") || vexaPeriodNo == QLatin1String("01"));
}

bool CheckPeriod(const connections::AccountSets& sets, const core::TMainState& state)
{
    if (!startsInFirstPeriod(state.VexaPeriodNo, state.T3PeriodNo))
        return false;
    auto conn = engine::openAccountSet(sets);
    db::Batch batch;
    batch.sql(openingFoldStatement(QStringLiteral("T_Accounts_Total")));
    batch.sql(openingFoldStatement(QStringLiteral("T_Accounts_AssinTotal")));
    conn->execute(batch);
    return true;
}

} // namespace accounting
