#include "db/ServerAdmin.h"

namespace db {

bool ServerAdmin::isValidDatabaseName(const QString& name)
{
    if (name.trimmed().isEmpty() || name != name.trimmed() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            return false;
    return true;
}

} // namespace db
