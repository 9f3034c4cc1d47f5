#include "t3/T3Export.h"

#include <QDir>
#include <QFileInfo>

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "export/WorkbookFile.h"
#include "sheet/WorkbookWriter.h"
#include "t3/T3Output.h"
#include "t3/T3Verification.h"

namespace t3 {

namespace {

T3ExportOutcome stopped(T3ExportEnd end, const QString& message = {})
{
    T3ExportOutcome out;
    out.end = end;
    out.message = message;
    return out;
}

} // namespace

T3ExportOutcome exportT3Data(connections::AccountSets sets, const imports::ImportKind* kind, core::TMainState& state,
                             core::Prompter& prompter, const ChooseExportFile& chooseFile,
                             const core::CancelToken* cancel)
{
    const auto stopAsked = [cancel] { return cancel && cancel->cancelled(); };
    state.T3oneKeyMessage.clear();
    // A file of an earlier export must not be taken for this one's when this one writes nothing.
    state.sT3FileName.clear();
    if (sets.DBT3Name.isEmpty()) {
        prompter.info(kNoT3LinkForExport);
        return stopped(T3ExportEnd::NoT3Link, kNoT3LinkForExport);
    }
    if (!kind) {
        prompter.info(kExportNotImplemented);
        return stopped(T3ExportEnd::NotImplemented, kExportNotImplemented);
    }
    const int step = kind->oneKeyStep();
    if (!QFileInfo(QDir(t3ScriptFolderOfServer()).filePath(t3QueryScript(step))).isFile()) {
        const QString missing = t3QueryScriptMissing(step);
        prompter.info(missing);
        return stopped(T3ExportEnd::ScriptMissing, missing);
    }
    if (kind->id == imports::KindId::Voucher) {
        const T3Verdict rows = runT3Checks(sets, {kVoucherRowsCheck}, prompter).front();
        if (!rows.passes) {
            // A check that could not run has told its missing script already.
            if (rows.ran)
                prompter.info(rows.message);
            return stopped(T3ExportEnd::CheckRefused, rows.message);
        }
    }

    const sheet::DataTable data = T3OneKeyData(sets, step, state, prompter);
    if (!state.T3oneKeyMessage.isEmpty()) {
        // Held for the caller as the one-key steps hold theirs, and shown: an export that
        // silently writes nothing would leave the person waiting for a file.
        prompter.error(state.T3oneKeyMessage);
        return stopped(T3ExportEnd::QueryFailed, state.T3oneKeyMessage);
    }

    if (stopAsked())
        return stopped(T3ExportEnd::Stopped, core::kCancelledText);
    const QString chosen = chooseFile ? chooseFile() : QString();
    if (chosen.isEmpty())
        return stopped(T3ExportEnd::Cancelled);
    // The question is about the file that will be written, extension and all.
    const QString file = exporting::workbookFileName(chosen, sheet::WorkbookType::Xls);
    if (!exporting::mayReplace(file, prompter))
        return stopped(T3ExportEnd::ReplaceRefused, exporting::kReplaceQuestion);
    try {
        if (!sheet::writeTable(data, file, sheet::workbookTypeOf(file), stopAsked))
            return stopped(T3ExportEnd::Stopped, core::kCancelledText);
    } catch (const core::VexaError& e) {
        state.T3oneKeyMessage = e.message();
        prompter.error(e.message());
        return stopped(T3ExportEnd::WriteFailed, e.message());
    }
    // Told once the file is in place: a save that fails is not reported as done.
    prompter.info(kExportDone, kExportDoneTitle);
    state.sT3FileName = file;
    T3ExportOutcome out;
    out.end = T3ExportEnd::Written;
    out.file = file;
    out.rows = data.rowCount();
    return out;
}

} // namespace t3
