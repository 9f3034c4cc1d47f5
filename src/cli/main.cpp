#include <QCoreApplication>
#include <cstdio>

#include "cli/Verb.h"
#include "core/VexaError.h"
#include "embedded/Backend.h"

namespace cli {

std::map<QString, Verb>& verbs()
{
    static std::map<QString, Verb> all;
    return all;
}

QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = args.indexOf(name);
    if (i < 0)
        return fallback;
    if (i + 1 >= args.size())
        throw UsageError(QStringLiteral("%1 后缺少值。").arg(name));
    return args[i + 1];
}

bool flag(const QStringList& args, const QString& name) { return args.contains(name); }

QStringList positional(const QStringList& args, const QStringList& valued)
{
    QStringList out;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i].startsWith(QStringLiteral("--"))) {
            if (valued.contains(args[i]))
                ++i;
            continue;
        }
        out << args[i];
    }
    return out;
}

void out(const QString& text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void err(const QString& text)
{
    const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

} // namespace cli

static void printHelp()
{
    cli::out(QStringLiteral("vexa-import %1 — Vexa通用财务版Excel导入工具的命令行").arg(QStringLiteral(VEXA_VERSION)));
    cli::out(QStringLiteral("usage: vexa-import VERB [ARGS]\n       vexa-import --help | --version\n\nverbs:"));
    for (const auto& [name, verb] : cli::verbs())
        cli::out(QStringLiteral("  %1\n      %2").arg(verb.usage, verb.summary));
}

int main(int argc, char** argv)
{
    embedded::registerBackend();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h")) {
        printHelp();
        return args.isEmpty() ? 2 : 0;
    }
    if (args[0] == QStringLiteral("--version")) {
        cli::out(QStringLiteral(VEXA_VERSION));
        return 0;
    }
    const QString name = args.takeFirst();
    const auto it = cli::verbs().find(name);
    if (it == cli::verbs().end()) {
        cli::err(QStringLiteral("未知的命令: %1 (vexa-import --help 列出所有命令)").arg(name));
        return 2;
    }
    if (args.contains(QStringLiteral("--help"))) {
        cli::out(QStringLiteral("usage: vexa-import ") + it->second.usage);
        cli::out(it->second.summary);
        return 0;
    }
    try {
        return it->second.run(args);
    } catch (const cli::UsageError& e) {
        cli::err(e.title() + QStringLiteral(": ") + e.message());
        cli::err(QStringLiteral("用法: vexa-import ") + it->second.usage);
        return 2;
    } catch (const core::VexaError& e) {
        cli::err(e.title() + QStringLiteral(": ") + e.message());
        return 1;
    } catch (const std::exception& e) {
        cli::err(QStringLiteral("错误信息: ") + QString::fromUtf8(e.what()));
        return 1;
    }
}
