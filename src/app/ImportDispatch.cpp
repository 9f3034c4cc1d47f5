/*
 * Takes an import click through its stages: a check that can refuse, questions about ambiguous
 * dates, then the run with the listed widgets disabled. The answers are stored in the map before
 * the run starts, and the lock's destructor restores the widgets however the run ends.
 */
#include "app/ImportDispatch.h"

#include "import/engine/WrittenValues.h"

namespace app {

bool btnGOAccountClick(ImportContext& context)
{
    if (const imports::ImportRefusal refusal = imports::checkImport(context.request)) {
        if (!refusal.text.isEmpty())
            context.prompter.info(refusal.text);
        if (refusal.focus != imports::RefusalField::None && context.focus)
            context.focus(refusal.focus);
        return false;
    }
    if (context.map && context.request.grid && context.request.kind) {
        for (const engine::UndecidedDates& u : engine::undecidedDates(*context.map, *context.request.grid)) {
            const bool dayFirst = context.prompter.ask(
                engine::undecidedText(u)
                + QStringLiteral("\r\n按日.月.年（日在前）读吗？选“否”按月/日/年（月在前）读。"));
            context.map->dateOrders.insert(u.sysfield.toLower(),
                                           engine::dateOrderCode(
                                               dayFirst ? engine::DateOrder::DMY : engine::DateOrder::MDY));
        }
    }
    const RunLock lock(context.lockedDuringRun);
    if (context.beforeRun)
        context.beforeRun();
    const auto run = [&context] { context.outcome = imports::runImport(context.request, context.progress); };
    // The runner must not return before the run has ended: the outcome is read and the lock
    // released right after it.
    if (context.runner)
        context.runner(run);
    else
        run();
    return context.outcome.ran;
}

RunLock::RunLock(const QList<QWidget*>& widgets)
{
    for (QWidget* w : widgets) {
        if (!w)
            continue;
        // The widget's own state, not the one it inherits from a disabled parent.
        m_widgets.emplace_back(w, !w->testAttribute(Qt::WA_ForceDisabled));
        w->setEnabled(false);
    }
}

RunLock::~RunLock()
{
    // A widget deleted during the run has left a null QPointer and is skipped.
    for (auto& [w, enabled] : m_widgets)
        if (w)
            w->setEnabled(enabled);
}

} // namespace app
