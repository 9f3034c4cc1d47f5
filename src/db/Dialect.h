#pragma once
#include <QString>
#include <QStringList>

namespace db {

// The statement forms that SQL Server and the embedded server do not share. Everything
// else is written once in the form both accept.
class Dialect {
public:
    virtual ~Dialect() = default;
    // A condition true when the user table exists, e.g. for IF/CASE/WHERE use.
    virtual QString tableExistsCondition(const QString& table) const = 0;
    // Empties a table.
    virtual QString truncate(const QString& table) const = 0;
    // An expression giving the current date and time as text yyyy-MM-dd HH:mm:ss.
    virtual QString nowText() const = 0;
    // An expression giving the number of days from a to b (both date expressions).
    virtual QString dayDiff(const QString& a, const QString& b) const = 0;
    // Concatenation of text expressions.
    virtual QString concat(const QStringList& parts) const = 0;
    // The texts of expr over the rows of rest ("FROM … [WHERE …] [ORDER BY …]", correlated
    // references allowed), in that order, joined by the separator: one scalar sub-query,
    // null when there are no rows; null values are left out.
    virtual QString groupConcat(const QString& expr, const QString& separator, const QString& rest) const = 0;
    // A name in another database, e.g. UFSystem.dbo.UA_Period or UFSystem.UA_Period.
    virtual QString crossDatabase(const QString& database, const QString& table) const = 0;
    // "SELECT <columns> FROM ..." limited to n rows: the whole statement from its parts.
    virtual QString selectTop(int n, const QString& columns, const QString& rest) const = 0;
    // A cast of an expression to an integer / to text.
    virtual QString toInt(const QString& expr) const = 0;
    virtual QString toText(const QString& expr) const = 0;
    // Creates a table unless one of that name exists; columns as written in the statement.
    virtual QString createTableIfMissing(const QString& table, const QString& columns) const = 0;
    // A column numbered by the server for each new row.
    virtual QString identityColumn(const QString& name) const = 0;
    // Scripts kept beside the program come in one folder per dialect: the subfolder of this
    // one ("" for T-SQL, which the top folder holds).
    virtual QString scriptSubfolder() const = 0;
};

} // namespace db
