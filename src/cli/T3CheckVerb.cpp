// vexa-import t3check [KIND] — the checks of the linked T3 account set, one kind or all in
// the order the verification page runs them. Exit code 0 when every check passes, 1 when
// one fails.
#include <QDir>

#include "cli/ChosenAccounts.h"
#include "cli/Verb.h"
#include "connections/PublicMethod.h"
#include "core/Prompter.h"
#include "t3/T3DataVer.h"

namespace {

int runT3Check(const cli::Args& args)
{
    using namespace connections;
    const QStringList pos = cli::positional(args);
    QStringList kinds = t3::t3CheckKinds();
    if (!pos.isEmpty()) {
        if (!kinds.contains(pos[0]))
            throw cli::UsageError(QStringLiteral("没有“%1”这种校验。可用的校验类型：%2")
                                      .arg(pos[0], kinds.join(QStringLiteral("、"))));
        kinds = QStringList{pos[0]};
    }
    cli::restoreChosenAccountSets();
    if (varDBT3Name.isEmpty()) {
        cli::err(QStringLiteral("请先链接T3账套（vexa-import use t3 账套名）"));
        return 1;
    }
    cli::out(QStringLiteral("T3账套：%1（%2）").arg(varZTT3Name, varDBT3Name));
    bool all = true;
    for (const QString& kind : kinds) {
        // A missing script is told by its own message; a check that sets no message (a
        // blank script, or no inventory level returned) passed without remark.
        core::RecordingPrompter told;
        t3::varMessage.clear();
        const bool passes = t3::T3DataVer(kind, told);
        QString message = told.entries().empty() ? t3::varMessage : told.lastText();
        if (message.isEmpty())
            message = QStringLiteral("已符合。");
        if (!passes && kind == QStringLiteral("制单人") && told.entries().empty())
            message += QStringLiteral("（已生成%1）")
                           .arg(QDir::toNativeSeparators(QDir(core::GetApplicationPath()).filePath(QStringLiteral("Error.txt"))));
        cli::out(QStringLiteral("%1 %2：%3").arg(passes ? QStringLiteral("【通过】") : QStringLiteral("【不通过】"), kind, message));
        all = all && passes;
    }
    return all ? 0 : 1;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("t3check"),
              .summary = QStringLiteral("校验当前T3账套的数据；不带类型时全部校验"),
              .arguments = {{.name = QStringLiteral("KIND"),
                             .description = QStringLiteral("校验类型（见下）"),
                             .required = false}},
              .run = runT3Check,
              .details = [] { return QStringLiteral("校验类型：") + t3::t3CheckKinds().join(QStringLiteral("、")); });
