/*
 * Starts the program and hands the command line to a verb. main splits it at the first positional
 * word: options before that word are the program's own, and the rest goes unread to cli::runVerb,
 * whose result becomes the exit code. --help and --version end with 0; a missing or unknown
 * command, or a bad option before it, ends with 2. editDistance and nearestVerb serve the message
 * for an unknown command.
 */
#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "cli/Verb.h"
#include "embedded/Backend.h"
#include "core/ThreadExit.h"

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
    // Counted in characters while padded counts terminal columns; the two agree for ASCII names.
    int width = 0;
    for (const auto& [name, verb] : cli::verbs())
        width = qMax(width, int(name.size()));
    for (const auto& [name, verb] : cli::verbs())
        lines << QStringLiteral("  ") + cli::padded(name, width + 3) + verb.summary;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

namespace {

// Letters to change, add, remove or swap (two neighbours) to make a into b.
int editDistance(const QString& a, const QString& b)
{
    const qsizetype n = a.size(), m = b.size();
    // d[i][j] is the distance between the first i letters of a and the first j letters of b. Row 0
    // and column 0 stand for an empty beginning, hence the sizes n+1 and m+1.
    std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[size_t(i)][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][size_t(j)] = int(j);
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1].toLower() == b[j - 1].toLower() ? 0 : 1;
            int best = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                                 d[size_t(i - 1)][size_t(j - 1)] + cost});
            // Two neighbours swapped count as one step, not two: "udno" against "undo" gives 1,
            // reached at i = j = 3 from d[1][1] + 1.
            if (i > 1 && j > 1 && a[i - 1].toLower() == b[j - 2].toLower() && a[i - 2].toLower() == b[j - 1].toLower())
                best = std::min(best, d[size_t(i - 2)][size_t(j - 2)] + 1);
            d[size_t(i)][size_t(j)] = best;
        }
    return d[size_t(n)][size_t(m)];
}

// The verb a misspelt name most likely meant: the closest one, when it is close enough to be
// a slip (at most a third of its letters, and at least one); empty otherwise.
QString nearestVerb(const QString& name)
{
    QString best;
    int bestDistance = 0;
    for (const auto& [verbName, verb] : cli::verbs()) {
        const int distance = editDistance(name, verbName);
        // The first verb is taken whatever its distance. After that a tie keeps the earlier one,
        // in the map's alphabetical order.
        if (best.isEmpty() || distance < bestDistance) {
            best = verbName;
            bestDistance = distance;
        }
    }
    // For "us" and "use" the longer name has 3 letters, 3 / 3 = 1 is allowed, and the distance is
    // 1, so "use" is offered. The floor of 1 keeps shorter names from needing an exact match.
    const int allowed = std::max<int>(1, int(std::max(name.size(), best.size()) / 3));
    return bestDistance <= allowed ? best : QString();
}

} // namespace

int main(int argc, char** argv)
{
    core::keepThreadExitInOrder();
    embedded::registerBackend();
    QCoreApplication app(argc, argv);

    // Only the program's own options come before the verb; everything after it is the verb's.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Without this mode the parser would go on reading options after the verb, and `undo --yes`
    // would fail here as an unknown option.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    // parse() leaves messages and exit codes to the code below, whereas process() would print its
    // own text and end the program.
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
    // Taking the name out leaves just what follows the verb, which is what runVerb expects.
    const QString name = args.takeFirst();
    // The lookup is exact and minds case, but editDistance does not: "UNDO" is refused with "undo"
    // suggested at distance 0.
    const auto it = cli::verbs().find(name);
    if (it == cli::verbs().end()) {
        // Refused in the shape of the verbs' own refusals, with the verb most likely meant.
        const QString nearest = nearestVerb(name);
        cli::err(QStringLiteral("vexa-import：没有“%1”这个命令。%2")
                     .arg(name, nearest.isEmpty() ? QString() : QStringLiteral("是不是要用 %1？").arg(nearest)));
        cli::err(QStringLiteral("说明见 vexa-import --help（列出所有命令）"));
        return 2;
    }
    return cli::runVerb(it->second, args);
}
