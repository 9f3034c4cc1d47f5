// vexa-import export KIND FILE [--t3 NAME] [--yes] — the manual T3 export of an import page
// ("导出T3数据") on the chosen T3 account set, written to FILE.
#include <QFileInfo>

#include "cli/ChosenAccounts.h"
#include "cli/Interrupt.h"
#include "cli/Verb.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "core/VexaError.h"
#include "export/WorkbookFile.h"
#include "import/ImportRun.h"
#include "t3/T3Export.h"

namespace {

// The core tells its stops through the prompter; the verb prints them from the outcome
// (refusals on standard error), and answers the question about an existing file with --yes.
class Answering : public core::Prompter {
public:
    explicit Answering(bool yes) : m_yes(yes) {}
    void info(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    // The question's text is not looked at: every question gets the same answer, so without --yes
    // an existing file ends the export as ReplaceRefused.
    bool ask(const QString&, const QString&) override { return m_yes; }

private:
    bool m_yes;
};

// Returns 0 only for a written workbook, 130 after Ctrl-C and 1 for the other outcomes. An unknown
// KIND leaves as a UsageError before any account set is restored.
int runExport(const cli::Args& args)
{
    // KIND and FILE are indexed below without a size check, so both arguments declared in the
    // registration must be present.
    const QStringList pos = cli::positional(args);
    const imports::ImportKind* kind = imports::importKindByName(pos[0]);
    if (!kind)
        throw cli::UsageError(
            QStringLiteral("不支持的导出类型：%1（可用：%2）").arg(pos[0], imports::importKindNames()));

    connections::AccountSets sets = cli::restoreChosenAccountSets();
    const QString t3 = cli::option(args, QStringLiteral("--t3"));
    if (!t3.isEmpty())
        cli::useAccountSet(sets, connections::ZTServer::T3, t3);

    core::TMainState state;
    Answering prompter(cli::flag(args, QStringLiteral("--yes")));
    // Made absolute once, so that the callback and the refusal message work from the same full
    // path.
    const QString file = QFileInfo(pos[1]).absoluteFilePath();
    // Ctrl-C is caught only from here on, so an interrupt while the account sets are being
    // restored still ends the program. The scope must outlive the export, which is given a pointer
    // to its token.
    const cli::InterruptScope interrupt;
    const t3::T3ExportOutcome outcome = t3::exportT3Data(
        sets, kind, state, prompter, [&] { return file; }, &interrupt.token());
    switch (outcome.end) {
    case t3::T3ExportEnd::Stopped: cli::err(core::kCancelledText); return cli::kInterruptedExit;
    case t3::T3ExportEnd::Written:
        cli::out(QStringLiteral("%1共%2行：%3").arg(t3::kExportDone).arg(outcome.rows).arg(outcome.file));
        return 0;
    case t3::T3ExportEnd::NoT3Link:
        cli::err(QStringLiteral("提示: %1（vexa-import use t3 账套名）").arg(outcome.message));
        return 1;
    case t3::T3ExportEnd::ReplaceRefused:
        // Names the workbook that is in the way, not FILE as typed: a FILE of out is reported with
        // .xls added.
        cli::err(QStringLiteral("%1: %2（%3；要覆盖请加 --yes）")
                     .arg(exporting::kReplaceTitle, exporting::kReplaceQuestion,
                          exporting::workbookFileName(file, sheet::WorkbookType::Xls)));
        return 1;
    case t3::T3ExportEnd::QueryFailed:
    case t3::T3ExportEnd::WriteFailed: cli::err(QStringLiteral("错误信息: ") + outcome.message); return 1;
    // Ends without a case of their own land here, so a newly added one prints its message as a
    // hint and exits 1.
    default: cli::err(QStringLiteral("提示: ") + outcome.message); return 1;
    }
}

} // namespace

VEXA_CLI_VERB(
        .name = QStringLiteral("export"),
        .summary = QStringLiteral("把当前T3账套中一种导入类型的数据导出为工作簿（如“导出T3数据”），可直接导入"),
        .arguments = {{.name = QStringLiteral("KIND"), .description = QStringLiteral("导入类型（见 import --help）")},
                      {.name = QStringLiteral("FILE"),
                       .description = QStringLiteral("写入的工作簿：以 .xlsx 结尾时为 .xlsx，否则为 .xls（没有 .xls "
                                                     "时加上）")}},
        .options = {{QStringLiteral("--t3"), QStringLiteral("NAME"),
                     QStringLiteral("本次使用的T3账套（账套名、数据库名或“账套号_年度”；不改变 use 所作的选择）")},
                    {QStringLiteral("--yes"), {}, QStringLiteral("文件已经存在时覆盖它")}},
        .run = runExport);
