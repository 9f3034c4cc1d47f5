// vexa-import link vexa|t3 — what "链接数据库" does in the server dialogs: test the login,
// store it (password enciphered) and list the account sets of the server.
#include <QDir>

#include "cli/Password.h"
#include "cli/Verb.h"
#include "connections/AccountSetList.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"

namespace {

void printList(connections::ZTServer server)
{
    const std::vector<connections::TZTEntry> list = connections::IniZTList(server);
    cli::out(QStringLiteral("选择账套：（共%1个）").arg(list.size()));
    for (const auto& e : list)
        cli::out(
            QStringLiteral("  %1\t%2").arg(e.ZTName.isEmpty() ? QStringLiteral("（无期间）") : e.ZTName, e.DBName));
}

int runLink(const cli::Args& args)
{
    const QStringList pos = cli::positional(args);
    const bool vexa = pos[0] == QStringLiteral("vexa");
    const QString ip = cli::option(args, QStringLiteral("--server"));
    const QString sa = cli::option(args, QStringLiteral("--user"));
    // Both are required options: a blank one is refused before the verb runs.
    const QString pass = cli::readPassword();
    if (QString why; !connections::TestConnect(ip, sa, pass, &why)) {
        cli::err(connections::connectFailedText(why));
        cli::err(vexa ? connections::kVexaNotLinked : connections::kT3NotLinked);
        return 1;
    }
    const QString file = vexa ? connections::kVexaSettingsFile : connections::kT3SettingsFile;
    QString why;
    const bool saved = connections::SaveServerLogin(file, ip, sa, pass, &why);
    cli::out(QStringLiteral("数据库连接成功！"));
    if (!saved) {
        // Later verbs read the server from this file: without it they would reach another one.
        cli::err(QStringLiteral("错误信息: 无法写入设置文件[%1]（%2），登录未保存。")
                     .arg(QDir::toNativeSeparators(core::GetApplicationPath() + file), why));
        cli::err(vexa ? connections::kVexaNotLinked : connections::kT3NotLinked);
        return 1;
    }
    cli::out(vexa ? QStringLiteral("Vexa账套数据库已经链接。") : QStringLiteral("T3账套数据库已经链接。"));
    printList(vexa ? connections::ZTServer::Vexa : connections::ZTServer::T3);
    return 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("link"),
              .summary = QStringLiteral("测试并保存服务器登录（密码从标准输入或无回显提示读取），列出服务器上的账套"),
              .arguments = {{.name = QStringLiteral("vexa|t3"),
                             .description = QStringLiteral("Vexa账套服务器或T3账套服务器"),
                             .choices = {QStringLiteral("vexa"), QStringLiteral("t3")}}},
              .options = {{QStringLiteral("--server"), QStringLiteral("ADDRESS"),
                           QStringLiteral("SQL服务器地址：host、host\\instance 或 host,port"), true},
                          {QStringLiteral("--user"), QStringLiteral("LOGIN"), QStringLiteral("SQL用户"), true}},
              .run = runLink, .password = QStringLiteral("请从标准输入输入密码。"));
