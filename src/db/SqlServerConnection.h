#pragma once
#include <QSqlDatabase>

#include "db/Connection.h"

namespace db {

// Where a SQL Server is, as the settings store it: "host", "host\instance", "host,port"
// (and "host\instance,port").
struct SqlServerAddress {
    QString host;
    QString instance;
    int port = 0; // 0: not given
};
SqlServerAddress parseSqlServerAddress(const QString& address);

// The ODBC connection text for that server: DRIVER, SERVER (and PORT), UID, PWD, DATABASE,
// with FreeTDS also TDS_Version=7.4 and ClientCharset=UTF-8. Values that hold ; { } = or
// edge blanks are braced, so a password cannot add attributes. Pure, for tests.
QString odbcConnectionString(const QString& driver, const QString& address, const QString& user,
                             const QString& password, const QString& database);

// Settings of SysTem.ini section DB: OdbcDriver (FreeTDS on Linux, "SQL Server" on Windows)
// and LoginTimeout in seconds (5).
QString odbcDriverSetting();
int loginTimeoutSetting();
// ApplyInTransaction of SysTem.ini section DB (1 unless 0): whether a batch whose procedure
// may end a transaction of its own accord (the import's apply call) runs inside the tool's
// transaction, or is sent as one plain command.
bool applyInTransactionSetting();

// The value of the column in the last result set that has that column (null when none has
// it): a procedure's return value or output comes after whatever rows the procedure returns
// itself.
QVariant lastValueOf(const std::vector<QueryResult>& results, const QString& column);

// A SQL Server database through Qt's ODBC driver.
class SqlServerConnection final : public Connection {
public:
    SqlServerConnection(const QString& address, const QString& user, const QString& password, const QString& database);
    ~SqlServerConnection() override;

    Backend backend() const override { return Backend::SqlServer; }
    const Dialect& dialect() const override;
    QString databaseName() const override { return m_database; }

    QueryResult query(const QString& sql) override;
    void exec(const QString& sql) override;
    void execute(const Batch& batch) override;
    QueryResult call(const QString& procedure, const QVariantList& args) override;
    int callReturnValue(const QString& procedure, const QStringList& names, const QVariantList& args) override;
    QVariant callOutput(const QString& procedure, const QVariantList& args, const QString& outputName) override;
    QStringList userTables() override;
    std::unique_ptr<ServerAdmin> admin() override;
    void beginTransaction() override;
    bool transactionOpen() override;
    void rollbackTransaction() override;

private:
    void release();
    // Every result set of the text, in order.
    std::vector<QueryResult> resultSets(const QString& sql);
    QString m_database;
    QString m_connectionName;
    QSqlDatabase m_db;
};

} // namespace db
