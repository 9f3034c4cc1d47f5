/*
 * Builds SQLite fragments for callers to splice into their statements. The methods only return
 * text and run nothing: arguments go in as SQL just as given, except the table name and the
 * separator that pass through db::quoted. One shared object without fields serves every caller of
 * dialect().
 */
#include "embedded/EmbeddedDialect.h"

#include "db/Quote.h"

namespace embedded {

namespace {

// SQLite as the embedded server speaks it. Attached catalogues are addressed without the
// schema part (UFSystem.UA_Period), which is also what the embedded backend turns
// UFSystem.dbo.UA_Period into.
class EmbeddedDialect final : public db::Dialect {
public:
    QString createTableIfMissing(const QString& table, const QString& columns) const override
    {
        return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, columns);
    }
    QString scriptSubfolder() const override { return QStringLiteral("embedded"); }
    // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, so the table can declare no
    // other primary key.
    QString identityColumn(const QString& name) const override
    {
        return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    // Looks in main only, so a table of the same name in an attached database does not count.
    QString tableExistsCondition(const QString& table) const override
    {
        return QStringLiteral("EXISTS(SELECT 1 FROM main.sqlite_master WHERE type='table' AND name=%1 COLLATE NOCASE)")
            .arg(db::quoted(table));
    }
    QString truncate(const QString& table) const override { return QStringLiteral("DELETE FROM ") + table; }
    QString nowText() const override { return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')"); }
    // Counts from a to b: 2024-01-01 and 2024-01-31 give 30.
    QString dayDiff(const QString& a, const QString& b) const override
    {
        return QStringLiteral("CAST(julianday(%2)-julianday(%1) AS INTEGER)").arg(a, b);
    }
    // In SQLite NULL || 'x' is NULL, so each part falls back to '' by itself. The list needs at
    // least one part.
    QString concat(const QStringList& parts) const override
    {
        QStringList cast;
        for (const QString& p : parts)
            cast << QStringLiteral("COALESCE(CAST(%1 AS TEXT),'')").arg(p);
        return QLatin1Char('(') + cast.join(QStringLiteral("||")) + QLatin1Char(')');
    }
    QString groupConcat(const QString& expr, const QString& separator, const QString& rest) const override
    {
        // The inner query keeps the order its ORDER BY gives.
        return QStringLiteral("(SELECT group_concat(vexa_v,%1) FROM (SELECT %2 AS vexa_v %3))")
            .arg(db::quoted(separator), expr, rest);
    }
    QString crossDatabase(const QString& database, const QString& table) const override
    {
        return database + QLatin1Char('.') + table;
    }
    // LIMIT comes last, so rest may end in ORDER BY: 5, a and "FROM t ORDER BY a" give "SELECT a
    // FROM t ORDER BY a LIMIT 5".
    QString selectTop(int n, const QString& columns, const QString& rest) const override
    {
        return QStringLiteral("SELECT %2 %3 LIMIT %1").arg(n).arg(columns, rest);
    }
    QString toInt(const QString& expr) const override { return QStringLiteral("CAST(%1 AS INTEGER)").arg(expr); }
    QString toText(const QString& expr) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(expr); }
};

} // namespace

const db::Dialect& dialect()
{
    static const EmbeddedDialect d;
    return d;
}

} // namespace embedded
