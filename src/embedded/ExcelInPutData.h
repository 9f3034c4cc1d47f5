#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "embedded/Procedures.h"
#include "embedded/Sqlite.h"

// The embedded server's P_ExcelInPutData(table, key, mode): applies the staged row statements
// of one batch key, resolving their placeholders, and writes a verdict into each staging row.
//
// How a placeholder is resolved depends on the table the statement writes: the table's own
// name gives a new id, @YearNO@ and @PeriodNO@ the account set's year and period, and every
// other name goes through the resolution rules registered for that table. Each import kind
// registers the rules of its own tables.
namespace embedded {

// A row statement taken apart: INSERT INTO table(columns) VALUES(values).
struct RowInsert {
    struct Value {
        enum class Kind { Text, Number, Null, Placeholder, Expression };
        Kind kind = Kind::Expression;
        QString text; // the literal's content (quotes undone), the number, the placeholder's
                      // name, or the expression as written
    };
    QString table;
    QStringList columns;
    std::vector<Value> values;

    // Position of a column (without regard to letter case); -1 when missing.
    int columnIndex(const QString& column) const;
};

// Parses " Insert into T(c1,c2)  Values(v1,v2)"; nothing when the text has another shape or
// the two lists differ in length.
std::optional<RowInsert> parseRowInsert(const QString& statement);

// Splits a reference list "@a@=x|@b@=y|" into raw values by name (keys lower-cased). An entry
// begins only where one of the known names follows the start of the list or a "|", so a value
// holding "|" or "=" is read whole.
QHash<QString, QString> parseReferences(const QString& list, const QStringList& names);

class ApplyRun;

// A row's reference entries by key (the name lower-cased): a handful per row, kept in a row
// and found by walking it rather than hashed.
class References {
public:
    // The first entry of a key stays.
    void insert(const QString& key, const QString& value)
    {
        if (!contains(key))
            m_entries.emplace_back(key, value);
    }
    bool contains(const QString& key) const { return find(key) != nullptr; }
    QString value(const QString& key) const
    {
        const QString* v = find(key);
        return v ? *v : QString();
    }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    const std::vector<std::pair<QString, QString>>& entries() const { return m_entries; }

private:
    const QString* find(const QString& key) const
    {
        for (const auto& [k, v] : m_entries)
            if (k == key)
                return &v;
        return nullptr;
    }
    std::vector<std::pair<QString, QString>> m_entries;
};

// One row on its way into its table: the values are bound, except expressions, which stay SQL.
struct ApplyRow {
    QString table;
    QStringList columns;
    QVariantList values;            // bound values; for an expression its SQL text
    std::vector<bool> isExpression; // per value
    References references;
    qlonglong newId = 0;            // the id given for the table's own placeholder (or set by the
                                    // table's check for an id the statement gives), 0 if none
    qlonglong stagingRow = 0;       // rowid of the staging row the statement came from
    int record = -1;                // its iRecordID: the grid row, or the statement's number
    std::optional<qlonglong> group; // its V_id: the voucher a voucher row belongs to
    QVariantHash notes;             // what a table's rules pass between their steps
    // For the tree tables (parent, level, son count): the parent's id (none at the top level)
    // and the row's level, as the parent's resolver finds them.
    std::optional<qlonglong> parentId;
    int layer = 1;

    int columnIndex(const QString& column) const;
    QVariant value(const QString& column) const;
    // Replaces the column's value, or adds the column.
    void set(const QString& column, const QVariant& value);
};

// The outcome of resolving one placeholder.
struct Resolution {
    enum class Kind { Value, Reject, Wait };
    Kind kind = Kind::Value;
    QVariant value;
    QString reason;  // the verdict when rejected, or when the awaited record never comes
    QString waitFor; // the key that another row of the batch may still provide

