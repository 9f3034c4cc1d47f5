#include "embedded/rules/CodeTree.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/VexaError.h"

namespace embedded {

namespace {

struct Entry {
    qlonglong id = 0;
    int layer = 1;
};

struct Codes {
    bool loaded = false;
    bool hasLayer = false;
    QHash<QString, Entry> byCode;
};

[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw core::VexaError(what + QStringLiteral("：") + error.text());
}

// The table's records by code, read once per call and kept up to date as rows are written.
Codes& codes(ApplyRun& run, const CodeTree& tree)
{
    Codes& c = run.cache<Codes>(tree.table + QStringLiteral(".codes"));
    if (!c.loaded) {
        c.loaded = true;
        c.hasLayer = run.hasColumn(tree.table, QStringLiteral("s_Layer"));
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        const QString sql = c.hasLayer ? QStringLiteral("SELECT [%2],[%3],s_Layer FROM [%1]")
                                       : QStringLiteral("SELECT [%2],[%3] FROM [%1]");
        if (!q.exec(sql.arg(tree.table, tree.idColumn, tree.codeColumn)))
            fail(QStringLiteral("读取%1失败").arg(tree.table), q.lastError());
        while (q.next())
            c.byCode.insert(q.value(1).toString(),
                            {q.value(0).toLongLong(), c.hasLayer ? std::max(1, q.value(2).toInt()) : 1});
    }
    return c;
}

QString waitKey(const CodeTree& tree, const QString& code) { return tree.table + QLatin1Char('\x1f') + code; }

} // namespace

bool findCode(ApplyRun& run, const CodeTree& tree, const QString& code, qlonglong* id)
{
    const Codes& c = codes(run, tree);
    const auto it = c.byCode.constFind(code);
    if (it == c.byCode.constEnd())
        return false;
    if (id)
        *id = it->id;
    return true;
}

TableRules codeTreeRules(const CodeTree& tree)
{
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("s_parentid"), [tree](ApplyRun& run, ApplyRow& row, const QString& raw) {
        const QString code = raw.trimmed();
        if (code.isEmpty())
            return Resolution::of(QStringLiteral("00000"));
        const Codes& c = codes(run, tree);
        const auto it = c.byCode.constFind(code);
        if (it == c.byCode.constEnd())
            return Resolution::wait(waitKey(tree, code),
                                    QStringLiteral("%1[%2]不存在").arg(tree.parentLabel, code));
        row.layer = it->layer + 1;
        row.parentId = it->id;
        return Resolution::of(QString::number(it->id));
    });
    rules.check = [tree](ApplyRun& run, ApplyRow& row) {
        const QString code = row.value(tree.codeColumn).toString();
        if (code.trimmed().isEmpty())
            return Resolution::reject(QStringLiteral("%1不能为空").arg(tree.codeLabel));
        Codes& c = codes(run, tree);
        if (c.byCode.contains(code))
            return Resolution::reject(QStringLiteral("编码[%1]已存在").arg(code));
        if (c.hasLayer)
            row.set(QStringLiteral("s_Layer"), row.layer);
        return Resolution::of({});
    };
    rules.written = [tree](ApplyRun& run, const ApplyRow& row) {
        const QString code = row.value(tree.codeColumn).toString();
        codes(run, tree).byCode.insert(code, {row.newId, row.layer});
        if (row.parentId)
            ++run.cache<QHash<qlonglong, int>>(tree.table + QStringLiteral(".sons"))[*row.parentId];
        run.provide(waitKey(tree, code));
    };
    // The parents' son counts, once per parent rather than once per child.
    rules.finished = [tree](ApplyRun& run) {
        auto& sons = run.cache<QHash<qlonglong, int>>(tree.table + QStringLiteral(".sons"));
        if (sons.isEmpty())
            return;
        QSqlQuery q(run.database());
        if (!q.prepare(QStringLiteral("UPDATE [%1] SET SonCount=COALESCE(SonCount,0)+? WHERE [%2]=?").arg(tree.table, tree.idColumn)))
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
