#pragma once
#include <QObject>
#include <QPointer>
#include <atomic>
#include <exception>
#include <functional>

#include "core/Cancel.h"
#include "core/ImportProgress.h"
#include "core/Prompter.h"
#include "sheet/DataTable.h"

namespace app {

// Runs a long operation on a worker thread while the UI thread goes on handling its events
// (repaints, timers, the 取消 button), and returns once the operation has ended, with what it
// threw thrown again here. Nothing the worker does may touch a widget: it reports through
// observers that hand their events to the UI thread (QueuedImportProgress, UiThreadPrompter).
// The widgets that must not change meanwhile are the caller's to disable.
void runInBackground(const std::function<void()>& work);

// Whether a runInBackground is waiting for its worker on this (the UI) thread.
bool backgroundRunGoingOn();

// Runs fn on the thread of uiObject, the caller waiting until it has run (right here when
// the caller is on that thread). What a worker needs of a widget (a file dialog) goes so.
void callOnUiThread(QObject* uiObject, const std::function<void()>& fn);

// A core::Prompter for a worker: each question or message is shown by the UI thread's
// prompter, the worker waiting for the answer. On the UI thread itself it asks directly.
class UiThreadPrompter : public core::Prompter {
public:
    UiThreadPrompter(core::Prompter& target, QObject* uiObject) : m_target(target), m_ui(uiObject) {}
    void info(const QString& text, const QString& title = QStringLiteral("提示")) override;
    void error(const QString& text, const QString& title = QStringLiteral("错误信息")) override;
    bool ask(const QString& text, const QString& title = QStringLiteral("询问")) override;

private:
    core::Prompter& m_target;
    QPointer<QObject> m_ui;
};

// The progress of a run on a worker handed to an observer on the UI thread as queued events,
// in their order. The rows built are told together (at most one event waiting), the verdicts
// the worker has written so far go with applyFinished into the UI's table, and the run's
// cancelRequested() is answered from the token.
class QueuedImportProgress : public core::ImportProgress {
public:
    // workerGrid is the worker's table, uiGrid the one the window shows (same rows).
    QueuedImportProgress(core::ImportProgress& ui, QObject* uiObject, const core::CancelToken& cancel,
                         const sheet::DataTable* workerGrid = nullptr, sheet::DataTable* uiGrid = nullptr,
                         std::function<void(int)> rowsBuilt = {});
    void buildStarted() override;
    void rowBuilt() override;
    void applyStarted() override;
    void applyFinished(int okCount) override;
    bool cancelRequested() const override { return m_cancel.cancelled(); }

private:
    void post(std::function<void()> fn);
    core::ImportProgress& m_ui;
    QPointer<QObject> m_uiObject;
    const core::CancelToken& m_cancel;
    const sheet::DataTable* m_workerGrid;
    sheet::DataTable* m_uiGrid;
    std::function<void(int)> m_rowsBuilt;
    std::atomic<int> m_built{0};
    std::atomic<bool> m_builtPosted{false};
};

} // namespace app
