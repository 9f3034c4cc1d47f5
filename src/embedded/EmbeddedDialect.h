#pragma once
#include "db/Dialect.h"

namespace embedded {

// The statement forms of the embedded server (SQLite) where SQL Server's differ. A stateless
// singleton; table names passed to it are the program's own.
const db::Dialect& dialect();

} // namespace embedded
