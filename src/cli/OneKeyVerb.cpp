// vexa-import onekey [--years Y1,Y2,…]: the one-key migration of the linked T3 year into the
// chosen Vexa account set, or of several years of the same T3 account one after another, as
// the page "T3一键导入" runs it.
#include <QSet>
#include <algorithm>

#include "cli/ChosenAccounts.h"
#include "cli/Interrupt.h"
#include "cli/Verb.h"
#include "connections/PublicMethod.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "sheet/DataTable.h"
#include "t3/T3AccountInfo.h"
#include "t3/T3OneKeyRun.h"

namespace {

// Prints each step's label as the step ends; Ctrl-C stops the run between batches.
class PrintingObserver : public t3::OneKeyObserver {
public:
    explicit PrintingObserver(const cli::InterruptScope& interrupt) : m_progress(interrupt) {}
    core::ImportProgress& progress() override { return m_progress; }
    void stepsStarted(bool, const QString& note) override { cli::out(note); }
    void stepRefused(int, const std::vector<t3::RefusedRow>& rows) override { m_refused = rows; }
    void stepEnded(int, const QString& label, bool) override
    {
        // The refused rows come under their step's label, counted beside it.
        cli::out(t3::labelWithRefusals(label, int(m_refused.size())));
        for (const t3::RefusedRow& r : m_refused)
            cli::out(QStringLiteral("    第%1行 %2：%3").arg(r.row + 1).arg(r.code, r.reason));
        m_refused.clear();
    }
    void reconciled(const QStringList& lines) override
    {
        for (const QString& line : lines)
            cli::out(line);
    }

private:
    std::vector<t3::RefusedRow> m_refused;
    cli::InterruptibleProgress m_progress;
};

QList<int> yearsOf(const QString& text)
{
    QList<int> years;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int year = part.trimmed().toInt(&ok);
        if (!ok || year < 1900 || year > 9999)
            throw cli::UsageError(QStringLiteral("--years 应写成以逗号分隔的会计年度，例如 2013,2014：%1").arg(part));
        if (!years.contains(year))
            years << year;
    }
    if (years.isEmpty())
        throw cli::UsageError(QStringLiteral("--years 至少给出一个会计年度。"));
    // A migration goes from the oldest year on, whatever order they were written in.
    std::sort(years.begin(), years.end());
    return years;
}

int runOneKeyVerb(const cli::Args& args)
{
    using namespace connections;
    AccountSets sets = cli::chooseAccountSets(args);
    cli::requireVexaAccountSet(sets);
    cli::requireT3AccountSet(sets);
    const bool multiYear = cli::flag(args, QStringLiteral("--years"));
    const QList<int> years = multiYear ? yearsOf(cli::option(args, QStringLiteral("--years"))) : QList<int>{};
    // A question has no one to answer it here: --yes answers Yes, else the answer is No.
    core::StdoutPrompter prompter(cli::flag(args, QStringLiteral("--yes")));
    core::TMainState state;
    // A migration starts from its first year, as a click on "导入多年账" does.
    state.bT3Years = true;
    state.bT3QC = true;
    const QString account = sets.ZTT3Code;
    sheet::DataTable grid;
    const cli::InterruptScope interrupt;
    PrintingObserver observer(interrupt);
    bool allDone = true;

    const int runs = multiYear ? int(years.size()) : 1;
    for (int i = 0; i < runs; ++i) {
        // Between two years: the years before are complete.
        if (interrupt.interrupted()) {
            cli::err(core::kCancelledText);
            return cli::kInterruptedExit;
        }
        if (multiYear) {
            // Linking the year's T3 database, as the T3 server dialog does between runs.
            cli::useAccountSet(sets, ZTServer::T3, QStringLiteral("%1_%2").arg(account).arg(years[i]));
            cli::out(QStringLiteral("T3账套：%1（%2）").arg(sets.ZTT3Name, sets.DBT3Name));
        }
        state.T3Check = true; // the standard's own message is the run's to give
        t3::IniT3ZTInfo(sets, state, prompter);
        state.T3Check = false;
        const t3::OneKeyOutcome outcome = t3::runOneKey(sets, {multiYear}, state, grid, prompter, observer);
        if (outcome.cancelled) {
            cli::err(core::kCancelledText);
            return cli::kInterruptedExit;
        }
        if (outcome.end != t3::OneKeyEnd::Finished)
            return 1;
        allDone = allDone && outcome.allDone && outcome.equal;
    }
    return allDone ? 0 : 1;
}

} // namespace

VEXA_CLI_VERB(
        .name = QStringLiteral("onekey"),
        .summary = QStringLiteral("T3一键导入：把当前T3账套的一个会计年度（或 --years "
                                  "给出的多个年度）导入当前Vexa账套"),
        .options = cli::join(
            {{QStringLiteral("--years"), QStringLiteral("Y1,Y2,…"),
              QStringLiteral("多年账导入：同一T3账套的这些会计年度，从最早的一年起依次导入")},
             {QStringLiteral("--yes"), {}, QStringLiteral("对运行中的询问一律回答“是”（不给时回答“否”）")}},
            cli::accountSetOptions()),
        .run = runOneKeyVerb, .details = [] {
            return QStringLiteral("每一步结束时打印该步的结果（未导入的行及原因列在其下）；最后核对T3账套与Vexa账套，末"
                                  "行说明是否一致。有一步没有“完成。”、运行被拒绝或核对不一致时退出码为1。");
        });
