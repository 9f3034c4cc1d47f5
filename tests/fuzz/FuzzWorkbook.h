#pragma once
// One target per workbook format: the input under that format's name, through detection and
// the reader, as the loader reads a file.

#include "FuzzFile.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"

namespace fuzz {

inline int readWorkbook(const uint8_t* data, size_t size, const char* name)
{
    const QString path = inputFile(data, size, name);
    try {
        const sheet::DataTable t = sheet::readFirstSheet(path);
        // Every cell the table hands out is readable.
        size_t total = 0;
        for (int r = 0; r < t.rowCount() && r < 1000; ++r)
            for (int c = 0; c < t.columnCount(); ++c)
                total += size_t(t.cellView(r, c).size());
        (void)total;
    } catch (const core::VexaError&) {
    }
    return 0;
}

} // namespace fuzz
