// vexa-import prepare [NAME]: prepares an account set of the embedded server for imports, as
// the product's setup script does on SQL Server.
#include <QFileInfo>

#include "cli/ChosenAccounts.h"
#include "cli/Verb.h"
#include "connections/PublicMethod.h"
#include "core/IniFile.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "embedded/VexaAccountSet.h"
#include "import/ImportRun.h"

namespace {

// The Vexa server's address as the settings file stores it; empty when there is no file.
QString storedVexaAddress()
{
    const core::IniFile ini(core::GetApplicationPath() + connections::kVexaSettingsFile);
    return ini.exists() ? ini.readString(QStringLiteral("SYS"), QStringLiteral("SQLIP")) : QString();
}

int refuseOnSqlServer()
{
    // The script creates the staging table and the import procedures on the server; it comes
    // with the Vexa product, and this tool neither has it nor writes it.
    cli::err(QStringLiteral("提示: ") + imports::kAccountSetNotPrepared);
    cli::err(QStringLiteral(
        "（SQL Server 上的账套由Vexa通用财务系统提供的“Excel导入脚本.sql”做导入准备，本工具不带此脚本；"
        "prepare 只准备内置服务器上的账套。）"));
    return 1;
}

int runPrepare(const cli::Args& args)
{
    using namespace connections;
    const QStringList pos = cli::positional(args);
    AccountSets sets = cli::restoreChosenAccountSets();

    // On SQL Server nothing is asked of the server: the refusal does not depend on it.
    const QString address = storedVexaAddress();
    if (!address.isEmpty() && db::backendOfAddress(address).isEmpty())
        return refuseOnSqlServer();

    if (!pos.isEmpty())
        cli::useAccountSet(sets, ZTServer::Vexa, pos.join(QLatin1Char(' ')));
    cli::requireVexaAccountSet(sets);
    auto conn = db::Connection::open(VexaConStr(sets.DBName));
    if (conn->backend() != db::Backend::Embedded)
        return refuseOnSqlServer();

    const QString name = QStringLiteral("账套[%1]（%2）").arg(sets.ZTName, sets.DBName);
    if (imports::ifExec(sets)) {
        cli::out(name + QStringLiteral("已做过导入准备，未做改动。"));
        return 0;
    }
    embedded::prepareForImports(*conn);
    cli::out(name + QStringLiteral("已做好导入准备：已建立导入暂存表 T_ExcelInPutTemTable。"));
    return 0;
}

} // namespace

VEXA_CLI_VERB(.name = QStringLiteral("prepare"),
              .summary = QStringLiteral("为内置服务器上的Vexa账套做导入准备（建立导入暂存表，如“Excel导入脚本."
                                        "sql”在SQL Server上所做）"),
              .arguments = {{.name = QStringLiteral("NAME"),
                             .description = QStringLiteral("账套名或数据库名；不给时为 use 所选的Vexa账套"),
                             .required = false,
                             .repeats = true}},
              .run = runPrepare);
