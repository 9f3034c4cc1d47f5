#include "db/Dialects.h"

#include "db/Quote.h"

namespace db {

namespace {

// Plain T-SQL.
class SqlServerDialect final : public Dialect {
public:
    QString createTableIfMissing(const QString& table, const QString& columns) const override
    {
        return QStringLiteral(" if not exists (select 1 from dbo.sysobjects where id = object_id(N'[dbo].[%1]') and"
                              " OBJECTPROPERTY(id, N'IsUserTable') = 1) create table dbo.%1 (%2)")
            .arg(table, columns);
    }
    QString identityColumn(const QString& name) const override { return name + QStringLiteral(" int identity(1,1)"); }
    QString scriptSubfolder() const override { return {}; }
    QString tableExistsCondition(const QString& table) const override
    {
        return QStringLiteral("OBJECT_ID(%1,'U') IS NOT NULL").arg(quoted(QStringLiteral("dbo.") + table));
    }
    QString truncate(const QString& table) const override { return QStringLiteral("TRUNCATE TABLE ") + table; }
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
        return QStringLiteral("STUFF((SELECT %1+CONVERT(NVARCHAR(4000),%2) %3 FOR XML "
                              "PATH(''),TYPE).value('.','NVARCHAR(MAX)'),1,%4,'')")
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

} // namespace

const Dialect& sqlServerDialect()
{
    static const SqlServerDialect d;
    return d;
}

} // namespace db
