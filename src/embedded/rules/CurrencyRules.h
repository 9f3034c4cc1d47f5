#pragma once
#include <QString>
#include <optional>

#include "embedded/ExcelInPutData.h"

// How the embedded apply procedure takes currency rows (T_CN_CurrencyType): the conversion
// method from its sheet text, codes and names unique in the account set, the largest
// conversion difference a number.
namespace embedded {

TableRules currencyRules();

// The stored code of a conversion method named in a sheet: 0 multiplies the foreign amount
// by the rate (外币*汇率=本位币), 1 divides it (外币/汇率=本位币). An empty text is the
// table's default 0; nothing for a text that names no method.
std::optional<int> convertStyleCode(const QString& text);

} // namespace embedded
