#include "embedded/Backend.h"

#include "db/Connection.h"
#include "embedded/EmbeddedConnection.h"
#include "embedded/Server.h"

namespace embedded {

void registerBackend()
{
    db::registerBackend(
        QStringLiteral("embedded"),
        {[](const QString& address) { return !folderOfAddress(address).isEmpty(); },
         [](const QString& address, const QString& user, const QString& password, const QString& database)
             -> std::unique_ptr<db::Connection> {
             return std::make_unique<EmbeddedConnection>(folderOfAddress(address), user, password, database);
         }});
}

} // namespace embedded
