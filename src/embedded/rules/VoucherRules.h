#pragma once

#include "embedded/ExcelInPutData.h"

// How the embedded apply procedure takes vouchers: the header's type by its word, the users
// by name or code, the year and period of the voucher date; each line's voucher by the type,
// number and date it repeats, the leaf account by its code, the currency and the auxiliary
// dimensions by their codes, the amounts as numbers. Also P_T3_voucherRed, which totals the
// vouchers' lines after an import and marks the red ones.
namespace embedded {

void registerVoucherRules();

} // namespace embedded
