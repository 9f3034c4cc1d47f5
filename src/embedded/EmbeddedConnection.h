#pragma once
#include <QSet>
#include <QSqlDatabase>
#include <map>
#include <functional>
#include <memory>
#include <vector>

#include "db/Connection.h"
#include "embedded/Procedures.h"

struct sqlite3;
struct sqlite3_stmt;

namespace embedded {

// One database of an embedded server, through Qt's SQLite driver. The connection opens
// <database>.db, attaches master.db as master and UFSystem.db as UFSystem (when the server
// has it), registers the T-SQL functions of SqliteFunctions.h and runs the procedures of the
// embedded server's registry. Statement texts pass through embeddedsql::rewrite first.
class EmbeddedConnection final : public db::Connection, public ProcedureContext {
public:
    // Checks the login against the server's master.db like SQL Server does, then opens the
    // database. Raises core::VexaError with the server's message on failure.
    EmbeddedConnection(const QString& folder, const QString& user, const QString& password, const QString& database);
    ~EmbeddedConnection() override;

    db::Backend backend() const override { return db::Backend::Embedded; }
    const db::Dialect& dialect() const override;
    QString databaseName() const override { return m_database; }

    db::QueryResult query(const QString& sql) override;
    void exec(const QString& sql) override;
    void queryRows(const QString& sql,
                   const std::function<void(const QStringList& columns, const QVariantList& row)>& fn,
                   const QStringList& only = {}) override;
    void execute(const db::Batch& batch) override;
    db::QueryResult call(const QString& procedure, const QVariantList& args) override;
    int callReturnValue(const QString& procedure, const QStringList& names, const QVariantList& args) override;
    QVariant callOutput(const QString& procedure, const QVariantList& args, const QString& outputName) override;
    QStringList userTables() override;
    std::unique_ptr<db::ServerAdmin> admin() override;
    void beginTransaction() override;
    bool transactionOpen() override;
    void rollbackTransaction() override;
    bool beginRun() override;
    void commitRun() override;

    // Through SQLite's online backup: page by page under the database's locks, so the copy
    // is consistent and a restore commits whole or not at all.
    bool copyDatabaseTo(const QString& file) override;
    bool restoreDatabaseFrom(const QString& file) override;
    // The SHA-256 of the database file: every write transaction changes its header at least.
    QString changeStamp() override;

    QSqlDatabase& database() override { return m_db; }
    QString serverFolder() const override { return m_folder; }

    void whenClosing(std::function<void()> fn) override { m_closing.push_back(std::move(fn)); }

protected:
    std::shared_ptr<void>& connectionSlot(const QString& name) override { return m_slots[name]; }

private:
    void release();
    db::QueryResult run(const QString& rewrittenSql);
    db::QueryResult invoke(const QString& procedure, const QVariantList& args);
    void attachFor(const QStringList& databases);
    enum class Attach { ReadWrite, ReadOnly };
    void attach(const QString& name, const QString& file, Attach mode = Attach::ReadWrite);
    template <typename F>
    void inTransaction(F&& body);
    // BEGIN IMMEDIATE: waits for another writer as long as the busy time-out lets it, then
    // refuses with a message naming that writer; a transaction begun notes this one as the
    // writer of the file.
    void beginImmediate();
    // The staging table of a run (see beginRun), what it leaves, and its end.
    void stageWithConnection();
    void keepLeftStagedRows();
    void dropRunStaging();
    void giveBackFreePages();
    bool readMainFile(const std::function<bool(const char*, int)>& sink);
    bool copyFileUnderReadLock(const QString& file);
    bool removeRunStagingWhole(const QString& statement);

    QString m_folder;
    QString m_database;
    QString m_file; // the database's file
    QString m_connectionName;
    QSqlDatabase m_db;
    sqlite3* m_handle = nullptr;
    QSet<QString> m_attached; // lower-case names
    int m_savepoints = 0;
    QString m_stagingColumns;                         // the staging table's columns while a run stages its own rows
    std::map<QString, std::shared_ptr<void>> m_slots; // the procedures' caches of this connection
    std::vector<std::function<void()>> m_closing;     // what the procedures do when it closes
    std::map<QString, sqlite3_stmt*> m_bound;         // the bound forms of batch steps, prepared once
};

} // namespace embedded
