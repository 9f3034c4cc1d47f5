/*
 * Reads one line from standard input, as a password or as the answer to a yes/no question. Both go
 * through readLine, which tries the console reader first and falls back to raw bytes. Prompts go
 * to the error output, which keeps them out of standard output. Echo is switched off just for the
 * password.
 */
#include "cli/Password.h"

#include "cli/Console.h"

#include <QByteArray>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

bool stdinIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stdin));
#else
    return isatty(STDIN_FILENO);
#endif
}

// Echo of the terminal off while the password is typed, restored on every exit.
class NoEcho {
public:
    NoEcho()
    {
#ifdef _WIN32
        m_handle = GetStdHandle(STD_INPUT_HANDLE);
        m_ok = GetConsoleMode(m_handle, &m_mode);
        if (m_ok)
            SetConsoleMode(m_handle, m_mode & ~ENABLE_ECHO_INPUT);
#else
        m_ok = tcgetattr(STDIN_FILENO, &m_saved) == 0;
        if (m_ok) {
            termios t = m_saved;
            t.c_lflag &= ~tcflag_t(ECHO);
            // TCSAFLUSH also drops input that was typed but not yet read, so earlier key presses
            // do not end up in the password.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &t);
        }
#endif
    }
    ~NoEcho()
    {
#ifdef _WIN32
        if (m_ok)
            SetConsoleMode(m_handle, m_mode);
#else
        if (m_ok)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
#endif
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    // True once the old mode was read; the destructor must not write back a mode it never
    // obtained.
    bool m_ok = false;
#ifdef _WIN32
    HANDLE m_handle;
    DWORD m_mode = 0;
#else
    termios m_saved{};
#endif
};

QString readLine()
{
    QString typed;
    if (cli::readConsoleLine(typed))
        return typed;
    QByteArray line;
    for (int c = std::fgetc(stdin); c != EOF && c != '\n'; c = std::fgetc(stdin))
        line.append(char(c));
    // The loop stops at the line feed, so "abc\r\n" may still end in a carriage return here. End
    // of input before any byte gives an empty string.
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString readPasswordImpl(const QString& prompt)
{
    if (!stdinIsTerminal())
        return readLine();
    cli::write(stderr, prompt);
    std::fflush(stderr);
    QString pass;
    {
        NoEcho noEcho;
        pass = readLine();
    }
    cli::write(stderr, QStringLiteral("\n"));
    return pass;
}

} // namespace

namespace cli {

QString readPassword(const QString& prompt) { return readPasswordImpl(prompt); }

bool confirm(const QString& question)
{
    cli::write(stderr, question + QStringLiteral("（是/否）"));
    std::fflush(stderr);
    const QString answer = readLine().trimmed();
    // On a terminal the typed Enter already moved to the next line; piped input echoes nothing.
    if (!stdinIsTerminal())
        cli::write(stderr, QStringLiteral("\n"));
    return answer == QStringLiteral("是") || answer.compare(QStringLiteral("y"), Qt::CaseInsensitive) == 0
           || answer.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
}

} // namespace cli
