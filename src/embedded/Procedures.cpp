/*
 * Keeps one process-wide map from lower-case name to procedure, guarded by a mutex: the built-in
 * register functions fill it once, and lookups hand out pointers into it.
 */
#include "embedded/Procedures.h"

#include <QMutex>
#include <map>
#include <mutex>

namespace embedded {

namespace {

struct Registry {
    QMutex mutex;
    std::map<QString, Procedure> procedures; // lower-case names; nodes keep their address
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

void registerProcedure(const QString& name, Procedure procedure)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.procedures[name.toLower()] = std::move(procedure);
}

const Procedure* findProcedure(const QString& name)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // Lower-casing comes first so that the prefix test below catches any spelling:
    // "DBO.sp_DropDevice" becomes "dbo.sp_dropdevice", then "sp_dropdevice", the key under which
    // it was registered.
    QString key = name.toLower();
    if (key.startsWith(QLatin1String("dbo.")))
        key = key.mid(4);
    const auto it = r.procedures.find(key);
    return it == r.procedures.end() ? nullptr : &it->second;
}

// Each procedure file offers one register function; its line goes here.
void registerGetSysID();
void registerServerProcedures();
void registerExcelInPutData();
void registerNewAccountSetProcedures();

void registerBuiltinProcedures()
{
    static std::once_flag once;
    // Later or simultaneous callers wait until the first run has finished, so each returns with
    // the table filled.
    std::call_once(once, [] {
        registerGetSysID();
        registerServerProcedures();
        registerExcelInPutData();
        registerNewAccountSetProcedures();
    });
}

db::QueryResult procedureReturnValue(int value)
{
    db::QueryResult r;
    r.columns << QStringLiteral("ReturnValue");
    r.rows.push_back({value});
    return r;
}

} // namespace embedded
