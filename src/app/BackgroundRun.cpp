/*
 * Keeps the calling thread handling events during long work: a worker thread runs the work while a
 * local event loop spins here until that thread finishes. Prompts from the worker are blocking
 * calls that bring an answer back, while progress is queued and the worker carries on. Both run
 * directly when already on the UI thread.
 */
#include "app/BackgroundRun.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

namespace app {

namespace {

// A count rather than a flag, since the waiting loop may handle an event that starts another run
// inside this one.
int g_waiting = 0;

} // namespace

void runInBackground(const std::function<void()>& work)
{
    // Written by the worker and read here only after wait(), so it needs no lock.
    std::exception_ptr error;
    std::unique_ptr<QThread> thread(QThread::create([&work, &error] {
        try {
            work();
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is kept for
            // the caller.
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued to this thread: delivered by the loop below after every event the worker posted
    // before it ended.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    ++g_waiting;
    // Started only after the connection is made, so work that ends at once still has its quit
    // waiting for exec().
    thread->start();
    loop.exec();
    --g_waiting;
    // finished is emitted shortly before the thread really ends, and destroying a running QThread
    // aborts the program.
    thread->wait();
    thread.reset();
    if (error)
        std::rethrow_exception(error);
}

bool backgroundRunGoingOn() { return g_waiting > 0; }

// ---- UiThreadPrompter ------------------------------------------------------------------------

void callOnUiThread(QObject* uiObject, const std::function<void()>& fn)
{
    // A blocking queued call to one's own thread would deadlock, hence the direct call.
    if (!uiObject || QThread::currentThread() == uiObject->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(uiObject, fn, Qt::BlockingQueuedConnection);
}

void UiThreadPrompter::info(const QString& text, const QString& title)
{
    callOnUiThread(m_ui.data(), [&] { m_target.info(text, title); });
}

void UiThreadPrompter::error(const QString& text, const QString& title)
{
    callOnUiThread(m_ui.data(), [&] { m_target.error(text, title); });
}

bool UiThreadPrompter::ask(const QString& text, const QString& title)
{
    bool yes = false;
    callOnUiThread(m_ui.data(), [&] { yes = m_target.ask(text, title); });
    return yes;
}

// ---- QueuedImportProgress ------------------------------------------------------------------

QueuedImportProgress::QueuedImportProgress(core::ImportProgress& ui, QObject* uiObject, const core::CancelToken& cancel,
                                           const sheet::DataTable* workerGrid, sheet::DataTable* uiGrid,
                                           std::function<void(int)> rowsBuilt)
    : m_ui(ui), m_uiObject(uiObject), m_cancel(cancel), m_workerGrid(workerGrid), m_uiGrid(uiGrid),
      m_rowsBuilt(std::move(rowsBuilt))
{
}

void QueuedImportProgress::post(std::function<void()> fn)
{
    if (!m_uiObject || QThread::currentThread() == m_uiObject->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(m_uiObject.data(), std::move(fn), Qt::QueuedConnection);
}

void QueuedImportProgress::buildStarted()
{
    m_built = 0;
    post([this] { m_ui.buildStarted(); });
}

void QueuedImportProgress::rowBuilt()
{
    ++m_built;
    if (!m_rowsBuilt) {
        post([this] { m_ui.rowBuilt(); });
        return;
    }
    // One event stands for every row built until the UI thread takes it.
    if (m_builtPosted.exchange(true))
        return;
    // The flag is cleared before the count is loaded, so a row built in between posts a new event
    // and the final count still arrives. Three rows built before this runs give one call with 3.
    post([this] {
        m_builtPosted = false;
        m_rowsBuilt(m_built.load());
    });
}

void QueuedImportProgress::applyStarted()
{
    post([this] { m_ui.applyStarted(); });
}

void QueuedImportProgress::applyFinished(int okCount)
{
    // The verdicts as the worker has them now, read on the worker, which owns its table.
    QStringList results;
    if (m_workerGrid && m_uiGrid)
        for (int r = 0; r < m_workerGrid->rowCount(); ++r)
            results << m_workerGrid->result(r);
    post([this, okCount, results = std::move(results)] {
        // With differing row counts the verdicts are dropped, as the index is all that matches
        // them to rows.
        if (m_uiGrid && int(results.size()) == m_uiGrid->rowCount())
            for (int r = 0; r < m_uiGrid->rowCount(); ++r)
                m_uiGrid->setResult(r, results.at(r));
        m_ui.applyFinished(okCount);
    });
}

} // namespace app
