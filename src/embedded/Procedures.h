#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "db/Connection.h"

// Server-side procedures of the embedded server, written in C++ and called by name from
// batches and calls, as SQL Server would call its stored procedures.
namespace embedded {

// What a procedure sees of the connection that called it. Statements run on the same
// SQLite connection, inside the caller's transaction when there is one.
class ProcedureContext {
public:
    virtual ~ProcedureContext() = default;
    virtual db::QueryResult query(const QString& sql) = 0;
    virtual void exec(const QString& sql) = 0;
    // The open connection itself, for prepared statements with bound values.
    virtual QSqlDatabase& database() = 0;
    virtual QString databaseName() const = 0; // e.g. the account set's database name
    virtual QString serverFolder() const = 0; // the embedded server's folder

    // What a procedure keeps from one call to the next on the same connection (prepared
    // statements, never data another program could change in between); let go, statements
    // finalized, before the connection closes.
    template <class T>
    T& connectionCache(const QString& name)
    {
        std::shared_ptr<void>& slot = connectionSlot(name);
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Runs once when the connection closes in the normal way (not when its program dies).
    virtual void whenClosing(std::function<void()> fn) = 0;

protected:
    virtual std::shared_ptr<void>& connectionSlot(const QString& name) = 0;
};

// A procedure returns its result set (empty when it has none); it raises core::VexaError
// with a server-style message on failure.
using Procedure = std::function<db::QueryResult(ProcedureContext& ctx, const QVariantList& args)>;

// Names compare without regard to letter case.
void registerProcedure(const QString& name, Procedure procedure);
const Procedure* findProcedure(const QString& name);

// What a procedure hands back for its return value: one row with the column ReturnValue,
// which callers read on both servers.
db::QueryResult procedureReturnValue(int value);

// Registers every procedure the embedded server offers. Each procedure's file provides a
// register function that is called from here (explicit calls, since a static library would
// drop objects that only register themselves).
void registerBuiltinProcedures();

} // namespace embedded
