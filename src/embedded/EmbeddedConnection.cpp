#include "embedded/EmbeddedConnection.h"

#include <QCryptographicHash>
#include <QFile>

#include <QAtomicInteger>
#include <cstring>
#include <map>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QRegularExpression>
#include <QUrl>
#include <sqlite3.h>

#include "core/VexaError.h"
#include "db/ServerAdmin.h"
#include "embedded/EmbeddedDialect.h"
#include "embedded/EmbeddedSql.h"
#include "embedded/Sqlite.h"
#include "embedded/SqliteFunctions.h"
#include "embedded/Server.h"

namespace embedded {

using namespace db;

namespace {

QString sqliteName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

bool isMaster(const QString& name) { return name.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0; }

// ---- EXEC statements inside a text -----------------------------------------------------

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

void skipBlanks(const char*& p, const char* end)
{
    for (;;) {
        while (p < end && isSpace(*p))
            ++p;
        if (p + 1 < end && p[0] == '-' && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
            continue;
        }
        if (p + 1 < end && p[0] == '/' && p[1] == '*') {
            const char* q = p + 2;
            while (q + 1 < end && !(q[0] == '*' && q[1] == '/'))
                ++q;
            p = q + 1 < end ? q + 2 : end;
            continue;
        }
        return;
    }
}

bool wordAt(const char* p, const char* end, const char* word)
{
    const size_t n = strlen(word);
    if (size_t(end - p) < n || qstrnicmp(p, word, uint(n)) != 0)
        return false;
    return p + n == end || !isIdentChar(p[n]);
}

struct ExecStatement {
    QString procedure;
    QVariantList args;
};

// EXEC[UTE] name [arg {, arg}] [;] where an argument is a text literal, a number or NULL.
ExecStatement parseExec(const char*& p, const char* end)
{
    ExecStatement e;
    p += wordAt(p, end, "EXECUTE") ? 7 : 4;
    skipBlanks(p, end);
    const char* nameStart = p;
    if (p < end && *p == '[') {
        ++p;
        while (p < end && *p != ']')
            ++p;
        e.procedure = QString::fromUtf8(nameStart + 1, p - nameStart - 1);
        if (p < end)
            ++p;
    } else {
        while (p < end && isIdentChar(*p))
            ++p;
        e.procedure = QString::fromUtf8(nameStart, p - nameStart);
    }
    if (e.procedure.isEmpty())
        throw core::VexaError(QStringLiteral("EXEC 后面缺少存储过程名称。"));
    for (bool first = true;; first = false) {
        const char* save = p;
        skipBlanks(p, end);
        if (!first) {
            if (p >= end || *p != ',') {
                p = save;
                break;
            }
            ++p;
            skipBlanks(p, end);
        }
        if (p < end && *p == '\'') {
            QByteArray text;
            ++p;
            while (p < end) {
                if (*p == '\'') {
                    if (p + 1 < end && p[1] == '\'') {
                        text += '\'';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                text += *p++;
            }
            e.args << QString::fromUtf8(text);
        } else if (p < end && (*p == '-' || *p == '+' || (*p >= '0' && *p <= '9'))) {
            const char* s = p++;
            while (p < end && ((*p >= '0' && *p <= '9') || *p == '.'))
                ++p;
            const QByteArray number(s, p - s);
            bool ok = false;
            const qlonglong i = number.toLongLong(&ok);
            if (ok)
                e.args << i;
            else
                e.args << number.toDouble();
        } else if (wordAt(p, end, "NULL")) {
            p += 4;
            e.args << QVariant();
        } else if (first) {
            p = save;
            break;
        } else {
            throw core::VexaError(
                QStringLiteral("内置服务器调用存储过程 '%1' 时只接受按位置给出的常量参数。").arg(e.procedure));
        }
    }
    skipBlanks(p, end);
    if (p < end && *p == ';')
        ++p;
    return e;
}

} // namespace

EmbeddedConnection::EmbeddedConnection(const QString& folder, const QString& user, const QString& password,
                                       const QString& database)
{
    embedded::registerBuiltinProcedures();
    const embedded::Server server(folder);
    m_folder = server.folder();
    if (!server.checkLogin(user, password))
        throw core::VexaError(QStringLiteral("用户 '%1' 登录失败。").arg(user));

    m_database = database.trimmed().isEmpty() ? QStringLiteral("master") : database.trimmed();
    const QString file = isMaster(m_database) ? server.masterFile() : server.databaseFile(m_database);
    if (file.isEmpty() || !QFileInfo::exists(file))
        throw core::VexaError(QStringLiteral("无法打开登录所请求的数据库 \"%1\"。登录失败。").arg(m_database));
    m_file = file;

    static QAtomicInteger<quint64> counter;
    m_connectionName = QStringLiteral("vexa-embedded-%1").arg(counter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // A failure half-way must not leave the file open in Qt's list of connections.
    try {
        if (!m_db.isValid())
            throw core::VexaError(QStringLiteral("缺少 Qt 的 SQLite 驱动（QSQLITE），无法打开内置服务器。"));
        m_db.setDatabaseName(file);
        // URIs, so the server's own lists can be attached read-only (the main file is a plain path).
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(sqlite::busyTimeoutMs()));
        if (!m_db.open())
            throw core::VexaError(QStringLiteral("无法打开数据库 \"%1\"：%2")
                                      .arg(m_database, sqlite::serverMessage(m_db.lastError().databaseText())));
        const QVariant handle = m_db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_handle = *static_cast<sqlite3* const*>(handle.constData());
        if (!m_handle)
            throw core::VexaError(QStringLiteral("无法取得内置服务器的数据库句柄。"));

        sqlite::registerTsqlFunctions(m_handle);
        // The journal stays between transactions with its header cleared: a commit neither
        // creates nor deletes a file, and so does not wait for the folder to be written too
        // (an import of many batches commits once per batch). Its size is kept in bounds.
        sqlite::run(m_handle, QStringLiteral("PRAGMA main.journal_mode=PERSIST"));
        sqlite::run(m_handle, QStringLiteral("PRAGMA main.journal_size_limit=4194304"));
        // The server's lists are read here and written only through a connection to them: read-only,
        // they take no part in this connection's transactions, and a commit here stays a commit
        // of one file (with them writable every transaction would be one of several files, and
        // each commit pays for the journal that ties them together).
        if (!isMaster(m_database))
            attach(QStringLiteral("master"), server.masterFile(), Attach::ReadOnly);
        const QString ufsystem = QStringLiteral("UFSystem");
        if (m_database.compare(ufsystem, Qt::CaseInsensitive) != 0) {
            const QString ufFile = server.databaseFile(ufsystem);
            if (!ufFile.isEmpty() && QFileInfo::exists(ufFile))
                attach(ufsystem, ufFile, Attach::ReadOnly);
        }
    } catch (...) {
        release();
        throw;
    }
}

// Within a run's transaction the staged rows are the run's own: they go into a table of the
// same name, columns and triggers in the connection's temporary database, which the name
// finds first. What the run stages, reads back, gives its verdicts and removes never reaches
// the account set's file: no page, no journal, no free page afterwards, and a killed run
// leaves none. Rows a run leaves on purpose (the opening balances record what was sent) are
// put into the account set's table before the commit, in the same transaction. Outside a run
// (a rehearsal, a step of its own) the account set's table is used as it is.
void EmbeddedConnection::stageWithConnection()
{
    QStringList columns, definitions;
    {
        sqlite::Statement info(m_handle, QStringLiteral("SELECT name,type,dflt_value FROM "
                                                        "pragma_table_info('T_ExcelInPutTemTable','main')"));
        while (info.step()) {
            const QString name = info.value(0).toString();
            columns << sqliteName(name);
            QString d = sqliteName(name) + QLatin1Char(' ') + info.value(1).toString();
            if (!info.value(2).isNull())
                d += QStringLiteral(" DEFAULT ") + info.value(2).toString();
            definitions << d;
        }
    }
    if (columns.isEmpty())
        return;
    sqlite::run(m_handle, QStringLiteral("CREATE TEMP TABLE T_ExcelInPutTemTable (")
                              + definitions.join(QLatin1Char(',')) + QLatin1Char(')'));
    // The look-ups the procedures make, as the account set's table has them, and what that
    // table does on a change.
    std::vector<std::pair<QString, QString>> objects; // type, sql
    {
        sqlite::Statement q(m_handle, QStringLiteral("SELECT type,sql FROM main.sqlite_master WHERE type IN "
                                                     "('index','trigger') AND sql IS NOT NULL AND "
                                                     "tbl_name='T_ExcelInPutTemTable' COLLATE NOCASE"));
        while (q.step())
            objects.emplace_back(q.value(0).toString(), q.value(1).toString());
    }
    static const QRegularExpression index(QStringLiteral("^\\s*CREATE\\s+INDEX\\s+(IF\\s+NOT\\s+EXISTS\\s+)?"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trigger(QStringLiteral("^\\s*CREATE\\s+TRIGGER\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (auto& [type, sql] : objects)
        sqlite::run(m_handle, type == QLatin1String("index")
                                  ? sql.replace(index, QStringLiteral("CREATE INDEX temp."))
                                  : sql.replace(trigger, QStringLiteral("CREATE TEMP TRIGGER ")));
    m_stagingColumns = columns.join(QLatin1Char(','));
}

void EmbeddedConnection::keepLeftStagedRows()
{
    if (m_stagingColumns.isEmpty())
        return;
    bool left = false;
    {
        sqlite::Statement any(m_handle, QStringLiteral("SELECT 1 FROM temp.T_ExcelInPutTemTable LIMIT 1"));
        left = any.step();
    }
    if (left) {
        // Columns the procedures added here are added there too, so nothing of a row is lost.
        std::vector<QString> added;
        QStringList names;
        {
            sqlite::Statement info(m_handle, QStringLiteral("SELECT t.name,t.type,EXISTS (SELECT 1 FROM "
                                                            "pragma_table_info('T_ExcelInPutTemTable','main') m "
                                                            "WHERE m.name=t.name) FROM "
                                                            "pragma_table_info('T_ExcelInPutTemTable','temp') t"));
            while (info.step()) {
                const QString name = sqliteName(info.value(0).toString());
                names << name;
                if (!info.value(2).toBool())
                    added.push_back(QStringLiteral("ALTER TABLE main.T_ExcelInPutTemTable ADD COLUMN ") + name
                                    + QLatin1Char(' ') + info.value(1).toString());
            }
        }
        for (const QString& a : added)
            sqlite::run(m_handle, a);
        const QString list = names.join(QLatin1Char(','));
        sqlite::run(m_handle,
                    QStringLiteral("INSERT INTO main.T_ExcelInPutTemTable(") + list + QStringLiteral(") SELECT ") + list
                        + QStringLiteral(" FROM temp.T_ExcelInPutTemTable ORDER BY rowid"));
    }
}

void EmbeddedConnection::dropRunStaging()
{
    if (m_stagingColumns.isEmpty())
        return;
    m_stagingColumns.clear();
    // Gone with a rollback; after a commit it is dropped here. Statements prepared on it
    // prepare again on the account set's table when next run.
    sqlite3_exec(m_handle, "DROP TABLE IF EXISTS temp.T_ExcelInPutTemTable", nullptr, nullptr, nullptr);
}

void EmbeddedConnection::release()
{
    // Nothing unfinished is kept; then the procedures note what they note at the end.
    if (m_handle && !sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    std::vector<std::function<void()>> closing;
    closing.swap(m_closing);
    if (m_handle)
        for (const auto& fn : closing) {
            try {
                fn();
            } catch (...) {
                // Closing goes on: what a procedure notes at the end is not worth a failure.
            }
        }
    // The statements the procedures and the batches keep go before the connection closes.
    m_slots.clear();
    for (auto& [text, stmt] : m_bound)
        sqlite3_finalize(stmt);
    m_bound.clear();
    m_handle = nullptr;
    m_db.close();
    m_db = QSqlDatabase();
    if (!m_connectionName.isEmpty())
        QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

EmbeddedConnection::~EmbeddedConnection() { release(); }

const Dialect& EmbeddedConnection::dialect() const { return embedded::dialect(); }

void EmbeddedConnection::attach(const QString& name, const QString& file, Attach mode)
{
    // A file left with the journal of a killed writer is put back first (the opening does).
    if (mode == Attach::ReadOnly)
        const sqlite::Handle settled(file, sqlite::Handle::Mode::ReadOnly);
    const QString target = mode == Attach::ReadOnly
                               ? QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
                                     + QStringLiteral("?mode=ro")
                               : file;
    sqlite::run(m_handle, QStringLiteral("ATTACH DATABASE ?1 AS ") + sqliteName(name), {target});
    m_attached.insert(name.toLower());
}

// Databases a statement names (UFDATA_…, another account set) are attached on first use.
// SQLite cannot attach inside a transaction; a name first met there stays unknown and the
// statement fails with the server's "invalid object" message.
void EmbeddedConnection::attachFor(const QStringList& databases)
{
    for (const QString& name : databases) {
        if (m_attached.contains(name.toLower()) || name.compare(m_database, Qt::CaseInsensitive) == 0)
            continue;
        if (!sqlite3_get_autocommit(m_handle))
            continue;
        const embedded::Server server(m_folder);
        const QString file = isMaster(name) ? server.masterFile() : server.databaseFile(name);
        if (!file.isEmpty() && QFileInfo::exists(file))
            attach(name, file);
    }
}

template <typename F>
void EmbeddedConnection::inTransaction(F&& body)
{
    // Outermost: an immediate transaction, so a second program waits for the write lock
    // up front instead of failing half-way. Inside one: a savepoint.
    const bool outer = sqlite3_get_autocommit(m_handle) != 0;
    const QString savepoint = QStringLiteral("vexa_%1").arg(++m_savepoints);
    try {
        if (outer)
            beginImmediate();
        else
            sqlite::run(m_handle, QStringLiteral("SAVEPOINT ") + savepoint);
    } catch (...) {
        --m_savepoints;
        throw;
    }
    try {
        body();
    } catch (...) {
        if (outer)
            sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
        else
            sqlite3_exec(m_handle,
                         (QStringLiteral("ROLLBACK TO ") + savepoint + QStringLiteral("; RELEASE ") + savepoint)
                             .toUtf8()
                             .constData(),
                         nullptr, nullptr, nullptr);
        --m_savepoints;
        throw;
    }
    sqlite::run(m_handle, outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint);
    --m_savepoints;
}

// Immediate, as the outermost batch is: the write lock is taken at the start, so another
// program waits for the whole run rather than meeting a lock half-way. What runs inside it
// nests in savepoints (inTransaction).
void EmbeddedConnection::beginTransaction() { beginImmediate(); }

void EmbeddedConnection::beginImmediate()
{
    if (sqlite3_exec(m_handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
        return;
    if ((sqlite3_extended_errcode(m_handle) & 0xff) != SQLITE_BUSY)
        sqlite::raise(m_handle);
    // The busy time-out has passed with another writer still at work: nothing of this step
    // has been written, and the person learns who writes.
    const char* file = sqlite3_db_filename(m_handle, "main");
    throw core::VexaError(
        sqlite::writerBusyMessage(m_database, file ? sqlite::writerOf(QString::fromUtf8(file)) : QString()));
}

bool EmbeddedConnection::transactionOpen() { return m_handle && !sqlite3_get_autocommit(m_handle); }

namespace {

// Copies the main database of one handle into that of another with SQLite's online backup.
void backUp(sqlite3* from, sqlite3* to, const QString& what)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw core::VexaError(QStringLiteral("%1失败：%2").arg(what, QString::fromUtf8(sqlite3_errmsg(to))));
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        throw core::VexaError(QStringLiteral("%1失败：%2").arg(what, QString::fromUtf8(sqlite3_errmsg(to))));
}

// A handle of a file of its own for the backup, closed on every way out.
struct OtherFile {
    sqlite3* handle = nullptr;
    OtherFile(const QString& file, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle, flags, nullptr) != SQLITE_OK) {
            const QString why = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
            sqlite3_close(handle);
            handle = nullptr;
            throw core::VexaError(QStringLiteral("无法打开文件“%1”：%2").arg(QDir::toNativeSeparators(file), why));
        }
    }
    ~OtherFile() { sqlite3_close(handle); }
    OtherFile(const OtherFile&) = delete;
    OtherFile& operator=(const OtherFile&) = delete;
};

} // namespace

bool EmbeddedConnection::copyDatabaseTo(const QString& file)
{
    if (transactionOpen())
        throw core::VexaError(QStringLiteral("数据库“%1”有未结束的事务，不能复制。").arg(m_database));
    QFile::remove(file);
    const OtherFile copy(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    backUp(m_handle, copy.handle, QStringLiteral("复制数据库“%1”").arg(m_database));
    return true;
}

bool EmbeddedConnection::restoreDatabaseFrom(const QString& file)
{
    if (transactionOpen())
        throw core::VexaError(QStringLiteral("数据库“%1”有未结束的事务，不能恢复。").arg(m_database));
    const OtherFile copy(file, SQLITE_OPEN_READONLY);
    backUp(copy.handle, m_handle, QStringLiteral("恢复数据库“%1”").arg(m_database));
    // The procedures' caches were read from what is gone.
    m_slots.clear();
    return true;
}

QString EmbeddedConnection::contentDigest()
{
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// A run's transaction: the batches inside it become savepoints (inTransaction), and the run
// commits once; its staged rows stay with the connection (stageWithConnection).
bool EmbeddedConnection::beginRun()
{
    if (transactionOpen())
        return false;
    // What the temporary database needs to undo (a refused batch, the run rolled back) is kept
    // in memory: it is small, and a journal file of its own was rewritten over and over (more
    // than 100 MB for 100,000 lines). Nothing of it has to outlive the process.
    sqlite::run(m_handle, QStringLiteral("PRAGMA temp.journal_mode=MEMORY"));
    beginImmediate();
    try {
        stageWithConnection();
    } catch (...) {
        rollbackTransaction();
        throw;
    }
    return true;
}

void EmbeddedConnection::commitRun()
{
    if (!transactionOpen()) {
        dropRunStaging();
        throw core::VexaError(QStringLiteral("导入的事务已被服务器结束，本次导入没有保存任何数据。"));
    }
    keepLeftStagedRows();
    sqlite::run(m_handle, QStringLiteral("COMMIT"));
    dropRunStaging();
}

void EmbeddedConnection::rollbackTransaction()
{
    if (transactionOpen())
        sqlite::run(m_handle, QStringLiteral("ROLLBACK"));
    dropRunStaging();
}

QueryResult EmbeddedConnection::run(const QString& sql)
{
    QueryResult result;
    bool haveResult = false;
    const QByteArray text = sql.toUtf8();
    const char* pos = text.constData();
    const char* end = pos + text.size();
    while (pos < end) {
        skipBlanks(pos, end);
        if (pos >= end)
            break;
        if (wordAt(pos, end, "EXEC") || wordAt(pos, end, "EXECUTE")) {
            const ExecStatement e = parseExec(pos, end);
            QueryResult r = invoke(e.procedure, e.args);
            if (!haveResult && !r.columns.isEmpty()) {
                result = std::move(r);
                haveResult = true;
            }
            continue;
        }
        if (sqlite::runOne(m_handle, pos, end, haveResult ? nullptr : &result))
            haveResult = true;
    }
    return result;
}

QueryResult EmbeddedConnection::invoke(const QString& procedure, const QVariantList& args)
{
    const embedded::Procedure* p = embedded::findProcedure(procedure);
    if (!p)
        throw core::VexaError(QStringLiteral("找不到存储过程 '%1'。").arg(procedure));
    QueryResult result;
    inTransaction([&] { result = (*p)(*this, args); });
    return result;
}

QueryResult EmbeddedConnection::query(const QString& sql)
{
    const sql::Rewritten r = sql::rewrite(sql, m_database);
    attachFor(r.databases);
    return run(r.text);
}

void EmbeddedConnection::exec(const QString& sql) { query(sql); }

void EmbeddedConnection::queryRows(const QString& sql,
                                   const std::function<void(const QStringList& columns, const QVariantList& row)>& fn,
                                   const QStringList& only)
{
    const sql::Rewritten r = sql::rewrite(sql, m_database);
    const QString text = r.text.trimmed();
    // One plain statement is read row by row; anything else as a whole.
    if (text.startsWith(QLatin1String("EXEC"), Qt::CaseInsensitive) || text.contains(QLatin1Char(';'))) {
        db::Connection::queryRows(sql, fn);
        return;
    }
    attachFor(r.databases);
    sqlite::Statement statement(m_handle, text);
    QStringList columns;
    std::vector<bool> read;
    for (int c = 0; c < statement.columnCount(); ++c) {
        columns << statement.columnName(c);
        read.push_back(only.isEmpty() || only.contains(columns.last(), Qt::CaseInsensitive));
    }
    QVariantList row;
    while (statement.step()) {
        row.clear();
        for (int c = 0; c < columns.size(); ++c)
            row << (read[size_t(c)] ? statement.value(c) : QVariant());
        fn(columns, row);
    }
}

void EmbeddedConnection::execute(const Batch& batch)
{
    std::vector<QString> texts;
    texts.reserve(batch.steps().size());
    for (const Batch::Step& step : batch.steps()) {
        if (step.kind == Batch::Step::Kind::Sql && step.bound.isEmpty()) {
            sql::Rewritten r = sql::rewrite(step.text, m_database);
            attachFor(r.databases);
            texts.push_back(std::move(r.text));
        } else {
            texts.emplace_back();
        }
    }
    // Bound statements are prepared once per distinct form and connection and run for each
    // step's values: many rows of one shape, in one batch or many, cost no parsing per row.
    std::map<QString, sqlite3_stmt*>& prepared = m_bound;
    std::vector<QByteArray> utf8; // the texts bound to the statement being run
    auto runBound = [&](const Batch::Step& step) {
        auto it = prepared.find(step.bound);
        if (it == prepared.end()) {
            sqlite3_stmt* stmt = nullptr;
            const QByteArray text = step.bound.toUtf8();
            if (sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                   nullptr)
                != SQLITE_OK)
                sqlite::raise(m_handle);
            it = prepared.emplace(step.bound, stmt).first;
        }
        sqlite3_stmt* stmt = it->second;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        // Texts go in as UTF-8, the files' own encoding: SQLite's own conversion of UTF-16 is
        // slower than Qt's, and a staged row is mostly text.
        utf8.resize(size_t(step.args.size()));
        for (int a = 0; a < step.args.size(); ++a) {
            const QVariant& v = step.args[a];
            int rc;
            if (!v.isValid() || v.isNull())
                rc = sqlite3_bind_null(stmt, a + 1);
            else if (v.typeId() == QMetaType::QString) {
                QByteArray& t = utf8[size_t(a)];
                t = static_cast<const QString*>(v.constData())->toUtf8();
                rc = sqlite3_bind_text(stmt, a + 1, t.constData(), int(t.size()), SQLITE_STATIC);
            } else if (v.typeId() == QMetaType::Double)
                rc = sqlite3_bind_double(stmt, a + 1, v.toDouble());
            else
                rc = sqlite3_bind_int64(stmt, a + 1, v.toLongLong());
            if (rc != SQLITE_OK)
                sqlite::raise(m_handle);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            sqlite::raise(m_handle);
        sqlite3_reset(stmt);
    };
    auto steps = [&] {
        for (size_t i = 0; i < batch.steps().size(); ++i) {
            const Batch::Step& step = batch.steps()[i];
            if (step.kind == Batch::Step::Kind::Sql && !step.bound.isEmpty())
                runBound(step);
            else if (step.kind == Batch::Step::Kind::Sql)
                run(texts[i]);
            else if (step.kind == Batch::Step::Kind::CheckedCall) {
                const QueryResult r = invoke(step.text, step.args);
                if (r.value(0, QStringLiteral("ReturnValue")).toInt() < 0)
                    throw core::VexaError(step.text);
            } else if (step.kind == Batch::Step::Kind::Call)
                invoke(step.text, step.args);
            else {
                // Made a chunk at a time and let go once run: a long batch is never held whole.
                std::vector<Batch::Step> chunk;
                bool more = true;
                while (more) {
                    chunk.clear();
                    more = (*step.source)(chunk);
                    for (const Batch::Step& made : chunk) {
                        if (made.kind == Batch::Step::Kind::Sql && !made.bound.isEmpty())
                            runBound(made);
                        else if (made.kind == Batch::Step::Kind::Sql)
                            run(sql::rewrite(made.text, m_database).text);
                        else if (made.kind == Batch::Step::Kind::Call)
                            invoke(made.text, made.args);
                    }
                }
            }
        }
    };
    if (batch.atomic())
        inTransaction(steps);
    else
        steps();
}

QueryResult EmbeddedConnection::call(const QString& procedure, const QVariantList& args)
{
    return invoke(procedure, args);
}

int EmbeddedConnection::callReturnValue(const QString& procedure, const QStringList& names, const QVariantList& args)
{
    Q_UNUSED(names); // the embedded procedures take their arguments by position
    // "P;1" names group number 1 of P on SQL Server; the embedded server has one of each.
    const QString name = procedure.section(QLatin1Char(';'), 0, 0);
    bool ok = false;
    const int value = invoke(name, args).value(0, QStringLiteral("ReturnValue")).toInt(&ok);
    return ok ? value : 0;
}

QVariant EmbeddedConnection::callOutput(const QString& procedure, const QVariantList& args, const QString& outputName)
{
    return invoke(procedure, args).value(0, outputName);
}

namespace {

// The administration of an embedded server: its folder's catalogue and files.
class EmbeddedAdmin final : public db::ServerAdmin {
public:
    explicit EmbeddedAdmin(const QString& folder) : m_server(folder) {}

    QStringList databases() override { return m_server.databases(); }
    bool hasDatabase(const QString& name) override { return m_server.hasDatabase(name); }
    void dropDatabase(const QString& name) override { m_server.dropDatabase(name); }
    db::BackupFiles backupFiles(const QString& backupFile) override
    {
        // A backup of the embedded server is an account-set file; it names no logical files.
        QFile f(backupFile);
        if (!f.open(QIODevice::ReadOnly) || f.read(16) != QByteArray("SQLite format 3", 16))
            throw core::VexaError(QStringLiteral("无法读取备份文件 '%1'。").arg(backupFile));
        return {};
    }
    void restoreDatabase(const QString& name, const QString& device, const db::BackupFiles& files,
                         const QString& dataFolder) override
    {
        Q_UNUSED(files);
        Q_UNUSED(dataFolder); // the server keeps every database in its own folder
        const QString source = m_server.backupDeviceFile(device);
        if (source.isEmpty())
            throw core::VexaError(QStringLiteral("备份设备 '%1' 不存在。").arg(device));
        m_server.restoreDatabase(name, source);
    }

private:
    Server m_server;
};

} // namespace

std::unique_ptr<db::ServerAdmin> EmbeddedConnection::admin() { return std::make_unique<EmbeddedAdmin>(m_folder); }

QStringList EmbeddedConnection::userTables()
{
    const QueryResult r = sqlite::run(m_handle, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type='table' "
                                                               "AND name NOT LIKE 'sqlite%' ORDER BY name"));
    QStringList out;
    for (const auto& row : r.rows)
        out << row[0].toString();
    return out;
}

} // namespace embedded
