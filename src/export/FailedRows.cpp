/*
 * Picks out the rows of an import table that did not go in and writes them to a workbook, with one
 * test, isFailedRow, behind both the count and the file so the two agree. Column 0 of the table
 * holds the run's verdict and the sheet's own columns start at 1; writing moves the verdict to the
 * end. When such a file is read back, takePreviousVerdicts lifts that column out again.
 */
#include "export/FailedRows.h"

#include <QDir>
#include <vector>

#include "core/VexaError.h"
#include "import/ImportHistory.h"
#include "import/engine/RowVerdict.h"
#include "sheet/WriterMessages.h"

namespace exporting {

bool isFailedRow(const sheet::DataTable& data, int row)
{
    return engine::countsAsFailed(engine::rowVerdict(data, row));
}

int failedRowCount(const sheet::DataTable& data)
{
    int n = 0;
    for (int r = 0; r < data.rowCount(); ++r)
        if (isFailedRow(data, r))
            ++n;
    return n;
}

QString failedRowsWritten(int rows, const QString& path)
{
    // The path goes in last, so a "%1" inside a file name is not taken for a placeholder.
    return QStringLiteral("已导出失败行%1行到文件“%2”，修改后可重新导入。")
        .arg(rows)
        .arg(QDir::toNativeSeparators(path));
}

int writeFailedRows(const sheet::DataTable& data, const QString& path, const connections::AccountSets& sets)
{
    return writeFailedRows(data, path, sheet::workbookTypeOf(path), sets);
}

int writeFailedRows(const sheet::DataTable& data, const QString& path, sheet::WorkbookType type,
                    const connections::AccountSets& sets)
{
    // The sheet's columns, less the verdict column an earlier failed-rows file ended with.
    int columns = data.columnCount() - 1;
    // With 6 table columns, columns starts at 5 and is also the last index; a verdict there leaves
    // 4 to copy.
    if (columns > 0 && data.columnName(columns) == kVerdictColumn)
        --columns;

    std::vector<int> rows;
    for (int r = 0; r < data.rowCount(); ++r)
        if (isFailedRow(data, r))
            rows.push_back(r);
    // The header row counts towards the limit: 3 failed rows need 4. Checking before the writer
    // exists means nothing is created on failure.
    const int total = int(rows.size()) + 1;
    if (total > sheet::maxRows(type))
        throw core::VexaError(
            sheet::writemessages::tooManyRows(path, total, sheet::maxRows(type), type == sheet::WorkbookType::Xls));

    sheet::WorkbookWriter writer(path, type, QStringLiteral("失败行"));
    // The views borrow their text from data, which must stay unchanged while rows are written.
    std::vector<QStringView> cells(size_t(columns) + 1);
    for (int c = 0; c < columns; ++c)
        cells[size_t(c)] = data.columns()[c + 1];
    cells[size_t(columns)] = kVerdictColumn;
    writer.writeRow(cells.data(), columns + 1);
    for (const int r : rows) {
        for (int c = 0; c < columns; ++c)
            cells[size_t(c)] = data.cellView(r, c + 1);
        const QStringView verdict = data.cellView(r, 0);
        cells[size_t(columns)] = verdict.isEmpty() ? QStringView(kNotImported) : verdict;
        writer.writeRow(cells.data(), columns + 1);
    }
    writer.finish();
    imports::HistoryEntry written;
    written.event = imports::kHistoryFailedRows;
    written.failed = int(rows.size());
    written.total = data.rowCount();
    written.failedRowsFile = path;
    written.accountSet = sets.ZTName;
    written.database = sets.DBName;
    imports::appendHistory(written); // the rows are written: a history that cannot be is no reason to fail
    return int(rows.size());
}

QStringList takePreviousVerdicts(sheet::DataTable& data)
{
    // If several columns bear the name, the last one wins and the others stay.
    int column = -1;
    for (int c = 1; c < data.columnCount(); ++c)
        if (data.columnName(c) == kVerdictColumn)
            column = c;
    if (column < 0)
        return {};
    QStringList verdicts;
    verdicts.reserve(data.rowCount());
    for (int r = 0; r < data.rowCount(); ++r)
        verdicts << data.cell(r, column).trimmed();
    // Removed only after the loop, since the verdicts are read through this index.
    data.removeColumns(column, 1);
    return verdicts;
}

} // namespace exporting
