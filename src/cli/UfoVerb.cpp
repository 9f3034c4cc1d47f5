// vexa-import ufo — converts a T3 UFO report file
// as the report page does, prints its cells with their converted formulas and, with --store,
// stores it as a report template of the chosen Vexa account set.
#include <QFileInfo>

#include "cli/ChosenAccounts.h"
#include "cli/Verb.h"
#include "connections/AccountSets.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "reports/ReportSheet.h"
#include "reports/T3Formula.h"
#include "reports/UfoReport.h"

namespace {

QString cellName(int col, int row)
{
    QString name;
    for (int n = col; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name + QString::number(row);
}

// Prints the messages of the operations as the window would show them: the texts alone on
// standard output, errors on standard error.
class CliPrompter : public core::Prompter {
public:
    void info(const QString& text, const QString&) override { cli::out(text); }
    void error(const QString& text, const QString&) override { cli::err(text); }
    bool ask(const QString&, const QString&) override { return false; }
};

void printCells(const reports::ReportSheet& sheet)
{
    const reports::ReportPage& page = sheet.page(0);
    for (const auto& [pos, cell] : page.cells) {
        const auto [row, col] = pos;
        QString line = cellName(col, row) + QLatin1Char('\t') + cell.text;
        if (!cell.formula.isEmpty())
            line += QStringLiteral("\t公式：") + cell.formula;
        else if (cell.showExpr >= 0)
            line += QLatin1Char('\t') + reports::ReportSheet::ShowExprText(sheet.GetShowExpr(cell.showExpr));
        if (cell.text.isEmpty() && cell.formula.isEmpty() && cell.showExpr < 0)
            continue; // a cell that only carries a look has nothing to print
        cli::out(line);
    }
}

int runUfo(const cli::Args& args)
{
    const QStringList pos = cli::positional(args);
    const QString kind = cli::option(args, QStringLiteral("--kind"));
    if (kind != QLatin1String("1") && kind != QLatin1String("2") && kind != QLatin1String("3"))
        throw cli::UsageError(QStringLiteral("报表种类“%1”无效。").arg(kind));
    const QString file = pos[0];
    if (!QFileInfo(file).isFile()) {
        cli::err(cli::missingFile(file));
        return 2;
    }

    // The account terms take their directions from the chart of the chosen account set, so
    // it is asked for before the file is read rather than at the first such term.
    const connections::AccountSets sets = cli::chooseAccountSets(args);
    cli::requireVexaAccountSet(sets);
    const bool store = cli::flag(args, QStringLiteral("--store"));

    core::TMainState state;
    state.T3UFOType = kind;
    CliPrompter prompter;
    reports::ReportSheet sheet;
    const bool loaded = reports::T3UFOXMLOpen(file, sheet, state, prompter, reports::chosenAccountSetDirections(sets));
    cli::out(QStringLiteral("报表名称：%1").arg(state.sReportName));
    printCells(sheet);
    if (!loaded)
        return 1;
    if (!store)
        return 0;
    const reports::StoreResult r = reports::ImportReportTemplate(sheet, sets, state, prompter);
    return r == reports::StoreResult::Stored ? 0 : 1;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("ufo"),
              .summary = QStringLiteral("转换T3 UFO报表文件并列出单元格及转换后的公式；--store "
                                        "存为所选Vexa账套的财务报表模板"),
              .arguments = {{.name = QStringLiteral("FILE"), .description = QStringLiteral("T3 UFO报表文件")}},
              .options = cli::join({{QStringLiteral("--kind"), QStringLiteral("1|2|3"),
                                     QStringLiteral("报表种类：1 资产负债表，2 现金流量表，3 利润表"), true},
                                    {QStringLiteral("--store"), {}, QStringLiteral("存为所选Vexa账套的财务报表模板")}},
                                   cli::accountSetOptions()),
              .run = runUfo);
