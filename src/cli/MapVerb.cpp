// vexa-import map KIND FILE: the field map of an import kind as the window pre-selects it
// for a workbook, and the map files that scripted imports take.
#include <QDir>

#include "cli/ImportKinds.h"
#include "cli/SheetOptions.h"
#include "cli/Verb.h"
#include "core/VexaError.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"
#include "import/engine/FieldDefinitions.h"
#include "export/FailedRows.h"
#include "sheet/WorkbookReader.h"

namespace {

// Works from the workbook and the kind, with no account set chosen. The table is printed and saved
// before the map is judged, so exit code 1 can come with full output.
int runMap(const cli::Args& args)
{
    const QStringList pos = cli::positional(args);
    const QString kinds = imports::importKindNames();
    const imports::ImportKind* kind = imports::importKindByName(pos[0]);
    if (!kind)
        throw cli::UsageError(QStringLiteral("不支持的导入类型：%1（可用：%2）").arg(pos[0], kinds));
    cli::requireFile(pos[1]);
    sheet::DataTable table = sheet::readSheet(pos[1], cli::sheetChoice(args, pos[1], kind));
    // Must come before the choices are looked up: they are matched to the sheet's headers, and
    // verdicts left by an earlier import would count among them.
    exporting::takePreviousVerdicts(table);
    engine::FieldMapTable map;
    // Lays down the kind's fields first; preselectMap then chooses sheet columns for these rows.
    kind->fill(map);
    const QString mapFile = cli::option(args, QStringLiteral("--map"));
    // A map file takes the place of the remembered choices; the two are not merged.
    imports::preselectMap(*kind, map, table,
                          mapFile.isEmpty() ? imports::rememberedChoices(*kind, table)
                                            : imports::readMapFile(mapFile, *kind, table));

    cli::out(QStringLiteral("系统列名\t文档列名\t数据库字段\t必填"));
    // Only the exact text true in the fourth column prints as 是; an empty or other value prints as
    // 否.
    for (int r = 0; r < map.rowCount(); ++r)
        cli::out(QStringList{map.cell(r, 0), map.cell(r, 1), map.cell(r, 2),
                             map.cell(r, 3) == QLatin1String("true") ? QStringLiteral("是") : QStringLiteral("否")}
                     .join(u'\t'));
    // Written as shown, also when incomplete: the file is there to be edited.
    const QString saveTo = cli::option(args, QStringLiteral("--save"));
    if (!saveTo.isEmpty()) {
        imports::writeMapFile(saveTo, *kind, map, table);
        // Reported on standard error, so redirected standard output keeps just the table.
        cli::err(QStringLiteral("已写入字段对应文件：%1（节[%2]）")
                     .arg(QDir::toNativeSeparators(saveTo), imports::mapSection(*kind, table)));
    }
    // Whether an import could start with this map: the same check the import runs first.
    try {
        // The result is dropped; only a throw matters. Moving this above the save would lose the
        // file in just the case where it needs editing.
        engine::buildFieldMap(map, table);
    } catch (const core::VexaError& e) {
        // Only this check's errors become exit code 1 here; those from reading the sheet or a map
        // file leave the function.
        cli::err(e.message());
        return 1;
    }
    return 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("map"),
              .summary = QStringLiteral("显示导入类型的字段对应（按工作簿列名预选，如导入界面），缺少必须的列时退出码为"
                                        "1；可写成字段对应文件"),
              .arguments = {{.name = QStringLiteral("KIND"), .description = QStringLiteral("导入类型（见下表）")},
                            {.name = QStringLiteral("FILE"),
                             .description = QStringLiteral("工作簿文件（.xls、.xlsx、.ods、.csv）")}},
              .options = cli::join({{QStringLiteral("--map"), QStringLiteral("FILE"),
                                     QStringLiteral("按字段对应文件选列（检查该文件对这个工作簿是否可用）")},
                                    {QStringLiteral("--save"), QStringLiteral("FILE"),
                                     QStringLiteral("把显示的字段对应写入文件，供 import --map "
                                                    "使用（文件中的其他节保留）")}},
                                   cli::sheetOptions()),
              .run = runMap, .details = cli::importKindsHelp);
