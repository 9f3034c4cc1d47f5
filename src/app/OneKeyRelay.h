#pragma once
#include <QObject>
#include <QPointer>

#include "app/AccountSetsRead.h"
#include "core/ImportProgress.h"
#include "core/MainState.h"
#include "sheet/DataTable.h"
#include "t3/T3OneKeyRun.h"

namespace app {

// The one-key run's observer on its worker: each event is handed to the window's observer on
// the UI thread, the worker waiting meanwhile, so the window reads and writes the run's state
// and rows only while the run stands still. Before each event the window's state and (when the
// event concerns them) its rows take the run's; what the window changed in the state goes back
// to the run afterwards. The steps' import progress goes through the progress given (queued).
// The account sets are read again on the worker; only showing what was read (show) goes to the
// UI thread.
class UiThreadOneKeyObserver : public t3::OneKeyObserver {
public:
    UiThreadOneKeyObserver(t3::OneKeyObserver& ui, QObject* uiObject, core::TMainState& uiState,
                           core::TMainState& runState, sheet::DataTable& uiGrid, const sheet::DataTable& runGrid,
                           core::ImportProgress& progress, std::function<void(const AccountSetsRead&)> show);
    void labelsReset() override;
    void readAccountSets(const connections::AccountSets& sets, core::TMainState& state,
                         core::Prompter& prompter) override;
    void stepsStarted(bool multiYear, const QString& note) override;
    void stepLoaded(int step, sheet::DataTable& grid) override;
    void stepEnded(int step, const QString& label, bool done) override;
    void stepRefused(int step, const std::vector<t3::RefusedRow>& rows) override;
    void reconciled(const QStringList& lines) override;
    void runEnded() override;
    core::ImportProgress& progress() override { return m_progress; }

private:
    // Runs fn on the UI thread with the state (and, withRows, the rows) of the run.
    void onUi(const std::function<void()>& fn, bool withRows = false);
    t3::OneKeyObserver& m_ui;
    QPointer<QObject> m_uiObject;
    core::TMainState& m_uiState;
    core::TMainState& m_runState;
    sheet::DataTable& m_uiGrid;
    const sheet::DataTable& m_runGrid;
    core::ImportProgress& m_progress;
    std::function<void(const AccountSetsRead&)> m_show;
};

} // namespace app
