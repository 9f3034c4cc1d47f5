#pragma once
#include <QString>
#include <cstdio>

namespace cli {

// Writes text to stdout or stderr: as UTF-8 to a pipe or a file (what scripts read), and as
// characters to a Windows console, which shows them whatever its code page (936 on a Chinese
// Windows, 437 or 1252 elsewhere) instead of UTF-8 bytes read in that code page.
void write(FILE* to, const QString& text);

// A line typed into a Windows console, as characters whatever its code page; false when
// stdin is not a console (or not on Windows), when the caller reads bytes itself.
bool readConsoleLine(QString& line);

} // namespace cli
