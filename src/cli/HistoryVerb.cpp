// vexa-import history [--last N]: what was imported, rehearsed, undone, from which files.
#include "cli/Verb.h"
#include "import/ImportHistory.h"

namespace {

int runHistory(const cli::Args& args)
{
    // Stays -1 when --last is absent; the check below refuses negative input, so readHistory gets
    // -1 only in that case.
    int last = -1;
    if (cli::flag(args, QStringLiteral("--last"))) {
        bool ok = false;
        const QString value = cli::option(args, QStringLiteral("--last"));
        last = value.toInt(&ok);
        // toInt gives 0 on failure, so ok tells a typed 0, which is accepted, from abc or from
        // 3000000000, which overflows int.
        if (!ok || last < 0)
            throw cli::UsageError(QStringLiteral("--last 后应为不小于0的整数，而不是“%1”。").arg(value));
    }
    const QList<imports::HistoryEntry> entries = imports::readHistory(last);
    if (entries.isEmpty()) {
        // Goes to standard error, so piped output holds only table lines; an empty history still
        // exits 0.
        cli::err(QStringLiteral("还没有导入记录。"));
        return 0;
    }
    cli::out(imports::historyCaptions().join(u'\t'));
    for (const imports::HistoryEntry& e : entries)
        cli::out(imports::historyCells(e).join(u'\t'));
    return 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("history"),
              .summary = QStringLiteral("显示导入记录：每次导入、试导入、一键导入步骤和撤销的时间、操作员、账套、文件及"
                                        "其"
                                        "SHA-256、行数（制表符分隔）"),
              .options = {{QStringLiteral("--last"), QStringLiteral("N"), QStringLiteral("只显示最近N条")}},
              .run = runHistory);
