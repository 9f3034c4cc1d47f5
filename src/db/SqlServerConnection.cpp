#include "db/SqlServerConnection.h"

#include <QAtomicInteger>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/ApplicationPath.h"
#include "core/IniFile.h"
#include "core/VexaError.h"
#include "db/Dialects.h"
#include "db/ServerAdmin.h"
#include "db/SqlServerBrowser.h"
#include "db/SqlServerText.h"

namespace db {

SqlServerAddress parseSqlServerAddress(const QString& address)
{
    SqlServerAddress a;
    QString rest = address.trimmed();
    const qsizetype comma = rest.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        bool ok = false;
        const int port = rest.mid(comma + 1).trimmed().toInt(&ok);
        if (ok && port > 0 && port < 65536) {
            a.port = port;
            rest = rest.left(comma).trimmed();
        }
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        a.instance = rest.mid(slash + 1).trimmed();
        rest = rest.left(slash).trimmed();
    }
    a.host = rest;
    return a;
}

namespace {

QString odbcValue(const QString& value)
{
    const bool braces = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{'))
                        || value.contains(QLatin1Char('}')) || value.contains(QLatin1Char('='))
                        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!braces)
        return value;
    QString v = value;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

bool isFreeTds(const QString& driver) { return driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive); }

// The server's own words without the driver's bracketed prefixes ("[FreeTDS][SQL Server]"),
// one part per diagnostic record, each said once.
QString serverText(const QSqlError& e)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    static const QRegularExpression prefix(QStringLiteral("(^|\\s)(\\[[^\\[\\]]*\\])+"));
    text.replace(prefix, QStringLiteral("\n"));
    QStringList parts;
    for (QString part : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (!part.isEmpty() && !parts.contains(part))
            parts << part;
    }
    // The driver manager's generic line adds nothing to the reason that follows it.
    if (parts.size() > 1)
        parts.removeAll(QStringLiteral("Unable to connect to data source"));
    return parts.join(QLatin1Char(' '));
}

QueryResult collect(QSqlQuery& q)
{
    QueryResult r;
    const QSqlRecord rec = q.record();
    for (int c = 0; c < rec.count(); ++c)
        r.columns << rec.fieldName(c);
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int c = 0; c < rec.count(); ++c)
            row << q.value(c);
        r.rows.push_back(std::move(row));
    }
    return r;
}

} // namespace

QString odbcConnectionString(const QString& driver, const QString& address, const QString& user,
                             const QString& password, const QString& database)
{
    QString s = QStringLiteral("DRIVER={%1};").arg(driver);
    if (isFreeTds(driver)) {
        const SqlServerAddress a = parseSqlServerAddress(address);
        if (!a.instance.isEmpty() && a.port == 0)
            s += QStringLiteral("SERVER=%1;").arg(odbcValue(a.host + QLatin1Char('\\') + a.instance));
        else
            s += QStringLiteral("SERVER=%1;PORT=%2;").arg(odbcValue(a.host), QString::number(a.port ? a.port : 1433));
    } else {
        s += QStringLiteral("SERVER=%1;").arg(odbcValue(address.trimmed()));
    }
    s += QStringLiteral("UID=%1;PWD=%2;").arg(odbcValue(user), odbcValue(password));
    if (!database.isEmpty())
        s += QStringLiteral("DATABASE=%1;").arg(odbcValue(database));
    if (isFreeTds(driver))
        s += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
    return s;
}

QString odbcDriverSetting()
{
#ifdef Q_OS_WIN
    const QString fallback = QStringLiteral("SQL Server");
#else
    const QString fallback = QStringLiteral("FreeTDS");
#endif
    const core::IniFile ini(core::GetApplicationPath() + core::kSystemSettingsFile);
    const QString driver = ini.readString(QStringLiteral("DB"), QStringLiteral("OdbcDriver"), fallback);
    return driver.isEmpty() ? fallback : driver;
}

int loginTimeoutSetting()
{
    const core::IniFile ini(core::GetApplicationPath() + core::kSystemSettingsFile);
    const int seconds = ini.readInteger(QStringLiteral("DB"), QStringLiteral("LoginTimeout"), 5);
    return seconds > 0 ? seconds : 5;
}

