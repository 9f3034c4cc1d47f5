#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "db/Batch.h"
#include "db/Dialect.h"
#include "db/Quote.h"

namespace db {

// Rows of one result set with named columns.
class QueryResult {
public:
    QStringList columns;
    std::vector<QVariantList> rows;

    int rowCount() const { return int(rows.size()); }
    bool isEmpty() const { return rows.empty(); }
    // First column of that name, without regard to letter case; -1 when missing.
    int columnIndex(const QString& name) const;
    QVariant value(int row, const QString& column) const;
    QVariant value(int row, int column) const;
    // The value as text; a null value gives an empty text.
    QString text(int row, const QString& column) const;
};

class ServerAdmin;

enum class Backend { SqlServer, Embedded };

// One database of one server, opened for one step and released at its end (RAII).
// Every failure raises core::VexaError with the server's own message.
class Connection {
public:
    // Opens from the text of GetConStr: "Data Source" chooses the backend
    // ("embedded:<folder>" or a SQL Server address), "Initial Catalog" the database.
    static std::unique_ptr<Connection> open(const QString& conStr);

    virtual ~Connection() = default;
    virtual Backend backend() const = 0;
    virtual const Dialect& dialect() const = 0;
    virtual QString databaseName() const = 0;

    // Runs one statement text (it may hold several statements on SQL Server) and returns
    // its first result set (empty when it has none).
    virtual QueryResult query(const QString& sql) = 0;
    // Runs a query and hands its rows to fn one at a time (with the column names), so that a
    // long result need not be held whole; by default from query(). With only given, the
    // caller reads those columns alone, and a backend may hand the others over as nulls.
    virtual void queryRows(const QString& sql,
                           const std::function<void(const QStringList& columns, const QVariantList& row)>& fn,
                           const QStringList& only = {});
    // Runs statements that return nothing the caller needs.
    virtual void exec(const QString& sql) = 0;
    // Runs a batch as one exchange; atomic batches commit as a whole or not at all.
    virtual void execute(const Batch& batch) = 0;
    // Calls a procedure with positional arguments; returns its first result set.
    virtual QueryResult call(const QString& procedure, const QVariantList& args) = 0;
    // Calls a procedure and gives its return value. "P;1" names a numbered procedure; a
    // name may be empty for a positional argument.
    virtual int callReturnValue(const QString& procedure, const QStringList& names, const QVariantList& args) = 0;
    // Calls a procedure whose last parameter is an int output and gives that value (null
    // when the procedure set none).
    virtual QVariant callOutput(const QString& procedure, const QVariantList& args, const QString& outputName) = 0;
    // Names of the user tables of the database (not views).
    virtual QStringList userTables() = 0;
    // The server's administration, through this connection (one to master).
    virtual std::unique_ptr<ServerAdmin> admin() = 0;
    // A transaction over several steps of this connection, for a run that is undone as a
    // whole at its end (the rehearsal of an import). Batches and procedure calls inside it
    // keep their own all-or-nothing; whether it is still open tells whether the server ended
    // it on its own (SQL Server does on some errors); rolling back ends it, and does nothing
    // when none is open.
    virtual void beginTransaction() = 0;
    virtual bool transactionOpen() = 0;
    virtual void rollbackTransaction() = 0;
    // One transaction for a run of several batches, where the server makes one: each batch
    // inside it stays all-or-nothing (a savepoint), and what the run applied becomes durable
    // at one commit instead of one per batch. beginRun() tells whether it opened one; a server
    // that commits each batch as it goes (SQL Server, whose batch texts say so), or a
    // connection already inside a transaction (a rehearsal), opens none, and then commitRun()
    // does nothing. Rolling back is rollbackTransaction().
    virtual bool beginRun() { return false; }
    virtual void commitRun() {}
    // Whether a user table of that name exists (case-insensitive; views do not count).
    bool hasTable(const QString& name);

    // Copies of the database, for taking an import back: a consistent copy of the database as
    // it stands written into a file, and the database's content replaced by such a copy in one
    // go. A backend whose databases the tool cannot copy (SQL Server: its files are the
    // server's) returns false and does nothing.
    virtual bool copyDatabaseTo(const QString& file)
    {
        (void)file;
        return false;
    }
    virtual bool restoreDatabaseFrom(const QString& file)
    {
        (void)file;
        return false;
    }
    // A stamp of the database that changes whenever anyone commits a write into it, whichever
    // program or connection; the same stamp later means nothing was written since. Empty
    // when the backend cannot tell.
    virtual QString changeStamp() { return {}; }
};

// Backends other than SQL Server register here before the first connection opens. A backend
// claims the addresses it serves; every address no backend claims names a SQL Server.
struct BackendRegistration {
    std::function<bool(const QString& address)> claims;
    std::function<std::unique_ptr<Connection>(const QString& address, const QString& user, const QString& password,
                                              const QString& database)>
        open;
};
// Registering a backend again under the same key replaces it.
void registerBackend(const QString& key, BackendRegistration registration);
// The key of the registered backend that claims the address; empty for SQL Server.
QString backendOfAddress(const QString& address);

} // namespace db
