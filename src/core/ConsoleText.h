#pragma once
#include <QString>
#include <cstdio>

namespace core {

// Writes text to stdout or stderr: as UTF-8 with LF line ends to a pipe or a file (what
// scripts read), and as characters to a Windows console, which shows them whatever its code
// page (936 on a Chinese Windows, 437 or 1252 elsewhere) instead of UTF-8 bytes read in that
// code page.
void writeText(FILE* to, const QString& text);

} // namespace core
