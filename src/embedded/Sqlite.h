#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "db/Connection.h"

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

// Thin helpers over the SQLite C interface, shared by the embedded backend and the embedded
// server's catalogue code. Every failure raises core::VexaError with a server-style message.
namespace embedded::sqlite {

// An open SQLite file (RAII).
class Handle {
public:
    enum class Mode { ReadWrite, Create, ReadOnly };
    Handle(const QString& path, Mode mode);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    sqlite3* get() const { return m_db; }
    // Whether the file can be read through the handle: false when it waits for the rollback
    // of a transaction its writer did not finish (only a writer can do that).
    static bool readable(sqlite3* db);

private:
    sqlite3* m_db = nullptr;
};

// One prepared statement (RAII).
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void bind(int index, const QVariant& value); // 1-based
    bool step();                                 // true while a row is available
    void reset();                                // ready to run again, values unbound
    QVariant value(int column) const;
    int columnCount() const;
    QString columnName(int column) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Prepares and runs the one statement that starts at pos (UTF-8) and moves pos past it.
// When into is given and the statement has columns, its rows are collected there and the
// result is true. Values bind to the statement's parameters. A text of only blanks and
// comments runs nothing.
bool runOne(sqlite3* db, const char*& pos, const char* end, db::QueryResult* into, const QVariantList& values = {});

// Runs one or more statements (SQLite text) and returns the first result set that has
// columns. Values bind to the first statement's parameters.
db::QueryResult run(sqlite3* db, const QString& sql, const QVariantList& values = {});

// The first value of the first row, or a null value.
QVariant scalar(sqlite3* db, const QString& sql, const QVariantList& values = {});
// The first value of the first row as an integer; -1 when there is none or the statement
// fails (a PRAGMA's number, a count).
qlonglong integer(sqlite3* db, const char* sql);

// The SQLite connection under an open Qt connection of the embedded backend.
sqlite3* handleOf(QSqlDatabase& db);

// The SQLite error text put as SQL Server words it, in Chinese.
QString serverMessage(const QString& sqliteMessage);
[[noreturn]] void raise(sqlite3* db);

// How long a connection waits for another writer of its file before it gives up: long
// enough for another import's run to end (60 s; VEXA_BUSY_TIMEOUT_MS sets another).
int busyTimeoutMs();

// Who holds the write lock of a database file, as a person can tell the run: the program
// with its arguments and its process number; "本程序的另一个操作" for this very process, and
// empty when the system does not say (Linux keeps its file locks in /proc/locks).
QString writerOf(const QString& file);

// The refusal of a run that could not begin to write because another writer kept the file
// longer than the busy time-out; nothing was written.
QString writerBusyMessage(const QString& database, const QString& writer);

} // namespace embedded::sqlite
