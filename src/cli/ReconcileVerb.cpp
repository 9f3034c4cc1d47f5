// vexa-import reconcile [--t3 NAME] [--account NAME] [--out FILE.xlsx]: the linked T3 year
// against the chosen Vexa account set, kind by kind, as the one-key page's "核对" button shows.
#include "cli/ChosenAccounts.h"
#include "cli/Verb.h"
#include "t3/T3Reconcile.h"

namespace {

int runReconcileVerb(const cli::Args& args)
{
    const connections::AccountSets sets = cli::chooseAccountSets(args);
    cli::requireVexaAccountSet(sets);
    cli::requireT3AccountSet(sets);
    const t3::ReconcileReport report = t3::reconcileChosen(sets);
    const QStringList lines = report.lines();
    // The verdict is printed last, after the workbook is written.
    for (int i = 0; i + 1 < lines.size(); ++i)
        cli::out(lines[i]);
    if (cli::flag(args, QStringLiteral("--out"))) {
        const QString path = cli::option(args, QStringLiteral("--out"));
        t3::writeReconcileWorkbook(report, path);
        cli::out(t3::reconcileWorkbookWritten(path));
    }
    cli::out(lines.last());
    return report.equal() ? 0 : 1;
}

} // namespace

VEXA_CLI_VERB(
        .name = QStringLiteral("reconcile"),
        .summary = QStringLiteral("核对：当前T3账套的会计年度与当前Vexa账套逐类比较"),
        .options = cli::join({{QStringLiteral("--out"), QStringLiteral("FILE.xlsx"),
                               QStringLiteral("把核对报告另存为工作簿（每类一个工作表）")}},
                             cli::accountSetOptions()),
        .run = runReconcileVerb, .details = [] {
            return QStringLiteral("比较部门、职员、往来单位、存货、项目、币种、科目（编码、名称、上级），"
                                  "每个科目每期的期初、借方、贷方、期末，辅助核算余额，每期每类凭证的张数与金额，"
                                  "外币与数量；金额精确到分。一致时退出码为0，不一致时为1。");
        });
