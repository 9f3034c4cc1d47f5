#pragma once
#include "sheet/DataTable.h"
