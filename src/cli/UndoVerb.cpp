// vexa-import undo [--account NAME] [--yes]: takes the last import into the account set back.
#include "cli/ChosenAccounts.h"
#include "cli/Verb.h"
#include "import/Undo.h"

namespace {

// Takes the last import back in two steps: a plan is worked out for the chosen account sets, and
// the undo runs when that plan is possible and --yes was given. Both refusals print the plan's
// text to stderr and return 1.
int runUndo(const cli::Args& args)
{
    const connections::AccountSets sets = cli::chooseAccountSets(args);
    const imports::UndoPlan plan = imports::undoPlan(sets);
    if (!plan.possible) {
        cli::err(QStringLiteral("提示: ") + plan.text);
        return 1;
    }
    // There is no interactive question: without --yes the run ends here, before undoLastImport,
    // and serves as a preview.
    if (!cli::flag(args, QStringLiteral("--yes"))) {
        cli::err(QStringLiteral("请确认: %1（要撤销请加 --yes）").arg(plan.text));
        return 1;
    }
    cli::out(imports::undoLastImport(sets));
    return 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("undo"),
              .summary = QStringLiteral("撤销上次导入：把内置服务器上的账套恢复到最近一次导入之前（之后已有改动时拒绝"
                                        "）"),
              .options = cli::join(cli::accountSetOptions(),
                                   {{QStringLiteral("--yes"), {}, QStringLiteral("不再询问，直接撤销")}}),
              .run = runUndo);
