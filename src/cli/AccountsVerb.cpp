// vexa-import accounts vexa|t3 — the account sets of a configured server, as the server
// dialogs list them, with the server the stored settings name.
#include "cli/ChosenAccounts.h"
#include "cli/Verb.h"
#include "connections/AccountSetList.h"
#include "connections/PublicMethod.h"

namespace {

int runAccounts(const cli::Args& args)
{
    using namespace connections;
    const QStringList pos = cli::positional(args);
    const bool vexa = pos[0] == QStringLiteral("vexa");
    QString ip, sa, pass;
    if (vexa)
        ReadDBConfig(ip, sa, pass);
    else
        ReadDBT3Config(ip, sa, pass);
    const std::vector<TZTEntry> list = cli::listAccountSets(vexa ? ZTServer::Vexa : ZTServer::T3);

    cli::out(QStringLiteral("%1账套服务器：%2（用户 %3）")
                 .arg(vexa ? QStringLiteral("Vexa") : QStringLiteral("T3"), ip, sa));
    cli::out(QStringLiteral("共%1个账套").arg(list.size()));
    if (list.empty())
        return 0;
    cli::out(vexa ? QStringLiteral("ID\t账套名称\t数据库名称\t备注")
                  : QStringLiteral("ID\t账套名称\t数据库名称\t单位名称"));
    for (const TZTEntry& e : list)
        cli::out(QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(e.ID, e.ZTName.isEmpty() ? QStringLiteral("（无期间）") : e.ZTName, e.DBName, e.ZTRemark));
    return 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("accounts"),
              .summary = QStringLiteral("列出所配置的Vexa账套服务器或T3账套服务器上的账套"),
              .arguments = {{.name = QStringLiteral("vexa|t3"),
                             .description = QStringLiteral("Vexa账套服务器或T3账套服务器"),
                             .choices = {QStringLiteral("vexa"), QStringLiteral("t3")}}},
              .run = runAccounts);
