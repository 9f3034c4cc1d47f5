#pragma once
#include <QMap>
#include <QString>

// The text that names one database of one server. It keeps the OLE DB form that the settings
// and the product's texts use; the connection layer parses it back to choose a backend.
namespace db {

// OLE DB form: Provider, Password, Persist Security Info, User ID, Initial Catalog,
// Data Source, each value quoted when it needs to be.
QString GetConStr(const QString& SQLIP, const QString& SQLSa, const QString& SQLPass, const QString& DBName);
// The inverse: property names (as written) to values, in a case-insensitive lookup.
struct ConStrProperties {
    QMap<QString, QString> values; // keys lower-cased
    QString value(const QString& key) const { return values.value(key.toLower()); }
    bool contains(const QString& key) const { return values.contains(key.toLower()); }
};
ConStrProperties ParseConStr(const QString& conStr);
// Quotes one value for a connection string when it holds ; = quotes or edge blanks.
QString QuoteConStrValue(const QString& value);

} // namespace db
