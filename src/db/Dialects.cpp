#include "db/Dialects.h"

#include "db/Quote.h"

namespace db {

namespace {

// Plain T-SQL.
class SqlServerDialect final : public Dialect {
public:
    QString tableExistsCondition(const QString& table) const override
    {
        return QStringLiteral("OBJECT_ID(%1,'U') IS NOT NULL").arg(quoted(QStringLiteral("dbo.") + table));
    }
    QString truncate(const QString& table) const override
    {
        return QStringLiteral("TRUNCATE TABLE ") + table;
    }
    QString nowText() const override { return QStringLiteral("CONVERT(VARCHAR(19),GETDATE(),120)"); }
    QString dayDiff(const QString& a, const QString& b) const override
    {
        return QStringLiteral("DATEDIFF(DAY,%1,%2)").arg(a, b);
    }
    QString concat(const QStringList& parts) const override
    {
        QStringList cast;
        for (const QString& p : parts)
            cast << QStringLiteral("ISNULL(CONVERT(NVARCHAR(4000),%1),'')").arg(p);
        return QLatin1Char('(') + cast.join(QLatin1Char('+')) + QLatin1Char(')');
    }
    QString groupConcat(const QString& expr, const QString& separator, const QString& rest) const override
    {
        // TYPE and value() give the texts back as written; plain FOR XML PATH would turn
        // & < > into entities.
        return QStringLiteral("STUFF((SELECT %1+CONVERT(NVARCHAR(4000),%2) %3 FOR XML PATH(''),TYPE).value('.','NVARCHAR(MAX)'),1,%4,'')")
            .arg(quoted(separator), expr, rest, QString::number(separator.size()));
    }
    QString crossDatabase(const QString& database, const QString& table) const override
    {
        return database + QStringLiteral(".dbo.") + table;
    }
    QString selectTop(int n, const QString& columns, const QString& rest) const override
    {
        return QStringLiteral("SELECT TOP %1 %2 %3").arg(n).arg(columns, rest);
    }
    QString toInt(const QString& expr) const override { return QStringLiteral("CONVERT(INT,%1)").arg(expr); }
    QString toText(const QString& expr) const override
    {
        return QStringLiteral("CONVERT(NVARCHAR(4000),%1)").arg(expr);
    }
};

// SQLite as the embedded server speaks it. Attached catalogues are addressed without the
// schema part (UFSystem.UA_Period), which is also what the embedded backend turns
// UFSystem.dbo.UA_Period into.
class EmbeddedDialect final : public Dialect {
public:
    QString tableExistsCondition(const QString& table) const override
    {
        return QStringLiteral("EXISTS(SELECT 1 FROM main.sqlite_master WHERE type='table' AND name=%1 COLLATE NOCASE)")
            .arg(quoted(table));
    }
    QString truncate(const QString& table) const override
    {
        return QStringLiteral("DELETE FROM ") + table;
    }
    QString nowText() const override { return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')"); }
    QString dayDiff(const QString& a, const QString& b) const override
    {
        return QStringLiteral("CAST(julianday(%2)-julianday(%1) AS INTEGER)").arg(a, b);
    }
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
        return QStringLiteral("(SELECT group_concat(vexa_v,%1) FROM (SELECT %2 AS vexa_v %3))").arg(quoted(separator), expr, rest);
    }
    QString crossDatabase(const QString& database, const QString& table) const override
    {
        return database + QLatin1Char('.') + table;
    }
    QString selectTop(int n, const QString& columns, const QString& rest) const override
    {
        return QStringLiteral("SELECT %2 %3 LIMIT %1").arg(n).arg(columns, rest);
    }
    QString toInt(const QString& expr) const override { return QStringLiteral("CAST(%1 AS INTEGER)").arg(expr); }
    QString toText(const QString& expr) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(expr); }
};

} // namespace

const Dialect& sqlServerDialect()
{
    static const SqlServerDialect d;
    return d;
}

const Dialect& embeddedDialect()
{
    static const EmbeddedDialect d;
    return d;
}

} // namespace db
