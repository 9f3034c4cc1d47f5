// P_GetSysID(table[, 0]) of the Vexa account set: the id service of BuildID.
//
// BuildID holds, per table (Class_Name upper-case), the next free id in ClassCurID. The
// tool's own statements rely on that reading: a reserved block of n ids starts at the value
// read before adding n, and new voucher types take ClassCurID+0, +1, … before the counter
// moves on by their number.

#include <QVariantList>

#include "core/VexaError.h"
#include "db/Quote.h"
#include "embedded/Procedures.h"

namespace embedded {

namespace {

// The column holding a table's ids: its declared primary key, or the batch key of the
// staging table (so a new key never meets rows left behind by an abandoned batch).
QString idColumn(ProcedureContext& ctx, const QString& table)
{
    if (table.compare(QLatin1String("T_ExcelInPutTemTable"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("KeyID");
    const db::QueryResult r = ctx.query(
        QStringLiteral("SELECT name FROM pragma_table_info(%1) WHERE pk=1").arg(db::quoted(table)));
    return r.rowCount() == 1 ? r.text(0, QStringLiteral("name")) : QString();
}

// One more than the greatest id in the table (1 for an empty or unknown table).
qlonglong floorOf(ProcedureContext& ctx, const QString& table)
{
    const QString column = idColumn(ctx, table);
    if (column.isEmpty())
        return 1;
    const db::QueryResult r = ctx.query(
        QStringLiteral("SELECT COALESCE(MAX(%1),0)+1 AS n FROM %2").arg(db::bracketed(column), db::bracketed(table)));
    return r.isEmpty() ? 1 : r.value(0, 0).toLongLong();
}

db::QueryResult getSysID(ProcedureContext& ctx, const QVariantList& args)
{
    if (args.isEmpty() || args[0].toString().trimmed().isEmpty())
        throw core::VexaError(QStringLiteral("过程或函数 'P_GetSysID' 需要参数 '@TableName'，但未提供该参数。"));
    const QString table = args[0].toString().trimmed();
    const QString className = db::quoted(table.toUpper());

    const db::QueryResult row = ctx.query(
        QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name=%1").arg(className));
    const qlonglong floor = floorOf(ctx, table);
    if (row.isEmpty())
        ctx.exec(QStringLiteral("INSERT INTO BuildID(Class_Name,ClassCurID) VALUES(%1,%2)").arg(className).arg(floor));

    bool isNumber = false;
    const bool ensureOnly = args.size() >= 2 && !args[1].isNull() && args[1].toLongLong(&isNumber) == 0 && isNumber;
    if (ensureOnly)
        return {};

    // Ids written past the counter (literal ids, copied data) are never handed out again.
    const qlonglong current = row.isEmpty() ? floor : row.value(0, 0).toLongLong();
    const qlonglong id = current > floor ? current : floor;
    ctx.exec(QStringLiteral("UPDATE BuildID SET ClassCurID=%1 WHERE Class_Name=%2").arg(id + 1).arg(className));
    db::QueryResult result;
    result.columns << QStringLiteral("SysID");
    result.rows.push_back({id});
    return result;
}

} // namespace

void registerGetSysID() { registerProcedure(QStringLiteral("P_GetSysID"), getSysID); }

} // namespace embedded
