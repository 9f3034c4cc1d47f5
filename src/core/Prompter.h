#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace core {

// Every message box of the product goes through this seam: the window shows boxes, the
// command line prints, tests record the exact texts.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void info(const QString& text, const QString& title = QStringLiteral("提示")) = 0;
    virtual void error(const QString& text, const QString& title = QStringLiteral("错误信息")) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(const QString& text, const QString& title = QStringLiteral("询问")) = 0;
};

// Remembers what would have been shown; questions are answered from a queue of scripted
// answers (No when the queue is empty).
class RecordingPrompter : public Prompter {
public:
    struct Entry {
        QString kind; // "info", "error" or "ask"
        QString title;
        QString text;
    };
    void info(const QString& text, const QString& title = QStringLiteral("提示")) override;
    void error(const QString& text, const QString& title = QStringLiteral("错误信息")) override;
    bool ask(const QString& text, const QString& title = QStringLiteral("询问")) override;

    void answer(bool yes) { m_answers.push_back(yes); }
    const std::vector<Entry>& entries() const { return m_entries; }
    QStringList texts() const;
    QString lastText() const { return m_entries.empty() ? QString() : m_entries.back().text; }
    void clear() { m_entries.clear(); }

private:
    std::vector<Entry> m_entries;
    std::vector<bool> m_answers;
};

// Prints every message to standard output as "title: text"; questions are answered with
// the fixed answer given at construction. Used without a display.
class StdoutPrompter : public Prompter {
public:
    explicit StdoutPrompter(bool answer = false) : m_answer(answer) {}
    void info(const QString& text, const QString& title = QStringLiteral("提示")) override;
    void error(const QString& text, const QString& title = QStringLiteral("错误信息")) override;
    bool ask(const QString& text, const QString& title = QStringLiteral("询问")) override;

private:
    bool m_answer;
};

} // namespace core
