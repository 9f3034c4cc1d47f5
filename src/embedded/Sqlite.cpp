/*
 * Wraps the SQLite C API in objects that free themselves and turns its failures into
 * core::VexaError with Chinese text. A Handle owns a connection; Statement and the text runners
 * built on runOne work on a raw connection they do not own, which must outlive them. Values cross
 * between QVariant and SQLite in one pair of helpers. Their failures go through raise, which reads
 * the connection's latest error, so it has to come before another call on that connection; integer
 * answers -1 instead of throwing.
 */
#include "embedded/Sqlite.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <limits>
#ifdef Q_OS_LINUX
#include <sys/stat.h>
#endif
#include <QRegularExpression>
#include <vector>
#include <sqlite3.h>

#include "core/VexaError.h"

namespace embedded::sqlite {

using db::QueryResult;

// Forms are tried from the top and the first match wins. "no such table: Stock" captures "Stock"
// and puts it in place of %1; "database is locked" has a form with %0 only, so the whole message
// is kept in brackets.
QString serverMessage(const QString& m)
{
    // %1 is what the pattern captures, %0 the server's own text, which follows the Chinese
    // words of the failures a user meets (a read-only or full disk, a locked or damaged file)
    // so that whoever looks into it has it too.
    struct Form {
        const char* pattern;
        const char* text;
    };
    static const Form forms[] = {
        {"^no such table: (.*)$", "对象名 '%1' 无效。"},
        {"^no such column: (.*)$", "列名 '%1' 无效。"},
        {"^near \"(.*)\": syntax error$", "'%1' 附近有语法错误。"},
        {"^incomplete input$", "语句不完整，末尾附近有语法错误。"},
        {"^UNIQUE constraint failed: (.*)$", "违反了唯一约束（%1），不能插入重复的值。"},
        {"^NOT NULL constraint failed: (.*)$", "不能将值 NULL 插入列 '%1'，该列不允许为空。"},
        {"^no such function: (.*)$", "'%1' 不是可以识别的函数名。"},
        {"^table (.*) already exists$", "数据库中已存在名为 '%1' 的对象。"},
        {"^datatype mismatch$", "数据类型不匹配。"},
        {"^(database is locked|database table is locked.*|database schema is locked.*)$",
         "数据库正被其他程序使用，请稍后重试（%0）。"},
        {"^attempt to write a readonly database$", "内置服务器的数据库文件是只读的，无法写入（%0）。"},
        {"^database or disk is full$", "磁盘空间不足，内置服务器无法写入数据（%0）。"},
        {"^(database disk image is malformed|file is not a database|malformed database schema.*)$",
         "内置服务器的数据库文件已损坏，无法读取（%0）。"},
        {"^disk I/O error$", "内置服务器读写数据库文件时出错，磁盘可能已满或已损坏（%0）。"},
        {"^unable to open database file$", "无法打开内置服务器的数据库文件，文件或文件夹不存在或没有权限（%0）。"},
        {"^out of memory$", "内存不足，内置服务器无法完成操作（%0）。"},
        {"^access permission denied$", "没有访问内置服务器数据库文件的权限（%0）。"},
    };
    struct Compiled {
        QRegularExpression re;
        QString text;
    };
    static const std::vector<Compiled> compiled = [] {
        std::vector<Compiled> out;
        for (const Form& f : forms)
            out.push_back({QRegularExpression(QString::fromLatin1(f.pattern)), QString::fromUtf8(f.text)});
        return out;
    }();
    for (const Compiled& c : compiled) {
        const QRegularExpressionMatch match = c.re.match(m);
        if (!match.hasMatch())
            continue;
        QString text = c.text;
        text.replace(QLatin1String("%0"), m);
        if (c.re.captureCount() > 0 && text.contains(QLatin1String("%1")))
            text.replace(QLatin1String("%1"), match.captured(1));
        return text;
    }
    // SQLite words its own errors in English; a Chinese text comes from the server's own
    // functions and procedures and is already what the user should read.
    if (!m.isEmpty() && m.front().unicode() >= 0x80)
        return m;
    return QStringLiteral("内置服务器错误：") + m;
}

void raise(sqlite3* db) { throw core::VexaError(serverMessage(QString::fromUtf8(sqlite3_errmsg(db)))); }

int busyTimeoutMs()
{
    // Read once per process, so a later change to the environment has no effect. Zero is accepted
    // and means no waiting; a negative, missing or unreadable value gives 60000, one minute.
    static const int ms = [] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("VEXA_BUSY_TIMEOUT_MS", &ok);
        return ok && v >= 0 ? v : 60000;
    }();
    return ms;
}

