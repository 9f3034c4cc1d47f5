#pragma once
#include "embedded/ExcelInPutData.h"

// How the embedded apply procedure takes projects.
namespace embedded {

// T_Accounts_Project: a tree by project code whose parent (大类) is another project found by
// its code, also when it comes later in the batch; a code given twice is refused.
TableRules projectRules();

} // namespace embedded
