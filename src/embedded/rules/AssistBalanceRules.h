#pragma once
#include "embedded/ExcelInPutData.h"

// How the embedded apply procedure takes auxiliary opening balances (T_Accounts_AssinTotal):
// the leaf account by its code, each dimension by its code (customers and suppliers among the
// business units of that class, employees, departments, goods, projects), the currency by its
// name or code, an empty code as the dimension not kept (0); a dimension the account does not
// keep is refused, and so is a second balance of the same account, dimensions and currency.
namespace embedded {

TableRules assistBalanceRules();

} // namespace embedded
