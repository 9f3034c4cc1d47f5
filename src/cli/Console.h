#pragma once
#include <QString>
#include <cstdio>

namespace cli {

// Writes text to stdout or stderr as core::writeText does: UTF-8 to a pipe or a file,
// characters to a Windows console.
void write(FILE* to, const QString& text);

// A line typed into a Windows console, as characters whatever its code page; false when
// stdin is not a console (or not on Windows), when the caller reads bytes itself.
bool readConsoleLine(QString& line);

} // namespace cli
