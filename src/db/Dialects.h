#pragma once
#include "db/Dialect.h"

namespace db {

// The two statement dialects. Both are stateless singletons. Table names passed to them are
// the program's own (a name from outside is bracketed by the caller first).
const Dialect& sqlServerDialect();
const Dialect& embeddedDialect();

} // namespace db
