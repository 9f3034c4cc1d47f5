#pragma once
// One target per workbook format: the input under that format's name, through detection and
// the reader, as the loader reads a file.

#include <cstdlib>

#include "FuzzFile.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"

namespace fuzz {

inline int readWorkbook(const uint8_t* data, size_t size, const char* name)
{
    const QString path = inputFile(data, size, name);
    try {
        const sheet::DataTable t = sheet::readFirstSheet(path);
        // Every cell the table hands out is readable, and is text: a reader that met half a
        // surrogate pair refuses the file rather than pass it on.
        for (int r = 0; r < t.rowCount() && r < 1000; ++r)
            for (int c = 0; c < t.columnCount(); ++c) {
                const QStringView cell = t.cellView(r, c);
                for (qsizetype i = 0; i < cell.size(); ++i) {
                    if (cell[i].isHighSurrogate() && i + 1 < cell.size() && cell[i + 1].isLowSurrogate())
                        ++i;
                    else if (cell[i].isSurrogate())
                        abort();
                }
            }
        // Nothing empty is made after the last cell: the last row holds something.
        if (t.rowCount() > 0 && t.storedCells(t.rowCount() - 1) <= 1)
            abort();
    } catch (const core::VexaError&) {
    }
    return 0;
}

} // namespace fuzz
