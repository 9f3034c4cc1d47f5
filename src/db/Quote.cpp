#include "db/Quote.h"

namespace db {

QString quoted(const QString& text)
{
    if (!text.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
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
