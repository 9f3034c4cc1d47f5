#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

#include "sheet/DataTable.h"

namespace sheet {

// The two kinds of workbook the tool writes.
enum class WorkbookType {
    Xls,  // Excel 97–2003: BIFF8 in a compound file, at most 65,536 rows and 256 columns
    Xlsx, // Office Open XML, at most 1,048,576 rows and 16,384 columns
};

// The type a file name asks for: a name ending in .xlsx (any letter case) is Xlsx, every
// other name Xls.
WorkbookType workbookTypeOf(const QString& path);
int maxRows(WorkbookType type); // the header row included
int maxColumns(WorkbookType type);
// Characters a cell can hold (both formats).
constexpr int kMaxCellText = 32767;

// Writes one sheet of text cells, row by row, the header row first. Every value is a text
// cell, stored exactly as given (leading zeros, Chinese, line breaks); a null or empty text
// is an empty cell. Memory does not grow with the row count beyond the distinct texts of an
// .xls (its shared strings).
//
// The file appears only when finish() succeeds: the writer works in a temporary file beside
// the target and renames it into place, replacing an existing file then and only then.
// A row beyond the format's rows, a cell beyond its columns, a text longer than a cell
// holds, or a failed write raises core::VexaError with a Chinese message naming the file;
// the temporary file is removed and the target is left as it was. A writer destroyed
// without finish() leaves no file either.
class WorkbookWriter {
public:
    WorkbookWriter(const QString& path, WorkbookType type, const QString& sheetName = QString());
    // The type by the file name.
    explicit WorkbookWriter(const QString& path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // The next row; a null view (QStringView()) is an empty cell.
    void writeRow(const QStringView* cells, int count);
    void writeRow(const QStringList& cells);
    // Starts a further sheet (.xlsx only; an .xls holds one sheet); the rows that follow go
    // there, counted afresh.
    void addSheet(const QString& sheetName);
    // Completes the workbook and puts it in place.
    void finish();

    int rowsWritten() const { return m_rows; }
    WorkbookType type() const { return m_type; }
    const QString& path() const { return m_path; }

private:
    class Target;
    void fail(const QString& message);

    QString m_path;
    WorkbookType m_type;
    int m_rows = 0;
    bool m_done = false;
    std::unique_ptr<Target> m_target;
};

// Writes the sheet columns of a table (every column but the result column) under their
// names, then its rows. A table with more rows than the format holds is refused before
// anything is written.
void writeTable(const DataTable& table, const QString& path, WorkbookType type, const QString& sheetName = QString());
void writeTable(const DataTable& table, const QString& path);
// The same, asking stopRequested between blocks of rows: once it answers true the writing ends
// there, no file is left (the target stays as it was) and false is returned.
bool writeTable(const DataTable& table, const QString& path, WorkbookType type,
                const std::function<bool()>& stopRequested, const QString& sheetName = QString());

// A header cell of a form for the user to fill in.
struct HeaderCell {
    QString text;
    bool bold = false;
    QString comment; // a note on the cell; none when empty
};

// An .xlsx of one header row and no other: bold cells and notes as given, every column
// formatted as text. Written through a temporary file beside the target like the rest.
void writeHeaderWorkbook(const QString& path, const std::vector<HeaderCell>& header,
                         const QString& sheetName = QString());

} // namespace sheet
