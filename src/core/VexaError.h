#pragma once
#include <QString>
#include <exception>

namespace core {

// The one error type of the core. It carries the text the user reads (Chinese, word for
// word as the product states it) and, where an operation names one, the box title.
class VexaError : public std::exception {
public:
    explicit VexaError(QString message, QString title = QStringLiteral("错误信息"))
        : m_message(std::move(message)), m_title(std::move(title)), m_utf8(m_message.toUtf8())
    {
    }
    const QString& message() const noexcept { return m_message; }
    const QString& title() const noexcept { return m_title; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_title;
    QByteArray m_utf8;
};

} // namespace core
