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
    // What a savepoint keeps to undo (a batch of an import's run, each row inside it) stays in
    // memory up to 4 MiB instead of 64 KiB: beyond that SQLite writes it to a temporary file,
    // and a run of many rows wrote and threw away hundreds of megabytes that way.
    sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 4 << 20);
    db::registerBackend(QStringLiteral("embedded"),
                        {[](const QString& address) { return !folderOfAddress(address).isEmpty(); },
                         [](const QString& address, const QString& user, const QString& password,
                            const QString& database) -> std::unique_ptr<db::Connection> {
                             return std::make_unique<EmbeddedConnection>(folderOfAddress(address), user, password,
                                                                         database);
                         }});
}

} // namespace embedded
