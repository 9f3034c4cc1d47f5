#pragma once
#include <QString>
#include <optional>

#include "embedded/ExcelInPutData.h"

// How the embedded server takes a chart of accounts: P_ExcelInPutData writes the rows of
// T_Accounts_use (codes unique, the direction, cash kind and accounting flags from their sheet
// texts, units, currencies and projects by their sheet values), and P_ExcelUpdateSetSystem
// stores the standard, the code rule and the category configuration and then derives every
// account's level, parent, son count, full name, category and (when the sheet left it open)
// balance direction from its code. An account of the batch that the code rule cannot place is
// taken out again and its row tells why, so one bad code costs only its own row (and its
// children's).
namespace embedded {

TableRules accountsRules();

// Registers the rules of T_Accounts_use and the procedure P_ExcelUpdateSetSystem.
void registerAccountsRules();

// The stored values of the sheet texts; nothing for a text that names no value.
// Direction: 借 0, 贷 1 (empty: open, decided by the category). Cash kind: 现金 1, 银行 2,
// empty or 否 0. Flags: 是/1/Y/√ 1, empty/否/0/N 0.
std::optional<QVariant> accountDirectionValue(const QString& text);
std::optional<int> cashOrBankValue(const QString& text);
std::optional<int> accountingFlagValue(const QString& text);

} // namespace embedded