bool applyInTransactionSetting()
{
    const core::IniFile ini(core::GetApplicationPath() + core::kSystemSettingsFile);
    return ini.readInteger(QStringLiteral("DB"), QStringLiteral("ApplyInTransaction"), 1) != 0;
}

QVariant lastValueOf(const std::vector<QueryResult>& results, const QString& column)
{
    for (auto it = results.rbegin(); it != results.rend(); ++it)
        if (it->columnIndex(column) >= 0)
            return it->isEmpty() ? QVariant() : it->value(0, column);
    return {};
}

SqlServerConnection::SqlServerConnection(const QString& address, const QString& user, const QString& password,
                                         const QString& database)
    : m_database(database)
{
    static QAtomicInteger<quint64> counter;
    m_connectionName = QStringLiteral("vexa-sqlserver-%1").arg(counter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
    // A failed login must not leave its entry in Qt's list of connections.
    try {
        if (!m_db.isValid())
            throw core::VexaError(QStringLiteral("缺少 Qt 的 ODBC 驱动（QODBC），无法连接 SQL Server。"));
        const QString driver = odbcDriverSetting();
        QString target = address;
        if (isFreeTds(driver)) {
            const SqlServerAddress a = parseSqlServerAddress(address);
            if (!a.instance.isEmpty() && a.port == 0) {
                try {
                    const int port = sqlserver::instancePort(a.host, a.instance, loginTimeoutSetting() * 1000);
                    if (port > 0)
                        target = a.host + QLatin1Char(',') + QString::number(port);
                } catch (const core::VexaError& e) {
                    throw core::VexaError(
                        QStringLiteral("无法连接到 SQL Server 数据库服务器[%1]：%2").arg(address, e.message()));
                }
            }
        }
        m_db.setDatabaseName(odbcConnectionString(driver, target, user, password, database));
        // Only the login is bounded: SQL_ATTR_CONNECTION_TIMEOUT would also cut off the long
        // server-side applies of big imports.
        m_db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginTimeoutSetting()));
        if (!m_db.open()) {
            const QString reason = serverText(m_db.lastError());
            // The driver manager's words for a driver name it does not know (unixODBC, Windows).
            if (reason.contains(QStringLiteral("Can't open lib"), Qt::CaseInsensitive)
                || reason.contains(QStringLiteral("IM002"))
                || reason.contains(QStringLiteral("Data source name not found"), Qt::CaseInsensitive))
                throw core::VexaError(
                    QStringLiteral("无法连接到 SQL Server 数据库服务器[%1]：本机没有名为[%2]的ODBC驱动，"
                                   "请安装该驱动或修改 %3 中 [DB] 的 OdbcDriver（%4）")
                        .arg(address, driver, core::kSystemSettingsFile, reason));
            // The driver's own words come last: the sentence before them says what to check.
            throw core::VexaError(QStringLiteral("无法连接到 SQL Server 数据库服务器[%1]：请确认服务器地址、端口、"
                                                 "登录名和密码无误，且服务器已启动并允许网络连接（%2）")
                                      .arg(address, reason));
        }
        // Set for the whole session, so it holds for the procedures' dynamic SQL as well.
        exec(sqlserver::kSessionStart);
    } catch (...) {
        release();
        throw;
    }
}

