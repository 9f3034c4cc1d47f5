// vexa-import import KIND FILE [--account NAME] [--clear] [--map FILE] [--multi-currency] [--standard NAME --code-rule RULE --accounts TEXT]
#include <QFileInfo>

#include "cli/ChosenAccounts.h"
#include "cli/ImportKinds.h"
#include "cli/Verb.h"
#include "core/ImportProgress.h"
#include "core/VexaError.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"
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
        throw core::VexaError(QStringLiteral("不支持的导入类型：%1（可用：%2）")
                                  .arg(pos[0], imports::importKindNames()));
    const QString file = pos[1];
    if (!QFileInfo(file).isFile())
        throw core::VexaError(QStringLiteral("找不到文件：%1").arg(file));

    cli::chooseAccountSets(args);
    imports::ImportRequest request;
    request.kind = kind;
    request.clear = cli::flag(args, QStringLiteral("--clear"));
    // Currencies: switch the account set's multi-currency setting on with the rows.
    request.bISEnabled = cli::flag(args, QStringLiteral("--multi-currency"));
    // Chart of accounts: what is not given keeps the account set's own setting.
    request.chart.zhunZe = cli::option(args, QStringLiteral("--standard"));
    request.chart.codeRule = cli::option(args, QStringLiteral("--code-rule"));
    request.chart.accounts = cli::option(args, QStringLiteral("--accounts"));
    // The same checks as the window's button, before the workbook is read.
    if (const imports::ImportRefusal refusal = imports::checkImport(request))
        return refuse(refusal);

    sheet::DataTable grid = sheet::readFirstSheet(file);
    engine::FieldMapTable map;
    kind->fill(map);
    // A map file given for the run, else what was remembered for these headers, over the
    // pre-selection by the sheet's names; the run remembers what it ran with, as the window's does.
    const QString mapFile = cli::option(args, QStringLiteral("--map"));
    imports::preselectMap(*kind, map, grid,
                          mapFile.isEmpty() ? imports::rememberedChoices(*kind, grid)
                                            : imports::readMapFile(mapFile, *kind, grid));
    request.map = &map;
    request.grid = &grid;
    request.rememberMap = true;

    core::NullImportProgress progress;
    const imports::ImportOutcome outcome = imports::runImport(request, progress);

    // One line per sheet row: its row number in the sheet (the header is row 1), the text of
    // its first column and its result.
    bool failed = false;
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QString result = grid.result(r);
        if (!result.isEmpty() && result != engine::kSuccess)
            failed = true;
        // A row with data that no pass took (its key column blank, a currency without its name)
        // was not imported either: the summary counts it as failed, and so does the exit code.
        if (result.isEmpty()) {
            for (int c = 1; c < grid.columnCount() && !failed; ++c)
                if (!grid.cell(r, c).trimmed().isEmpty())
                    failed = true;
        }
        cli::out(QStringLiteral("%1\t%2\t%3")
                     .arg(r + 2)
                     .arg(grid.cell(r, 1), result.isEmpty() ? QStringLiteral("未导入") : result));
    }
    if (outcome.applied)
        cli::out(outcome.summary);
    else
        cli::out(QStringLiteral("没有可导入的行"));
    return failed ? 1 : 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("import"),
              .summary = QStringLiteral("导入工作簿第一张表的数据（按列名匹配字段），逐行打印导入结果和汇总"),
              .arguments = {{.name = QStringLiteral("KIND"), .description = QStringLiteral("导入类型（见下表）")},
                            {.name = QStringLiteral("FILE"), .description = QStringLiteral("工作簿文件（.xls、.xlsx、.ods、.csv）")}},
              .options = cli::join(cli::accountSetOptions(),
                                   {{QStringLiteral("--clear"), {}, QStringLiteral("导入前先清空该类型的原有数据")},
                                    {QStringLiteral("--map"), QStringLiteral("FILE"),
                                     QStringLiteral("按字段对应文件选列（由 map --save 写出，或手写）")},
                                    {QStringLiteral("--multi-currency"), {},
                                     QStringLiteral("币种：同时启用账套的多币种管理")},
                                    {QStringLiteral("--standard"), QStringLiteral("NAME"),
                                     QStringLiteral("会计科目：账套的会计准则（不给时保留账套原有的）")},
                                    {QStringLiteral("--code-rule"), QStringLiteral("RULE"),
                                     QStringLiteral("会计科目：科目编码规则（不给时保留账套原有的）")},
                                    {QStringLiteral("--accounts"), QStringLiteral("TEXT"),
                                     QStringLiteral("会计科目：准则配置（科目类别，不给时保留账套原有的）")}}),
              .run = runImportVerb,
              .details = cli::importKindsHelp);
