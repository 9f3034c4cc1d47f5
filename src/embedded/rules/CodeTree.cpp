#include "embedded/rules/CodeTree.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

#include "core/VexaError.h"

namespace embedded {

namespace {

struct Entry {
    qlonglong id = 0;
    int layer = 1;
};

// The records of a table a call has looked up by code (found ones only: a code not there yet
// may be written later in the call), and whether the table keeps levels.
struct Codes {
    bool shaped = false;
    bool hasLayer = false;
    QHash<QString, Entry> found;
    sqlite::Statement* byCode = nullptr; // the look-up, kept with the connection
};

[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw core::VexaError(what + QStringLiteral("：") + error.text());
}

// Enough remembered codes for the parents a batch names again and again, without holding a
// large table's codes.
constexpr qsizetype kRememberedCodes = 200000;

// The name a table's codes are kept under for the call, made once per table.
QString codesKey(const CodeTree& tree) { return tree.table + QStringLiteral(".codes"); }

Codes& codes(ApplyRun& run, const CodeTree& tree, const QString& key)
{
    Codes& c = run.cache<Codes>(key);
    if (!c.shaped) {
        c.shaped = true;
        c.hasLayer = run.hasColumn(tree.table, QStringLiteral("s_Layer"));
        c.byCode = &run.statement(
            (c.hasLayer ? QStringLiteral("SELECT [%2],s_Layer FROM [%1] WHERE [%3]=?1 ORDER BY [%2] DESC LIMIT 1")
                        : QStringLiteral("SELECT [%2],1 FROM [%1] WHERE [%3]=?1 ORDER BY [%2] DESC LIMIT 1"))
                .arg(tree.table, tree.idColumn, tree.codeColumn));
    }
    return c;
}

// The record of a code, as the table holds it now (rows written by this call included); of
// two records with one code the later one.
std::optional<Entry> lookUp(ApplyRun& run, const CodeTree& tree, const QString& key, const QString& code)
{
    Codes& c = codes(run, tree, key);
    const auto known = c.found.constFind(code);
    if (known != c.found.constEnd())
        return *known;
    sqlite::Statement& q = *c.byCode;
    q.reset();
    q.bind(1, code);
    const bool there = q.step();
    const Entry entry = there ? Entry{q.value(0).toLongLong(), c.hasLayer ? std::max(1, q.value(1).toInt()) : 1}
                              : Entry{};
    q.reset();
    if (!there)
        return std::nullopt;
    if (c.found.size() >= kRememberedCodes)
        c.found.clear();
    c.found.insert(code, entry);
    return entry;
}

QString waitKey(const CodeTree& tree, const QString& code) { return tree.table + QLatin1Char('\x1f') + code; }

} // namespace

bool findCode(ApplyRun& run, const CodeTree& tree, const QString& code, qlonglong* id)
{
    const std::optional<Entry> entry = lookUp(run, tree, codesKey(tree), code);
    if (!entry)
        return false;
    if (id)
        *id = entry->id;
    return true;
}

TableRules codeTreeRules(const CodeTree& tree)
{
    TableRules rules;
    const QString key = codesKey(tree);
    rules.resolvers.insert(QStringLiteral("s_parentid"), [tree, key](ApplyRun& run, ApplyRow& row, const QString& raw) {
        const QString code = raw.trimmed();
        if (code.isEmpty())
            return Resolution::of(QStringLiteral("00000"));
        const std::optional<Entry> parent = lookUp(run, tree, key, code);
        if (!parent)
            return Resolution::wait(waitKey(tree, code), QStringLiteral("%1[%2]不存在").arg(tree.parentLabel, code));
        row.layer = parent->layer + 1;
        row.parentId = parent->id;
        return Resolution::of(QString::number(parent->id));
    });
    rules.check = [tree, key](ApplyRun& run, ApplyRow& row) {
        const QString code = row.value(tree.codeColumn).toString();
        if (code.trimmed().isEmpty())
            return Resolution::reject(QStringLiteral("%1不能为空").arg(tree.codeLabel));
        if (lookUp(run, tree, key, code))
            return Resolution::reject(QStringLiteral("编码[%1]已存在").arg(code));
        if (codes(run, tree, key).hasLayer)
            row.set(QStringLiteral("s_Layer"), row.layer);
        return Resolution::of({});
    };
    const QString sonsKey = tree.table + QStringLiteral(".sons");
    rules.written = [tree, sonsKey](ApplyRun& run, const ApplyRow& row) {
        const QString code = row.value(tree.codeColumn).toString();
        if (row.parentId)
            ++run.cache<QHash<qlonglong, int>>(sonsKey)[*row.parentId];
        run.provide(waitKey(tree, code));
    };
    // The parents' son counts, once per parent rather than once per child.
    rules.finished = [tree, sonsKey](ApplyRun& run) {
        auto& sons = run.cache<QHash<qlonglong, int>>(sonsKey);
        if (sons.isEmpty())
            return;
        QSqlQuery q(run.database());
        if (!q.prepare(QStringLiteral("UPDATE [%1] SET SonCount=COALESCE(SonCount,0)+? WHERE [%2]=?")
                           .arg(tree.table, tree.idColumn)))
            fail(QStringLiteral("更新下级数失败"), q.lastError());
        for (auto it = sons.cbegin(); it != sons.cend(); ++it) {
            q.bindValue(0, it.value());
            q.bindValue(1, it.key());
            if (!q.exec())
                fail(QStringLiteral("更新下级数失败"), q.lastError());
        }
        sons.clear();
    };
    return rules;
}

} // namespace embedded
