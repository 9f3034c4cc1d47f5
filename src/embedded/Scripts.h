#pragma once
#include <QString>

namespace embedded {

// One of the SQL scripts compiled into the program (src/embedded/sql), as text. Raises
// core::VexaError when the program was built without it.
QString sqlScript(const QString& fileName);

// One section of a script that holds several, each starting with a line
// "-- @section <name>"; the text up to the next such line.
QString sqlScriptSection(const QString& fileName, const QString& section);

} // namespace embedded
