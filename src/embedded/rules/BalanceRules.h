#pragma once
#include <QHash>
#include <QString>

#include "embedded/ExcelInPutData.h"

// How the embedded apply procedure takes opening balances (T_Accounts_Total): the account by
// its code, only a leaf account, the amounts and quantities numbers, one balance per account
// and year.
namespace embedded {

TableRules balanceRules();

// What the balance imports need to know of an account.
struct BalanceAccount {
    qlonglong id = 0;
    int sons = 0;
    bool customers = false, suppliers = false, employees = false, departments = false, goods = false, projects = false;
};

// The accounts of the account set by code, read once per call of the procedure.
const QHash<QString, BalanceAccount>& balanceAccounts(ApplyRun& run);

// The resolver of @AccountID@: the id of the leaf account with that code. It notes the code
// in the row (notes "account") for the checks that follow.
Resolution resolveLeafAccount(ApplyRun& run, ApplyRow& row, const QString& raw);

// Turns the amount and quantity columns of the row into numbers; a text that is no number
// rejects the row, naming the account and the column by its caption.
Resolution checkBalanceAmounts(ApplyRow& row, const QHash<QString, QString>& captions);

// The captions of the amount and quantity columns of the opening balances.
const QHash<QString, QString>& balanceCaptions();

} // namespace embedded
