#pragma once
#include <QString>
#include <QStringList>

// Statement texts for the embedded server. Callers write one text for both servers; the
// embedded backend passes every text through rewrite() before SQLite prepares it. Outside
// literals, quoted names and comments it changes only these T-SQL forms:
//   <db>.dbo.<t>, <db>..<t>, [db].[dbo].[t]  → <db>.<t> (main.<t> for the connection's own
//                                              database); the other databases are reported
//                                              so the connection can attach them
//   dbo.<t>, [dbo].[t]                       → <t>
//   N'text'                                  → 'text'
//   DELETE <t> …                             → DELETE FROM <t> …
//   INSERT <t> …                             → INSERT INTO <t> …
//   TRUNCATE TABLE <t>                       → DELETE FROM <t>
//   WITH (NOLOCK)                            → (dropped)
//   LEFT( / RIGHT(                           → vexa_left( / vexa_right( (SQLite reserves the
//                                              words for joins; the functions are registered)
//   ISNULL(                                  → coalesce( (a postfix operator in SQLite)
//   DATEDIFF(DAY, …                          → vexa_datediff('DAY', … (registered)
//   [a]]b]                                   → `a]b` (SQLite has no ]] inside brackets)
// Everything else (TOP, CONVERT, string +, IF/BEGIN/END …) has no shared form and comes from
// the connection's Dialect.
namespace embedded::sql {

struct Rewritten {
    QString text;
    QStringList databases; // other databases the text names, as written, without duplicates
};

Rewritten rewrite(const QString& tsql, const QString& currentDatabase);

} // namespace embedded::sql
