#pragma once
#include <QString>

#include "connections/AccountSets.h"
#include "import/engine/RowVerdict.h"
#include "sheet/DataTable.h"
#include "sheet/WorkbookWriter.h"

// Failed rows for correction: after an import run, the rows that did not go in are written
// to a workbook the user corrects and imports again.
namespace exporting {

// The column of the failed-rows file that holds each row's verdict.
inline const QString kVerdictColumn = QStringLiteral("导入结果");
// The verdict the file gives a row with data that no pass took (its key column blank, say).
using engine::kNotImported;
// Whether a row of an import run counts as failed, as the summary counts it
// (engine::rowVerdict): it has a verdict that is not a success, or it has data and no verdict.
bool isFailedRow(const sheet::DataTable& data, int row);
// The rows of data that isFailedRow counts.
int failedRowCount(const sheet::DataTable& data);

// What the front ends tell about a failed-rows file.
inline const QString kNoImportRun = QStringLiteral("请先导入数据，再导出失败行！");
inline const QString kNoFailedRows = QStringLiteral("本次导入没有失败的行，无需导出。");
// "已导出失败行3行到文件“…”，修改后可重新导入。"
QString failedRowsWritten(int rows, const QString& path);

// Writes the failed rows of data (in their order) to path: the sheet's columns under their
// names, then the verdict as the last column "导入结果" ("未导入" for a row that no pass
// took). The verdict goes last because the first sheet column is the key column of every
// import: it decides whether a row is sent at all (a blank one is skipped; an opening
// balance goes only when it names a leaf account), so the file must keep the sheet's
// columns where they were for the corrected rows to import. A verdict column left at the
// end by an earlier round is replaced, not repeated. The type follows the file name
// (.xlsx, else .xls). The history names the account set of sets as the one the rows were for.
// Returns the rows written; raises core::VexaError as sheet::WorkbookWriter does (too many
// rows for an .xls, a failed write), leaving no file.
int writeFailedRows(const sheet::DataTable& data, const QString& path, const connections::AccountSets& sets = {});

// A sheet column named 导入结果 holds the verdicts of an earlier round (a failed-rows file
// read back): it is taken out of the sheet's columns, so the grid shows the verdict once, in
// its result column, and the map does not offer it. Returns each row's earlier verdict
// (empty when the sheet has no such column).
QStringList takePreviousVerdicts(sheet::DataTable& data);
int writeFailedRows(const sheet::DataTable& data, const QString& path, sheet::WorkbookType type,
                    const connections::AccountSets& sets = {});

} // namespace exporting