    static Resolution of(const QVariant& v) { return {Kind::Value, v, {}, {}}; }
    static Resolution reject(const QString& why) { return {Kind::Reject, {}, why, {}}; }
    static Resolution wait(const QString& key, const QString& why) { return {Kind::Wait, {}, why, key}; }
};

using Resolver = std::function<Resolution(ApplyRun& run, ApplyRow& row, const QString& raw)>;

// What the procedure knows about one target table.
struct TableRules {
    // By placeholder name, compared without regard to letter case.
    QHash<QString, Resolver> resolvers;
    // Names of reference entries that stand in no statement but must still be told apart
    // when the list is split (a row may carry an entry for a value it writes literally).
    QStringList referenceNames;
    // Before the row is written: a reason rejects it, a Wait defers it. It may add columns.
    std::function<Resolution(ApplyRun& run, ApplyRow& row)> check;
    // After the row is written. With savepointPerRow set it may run statements of its own
    // and raise core::VexaError to reject the row (the row and those statements are then
    // undone together); without it, it only notes what the row provides and must not raise.
    std::function<void(ApplyRun& run, const ApplyRow& row)> written;
    bool savepointPerRow = false;
    // When a row of this table is given a verdict other than success in this call (refused,
    // failed to write, or still waiting at the end); its group is the row's V_id.
    std::function<void(ApplyRun& run, std::optional<qlonglong> group, const QString& verdict)> refused;
    // Once after all rows of the call that wrote this table.
    std::function<void(ApplyRun& run)> finished;
};

// Rules are kept by table name without regard to letter case; a second registration
// replaces the first.
void registerTableRules(const QString& table, TableRules rules);
const TableRules* findTableRules(const QString& table);

// A text column's length limit, as its declared type gives it.
struct ColumnLimit {
    QString name; // as the table declares it
    int length = 0;
    bool unicode = false;
};

// What the procedure reads of the schema, kept with the connection while SQLite's schema
// versions of its databases stay as they were (see schemaCache).
struct SchemaCache {
    std::pair<qlonglong, qlonglong> versions{-1, -1};
    QHash<QString, QStringList> columns;                   // by upper-case table name
    std::map<QString, QHash<QString, ColumnLimit>> limits; // by upper-case table name
};
SchemaCache& schemaCache(ProcedureContext& ctx);

// Per call of the procedure: the connection, the ids handed out, and caches that rules share.
class ApplyRun {
public:
    ApplyRun(ProcedureContext& ctx, qlonglong key);
    ~ApplyRun();
    ApplyRun(const ApplyRun&) = delete;
    ApplyRun& operator=(const ApplyRun&) = delete;

    ProcedureContext& context() { return m_ctx; }
    // The batch key the call applies.
    qlonglong key() const { return m_key; }
    // Names the account set across calls and connections (the server's folder and the
    // database), for what the procedure keeps from one call to a later one.
    QString databaseIdentity() const;
    QSqlDatabase& database() { return m_ctx.database(); }

    // A new id of the table from BuildID (never below an id the table already holds).
    qlonglong newId(const QString& table, const QString& idColumn);
    // The account set's fiscal year and first period.
    QString yearNo();
    QString periodNo();

    // Tells the run that a record other rows may wait for now exists.
    void provide(const QString& key);

    // A cache a table's rules keep for the length of the call.
    template <class T>
    T& cache(const QString& name)
    {
        auto it = m_caches.find(name);
        if (it == m_caches.end())
            it = m_caches.insert(name, std::make_shared<Holder<T>>());
        return static_cast<Holder<T>*>(it.value().get())->value;
    }

    // Whether the table has the column (the schema is asked once per table and connection).
    bool hasColumn(const QString& table, const QString& column);
    // The schema the connection keeps, checked for changes once per call.
    SchemaCache& schema()
    {
        if (!m_schema)
            m_schema = &schemaCache(m_ctx);
        return *m_schema;
    }

    // A statement prepared once per call and ready to run again (reset, values unbound);
    // raises core::VexaError with the server's message when it cannot be prepared or run.
    sqlite::Statement& statement(const QString& sql);

    // Writes the counters handed out back into BuildID.
    void storeIds();

    QStringList provided; // keys provided since the last look, taken by the procedure

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        T value;
    };
    struct Counter {
        qlonglong next = 0;
        qlonglong stored = 0;
    };

    ProcedureContext& m_ctx;
    qlonglong m_key = 0;
    QHash<QString, std::shared_ptr<HolderBase>> m_caches;
    QHash<QString, Counter> m_ids; // by upper-case table name
    QString m_lastIdTable;         // the table of the last new id, as spelled, and its counter
    Counter* m_lastIdCounter = nullptr;
    SchemaCache* m_schema = nullptr;
    std::optional<QString> m_year;
    std::optional<QString> m_period;
};

// Registers P_ExcelInPutData and the rules of the tables this file knows (Department).
void registerExcelInPutData();

} // namespace embedded
