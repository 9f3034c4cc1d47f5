/*
 * Builds functions that look up an account's direction letter in the database, connecting only
 * when the first code is asked for. chosenAccountSetDirections wraps accountDirectionLookup and
 * puts off the check for a chosen account set to that same moment, so making the lookup does not
 * raise for a missing one.
 */
#include <memory>

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "reports/T3Formula.h"

namespace reports {

DirectionLookup accountDirectionLookup(const QString& conStr)
{
    // Held through a shared_ptr so that copies of the returned function use one connection; a
    // unique_ptr captured directly would make the lambda uncopyable.
    auto connection = std::make_shared<std::unique_ptr<db::Connection>>();
    return [conStr, connection](const QString& code) -> QString {
        if (!*connection)
            *connection = db::Connection::open(conStr);
        const db::QueryResult r = (*connection)
                                      ->query(QStringLiteral("SELECT * FROM dbo.T_Accounts_Use WHERE AccountCode=")
                                              + db::quoted(code));
        if (r.isEmpty())
            return {};
        return directionLetter(r.value(0, QStringLiteral("AccountDirection")));
    };
}

DirectionLookup chosenAccountSetDirections(const connections::AccountSets& sets)
{
    auto lookup = std::make_shared<DirectionLookup>();
    return [lookup, database = sets.DBName](const QString& code) -> QString {
        if (!*lookup) {
            if (database.trimmed().isEmpty())
                throw core::VexaError(connections::kNoAccountSetChosen);
            *lookup = accountDirectionLookup(connections::VexaConStr(database));
        }
        return (*lookup)(code);
    };
}

} // namespace reports