QString writerOf(const QString& file)
{
#ifdef Q_OS_LINUX
    // A writer holds the byte after SQLite's pending byte (1073741825) with a write lock.
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    // The colon keeps the comparison to a whole inode number: ":5678" does not match a lock on
    // inode 15678.
    const QByteArray inode = ':' + QByteArray::number(qulonglong(st.st_ino));
    const qint64 reserved = 1073741825;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // Collapsing the padding makes the field positions fixed. A line for a waiting lock has
        // "->" as its second field and so fails the POSIX test.
        const QList<QByteArray> f = line.simplified().split(' ');
        // "1: POSIX  ADVISORY  WRITE 1234 08:01:5678 1073741825 1073741825"
        if (f.size() < 8 || f[1] != "POSIX" || f[3] != "WRITE" || !f[5].endsWith(inode))
            continue;
        const qint64 start = f[6].toLongLong();
        const qint64 end = f[7] == "EOF" ? std::numeric_limits<qint64>::max() : f[7].toLongLong();
        // The range has to cover the reserved byte: 1073741826 to 1073742335, the bytes readers
        // share, starts after it and is skipped.
        if (start > reserved || end < reserved)
            continue;
        const qint64 pid = f[4].toLongLong();
        if (pid == QCoreApplication::applicationPid())
            return QStringLiteral("本程序的另一个操作");
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QStringList words;
        if (cmdline.open(QIODevice::ReadOnly))
            for (const QByteArray& w : cmdline.readAll().split('\0'))
                if (!w.isEmpty())
                    words << QString::fromLocal8Bit(w);
        if (!words.isEmpty())
            words[0] = QFileInfo(words[0]).fileName();
        return words.isEmpty() ? QStringLiteral("进程 %1").arg(pid)
                               : QStringLiteral("进程 %1：%2").arg(pid).arg(words.join(QLatin1Char(' ')));
    }
#else
    Q_UNUSED(file);
#endif
    return {};
}

QString writerBusyMessage(const QString& database, const QString& writer)
{
    return QStringLiteral(
               "数据库“%1”正由另一个程序写入（%2），等了%3秒仍未结束；本次没有写入任何数据，请等它结束后重试。")
        .arg(database, writer.isEmpty() ? QStringLiteral("程序未知") : writer)
        .arg(busyTimeoutMs() / 1000);
}

namespace {

// Parameters count from 1. Types not listed, such as QString or QDateTime, are bound as their text
// form. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed on
// return, before the statement runs.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

// The type is asked per value, since SQLite lets one column hold different types in different
// rows. Blob and text are copied, because SQLite's pointers do not outlast the next step.
QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    }
}

} // namespace

Handle::Handle(const QString& path, Mode mode)
{
    // The server's files hold login hashes and account books: a new one is made readable by
    // its owner only before SQLite writes to it (SQLite gives its journal the same rights).
    if (mode == Mode::Create && !QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            file.close();
    }
    int flags = SQLITE_OPEN_FULLMUTEX;
    switch (mode) {
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    }
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails; it carries the message
        // and still has to be closed. That happens here because the destructor does not run for a
        // constructor that throws.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw core::VexaError(QStringLiteral("无法打开数据库文件[%1]：%2").arg(path, serverMessage(message)));
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs());
    // The same journal as the server's own connections, which keep it between transactions:
    // a deleting journal would be removed while they hold it open, which Windows refuses.
    if (mode != Mode::ReadOnly)
        sqlite3_exec(m_db, "PRAGMA main.journal_mode=PERSIST; PRAGMA main.journal_size_limit=4194304", nullptr, nullptr,
                     nullptr);
    if (mode == Mode::ReadOnly && !readable(m_db)) {
        // A program killed while it wrote the file left the journal of its transaction; only
        // a writer rolls it back, and until one has every reader fails. The file is opened
        // for writing once to put it back as it was before that transaction.
        sqlite3_close(m_db);
        m_db = nullptr;
        {
            // The recursion ends here, as a ReadWrite handle skips this branch. The read makes
            // SQLite roll the journal back, and the block closes the writer before the file is
            // opened read-only again.
            const Handle writer(path, Mode::ReadWrite);
            readable(writer.get());
        }
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
            sqlite3_close(m_db);
            m_db = nullptr;
            throw core::VexaError(QStringLiteral("无法打开数据库文件[%1]：%2").arg(path, serverMessage(message)));
        }
        sqlite3_busy_timeout(m_db, busyTimeoutMs());
    }
}

