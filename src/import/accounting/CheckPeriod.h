#pragma once
#include <QString>

#include "connections/AccountSets.h"
#include "core/MainState.h"

// The opening balances of an account set that starts in its first period: what was entered
// as movements before the first period (and the balance at the first period) is folded
// into the year's opening balance, since a year that starts in period 1 has no period before
// its first.
namespace accounting {

// The statement on one of the two balance tables (T_Accounts_Total, T_Accounts_AssinTotal):
// the debit and credit movements, their quantities and foreign amounts to 0, the balance at
// the first period from the year's opening balance (amount, quantity, foreign amount).
QString openingFoldStatement(const QString& table);

// Whether the fold applies: the Vexa account set and the T3 account set start in the same
// first period, and that is period 1 ("1" or "01").
bool startsInFirstPeriod(const QString& vexaPeriodNo, const QString& t3PeriodNo);

// After each opening-balance import: when startsInFirstPeriod(state.VexaPeriodNo,
// state.T3PeriodNo), folds every row of both balance tables of the Vexa account set of sets
// (engine::openAccountSet) in one batch; otherwise changes nothing. True when it folded.
// Database errors raise core::VexaError.
bool CheckPeriod(const connections::AccountSets& sets, const core::TMainState& state);

} // namespace accounting
