// vexa-import periods show|reset|append — the page "期间重置" of the window.
#include <QFile>
#include <QRegularExpression>

#include "cli/ChosenAccounts.h"
#include "cli/Verb.h"
#include "connections/AccountPeriods.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"

namespace {

using connections::TPeriodRow;

// A calendar file: one period a line, "期间,开始日期,结束日期" (comma, semicolon or tab); a
// first line that does not start with a number is a header.
std::vector<TPeriodRow> readCalendarFile(const QString& path)
{
    cli::requireFile(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw core::VexaError(QStringLiteral("无法打开期间文件[%1]。").arg(path));
    const QString text = QString::fromUtf8(f.readAll());
    std::vector<TPeriodRow> rows;
    // Takes both line endings. Blank lines stay in the list, so i + 1 in the error below is the
    // line number in the file.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("[,;\t，]")));
        bool numeric = false;
        parts.value(0).trimmed().toInt(&numeric);
        // Just the very first line of the file can be a header: 期间,开始日期,结束日期 fails the number test
        // and is skipped, while a line whose first item is 1 is kept as a period.
        if (rows.empty() && !numeric && i == 0)
            continue; // header
        // Items past the third are ignored. One short line throws, so a partial list is never
        // returned.
        if (parts.size() < 3)
            throw core::VexaError(QStringLiteral("期间文件第%1行应有三项：期间,开始日期,结束日期。").arg(i + 1));
        // The dates stay as text; nothing in this function checks them.
        rows.push_back({parts[0].trimmed(), parts[1].trimmed(), parts[2].trimmed()});
    }
    return rows;
}

void printRows(const std::vector<TPeriodRow>& rows)
{
    cli::out(QStringLiteral("期间\t开始日期\t结束日期\t天数"));
    for (const TPeriodRow& r : rows) {
        const QDate b = QDate::fromString(r.BeginDate, connections::kDateFormat);
        const QDate e = QDate::fromString(r.EndDate, connections::kDateFormat);
        // The day count is left blank when either date does not parse in kDateFormat, so the row
        // is still printed as given.
        const QString days = b.isValid() && e.isValid() ? QString::number(connections::periodDays(b, e)) : QString();
        cli::out(QStringLiteral("%1\t%2\t%3\t%4").arg(r.PeriodNO, r.BeginDate, r.EndDate, days));
    }
}

// The window takes the year and the first period in spin fields (2000–3000, 1–12); a value
// given here is held to the same range before anything is read or written.
void checkRange(const cli::Args& args, const QString& name, const QString& caption, int low, int high)
{
    // An option that is not given passes unchecked; its value comes later from the account set.
    if (!cli::flag(args, name))
        return;
    const QString text = cli::option(args, name).trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    // Both ends are valid: for --period, 1 and 12 pass, while 0, 13 and an empty or non-numeric
    // value throw.
    if (!ok || n < low || n > high)
        throw cli::UsageError(
            QStringLiteral("%1[%2]无效，应为%3到%4之间的整数。").arg(caption, text).arg(low).arg(high));
}

// Resolves the account set, year, period and rows the same way for all three actions and then
// branches; show returns before the calls that reset or append.
int runPeriods(const cli::Args& args)
{
    const QString what = cli::positional(args)[0];

    // Both ranges are checked whatever the action, so show with --period 13 is refused too,
    // although reset alone passes the period on.
    checkRange(args, QStringLiteral("--year"), QStringLiteral("会计年度"), 2000, 3000);
    checkRange(args, QStringLiteral("--period"), QStringLiteral("启用期间"), 1, 12);

    const connections::AccountSets sets = cli::chooseAccountSets(args);
    cli::requireVexaAccountSet(sets);
    const connections::TVexaYearPeriod p = connections::ReadVexaYearPeriod(sets);
    // --year decides which year's rows are asked for; the heading that show prints still takes its
    // year and period from p, the account set's own.
    const QString year = cli::option(args, QStringLiteral("--year"), p.YearNO);
    const QString period = cli::option(args, QStringLiteral("--period"), p.PeriodNO);
    const QString file = cli::option(args, QStringLiteral("--file"));
    // Stays false when a file supplies the rows, because InitPeriodList is then not called; show
    // therefore tests the file first.
    bool proposed = false;
    const std::vector<TPeriodRow> rows = file.isEmpty() ? connections::InitPeriodList(sets, year, &proposed)
                                                        : readCalendarFile(file);

    if (what == QStringLiteral("show")) {
        cli::out(QStringLiteral("Vexa账套名：%1").arg(sets.ZTName));
        cli::out(
            QStringLiteral("会计年度：%1  启用期间：%2  会计准则：%3").arg(p.YearNO, p.PeriodNO, p.VexaAccountKind));
        // Rows that are not in the account set are said to be so: a year without periods
        // would otherwise look like one that has them.
        if (!file.isEmpty())
            cli::out(QStringLiteral("%1年的期间（期间文件中的，尚未保存到账套；periods reset 或 append 才写入）：")
                         .arg(year));
        else if (proposed)
            cli::out(QStringLiteral("%1年在账套中还没有期间。以下十二个自然月是建议的期间，尚未保存"
                                    "（periods reset 或 append 才写入）：")
                         .arg(year));
        else
            cli::out(QStringLiteral("%1年的期间（账套中已有的）：").arg(year));
        printRows(rows);
        return 0;
    }
    if (what == QStringLiteral("reset")) {
        // The rows are printed after the call returns, so an error thrown by it leaves no table on
        // the output that looks saved.
        connections::ResetPeriods(sets, year, period, rows);
        printRows(rows);
        cli::out(connections::kResetDone);
        return 0;
    }
    connections::AppendPeriods(sets, year, rows);
    printRows(rows);
    cli::out(connections::kAppendDone);
    return 0;
}

} // namespace

// A choice added here needs its own branch in runPeriods, where anything other than show or reset
// is appended.
VEXA_CLI_VERB(.name = QStringLiteral("periods"),
              .summary = QStringLiteral("显示、重置或追加所选Vexa账套的会计期间（不给期间文件时为该年已有期间或十二个自"
                                        "然月）"),
              .arguments = {{.name = QStringLiteral("show|reset|append"),
                             .description = QStringLiteral("显示期间、重置期间或追加期间"),
                             .choices = {QStringLiteral("show"), QStringLiteral("reset"), QStringLiteral("append")}}},
              .options = cli::join({{QStringLiteral("--year"), QStringLiteral("Y"),
                                     QStringLiteral("会计年度，2000到3000（默认为账套的会计年度）")},
                                    {QStringLiteral("--period"), QStringLiteral("P"),
                                     QStringLiteral("启用期间，1到12（默认为账套的启用期间）")},
                                    {QStringLiteral("--file"), QStringLiteral("CALENDAR"),
                                     QStringLiteral("期间文件：每行“期间,开始日期,结束日期”")}},
                                   cli::accountSetOptions()),
              .run = runPeriods);
