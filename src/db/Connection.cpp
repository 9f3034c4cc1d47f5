#include "db/Connection.h"

#include "connections/PublicMethod.h"
#include "db/EmbeddedConnection.h"
#include "db/SqlServerConnection.h"
#include "embedded/Server.h"

namespace db {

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
    const connections::ConStrProperties p = connections::ParseConStr(conStr);
    const QString address = p.value(QStringLiteral("Data Source"));
    const QString user = p.value(QStringLiteral("User ID"));
    const QString password = p.value(QStringLiteral("Password"));
    const QString database = p.value(QStringLiteral("Initial Catalog"));
    const QString folder = embedded::folderOfAddress(address);
    if (!folder.isEmpty())
        return std::make_unique<EmbeddedConnection>(folder, user, password, database);
    return std::make_unique<SqlServerConnection>(address, user, password, database);
}

bool Connection::hasTable(const QString& name)
{
    const QStringList tables = userTables();
    return tables.contains(name, Qt::CaseInsensitive);
}

} // namespace db
