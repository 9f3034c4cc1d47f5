#include <QCommandLineParser>
#include <QCoreApplication>

#include "cli/Verb.h"
#include "embedded/Backend.h"

namespace {

QString overview()
{
    QStringList lines{
        QStringLiteral("vexa-import %1 — Vexa通用财务版Excel导入工具的命令行").arg(QStringLiteral(VEXA_VERSION)),
        QStringLiteral("用法: vexa-import 命令 [参数] [选项]"),
        QStringLiteral("      vexa-import 命令 --help    显示该命令的参数和选项"),
        QStringLiteral("      vexa-import --version"),
        QString(),
        QStringLiteral("命令：")};
    int width = 0;
    for (const auto& [name, verb] : cli::verbs())
        width = qMax(width, int(name.size()));
    for (const auto& [name, verb] : cli::verbs())
        lines << QStringLiteral("  ") + cli::padded(name, width + 3) + verb.summary;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

int main(int argc, char** argv)
{
    embedded::registerBackend();
    QCoreApplication app(argc, argv);

    // Only the program's own options come before the verb; everything after it is the verb's.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    const bool ok = parser.parse(app.arguments());
    if (ok && parser.isSet(help)) {
        cli::out(overview());
        return 0;
    }
    if (ok && parser.isSet(version)) {
        cli::out(QStringLiteral(VEXA_VERSION));
        return 0;
    }
    QStringList args = parser.positionalArguments();
    if (!ok || args.isEmpty()) {
        QStringList unknown;
        for (const QString& name : parser.unknownOptionNames())
            unknown << QStringLiteral("--") + name;
        cli::err(ok ? QStringLiteral("vexa-import：缺少命令。")
                    : QStringLiteral("vexa-import：不认识的选项 %1。（命令的选项写在命令之后）")
                          .arg(unknown.join(QStringLiteral("、"))));
        cli::err(overview());
        return 2;
    }
    const QString name = args.takeFirst();
    const auto it = cli::verbs().find(name);
    if (it == cli::verbs().end()) {
        cli::err(QStringLiteral("未知的命令: %1 (vexa-import --help 列出所有命令)").arg(name));
        return 2;
    }
    return cli::runVerb(it->second, args);
}
