// The system procedures of the embedded server that the tool calls on master: backup
// devices for the account-set template.

#include <QVariantList>

#include "core/VexaError.h"
#include "db/Quote.h"
#include "embedded/Procedures.h"

namespace embedded {

namespace {

// sp_addumpdevice(devtype, logicalname, physicalname)
db::QueryResult addDumpDevice(ProcedureContext& ctx, const QVariantList& args)
{
    // Arguments count by position: args[0], the device type, is accepted but not read, and the row
    // gets 2 as cntrltype whatever it says. A fourth or later argument is ignored.
    if (args.size() < 3)
        throw core::VexaError(
            QStringLiteral("过程或函数 'sp_addumpdevice' 需要参数 '@physicalname'，但未提供该参数。"));
    // Both values are filled in by one arg call, so a "%2" inside the device name stays as text.
    ctx.exec(QStringLiteral("INSERT OR REPLACE INTO master.dbo.sysdevices(name,phyname,cntrltype) VALUES(%1,%2,2)")
                 .arg(db::quoted(args[1].toString()), db::quoted(args[2].toString())));
    return procedureReturnValue(0);
}

// sp_dropdevice(logicalname)
db::QueryResult dropDevice(ProcedureContext& ctx, const QVariantList& args)
{
    if (args.isEmpty())
        throw core::VexaError(QStringLiteral("过程或函数 'sp_dropdevice' 需要参数 '@logicalname'，但未提供该参数。"));
    const QString name = db::quoted(args[0].toString());
    // A DELETE that matches no row succeeds silently, so the lookup comes first to turn an unknown
    // name into an error.
    const db::QueryResult found = ctx.query(
        QStringLiteral("SELECT name FROM master.dbo.sysdevices WHERE name=%1").arg(name));
    if (found.isEmpty())
        throw core::VexaError(
            QStringLiteral("设备 '%1' 不存在。请使用 sp_helpdevice 显示可用设备。").arg(args[0].toString()));
    ctx.exec(QStringLiteral("DELETE FROM master.dbo.sysdevices WHERE name=%1").arg(name));
    return procedureReturnValue(0);
}

} // namespace

void registerServerProcedures()
{
    // Callers find both names in any letter case, with or without "dbo." in front.
    registerProcedure(QStringLiteral("sp_addumpdevice"), addDumpDevice);
    registerProcedure(QStringLiteral("sp_dropdevice"), dropDevice);
}

} // namespace embedded
