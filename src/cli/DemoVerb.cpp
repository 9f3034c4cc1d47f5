// vexa-import demo [FOLDER] [--size N] [--password PW]: the demo servers.

#include <QDir>

#include "cli/Verb.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "embedded/Demo.h"

namespace {

int runDemo(const QStringList& args)
{
    const QStringList valued{QStringLiteral("--size"), QStringLiteral("--password")};
    const QStringList rest = cli::positional(args, valued);
    if (rest.size() > 1)
        throw core::VexaError(QStringLiteral("只能给出一个文件夹：%1").arg(rest.join(QLatin1Char(' '))));
    embedded::DemoOptions options;
    const QString size = cli::option(args, QStringLiteral("--size"), QStringLiteral("1"));
    bool ok = false;
    options.size = size.toInt(&ok);
    if (!ok || options.size < 1 || options.size > 1000)
        throw core::VexaError(QStringLiteral("--size 应为1到1000之间的整数，而不是[%1]。").arg(size));
    options.password = cli::option(args, QStringLiteral("--password"));
    QString folder = rest.isEmpty() ? connections::GetApplicationPath() + QStringLiteral("demo") : rest.first();
    if (QDir::isRelativePath(folder))
        folder = QDir::current().absoluteFilePath(folder);

    const embedded::DemoServers demo = embedded::buildDemo(folder, options);
    cli::out(QStringLiteral("Vexa服务器：%1").arg(QDir::toNativeSeparators(demo.vexaFolder)));
    cli::out(QStringLiteral("  账套：%1、%2、%3")
                 .arg(embedded::kDemoAccountSet, embedded::kDemoUnpreparedAccountSet, embedded::kDemoOldAccountSet));
    cli::out(QStringLiteral("T3服务器：%1").arg(QDir::toNativeSeparators(demo.t3Folder)));
    cli::out(QStringLiteral("  账套：001（2013、2014年度）、002（2014年度）"));
    cli::out(QStringLiteral("账套模板：%1%2")
                 .arg(QDir::toNativeSeparators(demo.templateFile),
                      demo.templateKept ? QStringLiteral("（已存在，保留原文件）") : QString()));
    for (const QString& f : demo.reportFiles)
        cli::out(QStringLiteral("UFO报表：%1").arg(QDir::toNativeSeparators(f)));
    cli::out(QStringLiteral("已将 ConfDBIni.ini 和 ConfDBT3Ini.ini 指向演示服务器。"));
    return 0;
}

} // namespace

VEXA_CLI_VERB(QStringLiteral("demo"), QStringLiteral("demo [FOLDER] [--size N] [--password PW]"),
              QStringLiteral("建立演示用的内置Vexa服务器和T3服务器（默认在程序文件夹的demo下），并让设置文件指向它们"),
              runDemo);
