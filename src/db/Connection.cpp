#include "db/Connection.h"

#include <QMutex>
#include <map>

#include "db/ConStr.h"
#include "db/SqlServerConnection.h"

namespace db {

namespace {

struct Registry {
    QMutex mutex;
    std::map<QString, BackendRegistration> backends;
};

Registry& registry()
{
    static Registry r;
    return r;
}

const BackendRegistration* claimant(const QString& address, QString* key = nullptr)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    for (const auto& [name, backend] : r.backends)
        if (backend.claims && backend.claims(address)) {
            if (key)
                *key = name;
            return &backend;
        }
    return nullptr;
}

} // namespace

void registerBackend(const QString& key, BackendRegistration registration)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.backends[key] = std::move(registration);
}

QString backendOfAddress(const QString& address)
{
    QString key;
    claimant(address, &key);
    return key;
}

void Connection::queryRows(const QString& sql,
                           const std::function<void(const QStringList& columns, const QVariantList& row)>& fn,
                           const QStringList&)
{
    const QueryResult result = query(sql);
    for (const QVariantList& row : result.rows)
        fn(result.columns, row);
}

int QueryResult::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant QueryResult::value(int row, const QString& column) const { return value(row, columnIndex(column)); }

QVariant QueryResult::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= rows[size_t(row)].size())
        return {};
    return rows[size_t(row)][column];
}

QString QueryResult::text(int row, const QString& column) const
{
    const QVariant v = value(row, column);
    return v.isNull() ? QString() : v.toString();
}

std::unique_ptr<Connection> Connection::open(const QString& conStr)
{
    const db::ConStrProperties p = db::ParseConStr(conStr);
    const QString address = p.value(QStringLiteral("Data Source"));
    const QString user = p.value(QStringLiteral("User ID"));
    const QString password = p.value(QStringLiteral("Password"));
    const QString database = p.value(QStringLiteral("Initial Catalog"));
    if (const BackendRegistration* backend = claimant(address))
        return backend->open(address, user, password, database);
    return std::make_unique<SqlServerConnection>(address, user, password, database);
}

bool Connection::hasTable(const QString& name)
{
    const QStringList tables = userTables();
    return tables.contains(name, Qt::CaseInsensitive);
}

} // namespace db
