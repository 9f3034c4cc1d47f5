// The .xlsx reader and format detection.
#include "FuzzWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::readWorkbook(data, size, "input.xlsx");
}
