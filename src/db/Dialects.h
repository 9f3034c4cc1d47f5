#pragma once
#include "db/Dialect.h"

namespace db {

// SQL Server's statement dialect, a stateless singleton. Table names passed to it are the
// program's own (a name from outside is bracketed by the caller first). Other backends bring
// their own.
const Dialect& sqlServerDialect();

} // namespace db
