#pragma once
#include <QString>

#include "sheet/DataTable.h"
#include "sheet/SheetChoice.h"

namespace sheet {

// What a file holds, told by its first bytes rather than by its name (a .xls that is really
// a newer workbook still loads).
enum class WorkbookFormat {
    Xls,       // BIFF (Excel 5/95 or 97 and later) in an OLE compound file
    Xlsx,      // Office Open XML package
    Ods,       // OpenDocument spreadsheet
    Csv,       // text, by the file name
    Encrypted, // a compound file holding an encrypted package or a protected BIFF stream
    Html,      // a web page or other markup saved under a workbook's name
    Unknown,
};

WorkbookFormat detectWorkbookFormat(const QString& path);

// Reads the first sheet of a workbook (.xls, .xlsx, .ods, .csv) as the grid holds it: the
// result column first, then the sheet's columns named by its header row, every cell as
// text. A file that is not a workbook, a damaged or encrypted one, or one without sheets
// raises core::VexaError with the reason in Chinese.
DataTable readFirstSheet(const QString& path);

// The same for each format, for callers that know it.
DataTable readXls(const QString& path);
DataTable readXlsx(const QString& path);
DataTable readOds(const QString& path);
DataTable readCsv(const QString& path);

// The chosen sheet of a workbook, its header on the chosen row, rows above it not read; the
// defaults read as readFirstSheet does. A sheet the workbook does not have raises
// core::VexaError naming those it has.
DataTable readSheet(const QString& path, const SheetChoice& choice);
// The names of the workbook's sheets in the book's order (a text table: its file's name).
QStringList sheetNames(const QString& path);

// The same for each format; with names given, only the sheets' names are read into it.
DataTable readXlsx(const QString& path, const SheetChoice& choice, QStringList* names = nullptr);
DataTable readOds(const QString& path, const SheetChoice& choice, QStringList* names = nullptr);
DataTable readCsv(const QString& path, const SheetChoice& choice, QStringList* names = nullptr);

// The file filter of the open dialog.
QString workbookFileFilter();

} // namespace sheet
