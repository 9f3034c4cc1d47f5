// The demo builds reports from the sheet model, which it may; never a T3 step.
#include "sheet/DataTable.h"
#include "t3/Restore.cpp"
