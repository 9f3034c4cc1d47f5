#include "embedded/Backend.h"

#include <sqlite3.h>

#include "db/Connection.h"
#include "embedded/EmbeddedConnection.h"
#include "embedded/Server.h"

namespace embedded {

void registerBackend()
{
    // SQLite's count of its own memory takes a lock around every allocation; nothing here
    // reads it. Only possible before SQLite first starts, and harmless when too late.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    db::registerBackend(QStringLiteral("embedded"),
                        {[](const QString& address) { return !folderOfAddress(address).isEmpty(); },
                         [](const QString& address, const QString& user, const QString& password,
                            const QString& database) -> std::unique_ptr<db::Connection> {
                             return std::make_unique<EmbeddedConnection>(folderOfAddress(address), user, password,
                                                                         database);
                         }});
}

} // namespace embedded