// Opening a file does not read it, so asking for the schema version forces a first read. False
// means one thing, a journal that needs a writer; other failures, such as a locked or damaged
// file, answer true and are left to later statements.
bool Handle::readable(sqlite3* db)
{
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &q, nullptr) != SQLITE_OK) {
        const bool rollback = sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK;
        sqlite3_finalize(q);
        return !rollback;
    }
    const int rc = sqlite3_step(q);
    sqlite3_finalize(q);
    return !(rc != SQLITE_ROW && sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK);
}

Handle::~Handle()
{
    // With close_v2, SQLite keeps the connection until the last statement still open on it is
    // finalized.
    if (m_db)
        sqlite3_close_v2(m_db);
}

// Compiles the first statement of the text; anything after it is ignored. Blank text or a comment
// leaves m_stmt null without an error, and step then answers false and columnCount 0.
Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        raise(db);
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bind(int index, const QVariant& v)
{
    if (bindValue(m_stmt, index, v) != SQLITE_OK)
        raise(m_db);
}

bool Statement::step()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    raise(m_db);
}

void Statement::reset()
{
    // The reset comes first because SQLite refuses new values on a statement that is still
    // running. A reset alone keeps the old values; after clearing, a parameter that is not bound
    // again is NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QVariant Statement::value(int column) const { return columnValue(m_stmt, column); }

int Statement::columnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }

QString Statement::columnName(int column) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

// Runs the statement at pos and moves pos behind it, so a caller can loop to end. Answers true
// when a result set was stored in into, even one without rows; otherwise into is left alone.
bool runOne(sqlite3* db, const char*& pos, const char* end, QueryResult* into, const QVariantList& values)
{
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, pos, int(end - pos), &raw, &tail) != SQLITE_OK)
        raise(db);
    pos = tail ? tail : end;
    if (!raw)
        return false; // only blanks or comments were left
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{raw};
    for (int i = 0; i < values.size(); ++i)
        if (bindValue(raw, i + 1, values[i]) != SQLITE_OK)
            raise(db);
    const int columns = sqlite3_column_count(raw);
    const bool collect = into && columns > 0;
    if (collect) {
        into->columns.clear();
        into->rows.clear();
        for (int c = 0; c < columns; ++c)
            into->columns << QString::fromUtf8(sqlite3_column_name(raw, c));
    }
    // Rows nobody collects are still stepped through, because a statement has done its full work
    // only at SQLITE_DONE.
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            raise(db);
        if (!collect)
            continue;
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << columnValue(raw, c);
        into->rows.push_back(std::move(row));
    }
    return collect;
}

// The first statement alone gets the values, and the first one with columns supplies the result:
// "DELETE FROM a WHERE id=?1; SELECT 1; SELECT 2" binds to the DELETE and returns 1. An error
// stops the rest, and nothing that ran before is undone here.
QueryResult run(sqlite3* db, const QString& sql, const QVariantList& values)
{
    QueryResult result;
    bool haveResult = false;
    const QByteArray text = sql.toUtf8();
    const char* pos = text.constData();
    const char* end = pos + text.size();
    bool first = true;
    while (pos < end) {
        // runOne stands left of || so that it runs even when a result is already held.
        haveResult = runOne(db, pos, end, haveResult ? nullptr : &result, first ? values : QVariantList())
                     || haveResult;
        first = false;
    }
    return result;
}

QVariant scalar(sqlite3* db, const QString& sql, const QVariantList& values)
{
    const QueryResult r = run(db, sql, values);
    return r.isEmpty() || r.columns.isEmpty() ? QVariant() : r.rows.front().front();
}

// Answers -1 when the statement fails or gives no row, which looks the same as a stored -1; a NULL
// reads as 0.
qlonglong integer(sqlite3* db, const char* sql)
{
    sqlite3_stmt* q = nullptr;
    qlonglong v = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        v = sqlite3_column_int64(q, 0);
    sqlite3_finalize(q);
    return v;
}

// The connection stays owned by the Qt driver, so callers must not close it. The type name is
// checked before the cast because what the variant holds depends on the driver.
sqlite3* handleOf(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        if (sqlite3* h = *static_cast<sqlite3* const*>(handle.constData()))
            return h;
    throw core::VexaError(QStringLiteral("无法取得内置服务器的数据库句柄。"));
}

} // namespace embedded::sqlite
