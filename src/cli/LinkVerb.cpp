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
        cli::out(QStringLiteral("  %1\t%2").arg(e.ZTName.isEmpty() ? QStringLiteral("（无期间）") : e.ZTName, e.DBName));
}

int runLink(const QStringList& args)
{
    // Checked first: a password given as an option would otherwise be taken for an argument.
    for (const QString& a : args) {
        if (a.startsWith(QStringLiteral("--pass"), Qt::CaseInsensitive) || a.startsWith(QStringLiteral("--pwd"), Qt::CaseInsensitive)) {
            cli::err(QStringLiteral("密码不能写在命令行上，请从标准输入输入密码。"));
            return 2;
        }
    }
    const QStringList pos = cli::positional(args, {QStringLiteral("--server"), QStringLiteral("--user")});
    if (pos.size() != 1 || (pos[0] != QStringLiteral("vexa") && pos[0] != QStringLiteral("t3"))) {
        cli::err(QStringLiteral("用法: vexa-import link vexa|t3 [--server 地址] [--user 用户]（密码从标准输入读取）"));
        return 2;
    }
    const bool vexa = pos[0] == QStringLiteral("vexa");
    QString storedIp, storedSa, storedPass;
    try {
        if (vexa)
            connections::ReadDBConfig(storedIp, storedSa, storedPass);
        else
            connections::ReadDBT3Config(storedIp, storedSa, storedPass);
    } catch (const core::VexaError&) {
        // An unreadable stored password does not matter here: a new one is being given.
    }
    const QString ip = cli::option(args, QStringLiteral("--server"), storedIp);
    const QString sa = cli::option(args, QStringLiteral("--user"), storedSa);
    if (ip.trimmed().isEmpty()) {
        cli::err(QStringLiteral("SQL服务器地址不能为空！"));
        return 2;
    }
    if (sa.trimmed().isEmpty()) {
        cli::err(QStringLiteral("SQL用户不能为空！"));
        return 2;
    }
    const QString pass = cli::readPassword();
    if (!connections::TestConnect(ip, sa, pass)) {
        cli::err(QStringLiteral("数据库连接失败！"));
        cli::err(vexa ? QStringLiteral("Vexa账套数据库未链接。") : QStringLiteral("T3账套数据库未链接。"));
        return 1;
    }
    const QString file = vexa ? connections::kVexaSettingsFile : connections::kT3SettingsFile;
    // The three keys in one write: a file left with the new server and the old login would
    // reach the wrong server.
    QString why;
    const bool saved = connections::SaveConfigValues(
        file, QStringLiteral("SYS"),
        {{QStringLiteral("SQLIP"), ip}, {QStringLiteral("SQLSa"), sa},
         {QStringLiteral("SQLPass"), connections::EncryptPWD(connections::toAnsi(pass))}},
        &why);
    cli::out(QStringLiteral("数据库连接成功！"));
    if (!saved) {
        // Later verbs read the server from this file: without it they would reach another one.
        cli::err(QStringLiteral("错误信息: 无法写入设置文件[%1]（%2），登录未保存。")
                     .arg(QDir::toNativeSeparators(core::GetApplicationPath() + file), why));
        cli::err(vexa ? QStringLiteral("Vexa账套数据库未链接。") : QStringLiteral("T3账套数据库未链接。"));
        return 1;
    }
    cli::out(vexa ? QStringLiteral("Vexa账套数据库已经链接。") : QStringLiteral("T3账套数据库已经链接。"));
    printList(vexa ? connections::ZTServer::Vexa : connections::ZTServer::T3);
    return 0;
}

} // namespace

VEXA_CLI_VERB(QStringLiteral("link"), QStringLiteral("link vexa|t3 [--server ADDRESS] [--user LOGIN]"),
              QStringLiteral("测试并保存服务器登录（密码从标准输入或无回显提示读取），列出服务器上的账套"), runLink);
