#include "app/ImportDispatch.h"

#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/ImportOperations.h"
#include "import/engine/StagedImport.h"

namespace app {

namespace {

bool g_running = false;

// Marks a run as going on for its lifetime.
class RunningFlag {
public:
    RunningFlag() { g_running = true; }
    ~RunningFlag() { g_running = false; }
};

const engine::ImportKindInfo* kindOfCaption(const QString& caption)
{
    for (const auto& info : engine::importKinds())
        if (info.caption == caption)
            return &info;
    return nullptr;
}

} // namespace

bool ifExec()
{
    const auto connection = db::Connection::open(connections::VexaConStr(connections::varDBName));
    return connection->hasTable(engine::kStagingTable);
}

bool importRunning() { return g_running; }

bool btnGOAccountClick(ImportContext& context)
{
    if (g_running)
        return false;
    core::Prompter& prompter = context.prompter;
    if (connections::varZTName.isEmpty()) {
        prompter.info(kNoAccountSetChosen);
        return false;
    }
    if (!ifExec()) {
        prompter.info(kAccountSetNotPrepared);
        return false;
    }
    if (context.state.IfImport) {
        prompter.info(kAlreadyImported);
        return false;
    }
    const ImportRequest& request = context.request;
    const engine::ImportKindInfo* kind = kindOfCaption(request.caption);
    if (kind && kind->kind == engine::ImportKind::Account) {
        const QString refusal = request.accounts.contains(QChar(0xFF1D))   ? kFullWidthEquals
                              : request.accounts.contains(QChar(0xFF1B)) ? kFullWidthSemicolon
                                                                         : QString();
        if (!refusal.isEmpty()) {
            prompter.info(refusal);
            if (request.focusAccounts)
                request.focusAccounts();
            return false;
        }
    }
    // The period page, or no page: nothing to import.
    const engine::ImportOperation* operation = kind ? engine::importOperation(kind->kind) : nullptr;
    if (!operation || !request.map)
        return false;
    RunningFlag running;
    const RunLock lock(context.lockedDuringRun);
    engine::ImportArguments arguments{*request.map, context.grid, request.clear, context.progress,
                                      request.zhunZe, request.codeRule, request.accounts,
                                      context.bISEnabled};
    (*operation)(arguments);
    return true;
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
    for (auto& [w, enabled] : m_widgets)
        if (w)
            w->setEnabled(enabled);
}

} // namespace app