void SqlServerConnection::release()
{
    m_db.close();
    m_db = QSqlDatabase();
    if (!m_connectionName.isEmpty())
        QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

SqlServerConnection::~SqlServerConnection() { release(); }

const Dialect& SqlServerConnection::dialect() const { return sqlServerDialect(); }

std::vector<QueryResult> SqlServerConnection::resultSets(const QString& sql)
{
    sqlserver::recordText(sql);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw core::VexaError(serverText(q.lastError()));
    std::vector<QueryResult> results;
    // Read past every result set: an error raised after the first one only surfaces there.
    do {
        if (q.isSelect())
            results.push_back(collect(q));
    } while (q.nextResult());
    if (q.lastError().isValid() && q.lastError().type() != QSqlError::NoError)
        throw core::VexaError(serverText(q.lastError()));
    return results;
}

QueryResult SqlServerConnection::query(const QString& sql)
{
    std::vector<QueryResult> results = resultSets(sql);
    return results.empty() ? QueryResult() : std::move(results.front());
}

void SqlServerConnection::exec(const QString& sql) { query(sql); }

void SqlServerConnection::execute(const Batch& batch)
{
    if (batch.isEmpty())
        return;
    const bool inTransaction = applyInTransactionSetting();
    try {
        query(sqlserver::batchText(batch, inTransaction));
    } catch (const core::VexaError& e) {
        // An error that ends the whole batch (a missing object is one) skips the CATCH
        // block and leaves the transaction open; later statements of this connection must
        // not run inside it.
        if (sqlserver::sentAtomic(batch, inTransaction)) {
            QSqlQuery rollback(m_db);
            rollback.exec(sqlserver::kRollbackAfterBatch);
        }
        throw core::VexaError(sqlserver::errorText(e.message(), batch), e.title());
    }
}

void SqlServerConnection::beginTransaction() { exec(sqlserver::kBeginTransaction); }

bool SqlServerConnection::transactionOpen() { return query(sqlserver::kTransactionCount).value(0, 0).toInt() > 0; }

void SqlServerConnection::rollbackTransaction() { exec(sqlserver::kRollbackTransaction); }

QueryResult SqlServerConnection::call(const QString& procedure, const QVariantList& args)
{
    return query(sqlserver::callText(procedure, args));
}

int SqlServerConnection::callReturnValue(const QString& procedure, const QStringList& names, const QVariantList& args)
{
    bool ok = false;
    const int value = lastValueOf(resultSets(sqlserver::returnValueCall(procedure, names, args)),
                                  QStringLiteral("ReturnValue"))
                          .toInt(&ok);
    return ok ? value : 0;
}

QVariant SqlServerConnection::callOutput(const QString& procedure, const QVariantList& args, const QString& outputName)
{
    return lastValueOf(resultSets(sqlserver::outputCall(procedure, args, outputName)), outputName);
}

namespace {

class SqlServerAdmin final : public ServerAdmin {
public:
    explicit SqlServerAdmin(Connection& master) : m_master(master) {}

    QStringList databases() override
    {
        const QueryResult r = m_master.query(sqlserver::kDatabases);
        QStringList out;
        for (const auto& row : r.rows)
            out << row.value(0).toString();
        return out;
    }
    bool hasDatabase(const QString& name) override
    {
        const QueryResult r = m_master.query(sqlserver::hasDatabaseQuery(name));
        return !r.isEmpty() && r.value(0, 0).toInt() > 0;
    }
    void dropDatabase(const QString& name) override { m_master.exec(sqlserver::dropDatabaseStatement(name)); }
    BackupFiles backupFiles(const QString& backupFile) override
    {
        const QueryResult files = m_master.query(sqlserver::fileListStatement(backupFile));
        BackupFiles out;
        for (int i = 0; i < files.rowCount(); ++i) {
            const QString type = files.text(i, QStringLiteral("Type")).trimmed().toUpper();
            if (type == QLatin1String("D"))
                out.dataLogical = files.text(i, QStringLiteral("LogicalName"));
            else if (type == QLatin1String("L"))
                out.logLogical = files.text(i, QStringLiteral("LogicalName"));
        }
        return out;
    }
    void restoreDatabase(const QString& name, const QString& device, const BackupFiles& files,
                         const QString& dataFolder) override
    {
        m_master.exec(sqlserver::restoreStatement(name, device, files.dataLogical, files.logLogical, dataFolder));
    }

private:
    Connection& m_master;
};

} // namespace

std::unique_ptr<ServerAdmin> SqlServerConnection::admin() { return std::make_unique<SqlServerAdmin>(*this); }

QStringList SqlServerConnection::userTables()
{
    const QueryResult r = query(sqlserver::kUserTables);
    QStringList out;
    for (const auto& row : r.rows)
        out << row.value(0).toString();
    return out;
}

} // namespace db
