/*
 * Carries the events of a one-key run from the worker to the window's observer. Most overrides
 * only wrap the matching call in onUi, which copies the state before and after it; readAccountSets
 * does its reading first and sends only the result across.
 */
#include "app/OneKeyRelay.h"

#include <QThread>

namespace app {

UiThreadOneKeyObserver::UiThreadOneKeyObserver(
    t3::OneKeyObserver& ui, QObject* uiObject, core::TMainState& uiState, core::TMainState& runState,
    sheet::DataTable& uiGrid, const sheet::DataTable& runGrid, core::ImportProgress& progress,
    std::function<void(const AccountSetsRead&)> show)
    : m_ui(ui), m_uiObject(uiObject), m_uiState(uiState), m_runState(runState), m_uiGrid(uiGrid), m_runGrid(runGrid),
      m_progress(progress), m_show(std::move(show))
{
}

void UiThreadOneKeyObserver::onUi(const std::function<void()>& fn, bool withRows)
{
    // Only the state travels back: rows the window changes in its grid stay there, and the next
    // event with rows overwrites them.
    const auto call = [&] {
        m_uiState = m_runState;
        if (withRows)
            m_uiGrid = m_runGrid;
        fn();
        m_runState = m_uiState;
    };
    // A blocking queued call to the thread one is already on would never return, so there the call
    // is made directly.
    if (!m_uiObject || QThread::currentThread() == m_uiObject->thread())
        call();
    else
        QMetaObject::invokeMethod(m_uiObject.data(), call, Qt::BlockingQueuedConnection);
}

void UiThreadOneKeyObserver::labelsReset()
{
    onUi([&] { m_ui.labelsReset(); });
}

void UiThreadOneKeyObserver::readAccountSets(const connections::AccountSets& sets, core::TMainState& state,
                                             core::Prompter& prompter)
{
    // The run hands its own state: read into it here, on the worker; the window then shows what
    // was read and sets its state from it, which goes back to the run.
    const AccountSetsRead read = app::readAccountSets(sets, state, prompter);
    onUi([&] { m_show(read); });
}

void UiThreadOneKeyObserver::stepsStarted(bool multiYear, const QString& note)
{
    onUi([&] { m_ui.stepsStarted(multiYear, note); });
}

void UiThreadOneKeyObserver::stepLoaded(int step, sheet::DataTable&)
{
    // The grid passed in is left unused; the window gets its own copy, filled by onUi just before.
    onUi([&] { m_ui.stepLoaded(step, m_uiGrid); }, true);
}

void UiThreadOneKeyObserver::stepEnded(int step, const QString& label, bool done)
{
    onUi([&] { m_ui.stepEnded(step, label, done); }, true);
}

void UiThreadOneKeyObserver::stepRefused(int step, const std::vector<t3::RefusedRow>& rows)
{
    onUi([&] { m_ui.stepRefused(step, rows); });
}

void UiThreadOneKeyObserver::reconciled(const QStringList& lines)
{
    onUi([&] { m_ui.reconciled(lines); });
}

void UiThreadOneKeyObserver::runEnded()
{
    onUi([&] { m_ui.runEnded(); }, true);
}

} // namespace app
