#include "db/Quote.h"

namespace db {

void appendQuoted(QString& out, const QString& text)
{
    out += QLatin1Char('\'');
    if (!text.contains(QLatin1Char('\''))) {
        out += text;
    } else {
        for (const QChar c : text) {
            if (c == QLatin1Char('\''))
                out += QLatin1Char('\'');
            out += c;
        }
    }
    out += QLatin1Char('\'');
}

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    appendQuoted(out, text);
    return out;
}

QString bracketed(const QString& name)
{
    QString out;
    out.reserve(name.size() + 2);
    out += QLatin1Char('[');
    for (const QChar c : name) {
        if (c == QLatin1Char(']'))
            out += QLatin1Char(']');
        out += c;
    }
    out += QLatin1Char(']');
    return out;
}

} // namespace db
