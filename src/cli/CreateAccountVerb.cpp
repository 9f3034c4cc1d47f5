// vexa-import create-account — a new Vexa account set from the template beside the program,
// set up from one T3 year; with --main it is a further year of that main account set
// (registered there, not listed).
#include <QRegularExpression>

#include "cli/Verb.h"
#include "t3/CreateVexaAccountSet.h"

namespace {

int runCreateAccount(const cli::Args& args)
{
    const QStringList pos = cli::positional(args);
    const QString t3 = cli::option(args, QStringLiteral("--t3"));
    if (pos[0].trimmed().isEmpty())
        throw cli::UsageError(QStringLiteral("账套名称不能为空。"));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d{3})_(\\d{4})$")).match(t3);
    if (!m.hasMatch())
        throw cli::UsageError(QStringLiteral("T3账套应写作“账套号_年度”，例如 001_2014：%1").arg(t3));
    const QString dbName = cli::option(args, QStringLiteral("--db"), QStringLiteral("VexaT3_") + t3);
    QString warning;
    const QString failed =
        t3::createAccountSetFromT3(pos[0].trimmed(), dbName, cli::option(args, QStringLiteral("--remark")),
                                   m.captured(1), m.captured(2), cli::option(args, QStringLiteral("--main")), &warning);
    if (!warning.isEmpty())
        cli::err(warning);
    if (!failed.isEmpty()) {
        cli::err(failed);
        return 1;
    }
    cli::out(QStringLiteral("已创建账套“%1”（数据库 %2，年度 %3）。").arg(pos[0].trimmed(), dbName, m.captured(2)));
    return 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("create-account"),
              .summary = QStringLiteral("从程序目录下的账套模板（Backup/"
                                        "DBdemo.sys）创建Vexa账套，按T3账套的年度设置系统数据；--main "
                                        "指定主账套时作为其另一年度的账套"),
              .arguments = {{.name = QStringLiteral("NAME"), .description = QStringLiteral("新账套的名称")}},
              .options = {{QStringLiteral("--t3"), QStringLiteral("ACC_YEAR"),
                           QStringLiteral("所依据的T3账套和年度，写作“账套号_年度”，例如 001_2014"), true},
                          {QStringLiteral("--db"), QStringLiteral("DATABASE"),
                           QStringLiteral("新账套的数据库名（默认 VexaT3_账套号_年度）")},
                          {QStringLiteral("--remark"), QStringLiteral("TEXT"), QStringLiteral("账套的备注")},
                          {QStringLiteral("--main"), QStringLiteral("DATABASE"),
                           QStringLiteral("主账套的数据库：新账套作为其另一年度的账套登记在主账套中，不单独列出")}},
              .run = runCreateAccount);
