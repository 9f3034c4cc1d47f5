// vexa-import import KIND FILE [--account NAME] [--sheet NAME|N] [--header-row N] [--clear | --update] [--rehearse] [--map FILE] [--multi-currency] [--standard NAME --code-rule RULE --accounts TEXT]
//                  [--failed FILE [--yes]]
#include <QFileInfo>
#include <optional>

#include "cli/ChosenAccounts.h"
#include "cli/ImportKinds.h"
#include "cli/Interrupt.h"
#include "cli/SheetOptions.h"
#include "cli/Verb.h"
#include "connections/AccountPeriods.h"
#include "connections/PublicMethod.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "t3/T3AccountInfo.h"
#include "core/VexaError.h"
#include "export/FailedRows.h"
#include "export/WorkbookFile.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"
#include "import/engine/WrittenValues.h"
#include "sheet/WorkbookReader.h"

namespace {

// The refusals of the window's button, printed as its message box would show them, with
// what the command line offers instead of the window's field.
int refuse(const imports::ImportRefusal& refusal)
{
    cli::err(QStringLiteral("提示: ") + refusal.text);
    if (refusal.reason == imports::Refusal::NoAccountSet)
        cli::err(QStringLiteral("（vexa-import use vexa 账套名）"));
    if (refusal.focus == imports::RefusalField::StandardConfiguration)
        cli::err(QStringLiteral("（选项 --accounts）"));
    return 1;
}

int runImportVerb(const cli::Args& args)
{
    const QStringList pos = cli::positional(args);
    const imports::ImportKind* kind = imports::importKindByName(pos[0]);
    if (!kind)
        throw cli::UsageError(
            QStringLiteral("不支持的导入类型：%1（可用：%2）").arg(pos[0], imports::importKindNames()));
    const QString file = pos[1];
    cli::requireFile(file);
    // The failed-rows file is settled before anything is imported: refusing it after the run
    // would leave the person with rows imported and no file to correct the others in.
    QString failedFile = cli::option(args, QStringLiteral("--failed"));
    if (!failedFile.isEmpty()) {
        failedFile = exporting::workbookFileName(QFileInfo(failedFile).absoluteFilePath(), sheet::WorkbookType::Xlsx);
        if (QFileInfo(failedFile) == QFileInfo(file))
            throw core::VexaError(QStringLiteral("失败行文件不能是要导入的文件本身：%1").arg(failedFile));
        if (QFileInfo(failedFile).isFile() && !cli::flag(args, QStringLiteral("--yes"))) {
            cli::err(QStringLiteral("%1: %2（%3；要覆盖请加 --yes）")
                         .arg(exporting::kReplaceTitle, exporting::kReplaceQuestion, failedFile));
            return 1;
        }
    } else if (cli::flag(args, QStringLiteral("--yes"))) {
        throw cli::UsageError(QStringLiteral("选项 --yes 只和 --failed 一起使用。"));
    }

    const connections::AccountSets sets = cli::chooseAccountSets(args);
    imports::ImportRequest request;
    request.sets = sets;
    request.kind = kind;
    request.clear = cli::flag(args, QStringLiteral("--clear"));
    request.update = cli::flag(args, QStringLiteral("--update"));
    if (request.update && !kind->updatesByCode)
        throw cli::UsageError(QStringLiteral("%1不按编码更新，不能使用 --update。").arg(kind->alias));
    if (request.update && request.clear)
        throw cli::UsageError(QStringLiteral("--update 和 --clear 不能同时使用：清空后没有可更新的记录。"));
    // Currencies: switch the account set's multi-currency setting on with the rows.
    request.bISEnabled = cli::flag(args, QStringLiteral("--multi-currency"));
    // Chart of accounts: what is not given keeps the account set's own setting.
    request.chart.zhunZe = cli::option(args, QStringLiteral("--standard"));
    request.chart.codeRule = cli::option(args, QStringLiteral("--code-rule"));
    request.chart.accounts = cli::option(args, QStringLiteral("--accounts"));
    // A rehearsal: every line and the summary as the import would print them, the account set
    // left as it was.
    request.rehearse = cli::flag(args, QStringLiteral("--rehearse"));
    // The same checks as the window's button, before the workbook is read.
    if (const imports::ImportRefusal refusal = imports::checkImport(request))
        return refuse(refusal);

    request.sheet = cli::sheetChoice(args, file, kind);
    sheet::DataTable grid = sheet::readSheet(file, request.sheet);
    // A failed-rows file read back: its earlier verdicts are no sheet column to map.
    exporting::takePreviousVerdicts(grid);
    engine::FieldMapTable map;
    kind->fill(map);
    // A map file given for the run, else what was remembered for these headers, over the
    // pre-selection by the sheet's names; the run remembers what it ran with, as the window's does.
    const QString mapFile = cli::option(args, QStringLiteral("--map"));
    imports::preselectMap(*kind, map, grid,
                          mapFile.isEmpty() ? imports::rememberedChoices(*kind, grid)
                                            : imports::readMapFile(mapFile, *kind, grid));
    // A date column that reads either way is taken in the order given, else refused.
    const QString dateOrder = cli::option(args, QStringLiteral("--date-order"));
    if (!dateOrder.isEmpty() && engine::dateOrderFromText(dateOrder) == engine::DateOrder::None)
        throw cli::UsageError(QStringLiteral("--date-order 后应为 DMY、MDY 或 YMD，而不是“%1”。").arg(dateOrder));
    for (const engine::UndecidedDates& u : engine::undecidedDates(map, grid)) {
        if (dateOrder.isEmpty()) {
            cli::err(QStringLiteral("提示: ") + engine::undecidedText(u));
            cli::err(QStringLiteral("（选项 --date-order DMY|MDY|YMD：日.月.年、月/日/年或年.月.日）"));
            return 1;
        }
        map.dateOrders.insert(u.sysfield.toLower(), engine::dateOrderCode(engine::dateOrderFromText(dateOrder)));
    }
    request.map = &map;
    request.grid = &grid;
    request.rememberMap = true;
    if (kind->id == imports::KindId::AccountsTotal || kind->id == imports::KindId::AccountsAssinTotal) {
        // The balances are folded into the opening balance when both account sets start in
        // their first period, as the window's dispatch does after these imports.
        request.vexaPeriodNo = connections::ReadVexaYearPeriod(sets).PeriodNO;
        if (!sets.DBT3Name.isEmpty()) {
            core::TMainState state;
            state.T3Check = true;
            core::StdoutPrompter quiet;
            request.t3PeriodNo = t3::IniT3ZTInfo(sets, state, quiet).T3PeriodNo;
        }
    }

    request.fileName = file;
    // A run that fails after some of its rows were stored still tells them, row by row and in
    // the summary, before the reason; one that stored nothing tells only the reason. One
    // stopped by Ctrl-C tells the same of what its finished batches stored.
    imports::ImportOutcome outcome;
    std::optional<core::VexaError> failure;
    try {
        const cli::InterruptScope interrupt;
        cli::InterruptibleProgress progress(interrupt);
        outcome = imports::runImport(request, progress);
    } catch (const core::VexaError& e) {
        failure = e;
        if (!engine::anyVerdictTold(grid))
            throw;
    }

    // One line per sheet row: its row number in the sheet (the header is row 1, or the chosen header row), the text of
    // its first column and its result. A row with data that no pass took reads 未导入 and
    // counts as failed, in the summary and in the exit code.
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QString result = grid.result(r);
        cli::out(QStringLiteral("%1\t%2\t%3")
                     .arg(r + 1 + request.sheet.headerRow)
                     .arg(grid.cell(r, 1), result.isEmpty() ? engine::kNotImported : result));
    }
    if (failure) {
        cli::out(engine::importSummary(grid));
        cli::err(failure->title() + QStringLiteral(": ") + failure->message());
        return 1;
    }
    // A stopped run's summary counts what its finished batches stored, the rest as not imported.
    if (outcome.applied || outcome.cancelled)
        cli::out(outcome.summary);
    else
        cli::out(QStringLiteral("没有可导入的行"));
    const bool failed = engine::importCounts(grid).failed > 0;
    if (!failedFile.isEmpty()) {
        if (const int rows = exporting::failedRowCount(grid); rows == 0)
            cli::out(exporting::kNoFailedRows);
        else
            cli::out(exporting::failedRowsWritten(exporting::writeFailedRows(grid, failedFile, sets), failedFile));
    }
    if (outcome.cancelled) {
        cli::err(core::kCancelledText);
        return cli::kInterruptedExit;
    }
    return failed ? 1 : 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("import"),
              .summary = QStringLiteral("导入工作簿一张表的数据（默认第一张，按列名匹配字段），逐行打印导入结果和汇总"),
              .arguments = {{.name = QStringLiteral("KIND"), .description = QStringLiteral("导入类型（见下表）")},
                            {.name = QStringLiteral("FILE"),
                             .description = QStringLiteral("工作簿文件（.xls、.xlsx、.ods、.csv）")}},
              .options = cli::join(
                  cli::join(cli::accountSetOptions(), cli::sheetOptions()),
                  {{QStringLiteral("--clear"), {}, QStringLiteral("导入前先清空该类型的原有数据")},
                   {QStringLiteral("--update"),
                    {},
                    QStringLiteral("更新已有记录：编码已存在的行更新该记录的已对应字段，新编码照常导入（基础资料和会计"
                                   "科目）")},
                   {QStringLiteral("--rehearse"),
                    {},
                    QStringLiteral("试导入：照常导入并打印每行结果和汇总，然后撤销对账套的全部改动")},
                   {QStringLiteral("--map"), QStringLiteral("FILE"),
                    QStringLiteral("按字段对应文件选列（由 map --save 写出，或手写）")},
                   {QStringLiteral("--date-order"), QStringLiteral("DMY|MDY|YMD"),
                    QStringLiteral("日期列无法从数据判断日、月先后时（如 01/09/2014）按此顺序读")},
                   {QStringLiteral("--multi-currency"), {}, QStringLiteral("币种：同时启用账套的多币种管理")},
                   {QStringLiteral("--standard"), QStringLiteral("NAME"),
                    QStringLiteral("会计科目：账套的会计准则（不给时保留账套原有的）")},
                   {QStringLiteral("--code-rule"), QStringLiteral("RULE"),
                    QStringLiteral("会计科目：科目编码规则（不给时保留账套原有的）")},
                   {QStringLiteral("--accounts"), QStringLiteral("TEXT"),
                    QStringLiteral("会计科目：准则配置（科目类别，不给时保留账套原有的）")},
                   {QStringLiteral("--failed"), QStringLiteral("FILE"),
                    QStringLiteral("导入后把未成功的行写入该工作簿，修改后可再导入（.xls 或 .xlsx，"
                                   "按扩展名；没有扩展名时为 .xlsx）")},
                   {QStringLiteral("--yes"), {}, QStringLiteral("--failed 的文件已经存在时覆盖它")}}),
              .run = runImportVerb, .details = cli::importKindsHelp);
