/*
 * Makes T-SQL function names callable inside SQLite by registering C callbacks and a temporary
 * catalogue view on one connection. A callback with arguments first answers NULL if one of them is
 * NULL, then decodes them to Qt types, computes there and hands the result back through its
 * context. The callbacks keep no state between calls; the catalogue ones query the very connection
 * that is running them. Registration belongs to the connection, so it has to happen on each new
 * one before a statement that uses these names is prepared.
 */
#include "embedded/SqliteFunctions.h"

#include <QDateTime>
#include <QString>
#include <sqlite3.h>

#include "embedded/Sqlite.h"

namespace embedded::sqlite {

namespace {

// SQLite converts a value that is not text on request, so the number 12 arrives here as "12". The
// explicit byte count spares a search for the terminator.
QString textArg(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray b = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; b is destroyed on return, so a
    // pointer kept beyond that would dangle.
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Gives the callbacks the usual SQL rule that a NULL argument makes the result NULL. They call it
// before decoding, so the code after it can count on real values.
bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// LEN counts characters and, as on SQL Server, not the trailing blanks.
void lenFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    QString s = textArg(argv[0]);
    // The count is in UTF-16 units, so a common Chinese character counts as 1. "ab" followed by
    // two blanks starts at 4 and ends at 2; a text of only blanks gives 0.
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    sqlite3_result_int64(ctx, n);
}

void getdateFn(sqlite3_context* ctx, int, sqlite3_value**)
{
    // Local time with milliseconds. Its first ten characters are the yyyy-MM-dd form that
    // datePartFn and datediffFn parse, so GETDATE() can be passed straight to them.
    resultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

// CHARINDEX(find, text[, start]): 1-based, 0 when absent, without regard to letter case as the
// server's default collation compares.
void charindexFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString find = textArg(argv[0]);
    const QString text = textArg(argv[1]);
    // The 1-based start becomes a 0-based offset, and a start of 0 or less searches from the
    // beginning. Finding 'b' in 'abcb' from 3 gives offset 2, a hit at index 3 and the result 4.
    qsizetype from = argc > 2 ? qMax<qsizetype>(sqlite3_value_int64(argv[2]) - 1, 0) : 0;
    // An empty search text is answered here, because indexOf would report a match for it at the
    // offset itself.
    if (find.isEmpty())
        return sqlite3_result_int64(ctx, 0);
    const qsizetype at = text.indexOf(find, from, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

void leftFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    // QString::left returns the whole text for a negative count, so that case is turned into NULL
    // first. A count beyond the length simply returns all of the text.
    if (n < 0)
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).left(n));
}

void rightFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    // Same guard as in leftFn: without it a negative count would yield the whole text.
    if (n < 0)
        return sqlite3_result_null(ctx);
    resultText(ctx, textArg(argv[0]).right(n));
}

// YEAR/MONTH/DAY of a date text yyyy-MM-dd[ HH:mm:ss…] (or yyyy-MM-ddTHH:mm…); a text that
// is no date fails the statement as the server fails it.
template <int Part>
void datePartFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    // Cutting to ten characters after trimming drops the time part, whichever separator precedes
    // it: "2024-03-05T10:20" is read as 2024-03-05.
    const QDate d = QDate::fromString(textArg(argv[0]).trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return sqlite3_result_error(ctx, "从字符串转换日期和/或时间时，转换失败。", -1);
    // Part is a template argument because SQLite needs a plain function pointer for each SQL name:
    // 0 is the year, 1 the month and 2 the day.
    sqlite3_result_int(ctx, Part == 0 ? d.year() : Part == 1 ? d.month() : d.day());
}

// DATEDIFF(unit, a, b) as SQL Server counts it: the unit boundaries crossed from a to b
// (days between the dates, whatever the times). The statement rewriter passes the unit as a
// text, since SQLite would read the bare word as a column.
void datediffFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString unit = textArg(argv[0]).trimmed().toUpper();
    const QDate a = QDate::fromString(textArg(argv[1]).trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate b = QDate::fromString(textArg(argv[2]).trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!a.isValid() || !b.isValid())
        return sqlite3_result_error(ctx, "从字符串转换日期和/或时间时，转换失败。", -1);
    // The sign follows the order of the arguments: positive when b is later than a, negative when
    // it is earlier.
    if (unit == QLatin1String("DAY") || unit == QLatin1String("DD") || unit == QLatin1String("D"))
        return sqlite3_result_int64(ctx, a.daysTo(b));
    // Only year and month enter, never the day: from 2023-12-31 to 2024-01-01 this is 1 * 12 + (1
    // - 12) = 1, although a single day has passed.
    if (unit == QLatin1String("MONTH") || unit == QLatin1String("MM") || unit == QLatin1String("M"))
        return sqlite3_result_int64(ctx, (b.year() - a.year()) * 12 + (b.month() - a.month()));
    if (unit == QLatin1String("YEAR") || unit == QLatin1String("YY") || unit == QLatin1String("YYYY"))
        return sqlite3_result_int64(ctx, b.year() - a.year());
    // A unit outside the three groups above fails the statement instead of giving a number.
    sqlite3_result_error(ctx, "DATEDIFF 不支持该日期部分。", -1);
}

void replicateFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    // The cap is on the number of repetitions, not on the length of the result, and keeps a huge
    // count from exhausting memory.
    resultText(ctx, textArg(argv[0]).repeated(qMin<qint64>(n, 8000)));
}

void spaceFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[0]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    resultText(ctx, QString(qMin<qint64>(n, 8000), QLatin1Char(' ')));
}

// "[dbo].[T]", "dbo.T" or "T" → "T".
QString bareName(QString name)
{
    name = name.trimmed();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    // Inside brackets a doubled "]]" stands for one "]", so "[a]]b]" becomes "a]b".
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    return name;
}

// The id is the object's rowid in main.sqlite_master, the same number that sysobjects shows and
// OBJECTPROPERTY takes, so the three can be combined in one query. An unknown name gives NULL.
// Indexes are not found under any type.
void objectIdFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const QString name = bareName(textArg(argv[0]));
    QString type = argc > 1 ? textArg(argv[1]).trimmed().toUpper() : QString();
    QString sql = QStringLiteral("SELECT rowid FROM main.sqlite_master WHERE name=?1 COLLATE NOCASE");
    if (type == QLatin1String("U"))
        sql += QStringLiteral(" AND type='table'");
    else if (type == QLatin1String("V"))
        sql += QStringLiteral(" AND type='view'");
    else
        sql += QStringLiteral(" AND type IN ('table','view','trigger')");
    // The helpers raise C++ exceptions, which must not unwind through SQLite's C frames, so a
    // failure is caught here and reported as an error of the running statement.
    try {
        const QVariant id = scalar(sqlite3_context_db_handle(ctx), sql, {name});
        if (id.isNull())
            return sqlite3_result_null(ctx);
        sqlite3_result_int64(ctx, id.toLongLong());
    } catch (...) {
        sqlite3_result_error(ctx, "OBJECT_ID failed", -1);
    }
}

void objectPropertyFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    const qint64 id = sqlite3_value_int64(argv[0]);
    const QString property = textArg(argv[1]).trimmed();
    try {
        const QVariant type = scalar(sqlite3_context_db_handle(ctx),
                                     QStringLiteral("SELECT type FROM main.sqlite_master WHERE rowid=?1"), {id});
        // NULL answers both an id without an object and, at the end, a property not handled here;
        // 0 means the object exists but is of another kind.
        if (type.isNull())
            return sqlite3_result_null(ctx);
        if (property.compare(QLatin1String("IsUserTable"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, type.toString() == QLatin1String("table") ? 1 : 0);
        if (property.compare(QLatin1String("IsView"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, type.toString() == QLatin1String("view") ? 1 : 0);
        if (property.compare(QLatin1String("IsTrigger"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, type.toString() == QLatin1String("trigger") ? 1 : 0);
        sqlite3_result_null(ctx);
    } catch (...) {
        sqlite3_result_error(ctx, "OBJECTPROPERTY failed", -1);
    }
}

// SQLite tells functions apart by name and argument count, so a function with an optional argument
// is added once per count. A deterministic function may be evaluated once and its result reused;
// pass false when the result can change while the arguments stay the same, as with the clock or
// the catalogue.
void add(sqlite3* db, const char* name, int argc, void (*fn)(sqlite3_context*, int, sqlite3_value**),
         bool deterministic = true)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(db, name, argc, flags, nullptr, fn, nullptr, nullptr, nullptr) != SQLITE_OK)
        raise(db);
}

} // namespace

void registerTsqlFunctions(sqlite3* db)
{
    add(db, "len", 1, lenFn);
    add(db, "getdate", 0, getdateFn, false);
    add(db, "charindex", 2, charindexFn);
    add(db, "charindex", 3, charindexFn);
    add(db, "vexa_left", 2, leftFn);
    add(db, "vexa_right", 2, rightFn);
    add(db, "year", 1, datePartFn<0>);
    add(db, "month", 1, datePartFn<1>);
    add(db, "day", 1, datePartFn<2>);
    add(db, "vexa_datediff", 3, datediffFn);
    add(db, "replicate", 2, replicateFn);
    add(db, "space", 1, spaceFn);
    add(db, "object_id", 1, objectIdFn, false);
    add(db, "object_id", 2, objectIdFn, false);
    add(db, "objectproperty", 2, objectPropertyFn, false);
    // A TEMP view lives with the connection and leaves the database file unchanged. IF NOT EXISTS
    // lets the registration run twice on one connection.
    run(db, QStringLiteral(
                "CREATE TEMP VIEW IF NOT EXISTS sysobjects AS SELECT rowid AS id, name,"
                " CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' WHEN 'trigger' THEN 'TR' ELSE 'K' END AS xtype"
                " FROM main.sqlite_master WHERE name NOT LIKE 'sqlite%'"));
}

} // namespace embedded::sqlite
