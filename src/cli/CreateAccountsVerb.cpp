// vexa-import create-accounts NAME --t3 ACCOUNT: every fiscal year of a T3 account into a new
// Vexa account set of its own, as the page "T3一键导入多账套" runs it, with the run's log as it
// grows and a progress line after each step.
#include <algorithm>

#include "cli/Interrupt.h"
#include "cli/Verb.h"
#include "core/Prompter.h"
#include "t3/T3MoreZTRun.h"
#include "t3/T3ZTList.h"

namespace {

class PrintingObserver : public t3::MoreZTObserver {
public:
    explicit PrintingObserver(const cli::InterruptScope& interrupt) : m_progress(interrupt) {}
    // Ctrl-C stops the run between two steps or two batches of a step.
    core::ImportProgress& importProgress() override { return m_progress; }
    void log(const QString& line) override { cli::out(line); }
    void progressChanged(const t3::TMoreZTProgress& bar) override
    {
        if (bar.position == m_shown || bar.maximum <= 0)
            return;
        m_shown = bar.position;
        const int percent = std::min(100, bar.position * 100 / bar.maximum);
        cli::out(QStringLiteral("进度：%1/%2（%3%）").arg(bar.position).arg(bar.maximum).arg(percent));
    }

private:
    int m_shown = 0;
    cli::InterruptibleProgress m_progress;
};

// The page's refusals number its rows ("3、T3主账套选择错误：…"); on the command line there
// are no rows, so the refusal names the option or the value that is wrong instead.
QString commandLineRefusal(const t3::TMoreZTStart& start, const QString& account, const QString& name,
                           const QString& dbName)
{
    const QString reason = start.message.section(QChar(0xFF1A), 1); // after the first "："
    if (start.img1 == false)
        return QStringLiteral("T3服务器连接失败：%1（用 vexa-import link t3 重新链接）").arg(reason);
    if (start.img2 == false)
        return QStringLiteral("Vexa服务器连接失败：%1（用 vexa-import link vexa 重新链接）").arg(reason);
    if (start.img3 == false)
        return QStringLiteral("T3服务器上没有账套“%1”（--t3 的值；vexa-import accounts t3 列出可选的账套）")
            .arg(account);
    if (start.message.startsWith(QStringLiteral("4、")))
        return QStringLiteral("账套名称“%1”（数据库名 %2）不能用：%3").arg(name, dbName, reason);
    return start.message;
}

int runCreateAccounts(const cli::Args& args)
{
    const QString name = cli::positional(args)[0];
    const QString account = cli::option(args, QStringLiteral("--t3")).trimmed();
    // The lookup of the page shows "账套号_账套名"; the account id alone names it as well.
    QString lookup = account;
    for (const t3::TT3ZTEntry& e : t3::IniT3ZTList())
        if (e.cAcc_Id == account || e.ZTName == account)
            lookup = e.ZTName;

    const QString dbName = t3::vexaDBNameOf(name);
    core::StdoutPrompter prompter;
    const t3::TMoreZTStart start = t3::inputmoreZT(lookup, name, dbName);
    if (!start) {
        prompter.info(commandLineRefusal(start, account, name, dbName));
        return 1;
    }
    cli::out(QStringLiteral("T3主账套：%1　Vexa账套：%2（数据库 %3）").arg(lookup, name, dbName));
    for (const QString& line : start.notes)
        cli::out(line);
    t3::TMoreZTRequest request;
    request.main = *start.main;
    request.ztName = name;
    request.dbName = dbName;
    const cli::InterruptScope interrupt;
    PrintingObserver observer(interrupt);
    const t3::TMoreZTOutcome outcome = t3::CreateTreadDoWork(request, prompter, observer);
    if (outcome.cancelled)
        return cli::kInterruptedExit; // its log said 已取消
    return outcome.end == t3::MoreZTEnd::Finished && outcome.unequalYears == 0 ? 0 : 1;
}

} // namespace

VEXA_CLI_VERB(
        .name = QStringLiteral("create-accounts"),
        .summary = QStringLiteral("T3一键导入多账套：T3账套的每个会计年度各建一个新的Vexa账套并导入该年度的数据（最新年"
                                  "度为主账套）"),
        .arguments = {{.name = QStringLiteral("NAME"),
                       .description = QStringLiteral("Vexa账套名称；数据库名为 VexaC 加名称的拼音首字母，其他年度再加 "
                                                     "_年度")}},
        .options = {{QStringLiteral("--t3"), QStringLiteral("ACCOUNT"),
                     QStringLiteral("T3主账套：账套号（如 001）或列表中的账套名称（如 001_华泰贸易）"), true}},
        .run = runCreateAccounts, .details = [] {
            return QStringLiteral("先检测所有年度的T3基本数据，全部通过后从最新年度起逐年建立账套并导入；"
                                  "运行中打印日志和进度；每个账套导入后与其T3年度核对，末行说明是否一致。没有建完所有年"
                                  "度的账套或核对不一致时退出码为1。");
        });
