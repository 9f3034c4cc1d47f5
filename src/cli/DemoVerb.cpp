// vexa-import demo: the demo servers.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cli/Password.h"
#include "cli/Verb.h"
#include "connections/PublicMethod.h"
#include "core/IniFile.h"
#include "core/VexaError.h"
#include "demo/Demo.h"
#include "embedded/Server.h"

namespace {

// Drops every database of an embedded server and its catalogue; other files of the folder
// stay (a folder left empty goes too).
void removeServer(const QString& folder)
{
    {
        embedded::Server server(folder);
        for (const QString& database : server.databases())
            if (database.compare(QStringLiteral("master"), Qt::CaseInsensitive) != 0)
                server.dropDatabase(database);
    }
    const QString master = folder + QStringLiteral("/master.db");
    for (const QString& file : {master, master + QStringLiteral("-journal"), master + QStringLiteral("-wal"),
                                master + QStringLiteral("-shm")})
        if (QFileInfo::exists(file) && !QFile::remove(file))
            throw core::VexaError(QStringLiteral("无法删除文件：%1").arg(QDir::toNativeSeparators(file)));
    QDir().rmdir(folder);
}

int runDemo(const cli::Args& args)
{
    const QStringList rest = cli::positional(args);
    demo::DemoOptions options;
    const QString size = cli::option(args, QStringLiteral("--size"), QStringLiteral("1"));
    bool ok = false;
    options.size = size.toInt(&ok);
    if (!ok || options.size < 1 || options.size > 1000)
        throw core::VexaError(QStringLiteral("--size 应为1到1000之间的整数，而不是[%1]。").arg(size));
    // The sa password of the demo servers, asked for like a login's password and never taken
    // from the argument list; without --ask-password the demo logins have the empty password.
    if (cli::flag(args, QStringLiteral("--ask-password")))
        options.password = cli::readPassword(QStringLiteral("演示服务器sa密码："));
    QString folder = rest.isEmpty() ? core::GetApplicationPath() + QStringLiteral("demo") : rest.first();
    if (QDir::isRelativePath(folder))
        folder = QDir::current().absoluteFilePath(folder);

    // The servers the settings files name now: the demo takes their place, which is told
    // with them so that the way back (vexa-import link) is plain.
    const auto storedAddress = [](const QString& file) {
        return core::IniFile(core::GetApplicationPath() + file)
            .readString(QStringLiteral("SYS"), QStringLiteral("SQLIP"));
    };
    const QString vexaBefore = storedAddress(connections::kVexaSettingsFile);

    // --reset: the demo servers made here before are removed and made anew, after a Yes.
    const QString t3Folder = folder + QStringLiteral("/T3");
    if (cli::flag(args, QStringLiteral("--reset"))
        && (embedded::Server::exists(folder) || embedded::Server::exists(t3Folder))) {
        const QString question = QStringLiteral("将删除文件夹[%1]"
                                                "中的演示服务器（其中的账套及其后导入的数据）并重新建立，是否继续？")
                                     .arg(QDir::toNativeSeparators(folder));
        if (!cli::flag(args, QStringLiteral("--yes")) && !cli::confirm(question)) {
            cli::err(QStringLiteral("未做任何改动。"));
            return 1;
        }
        for (const QString& server : {t3Folder, folder})
            if (embedded::Server::exists(server))
                removeServer(server);
        cli::out(QStringLiteral("已删除原有的演示服务器：%1").arg(QDir::toNativeSeparators(folder)));
    }
    const QString t3Before = storedAddress(connections::kT3SettingsFile);

    const demo::DemoServers demo = demo::buildDemo(folder, options);
    cli::out(QStringLiteral("Vexa服务器：%1").arg(QDir::toNativeSeparators(demo.vexaFolder)));
    cli::out(QStringLiteral("  账套：%1、%2、%3")
                 .arg(demo::kDemoAccountSet, demo::kDemoUnpreparedAccountSet, demo::kDemoOldAccountSet));
    cli::out(QStringLiteral("T3服务器：%1").arg(QDir::toNativeSeparators(demo.t3Folder)));
    cli::out(QStringLiteral("  账套：001（2013、2014年度）、002（2014年度）"));
    cli::out(QStringLiteral("账套模板：%1%2")
                 .arg(QDir::toNativeSeparators(demo.templateFile),
                      demo.templateKept ? QStringLiteral("（已存在，保留原文件）") : QString()));
    for (const QString& f : demo.reportFiles)
        cli::out(QStringLiteral("UFO报表：%1").arg(QDir::toNativeSeparators(f)));
    cli::out(QStringLiteral("已将 ConfDBIni.ini 和 ConfDBT3Ini.ini 指向演示服务器。"));
    const auto told = [&](const QString& file, const QString& before) {
        const QString now = storedAddress(file);
        if (before.isEmpty())
            cli::out(QStringLiteral("  %1：%2").arg(file, now));
        else if (before != now)
            cli::out(QStringLiteral("  %1：%2（原为 %3；要回到原来的服务器，请用 vexa-import link）")
                         .arg(file, now, before));
        else
            cli::out(QStringLiteral("  %1：%2（未变）").arg(file, now));
    };
    told(connections::kVexaSettingsFile, vexaBefore);
    told(connections::kT3SettingsFile, t3Before);
    return 0;
}

} // namespace

VEXA_CLI_VERB(
        .name = QStringLiteral("demo"),
        .summary = QStringLiteral("建立演示用的内置Vexa服务器和T3服务器（默认在程序文件夹的demo下），并让设置文件指向它"
                                  "们"),
        .arguments = {{.name = QStringLiteral("FOLDER"),
                       .description = QStringLiteral("演示服务器的文件夹（默认为程序文件夹下的demo；T3服务器在其中的T3"
                                                     "下）；"
                                                     "程序文件夹中的 ConfDBIni.ini 和 ConfDBT3Ini.ini 随之改为指向它"),
                       .required = false}},
        .options = {{QStringLiteral("--size"), QStringLiteral("N"), QStringLiteral("凭证数量的倍数，1到1000（默认1）")},
                    {QStringLiteral("--ask-password"),
                     {},
                     QStringLiteral("从标准输入（或无回显的提示）读取演示服务器的sa密码；不给时密码为空")},
                    {QStringLiteral("--reset"),
                     {},
                     QStringLiteral("文件夹中已有演示服务器时，先删除它们（问过之后）再重新建立")},
                    {QStringLiteral("--yes"), {}, QStringLiteral("与 --reset 同用：不询问，直接删除并重建")}},
        .run = runDemo, .password = QStringLiteral("请用 --ask-password，从标准输入输入演示服务器的sa密码。"));
