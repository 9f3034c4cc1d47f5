#pragma once
#include <QString>
#include <optional>

#include "sheet/DataTable.h"

namespace sheet {

// The first sheet of a BIFF8 workbook (Excel 97 and later), read record by record from its
// compound file, cells straight into the table. Workbooks of older versions (Excel 5/95)
// give nullopt, and the caller reads them another way. A damaged, encrypted or foreign
// compound file raises core::VexaError with that reason.
std::optional<DataTable> readBiff8(const QString& path);

} // namespace sheet
