// vexa-import use vexa|t3 NAME — choosing an account set, as confirming it in a server dialog
// does; the choice is kept for later runs.
#include "cli/ChosenAccounts.h"
#include "cli/Verb.h"
#include "connections/AccountPeriods.h"
#include "connections/PublicMethod.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "t3/T3AccountInfo.h"

namespace {

// Shows, sets or clears the account set that later runs work on, for one of two servers. runUse
// restores the saved choice, changes the side named by its first argument, saves the result and
// then reads some accounting settings from the newly chosen set. printChosen reports both sides
// whichever one was changed, and printList answers when a server is given without a name.
void printChosen(const connections::AccountSets& sets)
{
    // Nothing chosen is said so, with the way to choose, rather than as an empty name.
    if (sets.DBName.isEmpty())
        cli::out(QStringLiteral("尚未选择Vexa账套（vexa-import use vexa 列出账套，vexa-import use vexa 账套名 选择）"));
    else
        cli::out(QStringLiteral("Vexa账套名：%1（%2）").arg(sets.ZTName, sets.DBName));
    if (sets.DBT3Name.isEmpty())
        cli::out(QStringLiteral("尚未选择T3账套（vexa-import use t3 列出账套，vexa-import use t3 账套名 选择）"));
    else
        cli::out(QStringLiteral("T3账套名：%1（%2）").arg(sets.ZTT3Name, sets.DBT3Name));
}

void printList(connections::ZTServer server)
{
    const std::vector<connections::TZTEntry> list = cli::listAccountSets(server);
    cli::out(QStringLiteral("选择账套：（共%1个）").arg(list.size()));
    // An entry without a ZTName gets a placeholder; its DBName still follows, and that can be
    // given as the name too.
    for (const auto& e : list)
        cli::out(
            QStringLiteral("  %1\t%2").arg(e.ZTName.isEmpty() ? QStringLiteral("（无期间）") : e.ZTName, e.DBName));
}

int runUse(const cli::Args& args)
{
    using namespace connections;
    const QStringList pos = cli::positional(args);
    connections::AccountSets sets = cli::restoreChosenAccountSets();
    if (pos.isEmpty()) {
        printChosen(sets);
        return 0;
    }
    // The declared choices have already refused any first word but vexa and t3, so "not vexa"
    // means t3 here.
    const ZTServer server = pos[0] == QStringLiteral("vexa") ? ZTServer::Vexa : ZTServer::T3;
    // Just the named side is emptied. The other side stays in sets as restored and is written back
    // with it.
    if (cli::flag(args, QStringLiteral("--clear"))) {
        if (server == ZTServer::Vexa) {
            sets.DBName.clear();
            sets.ZTName.clear();
        } else {
            sets.clearT3();
        }
        cli::saveChosenAccountSets(sets);
        printChosen(sets);
        return 0;
    }
    if (pos.size() < 2) {
        printList(server);
        printChosen(sets);
        return 0;
    }
    // A name with spaces arrives as several words unless it was quoted, so the words after the
    // server are put together again: `use vexa North Branch` gives "North Branch".
    const QString name = pos.mid(1).join(QLatin1Char(' '));
    cli::useAccountSet(sets, server, name);
    // Saved before the settings are read: if that read throws, the run ends with an error but the
    // new choice is kept.
    cli::saveChosenAccountSets(sets);
    printChosen(sets);
    if (server == ZTServer::Vexa) {
        const TVexaYearPeriod p = ReadVexaYearPeriod(sets);
        cli::out(QStringLiteral("会计年度：%1  启用期间：%2  会计准则：%3  编码规则：%4")
                     .arg(p.YearNO, p.PeriodNO, p.VexaAccountKind, p.VexaCodeRule));
    } else {
        core::TMainState state;
        core::StdoutPrompter prompter;
        const t3::TT3ZTInfo info = t3::IniT3ZTInfo(sets, state, prompter);
        cli::out(QStringLiteral("会计准则：%1").arg(info.AccountKind));
        cli::out(QStringLiteral("编码层级：%1").arg(info.CodeRules));
        cli::out(QStringLiteral("科目类别：%1").arg(info.AccountType));
        cli::out(QStringLiteral("准则配置：%1").arg(info.AccountTypeStr));
        cli::out(QStringLiteral("会计年度：%1  启用期间：%2").arg(info.T3iYear, info.T3PeriodNo));
    }
    return 0;
}

} // namespace

// Both arguments are optional and the last one repeats, so runUse can receive no word, one word or
// several, and tells its cases apart by that number.
VEXA_CLI_VERB(.name = QStringLiteral("use"),
              .summary = QStringLiteral("选择后续命令使用的Vexa账套或T3账套（按账套名或数据库名）；不带账套名时列出账"
                                        "套"),
              .arguments = {{.name = QStringLiteral("vexa|t3"),
                             .description = QStringLiteral("Vexa账套或T3账套；不给时显示当前的选择"),
                             .required = false,
                             .choices = {QStringLiteral("vexa"), QStringLiteral("t3")}},
                            {.name = QStringLiteral("NAME"),
                             .description = QStringLiteral("账套名、数据库名（T3还可写“账套号_年度”）；不给时列出账套"),
                             .required = false,
                             .repeats = true}},
              .options = {{QStringLiteral("--clear"), {}, QStringLiteral("取消该服务器的账套选择")}}, .run = runUse);
