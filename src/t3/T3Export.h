#pragma once
#include <QString>
#include <functional>

#include "connections/AccountSets.h"
#include "core/Cancel.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "import/ImportRun.h"

// The manual T3 export of a general-import page ("导出T3数据"): the page's query script run on
// the linked T3 account set, its result written to a workbook the person chose, so it can be
// loaded, mapped and imported like any sheet. Both front ends call it; the window then loads
// the written file into its grid.
namespace t3 {

inline const QString kExportDone = QStringLiteral("数据导出完毕！");
inline const QString kExportDoneTitle = QStringLiteral("系统提示");
inline const QString kExportNotImplemented = QStringLiteral("当前功能未实现！");
// The check a voucher export runs first: an .xls holds 65,536 rows at most.
inline const QString kVoucherRowsCheck = QStringLiteral("凭证行数");

// Asks for the file to write, once the data is ready; an empty path when the person
// cancelled. The name may lack its extension (exporting::workbookFileName adds it).
using ChooseExportFile = std::function<QString()>;

enum class T3ExportEnd {
    Written,
    NotImplemented, // the page imports nothing (the period page)
    NoT3Link,
    ScriptMissing,
    CheckRefused,   // the voucher check did not pass (or its script is missing)
    QueryFailed,    // the script or the database failed
    Cancelled,      // no file chosen
    Stopped,        // a stop was asked for (取消, Ctrl-C) before the file was complete: no file
    ReplaceRefused, // the person would not replace the existing file
    WriteFailed,
};

struct T3ExportOutcome {
    T3ExportEnd end = T3ExportEnd::Cancelled;
    QString file;    // the file written (Written only)
    int rows = 0;    // the records written, without the header row
    QString message; // the reason told when the export stopped with a message
    bool written() const { return end == T3ExportEnd::Written; }
};

// btnOutputT3Click for the kind of the page shown (nullptr: a page without an import kind).
// In this order: state.T3oneKeyMessage and state.sT3FileName are cleared; without a linked
// T3 account set (sets.DBT3Name) "请先链接T3账套！"; a page without a kind
// "当前功能未实现！"; the page's missing-script message; for vouchers the check "凭证行数",
// whose failing verdict is shown (a missing check script has been told by the check itself);
// the script runs (a failing one is shown as an error and held in T3oneKeyMessage); then the
// file is asked for, named by exporting::workbookFileName (.xls unless the name asks for
// .xlsx), an existing one replaced only after "该文件已经存在，要覆盖吗？"; the result written
// under the script's column names; "数据导出完毕！" (title "系统提示"); state.sT3FileName names
// the written file. Whatever stops the export leaves no new file and an existing one as it
// was. Errors of the check raise core::VexaError.
// With a cancel token, a stop asked for after the query or while the rows are written ends the
// export (Stopped) with no file under the name chosen and an existing one as it was.
T3ExportOutcome exportT3Data(connections::AccountSets sets, const imports::ImportKind* kind, core::TMainState& state,
                             core::Prompter& prompter, const ChooseExportFile& chooseFile,
                             const core::CancelToken* cancel = nullptr);

} // namespace t3
