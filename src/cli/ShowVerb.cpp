// vexa-import show: the first sheet of a workbook as the data grid holds it.
#include <QFileInfo>

#include "cli/SheetOptions.h"
#include "cli/Verb.h"
#include "core/VexaError.h"
#include "export/FailedRows.h"
#include "sheet/WorkbookReader.h"

namespace {

// One grid row per output line: tabs, line breaks and backslashes inside a cell are written
// as \t, \n, \r and \\ so the columns stay apart.
QString lineCell(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        default: out += c; break;
        }
    }
    return out;
}

int runShow(const cli::Args& args)
{
    const QStringList pos = cli::positional(args);
    int limit = -1;
    if (cli::flag(args, QStringLiteral("--rows"))) {
        bool ok = false;
        const QString value = cli::option(args, QStringLiteral("--rows"));
        limit = value.toInt(&ok);
        if (!ok || limit < 0)
            throw cli::UsageError(QStringLiteral("--rows 后应为不小于0的整数，而不是“%1”。").arg(value));
    }
    cli::requireFile(pos[0]);
    if (cli::flag(args, QStringLiteral("--sheets"))) {
        const QStringList names = sheet::sheetNames(pos[0]);
        for (int i = 0; i < names.size(); ++i)
            cli::out(QStringLiteral("%1\t%2").arg(i + 1).arg(names[i]));
        return 0;
    }
    sheet::DataTable table = sheet::readSheet(pos[0], cli::sheetChoice(args, pos[0]));
    // An earlier round's verdicts are shown in the result column, as the grid shows them.
    const QStringList previous = exporting::takePreviousVerdicts(table);
    // The captions the data grid shows over its columns: its result column is 导入结果.
    QStringList header{sheet::DataTable::ResultCaption};
    for (int c = 1; c < table.columnCount(); ++c)
        header << lineCell(table.columnName(c));
    cli::out(header.join(u'\t'));
    const int shown = limit < 0 ? table.rowCount() : qMin(limit, table.rowCount());
    for (int r = 0; r < shown; ++r) {
        // A row that holds nothing (a blank row between data, as a sheet with one far cell
        // has a million of) is an empty line, not a line of the sheet's width of empty cells.
        const int kept = table.storedCells(r);
        const int stored = kept <= 1 ? kept : table.columnCount();
        QStringList cells;
        // The first column shows the earlier round's verdict where the grid's own is empty.
        const bool fromPrevious = table.cellView(r, 0).isEmpty() && !previous.value(r).isEmpty();
        const int width = fromPrevious ? qMax(stored, 1) : stored;
        cells.reserve(width);
        for (int c = 0; c < width; ++c)
            if (c == 0 && fromPrevious)
                cells << lineCell(QStringView(previous.value(r)));
            else
                cells << lineCell(table.cellView(r, c));
        cli::out(cells.join(u'\t'));
    }
    cli::err(shown < table.rowCount() ? QStringLiteral("共%1行，显示前%2行。").arg(table.rowCount()).arg(shown)
                                      : QStringLiteral("共%1行。").arg(table.rowCount()));
    return 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("show"),
              .summary = QStringLiteral("显示工作簿的一个工作表（默认第一个；如导入界面的表格：导入结果列在前，制表符分"
                                        "隔）"),
              .arguments = {{.name = QStringLiteral("FILE"),
                             .description = QStringLiteral("工作簿文件（.xls、.xlsx、.ods、.csv）")}},
              .options = cli::join({{QStringLiteral("--rows"), QStringLiteral("N"), QStringLiteral("只显示前N行")},
                                    {QStringLiteral("--sheets"), {}, QStringLiteral("只列出工作簿中各工作表的名称")}},
                                   cli::sheetOptions()),
              .run = runShow);
