#include "cli/Console.h"

#include "core/ConsoleText.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

void write(FILE* to, const QString& text) { core::writeText(to, text); }

bool readConsoleLine(QString& line)
{
#ifdef _WIN32
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false;
    line.clear();
    wchar_t c = 0;
    DWORD got = 0;
    while (ReadConsoleW(handle, &c, 1, &got, nullptr) && got == 1 && c != L'\n')
        line.append(QChar(char16_t(c)));
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return true;
#else
    (void)line;
    return false;
#endif
}

} // namespace cli
