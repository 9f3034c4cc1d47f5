#pragma once
#include <QString>
#include <optional>

#include "sheet/DataTable.h"

namespace sheet {

// The first sheet of a BIFF8 workbook (Excel 97 and later), read record by record from its
// compound file, cells straight into the table. Workbooks it does not read (older BIFF
// versions, unusual containers) give nullopt, and the caller reads them another way. An
// encrypted workbook raises core::VexaError with that reason.
std::optional<DataTable> readBiff8(const QString& path);

} // namespace sheet
