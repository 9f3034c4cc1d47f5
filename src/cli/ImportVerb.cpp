// vexa-import import KIND FILE [--account NAME] [--clear] [--multi-currency] [--standard NAME --code-rule RULE --accounts TEXT]
#include <QFileInfo>

#include "cli/ChosenAccounts.h"
#include "cli/Verb.h"
#include "core/ImportProgress.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/ImportOperations.h"
#include "import/engine/StagedImport.h"
#include "sheet/WorkbookReader.h"

namespace {

// The summary line of the window comes from the last end event of the run.
class CliProgress : public core::ImportProgress {
public:
    int okCount = 0;
    bool finished = false;
    void buildStarted() override {}
    void rowBuilt() override {}
    void applyStarted() override {}
    void applyFinished(int ok) override
    {
        okCount = ok;
        finished = true;
    }
};

QStringList offeredKinds()
{
    QStringList keys;
    for (const auto& info : engine::importKinds())
        if (engine::importOperation(info.kind))
            keys << info.key;
    return keys;
}

int runImport(const QStringList& args)
{
    const QStringList pos = cli::positional(args, {QStringLiteral("--account"), QStringLiteral("--t3"),
                                                   QStringLiteral("--standard"), QStringLiteral("--code-rule"),
                                                   QStringLiteral("--accounts")});
    if (pos.size() != 2) {
        cli::err(QStringLiteral("用法: vexa-import import KIND FILE [--account NAME] [--clear] [--multi-currency] [--standard NAME --code-rule RULE --accounts TEXT]（KIND: %1）")
                     .arg(offeredKinds().join(QStringLiteral(", "))));
        return 2;
    }
    const engine::ImportKindInfo* kind = engine::importKindByKey(pos[0]);
    const engine::ImportOperation* operation = kind ? engine::importOperation(kind->kind) : nullptr;
    if (!operation)
        throw core::VexaError(QStringLiteral("不支持的导入类型：%1（可用：%2）")
                                  .arg(pos[0], offeredKinds().join(QStringLiteral(", "))));
    const QString file = pos[1];
    if (!QFileInfo(file).isFile())
        throw core::VexaError(QStringLiteral("找不到文件：%1").arg(file));

    cli::chooseAccountSets(args);
    cli::requireVexaAccountSet();
    // The same check as the window's button: without the staging table nothing can be staged.
    if (!db::Connection::open(connections::VexaConStr(connections::varDBName))->hasTable(engine::kStagingTable))
        throw core::VexaError(
            QStringLiteral("请在数据库服务器选择对应Vexa通用财务系统账套数据库，执行“Excel导入脚本.sql”脚本文件"),
            QStringLiteral("提示"));

    sheet::DataTable grid = sheet::readFirstSheet(file);
    engine::FieldMapTable map;
    kind->init(map);
    engine::loadMapGridData(map, grid);

    CliProgress progress;
    engine::ImportArguments arguments{map, grid, cli::flag(args, QStringLiteral("--clear")), progress};
    // Currencies: switch the account set's multi-currency setting on with the rows.
    arguments.bISEnabled = cli::flag(args, QStringLiteral("--multi-currency"));
    // Chart of accounts: what is not given keeps the account set's own setting.
    arguments.zhunZe = cli::option(args, QStringLiteral("--standard"));
    arguments.codeRule = cli::option(args, QStringLiteral("--code-rule"));
    arguments.accounts = cli::option(args, QStringLiteral("--accounts"));
    arguments.fileName = file;
    (*operation)(arguments);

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
    if (progress.finished)
        cli::out(engine::importSummary(grid.rowCount(), progress.okCount));
    else
        cli::out(QStringLiteral("没有可导入的行"));
    return failed ? 1 : 0;
}

} // namespace

VEXA_CLI_VERB(QStringLiteral("import"),
              QStringLiteral("import KIND FILE [--account NAME] [--clear] [--multi-currency] [--standard NAME --code-rule RULE --accounts TEXT]"),
              QStringLiteral("导入工作簿第一张表的数据（按列名匹配字段），逐行打印导入结果和汇总"),
              runImport);
