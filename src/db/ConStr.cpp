#include "db/ConStr.h"

namespace db {

QString QuoteConStrValue(const QString& value)
{
    const bool needs = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('='))
                       || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\''))
                       || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    if (!value.contains(QLatin1Char('"')))
        return QLatin1Char('"') + value + QLatin1Char('"');
    if (!value.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    QString v = value;
    v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString GetConStr(const QString& SQLIP, const QString& SQLSa, const QString& SQLPass, const QString& DBName)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=%1;Persist Security Info=True;User ID=%2;"
                          "Initial Catalog=%3;Data Source=%4")
        .arg(QuoteConStrValue(SQLPass), QuoteConStrValue(SQLSa), QuoteConStrValue(DBName), QuoteConStrValue(SQLIP));
}

ConStrProperties ParseConStr(const QString& conStr)
{
    ConStrProperties props;
    int i = 0;
    const int n = conStr.size();
    while (i < n) {
        // Key: up to '='; "==" stands for a literal '=' inside a key.
        QString key;
        while (i < n) {
            const QChar c = conStr[i];
            if (c == QLatin1Char('=')) {
                if (i + 1 < n && conStr[i + 1] == QLatin1Char('=')) {
                    key += c;
                    i += 2;
                    continue;
                }
                break;
            }
            if (c == QLatin1Char(';') && key.trimmed().isEmpty()) {
                ++i;
                key.clear();
                continue;
            }
            key += c;
            ++i;
        }
        if (i >= n)
            break;
        ++i; // '='
        while (i < n && conStr[i].isSpace())
            ++i;
        QString value;
        if (i < n && (conStr[i] == QLatin1Char('"') || conStr[i] == QLatin1Char('\''))) {
            const QChar q = conStr[i++];
            while (i < n) {
                if (conStr[i] == q) {
                    if (i + 1 < n && conStr[i + 1] == q) {
                        value += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += conStr[i++];
            }
            while (i < n && conStr[i] != QLatin1Char(';'))
                ++i;
        } else {
            while (i < n && conStr[i] != QLatin1Char(';'))
                value += conStr[i++];
            value = value.trimmed();
        }
        if (i < n)
            ++i; // ';'
        const QString k = key.trimmed().toLower();
        if (!k.isEmpty())
            props.values.insert(k, value);
    }
    return props;
}

} // namespace db
