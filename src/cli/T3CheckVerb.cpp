// vexa-import t3check [KIND] — the checks of the linked T3 account set, one kind or all of
// them. Without a kind it is the verification page's run: the page's lines in its order,
// the two opening-balance queries after them, then (with a Vexa account set chosen) the
// comparison of the two account sets' standards and period calendars. Every line comes
// from the core that words the page's labels. Exit code 0 when every line passes, 1 when
// one does not.
#include "cli/ChosenAccounts.h"
#include "cli/Verb.h"
#include "import/ImportRun.h"
#include "t3/T3OneKeySteps.h"
#include "connections/PublicMethod.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "t3/T3DataVer.h"
#include "t3/T3Verification.h"

namespace {

QString marked(bool passes, const QString& line)
{
    return (passes ? QStringLiteral("【通过】 ") : QStringLiteral("【不通过】 ")) + line;
}

// Runs the kinds and prints their lines; true when every line passes.
bool printChecks(const connections::AccountSets& sets, const QStringList& kinds, bool wholeRun)
{
    // A missing script is told as the window tells it in its box, before the lines.
    core::StdoutPrompter prompter;
    const std::vector<t3::T3Verdict> verdicts = t3::runT3Checks(sets, kinds, prompter);
    bool all = true;
    if (wholeRun) {
        for (const t3::T3ReportLine& line : t3::t3VerificationLines(verdicts)) {
            cli::out(marked(line.passes, line.text));
            all = all && line.passes;
        }
    }
    for (const t3::T3Verdict& v : verdicts) {
        if (wholeRun && t3::t3VerificationKinds().contains(v.kind))
            continue;
        const bool passes = v.ran && v.passes;
        cli::out(marked(passes, t3::t3VerdictLine(v)));
        all = all && passes;
    }
    if (!wholeRun)
        return all;

    if (sets.DBName.isEmpty()) {
        cli::out(QStringLiteral("会计准则和会计期间未比较：请先选择需要导入的账套!（vexa-import use vexa 账套名）"));
        return all;
    }
    core::TMainState state;
    state.T3Check = true;
    t3::readComparedAccountSets(sets, state, prompter);
    for (const t3::T3Comparison& c : {t3::compareT3AccountKind(state), t3::compareT3PeriodNo(sets, state)}) {
        cli::out(marked(c.passes, c.text));
        all = all && c.passes;
    }
    return all;
}

int runT3Check(const cli::Args& args)
{
    using namespace connections;
    const QStringList pos = cli::positional(args);
    QStringList kinds = t3::t3CheckKinds();
    if (!pos.isEmpty()) {
        // A check by its own name, or an import kind by either of its names: the checks its
        // one-key step runs.
        if (kinds.contains(pos[0]))
            kinds = QStringList{pos[0]};
        else if (const imports::ImportKind* kind = imports::importKindByName(pos[0]))
            kinds = t3::t3OneKeyChecks(kind->oneKeyStep());
        else
            throw cli::UsageError(QStringLiteral("没有“%1”这种校验。可用的校验类型：%2；或导入类型：%3")
                                      .arg(pos[0], kinds.join(QStringLiteral("、")), imports::importKindNames()));
    }
    const AccountSets sets = cli::restoreChosenAccountSets();
    if (sets.DBT3Name.isEmpty()) {
        cli::err(QStringLiteral("请先链接T3账套（vexa-import use t3 账套名）"));
        return 1;
    }
    cli::out(QStringLiteral("T3账套：%1（%2）").arg(sets.ZTT3Name, sets.DBT3Name));
    return printChecks(sets, kinds, pos.isEmpty()) ? 0 : 1;
}

} // namespace

VEXA_CLI_VERB(
        .name = QStringLiteral("t3check"),
        .summary = QStringLiteral("校验当前T3账套的数据；不带类型时如“T3基础数据校验”页一样全部校验，"
                                  "并比较Vexa账套和T3账套的会计准则和会计期间"),
        .arguments = {{.name = QStringLiteral("KIND"),
                       .description = QStringLiteral("校验类型（见下）"),
                       .required = false}},
        .run = runT3Check,
        .details = [] { return QStringLiteral("校验类型：") + t3::t3CheckKinds().join(QStringLiteral("、")); });
