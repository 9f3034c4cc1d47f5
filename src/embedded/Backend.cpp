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
    // What a statement or savepoint needs to undo stays in memory up to 8 MiB (SQLite's 64 KiB
    // sent it to a temporary file): an import's batches are savepoints of one run, and each
    // copies the pages it first touches there, 90 MB of system calls for 100,000 voucher lines
    // of a T3 run. Larger undo records still go to a file.
    sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 8 * 1024 * 1024);
    db::registerBackend(QStringLiteral("embedded"),
                        {[](const QString& address) { return !folderOfAddress(address).isEmpty(); },
                         [](const QString& address, const QString& user, const QString& password,
                            const QString& database) -> std::unique_ptr<db::Connection> {
                             return std::make_unique<EmbeddedConnection>(folderOfAddress(address), user, password,
                                                                         database);
                         }});
}

} // namespace embedded
