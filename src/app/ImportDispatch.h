#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "core/ImportProgress.h"
#include "core/Prompter.h"
#include "import/ImportRun.h"

// The window's side of the button "导入": the core decides whether the import may start and
// runs it; the window shows the refusal, points at its field and keeps its widgets still
// while the run goes on.
namespace app {

struct ImportContext {
    core::Prompter& prompter;
    core::ImportProgress& progress;
    imports::ImportRequest request;
    // Puts the focus on the field a refusal names.
    std::function<void(imports::RefusalField)> focus = {};
    // Disabled while the import runs (not during the checks, whose refusals may move the
    // focus), each given its own state back afterwards, also on error.
    QList<QWidget*> lockedDuringRun = {};
    // Called once the checks let the import start, right before it runs.
    std::function<void()> beforeRun = {};
    // Runs the import it is handed (on a worker thread, returning when it has ended); unset,
    // the import runs right here.
    std::function<void(const std::function<void()>&)> runner = {};
    // What the run gave (left as it is when the import did not start).
    imports::ImportOutcome outcome = {};
    // The page's map grid: an order of day and month asked for a date column goes there.
    engine::FieldMapTable* map = nullptr;
};

// The click of "导入" (and of "试导入", with the request's rehearse set): imports::checkImport,
// its refusal shown as a plain message; a question for each date column whose values read
// either way (日.月.年 or 月/日/年); then imports::runImport. Errors of the import
// propagate to the caller's error box. Returns whether an import ran.
bool btnGOAccountClick(ImportContext& context);

// Disables the given widgets for its lifetime and gives each its former state back, also
// when the run ends with an error.
class RunLock {
public:
    explicit RunLock(const QList<QWidget*>& widgets);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    std::vector<std::pair<QPointer<QWidget>, bool>> m_widgets;
};

} // namespace app
