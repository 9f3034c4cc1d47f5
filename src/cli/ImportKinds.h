#pragma once
#include <QString>

namespace cli {

// The import kinds for `import --help` and `map --help`: the name KIND takes, the Chinese
// name and the columns a sheet of that kind must have, read from the kind table and the
// kinds' field definitions, so the listing cannot fall behind them.
QString importKindsHelp();

} // namespace cli
