#include "embedded/rules/ProductRules.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <optional>

#include "core/VexaError.h"
#include "embedded/rules/CodeTree.h"

namespace embedded {

namespace {

const CodeTree kProducts{QStringLiteral("Product"), QStringLiteral("上级编码"), QStringLiteral("编码")};

[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw core::VexaError(what + QStringLiteral("：") + error.text());
}

struct UnitNames {
    bool loaded = false;
    QHash<QString, qlonglong> byName; // names compared whole, letter case counting
};

// The units of measure by name, read once per call and kept up to date as units are written.
QHash<QString, qlonglong>& unitNames(ApplyRun& run)
{
    UnitNames& units = run.cache<UnitNames>(QStringLiteral("T_ProductUnit.names"));
    if (!units.loaded) {
        units.loaded = true;
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT s_ID,u_Name FROM T_ProductUnit ORDER BY s_ID")))
            fail(QStringLiteral("读取计量单位失败"), q.lastError());
        while (q.next()) {
            const QString name = q.value(1).toString();
            if (!units.byName.contains(name))
                units.byName.insert(name, q.value(0).toLongLong());
        }
    }
    return units.byName;
}

// The products the last product pass of each account set wrote, by the record (grid row) each
// was staged for: the auxiliary units of the next pass name no product, and are tied to the
// product of their own record. Kept in the process, where every call of one run is made, so
// two programs importing into one account set never mix their rows.
struct RecordProduct {
    qlonglong id = 0;
    QString code;
};
struct PassProducts {
    qlonglong key = 0; // the staging key of the product pass
    QHash<int, RecordProduct> byRecord;
};

QMutex& passProductsMutex()
{
    static QMutex mutex;
    return mutex;
}

std::map<QString, PassProducts>& passProducts()
{
    static std::map<QString, PassProducts> all;
    return all;
}

void rememberProduct(ApplyRun& run, const ApplyRow& row, const QString& code)
{
    QMutexLocker lock(&passProductsMutex());
    PassProducts& pass = passProducts()[run.databaseIdentity()];
    if (pass.key != run.key()) {
        pass.key = run.key();
        pass.byRecord.clear();
    }
    pass.byRecord.insert(row.record, {row.newId, code});
}

// The product written for the row's record by the product pass before this one.
std::optional<RecordProduct> productOfRecord(ApplyRun& run, const ApplyRow& row)
{
    QMutexLocker lock(&passProductsMutex());
    const auto it = passProducts().find(run.databaseIdentity());
    if (it == passProducts().end() || it->second.key == run.key())
        return std::nullopt;
    const auto found = it->second.byRecord.constFind(row.record);
    if (found == it->second.byRecord.constEnd())
        return std::nullopt;
    return *found;
}

// A column's value as far as the row has been read (resolvers see the columns before theirs).
QString valueSoFar(const ApplyRow& row, const QString& column)
{
    const int i = row.columnIndex(column);
    return i >= 0 && i < row.values.size() ? row.values[i].toString() : QString();
}

} // namespace

TableRules productUnitRules()
{
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("u_code"), [](ApplyRun&, ApplyRow&, const QString& raw) {
        return Resolution::of(raw.trimmed());
    });
    rules.check = [](ApplyRun& run, ApplyRow& row) {
        const QString name = row.value(QStringLiteral("u_Name")).toString().trimmed();
        if (name.isEmpty())
            return Resolution::reject(QStringLiteral("计量单位名称不能为空"));
        if (unitNames(run).contains(name))
            return Resolution::reject(QStringLiteral("计量单位[%1]已存在").arg(name));
        return Resolution::of({});
    };
    rules.written = [](ApplyRun& run, const ApplyRow& row) {
        unitNames(run).insert(row.value(QStringLiteral("u_Name")).toString().trimmed(), row.newId);
    };
    return rules;
}

TableRules productRules()
{
    TableRules rules = codeTreeRules(kProducts);
    rules.resolvers.insert(QStringLiteral("proddw"), [](ApplyRun& run, ApplyRow& row, const QString& raw) {
        const QString name = raw.trimmed();
        const QString code = valueSoFar(row, QStringLiteral("u_Code"));
        if (name.isEmpty())
            return Resolution::reject(QStringLiteral("编码[%1]的基本单位不能为空").arg(code));
        const auto& units = unitNames(run);
        const auto it = units.constFind(name);
        if (it == units.constEnd())
            return Resolution::reject(QStringLiteral("编码[%1]的基本单位[%2]不存在").arg(code, name));
        return Resolution::of(*it);
    });
    const auto treeWritten = rules.written;
    rules.written = [treeWritten](ApplyRun& run, const ApplyRow& row) {
        treeWritten(run, row);
        rememberProduct(run, row, row.value(QStringLiteral("u_Code")).toString());
    };
    return rules;
}

TableRules productPriceRules()
{
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("proddw"), [](ApplyRun& run, ApplyRow& row, const QString& raw) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            return Resolution::of(QVariant()); // the base unit, filled in by the check
        const auto& units = unitNames(run);
        const auto it = units.constFind(name);
        if (it == units.constEnd()) {
            const std::optional<RecordProduct> product = productOfRecord(run, row);
            return Resolution::reject(
                QStringLiteral("编码[%1]的辅助单位[%2]不存在").arg(product ? product->code : QString(), name));
        }
        return Resolution::of(*it);
    });
    rules.check = [](ApplyRun& run, ApplyRow& row) {
        const std::optional<RecordProduct> product = productOfRecord(run, row);
        if (!product)
            return Resolution::reject(QStringLiteral("找不到辅助单位所属的存货"));
        // The product must still be there (its pass may have been undone since).
        QSqlQuery q(run.database());
        q.prepare(QStringLiteral("SELECT ProdDW FROM Product WHERE s_ID=?"));
        q.bindValue(0, product->id);
        if (!q.exec())
            fail(QStringLiteral("读取存货失败"), q.lastError());
        if (!q.next())
            return Resolution::reject(QStringLiteral("存货[%1]不存在").arg(product->code));
        const QVariant baseUnit = q.value(0);
        row.set(QStringLiteral("Product_ID"), product->id);
        const int rate = row.columnIndex(QStringLiteral("ACourseOfEexchange"));
        if (rate >= 0) {
            const QString text = row.values[rate].toString().trimmed();
            bool ok = false;
            const double value = text.toDouble(&ok);
            if (!ok || !(value > 0))
                return Resolution::reject(
                    QStringLiteral("编码[%1]的换算率[%2]不是大于0的数字").arg(product->code, text));
            row.set(QStringLiteral("ACourseOfEexchange"), value);
        }
        if (row.value(QStringLiteral("Prod_DW")).isNull())
            row.set(QStringLiteral("Prod_DW"), baseUnit);
        return Resolution::of({});
    };
    return rules;
}

void registerProductRules()
{
    registerTableRules(QStringLiteral("T_ProductUnit"), productUnitRules());
    registerTableRules(QStringLiteral("Product"), productRules());
    registerTableRules(QStringLiteral("ProductPrice"), productPriceRules());
}

} // namespace embedded
