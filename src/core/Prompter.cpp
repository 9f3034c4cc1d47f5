#include "core/Prompter.h"

#include <cstdio>

#include "core/ConsoleText.h"

namespace core {

void RecordingPrompter::info(const QString& text, const QString& title)
{
    m_entries.push_back({QStringLiteral("info"), title, text});
}

void RecordingPrompter::error(const QString& text, const QString& title)
{
    m_entries.push_back({QStringLiteral("error"), title, text});
}

bool RecordingPrompter::ask(const QString& text, const QString& title)
{
    m_entries.push_back({QStringLiteral("ask"), title, text});
    if (m_answers.empty())
        return false;
    const bool yes = m_answers.front();
    m_answers.erase(m_answers.begin());
    return yes;
}

QStringList RecordingPrompter::texts() const
{
    QStringList out;
    for (const auto& e : m_entries)
        out << e.text;
    return out;
}

static void printLine(const QString& title, const QString& text)
{
    // Through the console writer as every other line of the command line goes: the C
    // library's text mode would end it with CRLF, and a console would show its UTF-8 bytes
    // in the console's code page.
    writeText(stdout, title + QStringLiteral(": ") + text + QLatin1Char('\n'));
    std::fflush(stdout);
}

void StdoutPrompter::info(const QString& text, const QString& title) { printLine(title, text); }
void StdoutPrompter::error(const QString& text, const QString& title) { printLine(title, text); }
bool StdoutPrompter::ask(const QString& text, const QString& title)
{
    printLine(title, text + (m_answer ? QStringLiteral(" [是]") : QStringLiteral(" [否]")));
    return m_answer;
}

} // namespace core
