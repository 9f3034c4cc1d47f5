#include "embedded/ExcelInPutData.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSysInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>
#include <memory>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#endif

#include "core/ProcessAlive.h"
#include "core/VexaError.h"
#include "db/Quote.h"
#include "embedded/Sqlite.h"
#include "embedded/VexaAccountSet.h"
#include "embedded/rules/AssistBalanceRules.h"
#include "embedded/rules/BalanceRules.h"
#include "embedded/rules/CodeTree.h"
#include "embedded/rules/AccountsRules.h"
#include "embedded/rules/CurrencyRules.h"
#include "embedded/rules/EmployeeRules.h"
#include "embedded/rules/ProductRules.h"
#include "embedded/rules/ProjectRules.h"
#include "embedded/rules/UnitsRules.h"
#include "embedded/rules/VoucherRules.h"

namespace embedded {

// ---- statement and reference list -----------------------------------------------------

int RowInsert::columnIndex(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

class Scanner {
public:
    explicit Scanner(const QString& text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    qsizetype position() const { return m_pos; }
    void seek(qsizetype pos) { m_pos = pos; }
    QChar peek(qsizetype ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar(); }
    void skipSpace()
    {
        while (!atEnd() && (m_text.at(m_pos).isSpace() || m_text.at(m_pos) == QLatin1Char(';')))
            ++m_pos;
    }
    bool keyword(QLatin1StringView word)
    {
        skipSpace();
        if (QStringView(m_text).mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const QChar after = peek(word.size());
        if (after.isLetterOrNumber() || after == QLatin1Char('_'))
            return false;
        m_pos += word.size();
        return true;
    }
    bool take(QChar c)
    {
        skipSpace();
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    // A name as written: plain, [bracketed] or "quoted", optionally owner-qualified (dbo.X).
    QString name()
    {
        skipSpace();
        QString part;
        for (;;) {
            part.clear();
            if (peek() == QLatin1Char('[')) {
                ++m_pos;
                while (!atEnd()) {
                    if (peek() == QLatin1Char(']')) {
                        if (peek(1) == QLatin1Char(']')) {
                            part += QLatin1Char(']');
                            m_pos += 2;
                            continue;
                        }
                        ++m_pos;
                        break;
                    }
                    part += m_text.at(m_pos++);
                }
            } else if (peek() == QLatin1Char('"')) {
                ++m_pos;
                while (!atEnd() && peek() != QLatin1Char('"'))
                    part += m_text.at(m_pos++);
                ++m_pos;
            } else {
                while (!atEnd()) {
                    const QChar c = peek();
                    if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('$'))
                        part += m_text.at(m_pos++);
                    else
                        break;
                }
            }
            if (peek() == QLatin1Char('.')) {
                ++m_pos;
                continue; // the owner or database part; the last part is the name
            }
            return part;
        }
    }
    // One item of a value list up to the top-level comma or closing parenthesis.
    std::optional<RowInsert::Value> value()
    {
        using Kind = RowInsert::Value::Kind;
        skipSpace();
        RowInsert::Value v;
        const qsizetype start = m_pos;
        if (peek() == QLatin1Char('\'')
            || ((peek() == QLatin1Char('N') || peek() == QLatin1Char('n')) && peek(1) == QLatin1Char('\''))) {
            if (peek() != QLatin1Char('\''))
                ++m_pos;
            ++m_pos;
            // Runs of text between quotes are taken whole; a doubled quote is one quote.
            QString content;
            bool closed = false;
            while (!atEnd()) {
                const qsizetype quote = m_text.indexOf(QLatin1Char('\''), m_pos);
                if (quote < 0) {
                    m_pos = m_text.size();
                    break;
                }
                content += QStringView(m_text).mid(m_pos, quote - m_pos);
                m_pos = quote + 1;
                if (peek() == QLatin1Char('\'')) {
                    content += QLatin1Char('\'');
                    ++m_pos;
                    continue;
                }
                closed = true;
                break;
            }
            if (!closed)
                return std::nullopt;
            skipSpace();
            if (peek() == QLatin1Char(',') || peek() == QLatin1Char(')')) {
                v.kind = Kind::Text;
                v.text = content;
                return v;
            }
            m_pos = start; // a literal inside a longer expression
        } else if (peek() == QLatin1Char('@')) {
            const qsizetype close = m_text.indexOf(QLatin1Char('@'), m_pos + 1);
            if (close > m_pos + 1) {
                const QString name = m_text.mid(m_pos + 1, close - m_pos - 1);
                m_pos = close + 1;
                skipSpace();
                if (peek() == QLatin1Char(',') || peek() == QLatin1Char(')')) {
                    v.kind = Kind::Placeholder;
                    v.text = name;
                    return v;
                }
            }
            m_pos = start;
        }
        // An expression: up to the top-level separator, minding parentheses and literals.
        int depth = 0;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == QLatin1Char('\'')) {
                ++m_pos;
                while (!atEnd()) {
                    if (m_text.at(m_pos++) == QLatin1Char('\'')) {
                        if (peek() == QLatin1Char('\'')) {
                            ++m_pos;
                            continue;
                        }
                        break;
                    }
                }
                continue;
            }
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')')) {
                if (depth == 0)
                    break;
                --depth;
            } else if (c == QLatin1Char(',') && depth == 0)
                break;
            ++m_pos;
        }
        if (atEnd())
            return std::nullopt;
        v.text = m_text.mid(start, m_pos - start).trimmed();
        if (v.text.isEmpty())
            return std::nullopt;
        bool number = false;
        v.text.toDouble(&number);
        if (number && !v.text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            v.kind = Kind::Number;
        else if (v.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
            v.kind = Kind::Null;
        else
            v.kind = Kind::Expression;
        return v;
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

namespace {

// The part of a row statement up to its value list, as read last: the rows of one batch
// mostly share it, and then only their values need reading.
struct RowHeader {
    QString text; // the statement's text up to and including "Values("
    QString table;
    QStringList columns;
};

// The shapes of statements read lately: the rows of a batch come in a few shapes (a voucher's
// header and its lines, say), and then only their values need reading.
struct RowHeaders {
    std::vector<RowHeader> shapes;
    size_t next = 0; // the one to replace when a new shape comes
};

std::optional<RowInsert> parseRowInsert(const QString& statement, RowHeaders* known)
{
    Scanner s(statement);
    RowInsert row;
    const RowHeader* last = nullptr;
    if (known)
        for (const RowHeader& h : known->shapes)
            if (!h.text.isEmpty() && QStringView(statement).startsWith(h.text)) {
                last = &h;
                break;
            }
    if (last) {
        row.table = last->table;
        row.columns = last->columns;
        s.seek(last->text.size());
    } else {
        if (!s.keyword(QLatin1String("insert")))
            return std::nullopt;
        s.keyword(QLatin1String("into"));
        row.table = s.name();
        if (row.table.isEmpty() || !s.take(QLatin1Char('(')))
            return std::nullopt;
        for (;;) {
            const QString column = s.name();
            if (column.isEmpty())
                return std::nullopt;
            row.columns << column;
            if (s.take(QLatin1Char(',')))
                continue;
            if (s.take(QLatin1Char(')')))
                break;
            return std::nullopt;
        }
        if (!s.keyword(QLatin1String("values")) || !s.take(QLatin1Char('(')))
            return std::nullopt;
        if (known) {
            RowHeader shape{statement.left(s.position()), row.table, row.columns};
            if (known->shapes.size() < 4) {
                known->shapes.push_back(std::move(shape));
            } else {
                known->shapes[known->next] = std::move(shape);
                known->next = (known->next + 1) % known->shapes.size();
            }
        }
    }
    row.values.reserve(size_t(row.columns.size()));
    for (;;) {
        auto v = s.value();
        if (!v)
            return std::nullopt;
        row.values.push_back(std::move(*v));
        if (s.take(QLatin1Char(',')))
            continue;
        if (s.take(QLatin1Char(')')))
            break;
        return std::nullopt;
    }
    s.skipSpace();
    if (!s.atEnd() || row.values.size() != size_t(row.columns.size()))
        return std::nullopt;
    return row;
}

} // namespace

std::optional<RowInsert> parseRowInsert(const QString& statement)
{
    return parseRowInsert(statement, static_cast<RowHeaders*>(nullptr));
}

namespace {

// The reference list split by the given names; keys are the names lower-cased, given by the
// caller so that rows of one shape do not lower-case them again.
References splitReferences(const QString& list, const QStringList& names, const QStringList& keys)
{
    // Where an entry of a known name starts: at the beginning or right after a "|".
    struct Start {
        qsizetype at;   // position of the entry's first '@'
        qsizetype body; // position after "@name@="
        int name;       // index into names
    };
    std::vector<Start> starts;
    const QStringView text(list);
    qsizetype p = 0;
    while (p < text.size()) {
        if (text.at(p) == QLatin1Char('@')) {
            const qsizetype close = text.indexOf(QLatin1Char('@'), p + 1);
            if (close > p && close + 1 < text.size() && text.at(close + 1) == QLatin1Char('=')) {
                const QStringView name = text.mid(p + 1, close - p - 1);
                for (int n = 0; n < names.size(); ++n)
                    if (name.compare(names[n], Qt::CaseInsensitive) == 0) {
                        starts.push_back({p, close + 2, n});
                        break;
                    }
            }
        }
        const qsizetype bar = text.indexOf(QLatin1Char('|'), p);
        if (bar < 0)
            break;
        p = bar + 1;
    }

    References values;
    for (size_t i = 0; i < starts.size(); ++i) {
        qsizetype end = i + 1 < starts.size() ? starts[i + 1].at : text.size();
        if (end > starts[i].body && text.at(end - 1) == QLatin1Char('|'))
            --end; // the entry's own closing bar
        const QString& key = keys[starts[i].name];
        if (!values.contains(key))
            values.insert(key, list.mid(starts[i].body, end - starts[i].body));
    }
    return values;
}

} // namespace

QHash<QString, QString> parseReferences(const QString& list, const QStringList& names)
{
    QStringList keys;
    for (const QString& n : names)
        keys << n.toLower();
    const References split = splitReferences(list, names, keys);
    QHash<QString, QString> out;
    for (const auto& [key, value] : split.entries())
        out.insert(key, value);
    return out;
}

// ---- rows and rules -------------------------------------------------------------------

int ApplyRow::columnIndex(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ApplyRow::value(const QString& column) const
{
    const int i = columnIndex(column);
    return i < 0 ? QVariant() : values[i];
}

void ApplyRow::set(const QString& column, const QVariant& value)
{
    const int i = columnIndex(column);
    if (i >= 0) {
        values[i] = value;
        isExpression[size_t(i)] = false;
        return;
    }
    columns << column;
    values << value;
    isExpression.push_back(false);
}

namespace {

QHash<QString, TableRules>& tableRules()
{
    static QHash<QString, TableRules> all;
    return all;
}

[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw core::VexaError(what + QStringLiteral("：") + error.text());
}

} // namespace

void registerTableRules(const QString& table, TableRules rules)
{
    tableRules().insert(table.toUpper(), std::move(rules));
}

const TableRules* findTableRules(const QString& table)
{
    const auto it = tableRules().constFind(table.toUpper());
    return it == tableRules().constEnd() ? nullptr : &it.value();
}

// ---- the run of one call --------------------------------------------------------------

ApplyRun::ApplyRun(ProcedureContext& ctx, qlonglong key) : m_ctx(ctx), m_key(key) {}

// The schema versions of the connection's databases as SQLite counts them: a change of any
// table there (a column added, a run's own staging table made or dropped) changes them.
std::pair<qlonglong, qlonglong> schemaVersions(sqlite3* db)
{
    return {sqlite::integer(db, "PRAGMA main.schema_version"), sqlite::integer(db, "PRAGMA temp.schema_version")};
}

SchemaCache& schemaCache(ProcedureContext& ctx)
{
    SchemaCache& cache = ctx.connectionCache<SchemaCache>(QStringLiteral("ExcelInPutData.schema"));
    const auto versions = schemaVersions(embedded::sqlite::handleOf(ctx.database()));
    if (versions != cache.versions) {
        cache.versions = versions;
        cache.columns.clear();
        cache.limits.clear();
    }
    return cache;
}

QString ApplyRun::databaseIdentity() const
{
    return (m_ctx.serverFolder() + QLatin1Char('/') + m_ctx.databaseName()).toLower();
}
ApplyRun::~ApplyRun() = default;

bool ApplyRun::hasColumn(const QString& table, const QString& column)
{
    // The schema is read once per table and connection, checked once per call: a run calls
    // many times, and each call asks about several tables.
    if (!m_schema)
        m_schema = &schemaCache(m_ctx);
    const QString key = table.toUpper();
    auto it = m_schema->columns.find(key);
    if (it == m_schema->columns.end()) {
        QStringList names;
        const QSqlRecord record = database().record(table);
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toUpper();
        it = m_schema->columns.insert(key, names);
    }
    return it.value().contains(column.toUpper());
}

// The statements of the rules, kept with the connection from one call to the next.
const QString kRunStatements = QStringLiteral("ExcelInPutData.rules.statements");

sqlite::Statement& ApplyRun::statement(const QString& sql)
{
    auto& statements = m_ctx.connectionCache<std::map<QString, std::unique_ptr<sqlite::Statement>>>(kRunStatements);
    auto it = statements.find(sql);
    if (it == statements.end())
        it = statements.emplace(sql, std::make_unique<sqlite::Statement>(sqlite::handleOf(database()), sql)).first;
    it->second->reset();
    return *it->second;
}

qlonglong ApplyRun::newId(const QString& table, const QString& idColumn)
{
    // BuildID keeps the next free id of each table (as P_GetSysID reads it); the counter is
    // read once per call and written back once at its end.
    if (m_lastIdCounter && table == m_lastIdTable)
        return m_lastIdCounter->next++;
    const QString key = table.toUpper();
    auto it = m_ids.find(key);
    if (it == m_ids.end()) {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name=?"));
        q.addBindValue(key);
        if (!q.exec())
            fail(QStringLiteral("读取编号失败"), q.lastError());
        Counter c;
        c.stored = -1; // no row yet
        qlonglong next = 1;
        if (q.next()) {
            c.stored = q.value(0).toLongLong();
            next = c.stored;
        }
        // Ids already in the table are never handed out again, whatever the counter says.
        QSqlQuery m(database());
        if (m.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(db::bracketed(idColumn), db::bracketed(table)))
            && m.next())
            next = std::max(next, m.value(0).toLongLong() + 1);
        c.next = next;
        it = m_ids.insert(key, c);
    }
    m_lastIdTable = table;
    m_lastIdCounter = &it.value();
    return it.value().next++;
}

void ApplyRun::storeIds()
{
    for (auto it = m_ids.begin(); it != m_ids.end(); ++it) {
        const qlonglong next = it.value().next;
        if (next == it.value().stored)
            continue;
        QSqlQuery q(database());
        if (it.value().stored < 0) {
            q.prepare(QStringLiteral("INSERT INTO BuildID(Class_Name,ClassCurID) VALUES(?,?)"));
            q.addBindValue(it.key());
            q.addBindValue(next);
        } else {
            q.prepare(QStringLiteral("UPDATE BuildID SET ClassCurID=? WHERE Class_Name=?"));
            q.addBindValue(next);
            q.addBindValue(it.key());
        }
        if (!q.exec())
            fail(QStringLiteral("保存编号失败"), q.lastError());
        it.value().stored = next;
    }
}

static QString systemSetting(QSqlDatabase& db, const char* fullId)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID=?"));
    q.addBindValue(QString::fromLatin1(fullId));
    if (q.exec() && q.next())
        return q.value(0).toString().trimmed();
    return {};
}

QString ApplyRun::yearNo()
{
    if (!m_year)
        m_year = systemSetting(database(), "0005000003");
    return *m_year;
}

QString ApplyRun::periodNo()
{
    if (!m_period)
        m_period = systemSetting(database(), "0005000005");
    return *m_period;
}

void ApplyRun::provide(const QString& key) { provided << key; }

// ---- the procedure --------------------------------------------------------------------

namespace {

const QString kSuccess = QStringLiteral("成功");

struct Staged {
    qlonglong rowid = 0;
    int record = -1;                // iRecordID
    std::optional<qlonglong> group; // V_id
    QString statement;
    QString references;
    std::optional<RowInsert> parsed;
    QString verdict;     // from an earlier pass, then this call's
    QString table;       // the table its statement writes, once known
    qlonglong newId = 0; // the id the row's record was given
};

// A statement prepared once and run for many rows, straight on the SQLite interface: the
// procedure runs a few statements per staged row, and the per-call cost of a wrapper would
// weigh more than the work.
class Prepared {
public:
    Prepared(sqlite3* db, const QString& sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr)
            != SQLITE_OK)
            throw core::VexaError(embedded::sqlite::serverMessage(QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~Prepared() { sqlite3_finalize(m_stmt); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    void bind(int index, const QVariant& v) // 1-based
    {
        int rc;
        if (!v.isValid() || v.isNull())
            rc = sqlite3_bind_null(m_stmt, index);
        else if (v.typeId() == QMetaType::QString) {
            const QString& text = *static_cast<const QString*>(v.constData());
            rc = sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
        else if (v.canConvert<qlonglong>() && v.typeId() != QMetaType::QByteArray)
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
        else {
            const QString text = v.toString();
            rc = sqlite3_bind_text16(m_stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            throw core::VexaError(embedded::sqlite::serverMessage(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    void bind(int index, qlonglong v) { sqlite3_bind_int64(m_stmt, index, v); }

    // Runs to its end; on failure the server's message (the statement is undone by SQLite).
    std::optional<QString> run()
    {
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        }
        std::optional<QString> error;
        if (rc != SQLITE_DONE)
            error = embedded::sqlite::serverMessage(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        return error;
    }
    void runOrFail()
    {
        if (const auto error = run())
            throw core::VexaError(QStringLiteral("P_ExcelInPutData：") + *error);
    }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

sqlite3* sqliteHandle(QSqlDatabase& db) { return embedded::sqlite::handleOf(db); }

// Read as UTF-8, the files' own encoding (Qt's conversion is the faster one).
QString columnText(sqlite3_stmt* stmt, int column)
{
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, column));
}

// How much text a column holds, from its declared type: varchar(n) and char(n) hold n bytes of
// the Chinese code page, nvarchar(n) and nchar(n) n UTF-16 units. A type without a length
// (text, ntext, int) holds any text and is not looked at.
std::optional<ColumnLimit> columnLimit(const QString& name, const QString& declaredType)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(n?)(?:var)?char\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(declaredType);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int length = m.captured(2).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return ColumnLimit{name, length, !m.captured(1).isEmpty()};
}

// The size of a text in the column's measure: UTF-16 units, or bytes of the Chinese code page
// (one for an ASCII character, two for any other; a character the code page lacks cannot be
// stored as written anyway, so it is counted as a Chinese one).
qsizetype measure(QStringView text, bool unicode)
{
    if (unicode)
        return text.size();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            ++bytes;
            continue;
        }
        bytes += 2;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character in two units
    }
    return bytes;
}

// ---- the runs that stage rows ------------------------------------------------------------
//
// Which program staged the rows of a key: a run that ends in the normal way closes its
// connection, and its key is marked finished then (its rows may stay on purpose, as the
// opening balances' do). A run whose program was killed between the commit of its batch and
// the removal of its rows is never marked; when the next run on the account set starts, the
// rows of such a run of a program of this machine that is no longer there are removed.

using core::processAlive;

void noteRun(ProcedureContext& ctx, sqlite3* db, qlonglong key)
{
    auto run = [db](const char* sql, const QVariantList& values = {}) {
        sqlite::Statement q(db, QString::fromLatin1(sql));
        for (int i = 0; i < values.size(); ++i)
            q.bind(i + 1, values[i]);
        while (q.step()) {
        }
    };
    const QString host = QSysInfo::machineHostName();
    const qint64 pid = QCoreApplication::applicationPid();
    run("CREATE TABLE IF NOT EXISTS T_ExcelInPutRun (KeyID int PRIMARY KEY, Host varchar(200), Pid int, Finished bit "
        "DEFAULT 0, LastRowid int)");
    run("INSERT OR IGNORE INTO T_ExcelInPutRun(KeyID,Host,Pid,Finished) VALUES(?1,?2,?3,0)", {key, host, pid});
    if (sqlite3_changes(db) == 0)
        return; // a later call of the same run
    ctx.whenClosing([db, key] {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "UPDATE T_ExcelInPutRun SET Finished=1 WHERE KeyID=?1", -1, &q, nullptr)
            == SQLITE_OK) {
            sqlite3_bind_int64(q, 1, key);
            sqlite3_step(q);
        }
        sqlite3_finalize(q);
    });

    // The run's first call: what killed runs left behind goes first.
    std::vector<qlonglong> left;
    {
        sqlite::Statement q(db, QStringLiteral("SELECT KeyID,Pid FROM T_ExcelInPutRun WHERE COALESCE(Finished,0)=0 AND "
                                               "Host=?1 AND Pid<>?2"));
        q.bind(1, host);
        q.bind(2, pid);
        while (q.step())
            if (!processAlive(q.value(1).toLongLong()))
                left.push_back(q.value(0).toLongLong());
    }
    for (const qlonglong k : left) {
        run("DELETE FROM T_ExcelInPutTemTable WHERE KeyID=?1", {k});
        run("DELETE FROM T_ExcelInPutRun WHERE KeyID=?1", {k});
    }
    // Finished runs whose rows are gone need no note any more.
    run("DELETE FROM T_ExcelInPutRun WHERE COALESCE(Finished,0)<>0 AND NOT EXISTS "
        "(SELECT 1 FROM T_ExcelInPutTemTable t WHERE t.KeyID=T_ExcelInPutRun.KeyID)");
}

class Apply {
public:
    Apply(ProcedureContext& ctx, qlonglong key)
        : m_ctx(ctx), m_run(ctx, key), m_db(ctx.database()), m_handle(sqliteHandle(m_db)),
          m_statements(ctx.connectionCache<std::map<QString, std::unique_ptr<Prepared>>>(QStringLiteral("ExcelInPutData"
                                                                                                        ".statements")))
    {
    }

    void run(qlonglong key)
    {
        exec("SAVEPOINT excel_input_data");
        try {
            ensureImportIndexes(m_handle);
            noteRun(m_ctx, m_handle, key);
            // A verdict emptied after its row was applied is told again: the row is not
            // applied a second time, and its outcome must not read as a failure.
            const bool keepsVerdicts = m_run.hasColumn(QStringLiteral("T_ExcelInPutTemTable"),
                                                       QStringLiteral("AppliedResult"));
            if (keepsVerdicts) {
                Prepared restore(m_handle,
                                 QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result=AppliedResult WHERE KeyID=?1 "
                                                "AND COALESCE(bApplied,0)<>0 AND COALESCE(Result,'')='' AND "
                                                "AppliedResult IS NOT NULL"));
                restore.bind(1, key);
                restore.runOrFail();
            }
            m_key = key;
            m_savepoint = prepared(QStringLiteral("SAVEPOINT excel_input_row"));
            m_release = prepared(QStringLiteral("RELEASE excel_input_row"));
            m_rollback = prepared(QStringLiteral("ROLLBACK TO excel_input_row"));
            // The id each row's record was given is kept with its verdict: a later call for the
            // same key finds the vouchers of lines that come after a batch boundary by it.
            const bool keepsIds = ensureStagingColumn(QStringLiteral("NewID"), QStringLiteral("int"));
            m_verdict = prepared(
                QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result=?1,")
                + (keepsVerdicts ? QStringLiteral("AppliedResult=?1,") : QString())
                + (keepsIds ? QStringLiteral("NewID=?3,") : QString()) + QStringLiteral("bApplied=1 WHERE rowid=?2"));
            m_keepsIds = keepsIds;
            startAfterMark();

            // The rows come a chunk at a time and their verdicts go back after each chunk: only
            // the chunk and the rows still waiting for a record are held.
            std::vector<size_t> chunk;
            while (loadChunk(chunk)) {
                for (size_t i : chunk) {
                    process(i);
                    drainProvided();
                }
                writeVerdicts();
            }
            // Rows still waiting for a record that never came keep the reason they waited for.
            for (auto& [waitKey, waiting] : m_waiting)
                for (const qlonglong rowid : waiting.rows) {
                    Staged s;
                    s.rowid = rowid;
                    const size_t i = m_nextRow++;
                    m_rows.emplace(i, std::move(s));
                    finish(i, waiting.reason);
                }
            m_waiting.clear();
            writeVerdicts();

            for (const QString& table : m_tables)
                if (const TableRules* rules = findTableRules(table); rules && rules->finished)
                    rules->finished(m_run);
            m_run.storeIds();
            leaveMark();
        } catch (...) {
            // Nothing half-run stays prepared.
            m_inserts.clear();
            m_statements.clear();
            m_ctx.connectionCache<std::map<QString, std::unique_ptr<sqlite::Statement>>>(kRunStatements).clear();
            sqlite3_exec(m_handle, "ROLLBACK TO excel_input_data; RELEASE excel_input_data", nullptr, nullptr, nullptr);
            throw;
        }
        m_inserts.clear();
        exec("RELEASE excel_input_data");
    }

private:
    // Adds a column of the embedded server's own to a staging table made before it had it.
    bool ensureStagingColumn(const QString& column, const QString& type)
    {
        return ensureColumn(QStringLiteral("T_ExcelInPutTemTable"), column, type);
    }

    bool ensureColumn(const QString& table, const QString& column, const QString& type)
    {
        if (m_run.hasColumn(table, column))
            return true;
        const QByteArray sql = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, type).toUtf8();
        return sqlite3_exec(m_handle, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Where this call's rows start. Every row of the key up to the mark an earlier call left
    // (T_ExcelInPutRun.LastRowid, written in the same transaction as those rows' verdicts)
    // has been applied, and rows staged since stand after it: a new row's rowid is above
    // every row there is, and the mark's own row is still there. So a call reads from the
    // lowest iRecordID among the rows after the mark, not through all its key staged before
    // (a T3 import calls once per 30 vouchers on one key).
    void startAfterMark()
    {
        m_marks = ensureColumn(QStringLiteral("T_ExcelInPutRun"), QStringLiteral("LastRowid"), QStringLiteral("int"));
        if (!m_marks)
            return;
        Prepared* mark = prepared(QStringLiteral(
            "SELECT r.LastRowid FROM T_ExcelInPutRun r WHERE r.KeyID=?1 AND r.LastRowid IS NOT NULL AND EXISTS "
            "(SELECT 1 FROM T_ExcelInPutTemTable t WHERE t.rowid=r.LastRowid AND t.KeyID=?1)"));
        mark->bind(1, m_key);
        if (sqlite3_step(mark->get()) == SQLITE_ROW)
            m_mark = sqlite3_column_int64(mark->get(), 0);
        sqlite3_reset(mark->get());
        if (m_mark <= 0)
            return; // the key read from its beginning
        // By rowid only: the key's index would walk every row the key had before.
        Prepared* first = prepared(
            QStringLiteral("SELECT MIN(iRecordID) FROM T_ExcelInPutTemTable NOT INDEXED WHERE rowid>?1 AND KeyID=?2"));
        first->bind(1, m_mark);
        first->bind(2, m_key);
        const bool any = sqlite3_step(first->get()) == SQLITE_ROW
                         && sqlite3_column_type(first->get(), 0) != SQLITE_NULL;
        m_lastRecord = any ? sqlite3_column_int64(first->get(), 0) : std::numeric_limits<qlonglong>::max();
        m_lastRowid = any ? std::numeric_limits<qlonglong>::min() : std::numeric_limits<qlonglong>::max();
        sqlite3_reset(first->get());
    }

    // The mark for the next call: every row of the key up to it has its verdict now.
    void leaveMark()
    {
        const qlonglong last = std::max(m_mark, m_maxRowid);
        if (!m_marks || last <= 0)
            return;
        Prepared* update = prepared(QStringLiteral("UPDATE T_ExcelInPutRun SET LastRowid=?1 WHERE KeyID=?2"));
        update->bind(1, last);
        update->bind(2, m_key);
        update->runOrFail();
    }

    void exec(const char* sql)
    {
        if (sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw core::VexaError(QStringLiteral("P_ExcelInPutData：")
                                  + embedded::sqlite::serverMessage(QString::fromUtf8(sqlite3_errmsg(m_handle))));
    }

    // Statements by their text, prepared on first use; a statement that does not prepare
    // (a column the table lacks) gives its message.
    Prepared* prepared(const QString& sql, QString* error = nullptr)
    {
        auto it = m_statements.find(sql);
        if (it != m_statements.end())
            return it->second.get();
        try {
            auto p = std::make_unique<Prepared>(m_handle, sql);
            return m_statements.emplace(sql, std::move(p)).first->second.get();
        } catch (const core::VexaError& e) {
            if (!error)
                throw;
            *error = e.message();
            return nullptr;
        }
    }

    // The next rows of the key not applied yet, in iRecordID order; false when there are none.
    bool loadChunk(std::vector<size_t>& chunk)
    {
        chunk.clear();
        if (!m_load)
            m_load = prepared(QStringLiteral(
                "SELECT rowid,InserSQL,rferValueSQL,Result,iRecordID,V_id FROM T_ExcelInPutTemTable "
                "WHERE KeyID=?1 AND COALESCE(bApplied,0)=0 AND iRecordID>=?2 AND (iRecordID>?2 OR (iRecordID=?2 AND "
                "rowid>?3)) "
                "ORDER BY iRecordID,rowid LIMIT 2000"));
        sqlite3_stmt* q = m_load->get();
        m_load->bind(1, m_key);
        m_load->bind(2, m_lastRecord);
        m_load->bind(3, m_lastRowid);
        int rc;
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
            m_lastRecord = sqlite3_column_int64(q, 4);
            m_lastRowid = sqlite3_column_int64(q, 0);
            chunk.push_back(keep(q));
        }
        const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_reset(q);
        if (!error.isEmpty())
            throw core::VexaError(QStringLiteral("P_ExcelInPutData：") + embedded::sqlite::serverMessage(error));
        return !chunk.empty();
    }

    // A staging row as the statement q has it (rowid, InserSQL, rferValueSQL, Result,
    // iRecordID, V_id), kept until it has its verdict.
    size_t keep(sqlite3_stmt* q)
    {
        Staged s;
        s.rowid = sqlite3_column_int64(q, 0);
        m_maxRowid = std::max(m_maxRowid, s.rowid);
        s.statement = columnText(q, 1);
        s.references = columnText(q, 2);
        s.verdict = columnText(q, 3);
        s.record = sqlite3_column_int(q, 4);
        if (sqlite3_column_type(q, 5) != SQLITE_NULL)
            s.group = sqlite3_column_int64(q, 5);
        const size_t i = m_nextRow++;
        m_rows.emplace(i, std::move(s));
        return i;
    }

    // A row that waited, read again when what it waited for has come.
    size_t reload(qlonglong rowid)
    {
        if (!m_reload)
            m_reload = prepared(QStringLiteral(
                "SELECT rowid,InserSQL,rferValueSQL,Result,iRecordID,V_id FROM T_ExcelInPutTemTable WHERE rowid=?1"));
        m_reload->bind(1, rowid);
        size_t i = 0;
        if (sqlite3_step(m_reload->get()) == SQLITE_ROW) {
            i = keep(m_reload->get());
        } else {
            Staged s;
            s.rowid = rowid;
            i = m_nextRow++;
            m_rows.emplace(i, std::move(s));
        }
        sqlite3_reset(m_reload->get());
        return i;
    }

    // The row's verdict; written into the staging table with the others of its chunk, in the
    // table's order, so each of its pages is rewritten once rather than once per row.
    void finish(size_t i, const QString& verdict)
    {
        const auto it = m_rows.find(i);
        Staged& s = it->second;
        if (verdict != kSuccess && !s.table.isEmpty())
            if (const TableRules* rules = findTableRules(s.table); rules && rules->refused)
                rules->refused(m_run, s.group, verdict);
        m_done.push_back({s.rowid, s.newId, verdict});
        m_rows.erase(it);
    }

    void writeVerdicts()
    {
        std::sort(m_done.begin(), m_done.end(), [](const Done& a, const Done& b) { return a.rowid < b.rowid; });
        for (const Done& d : m_done) {
            m_verdict->bind(1, QVariant(d.verdict));
            m_verdict->bind(2, d.rowid);
            if (m_keepsIds) {
                if (d.newId)
                    m_verdict->bind(3, d.newId);
                else
                    m_verdict->bind(3, QVariant());
            }
            m_verdict->runOrFail();
        }
        m_done.clear();
    }

    void drainProvided()
    {
        while (!m_run.provided.isEmpty()) {
            const QString key = m_run.provided.takeFirst();
            auto it = m_waiting.find(key);
            if (it == m_waiting.end())
                continue;
            const std::vector<qlonglong> ready = std::move(it->second.rows);
            m_waiting.erase(it);
            for (const qlonglong rowid : ready)
                process(reload(rowid));
        }
    }

    void process(size_t i)
    {
        Staged& s = m_rows.at(i);
        // A row that failed in an earlier pass keeps that verdict.
        if (!s.verdict.isEmpty() && s.verdict != kSuccess) {
            finish(i, s.verdict);
            return;
        }
        if (!s.parsed) {
            s.parsed = parseRowInsert(s.statement, &m_header);
            if (!s.parsed) {
                finish(i, QStringLiteral("导入语句无法识别"));
                return;
            }
        }
        const RowInsert& insert = *s.parsed;
        s.table = insert.table;
        const TableRules* rules = rulesOf(insert.table);

        QStringList names;
        for (const auto& v : insert.values)
            if (v.kind == RowInsert::Value::Kind::Placeholder)
                names << v.text;
        if (rules)
            names << rules->referenceNames;

        // The names' keys, made once per shape of the rows.
        const NameKeys* nameKeys = nullptr;
        for (const NameKeys& k : m_nameKeys)
            if (k.names == names) {
                nameKeys = &k;
                break;
            }
        if (!nameKeys) {
            NameKeys k;
            k.names = names;
            for (const QString& n : names)
                k.keys << n.toLower();
            if (m_nameKeys.size() >= 8)
                m_nameKeys.erase(m_nameKeys.begin());
            m_nameKeys.push_back(std::move(k));
            nameKeys = &m_nameKeys.back();
        }
        const QStringList& m_names = nameKeys->names;
        const QStringList& m_keys = nameKeys->keys;

        ApplyRow row;
        row.table = insert.table;
        row.stagingRow = s.rowid;
        row.record = s.record;
        row.group = s.group;
        row.columns = insert.columns;
        row.references = splitReferences(s.references, m_names, m_keys);
        int placeholder = -1; // index into m_names of the placeholder being resolved
        row.values.reserve(insert.columns.size());
        row.isExpression.assign(insert.values.size(), false);

        int ownId = -1; // position of the table's own placeholder, filled last
        for (size_t v = 0; v < insert.values.size(); ++v) {
            const RowInsert::Value& value = insert.values[v];
            switch (value.kind) {
            case RowInsert::Value::Kind::Text: row.values << value.text; break;
            case RowInsert::Value::Kind::Number:
                if (value.text.contains(QLatin1Char('.')))
                    row.values << value.text.toDouble();
                else
                    row.values << value.text.toLongLong();
                break;
            case RowInsert::Value::Kind::Null: row.values << QVariant(); break;
            case RowInsert::Value::Kind::Expression:
                row.values << value.text;
                row.isExpression[v] = true;
                break;
            case RowInsert::Value::Kind::Placeholder: {
                const QString& name = value.text;
                const QString& key = m_keys[++placeholder];
                if (name.compare(insert.table, Qt::CaseInsensitive) == 0) {
                    ownId = int(v);
                    row.values << QVariant();
                } else if (name.compare(QLatin1String("YearNO"), Qt::CaseInsensitive) == 0) {
                    row.values << m_run.yearNo();
                } else if (name.compare(QLatin1String("PeriodNO"), Qt::CaseInsensitive) == 0) {
                    row.values << m_run.periodNo();
                } else {
                    const Resolver* resolver = nullptr;
                    if (rules) {
                        const auto r = rules->resolvers.constFind(key);
                        if (r != rules->resolvers.constEnd())
                            resolver = &r.value();
                    }
                    if (!resolver) {
                        finish(i, QStringLiteral("无法识别的占位符[@%1@]").arg(name));
                        return;
                    }
                    const Resolution res = (*resolver)(m_run, row, row.references.value(key));
                    if (!settle(i, res))
                        return;
                    row.values << res.value;
                }
                break;
            }
            }
        }
        if (rules && rules->check && !settle(i, rules->check(m_run, row)))
            return;
        if (!settle(i, checkLengths(row)))
            return;
        if (ownId >= 0) {
            row.newId = m_run.newId(insert.table, insert.columns[ownId]);
            row.values[ownId] = row.newId;
        }
        s.newId = row.newId;
        write(i, row, rules);
    }

    // The text columns of a table that have a length, by upper-case name; the schema is read
    // once per table and call.
    const QHash<QString, ColumnLimit>& limitsOf(const QString& table)
    {
        std::map<QString, QHash<QString, ColumnLimit>>& m_limits = m_run.schema().limits;
        const QString key = table.toUpper();
        auto it = m_limits.find(key);
        if (it != m_limits.end())
            return it->second;
        QHash<QString, ColumnLimit> limits;
        Prepared info(m_handle, QStringLiteral("SELECT name,type FROM pragma_table_info(?1)"));
        info.bind(1, QVariant(table));
        int rc;
        while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
            const QString name = columnText(info.get(), 0);
            if (const auto limit = columnLimit(name, columnText(info.get(), 1)))
                limits.insert(name.toUpper(), *limit);
        }
        if (rc != SQLITE_DONE)
            throw core::VexaError(QStringLiteral("P_ExcelInPutData：")
                                  + embedded::sqlite::serverMessage(QString::fromUtf8(sqlite3_errmsg(m_handle))));
        return m_limits.emplace(key, std::move(limits)).first->second;
    }

    // The server refuses a text longer than its column rather than storing part of it; only
    // spaces at its end may go over, and those are dropped. The first column that does not
    // hold its text rejects the row.
    Resolution checkLengths(ApplyRow& row)
    {
        // The limits of the row's columns, found once per shape of the rows.
        const ShapeLimits* shape = nullptr;
        for (const ShapeLimits& l : m_shapeLimits)
            if (l.table == row.table && l.columns == row.columns) {
                shape = &l;
                break;
            }
        if (!shape) {
            ShapeLimits l;
            const QHash<QString, ColumnLimit>& limits = limitsOf(row.table);
            l.table = row.table;
            l.columns = row.columns;
            l.limitOf.assign(size_t(row.columns.size()), nullptr);
            if (!limits.isEmpty())
                for (qsizetype c = 0; c < row.columns.size(); ++c) {
                    const auto it = limits.constFind(row.columns[c].toUpper());
                    if (it != limits.constEnd())
                        l.limitOf[size_t(c)] = &it.value();
                }
            if (m_shapeLimits.size() >= 8)
                m_shapeLimits.erase(m_shapeLimits.begin());
            m_shapeLimits.push_back(std::move(l));
            shape = &m_shapeLimits.back();
        }
        const std::vector<const ColumnLimit*>& m_limitOf = shape->limitOf;
        for (size_t c = 0; c < m_limitOf.size(); ++c) {
            const ColumnLimit* limit = m_limitOf[c];
            QVariant& value = row.values[qsizetype(c)];
            if (!limit || row.isExpression[c] || value.typeId() != QMetaType::QString)
                continue;
            const QString& text = *static_cast<const QString*>(value.constData());
            const qsizetype size = measure(text, limit->unicode);
            if (size <= limit->length)
                continue;
            qsizetype end = text.size();
            while (end > 0 && text[end - 1] == QLatin1Char(' '))
                --end;
            const qsizetype kept = measure(QStringView(text).left(end), limit->unicode);
            if (kept > limit->length)
                return Resolution::reject(QStringLiteral("字段[%1]的值超过长度%2：将截断字符串或二进制数据。")
                                              .arg(limit->name)
                                              .arg(limit->length));
            // A space is one byte and one unit in either measure.
            value = text.left(end + (limit->length - kept));
        }
        return Resolution::of({});
    }

    // The rules of a table as the statements spell it; a table met for the first time is
    // remembered for the rules' last step.
    const TableRules* rulesOf(const QString& table)
    {
        if (table == m_lastTable)
            return m_lastRules;
        const QString upper = table.toUpper();
        if (!m_tables.contains(upper))
            m_tables << upper;
        m_lastTable = table;
        m_lastRules = findTableRules(table);
        return m_lastRules;
    }

    // False when the row goes no further now: rejected (verdict written) or waiting.
    bool settle(size_t i, const Resolution& res)
    {
        switch (res.kind) {
        case Resolution::Kind::Value: return true;
        case Resolution::Kind::Reject: finish(i, res.reason); return false;
        case Resolution::Kind::Wait: {
            // A waiting row keeps only its place: it is read again when its record comes, so a
            // sheet of children before their parents holds no statement texts meanwhile.
            Waiting& waiting = m_waiting[res.waitFor];
            if (waiting.reason.isEmpty())
                waiting.reason = res.reason;
            waiting.rows.push_back(m_rows.at(i).rowid);
            m_rows.erase(i);
            return false;
        }
        }
        return false;
    }

    void write(size_t i, const ApplyRow& row, const TableRules* rules)
    {
        // Rows of one shape (the common case) share one prepared statement.
        const bool expressions = std::find(row.isExpression.begin(), row.isExpression.end(), true)
                                 != row.isExpression.end();
        QString error;
        Prepared* insert = nullptr;
        if (!expressions)
            for (const ShapeInsert& known : m_inserts)
                if (known.table == row.table && known.columns == row.columns) {
                    insert = known.insert;
                    break;
                }
        if (!insert) {
            // The names come from staged text: each is written as a quoted name, so none can
            // change what the statement does.
            QStringList columns;
            for (const QString& c : row.columns)
                columns << db::bracketed(c);
            QString sql = QStringLiteral("INSERT INTO ") + db::bracketed(row.table) + QLatin1Char('(')
                          + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES(");
            for (int v = 0; v < row.values.size(); ++v) {
                if (v)
                    sql += QLatin1Char(',');
                sql += row.isExpression[size_t(v)] ? row.values[v].toString() : QStringLiteral("?");
            }
            sql += QLatin1Char(')');
            insert = prepared(sql, &error);
            if (insert && !expressions) {
                if (m_inserts.size() >= 8)
                    m_inserts.erase(m_inserts.begin());
                m_inserts.push_back({row.table, row.columns, insert});
            }
        }

        // One INSERT that fails leaves nothing behind (SQLite undoes the statement), so only a
        // row whose rules write more needs a savepoint of its own. Savepoints per row cost
        // more than the rows themselves: every page a row touches is copied aside first.
        const bool savepoint = rules && rules->savepointPerRow;
        if (savepoint)
            m_savepoint->runOrFail();
        const qsizetype providedBefore = m_run.provided.size();
        QString verdict = kSuccess;
        if (insert) {
            int bind = 0;
            for (int v = 0; v < row.values.size(); ++v)
                if (!row.isExpression[size_t(v)])
                    insert->bind(++bind, row.values[v]);
            if (const auto failed = insert->run())
                error = *failed;
        }
        if (!error.isEmpty()) {
            verdict = QStringLiteral("写入失败：") + error;
            m_rows.at(i).newId = 0;
        } else if (rules && rules->written) {
            try {
                rules->written(m_run, row);
            } catch (const core::VexaError& e) {
                verdict = e.message();
                m_rows.at(i).newId = 0;
                // Nothing of this row exists any more; what earlier rows provided stays.
                m_run.provided.resize(providedBefore);
                if (savepoint)
                    m_rollback->runOrFail();
            }
        }
        if (savepoint)
            m_release->runOrFail();
        finish(i, verdict);
    }

    ProcedureContext& m_ctx;
    ApplyRun m_run;
    QSqlDatabase& m_db;
    sqlite3* m_handle;
    // Prepared once per connection: the calls of a long voucher import share them.
    std::map<QString, std::unique_ptr<Prepared>>& m_statements;
    // A verdict on its way into the staging table.
    struct Done {
        qlonglong rowid = 0;
        qlonglong newId = 0;
        QString verdict;
    };

    qlonglong m_key = 0;
    std::unordered_map<size_t, Staged> m_rows; // loaded and not finished, by load order
    size_t m_nextRow = 0;
    qlonglong m_lastRecord = std::numeric_limits<qlonglong>::min(); // where the next chunk starts
    qlonglong m_lastRowid = 0;
    bool m_marks = false;     // T_ExcelInPutRun keeps the marks
    qlonglong m_mark = 0;     // the mark this call started from (0: none)
    qlonglong m_maxRowid = 0; // the highest rowid this call read
    Prepared* m_load = nullptr;
    std::vector<Done> m_done;
    // The rows waiting for a record, by the record's key, with the reason they get if it
    // never comes.
    struct Waiting {
        QString reason;
        std::vector<qlonglong> rows; // rowids
    };
    std::map<QString, Waiting> m_waiting;
    Prepared* m_reload = nullptr;
    QStringList m_tables;
    QString m_lastTable;
    const TableRules* m_lastRules = nullptr;
    RowHeaders m_header;
    // The reference names of a shape of rows and their keys.
    struct NameKeys {
        QStringList names, keys;
    };
    std::vector<NameKeys> m_nameKeys;
    // The limits of the columns of a shape of rows.
    struct ShapeLimits {
        QString table;
        QStringList columns;
        std::vector<const ColumnLimit*> limitOf;
    };
    std::vector<ShapeLimits> m_shapeLimits;
    // The prepared insert of a shape of rows.
    struct ShapeInsert {
        QString table;
        QStringList columns;
        Prepared* insert = nullptr;
    };
    std::vector<ShapeInsert> m_inserts;
    Prepared* m_savepoint = nullptr;
    Prepared* m_release = nullptr;
    Prepared* m_rollback = nullptr;
    Prepared* m_verdict = nullptr;
    bool m_keepsIds = false;
};

db::QueryResult excelInPutData(ProcedureContext& ctx, const QVariantList& args)
{
    if (args.size() < 2)
        throw core::VexaError(QStringLiteral("过程 P_ExcelInPutData 需要参数 @TableName、@KeyID。"));
    bool ok = false;
    const qlonglong key = args[1].toLongLong(&ok);
    if (!ok)
        throw core::VexaError(QStringLiteral("过程 P_ExcelInPutData 的参数 @KeyID 不是整数。"));
    Apply(ctx, key).run(key);
    return {};
}

} // namespace

void registerExcelInPutData()
{
    registerProcedure(QStringLiteral("P_ExcelInPutData"), excelInPutData);
    registerTableRules(QStringLiteral("Department"),
                       codeTreeRules(
                           {QStringLiteral("Department"), QStringLiteral("上级编码"), QStringLiteral("部门编码")}));
    registerTableRules(QStringLiteral("T_CN_CurrencyType"), currencyRules());
    registerAccountsRules();
    registerTableRules(QStringLiteral("Employee"), employeeRules());
    registerTableRules(QStringLiteral("Users"), usersRules());
    registerTableRules(QStringLiteral("Units"), unitsRules());
    registerTableRules(QStringLiteral("T_Accounts_Total"), balanceRules());
    registerTableRules(QStringLiteral("T_Accounts_AssinTotal"), assistBalanceRules());
    registerProductRules();
    registerTableRules(QStringLiteral("T_Accounts_Project"), projectRules());
    registerVoucherRules();
}

} // namespace embedded
