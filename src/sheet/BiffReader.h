#pragma once
#include <QString>
#include <QStringList>

#include "sheet/DataTable.h"
#include "sheet/SheetChoice.h"

namespace sheet {

// The first sheet of an .xls workbook, read record by record from its compound file, cells
// straight into the table: Excel 97 and later (BIFF8, texts in UTF-16) and Excel 5/95
// (BIFF5/7, texts in the code page the book's own CODEPAGE record names). A damaged,
// encrypted or foreign compound file raises core::VexaError with that reason.
DataTable readBiff(const QString& path);
// The chosen worksheet (SheetChoice.h); with names given, only the worksheets' names are read
// into it and the table returned is empty.
DataTable readBiff(const QString& path, const SheetChoice& choice, QStringList* names = nullptr);

} // namespace sheet
