#pragma once
#include <QString>
#include <QStringView>

#include "sheet/DataTable.h"

// What the client makes of a row after an import run. The summary, the failed-rows file, the
// one-key run's refusals and the data grid all ask here, so a row cannot count as failed in
// one and as blank in another.
namespace engine {

// The verdict the server writes for a row it applied.
inline const QString kSuccess = QStringLiteral("成功");
// The verdict of a row whose code the account set had: its record was updated.
inline const QString kUpdated = QStringLiteral("成功（更新）");
// The result of a sheet row that has data but that no pass took (its first column blank, a
// currency without its name, …): it was not imported, and it counts as failed.
inline const QString kNotImported = QStringLiteral("未导入");

// Whether a verdict is one of the two successes (exactly: "成功 " is not one).
inline bool isSuccess(QStringView verdict) { return verdict == kSuccess || verdict == kUpdated; }

enum class RowVerdict {
    Succeeded,   // its verdict is "成功" or "成功（更新）"
    Failed,      // it has a verdict, and the verdict is a reason
    NotImported, // it holds data but has no verdict: nothing took it
    Blank,       // no verdict and no data: an empty line of the sheet
};

// Whether a cell holds anything. Control characters and the ASCII space are nothing; every
// other character is text the import would send (an ideographic space U+3000 included, as
// engine::trimmed keeps it), so a row of such cells is not blank.
bool cellHasData(QStringView cell);
// Whether a sheet row holds anything: a sheet column's cell (the result column aside) that
// cellHasData takes.
bool rowHasData(const sheet::DataTable& data, int row);

// The verdict of a row from its result text and whether it holds data.
RowVerdict rowVerdict(QStringView result, bool hasData);
// The verdict of a row of a run's grid (its result column is column 0).
RowVerdict rowVerdict(const sheet::DataTable& data, int row);
// Whether the summary counts the row as failed: it failed or nothing took it.
inline bool countsAsFailed(RowVerdict v) { return v == RowVerdict::Failed || v == RowVerdict::NotImported; }

// Whether a run told any row of the grid more than 未导入: a verdict read back from the server,
// or a reason found before sending (a blank cell the kind needs, a voucher that does not
// balance). A run that ended early without one has nothing to show row by row.
bool anyVerdictTold(const sheet::DataTable& data);

} // namespace engine
