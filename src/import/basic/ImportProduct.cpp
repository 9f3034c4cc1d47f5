#include "import/basic/ImportProduct.h"

#include <QSet>
#include <memory>

namespace basic {

namespace {

const QString kUnitTable = QStringLiteral("T_ProductUnit");
const QString kProductTable = QStringLiteral("Product");
const QString kPriceTable = QStringLiteral("ProductPrice");

// 换算率: an empty rate or the text 0 means one base unit per auxiliary unit.
engine::FieldRule exchangeRate()
{
    return [](engine::RowStatement& row, const engine::FieldValue& v) {
        const bool none = v.value.isEmpty() || v.value == QStringLiteral("0");
        row.addText(QStringLiteral("ACourseOfEexchange"), none ? QStringLiteral("1") : v.value);
    };
}

} // namespace

QString productPriceClearFirst(const db::Dialect& dialect)
{
    return QStringLiteral(" ") + dialect.truncate(kPriceTable) + QStringLiteral("   ");
}

engine::Pass productUnitPass(int unitColumn)
{
    engine::Pass pass;
    pass.table = kUnitTable;
    pass.fixedColumns = {QStringLiteral("s_ID"), QStringLiteral("s_Syb"), QStringLiteral("s_Layer"),
                         QStringLiteral("s_ParentID")};
    pass.fixedValues = {QStringLiteral("@T_ProductUnit@"), QStringLiteral("1"), QStringLiteral("1"),
                        QStringLiteral("'00000'")};
    // The unit's code is derived on the server from the name it is given.
    pass.rules
        .on(QStringLiteral("ProdDW"),
            [](engine::RowStatement& row, const engine::FieldValue& v) {
                row.addPlaceholder(QStringLiteral("u_Code"), QStringLiteral("u_Code"), v.value);
                row.addText(QStringLiteral("u_Name"), v.value);
            })
        .otherwise(engine::rules::skip());
    // The names staged in this run; a fresh set for every pass made.
    auto staged = std::make_shared<QSet<QString>>();
    pass.accepts = [staged, unitColumn](const sheet::DataTable& data, int row) {
        const QString name = unitColumn < 0 ? QString() : engine::trimmed(data.cell(row, unitColumn));
        if (staged->contains(name))
            return false;
        staged->insert(name);
        return true;
    };
    pass.showVerdicts = false;
    return pass;
}

engine::Pass productPass()
{
    engine::Pass pass;
    pass.table = kProductTable;
    pass.fixedColumns = {QStringLiteral("s_ID"), QStringLiteral("s_Syb")};
    pass.fixedValues = {QStringLiteral("@Product@"), QStringLiteral("1")};
    pass.rules
        .on({QStringLiteral("u_Code"), QStringLiteral("u_Name"), QStringLiteral("ProdSpec"),
             QStringLiteral("u_FastCode")},
            engine::rules::generic())
        .on(QStringLiteral("s_ParentID"), engine::rules::parentCode())
        .on(QStringLiteral("ProdDW"), engine::rules::lookup(QStringLiteral("ProdDW")))
        // The auxiliary unit and its rate belong to the third pass.
        .on({QStringLiteral("Prod_DW"), QStringLiteral("ACourseOfEexchange")}, engine::rules::skip());
    pass.clearFirst = engine::clearWith(kProductClearFirst);
    pass.update = engine::UpdateByCode{QStringLiteral("u_Code")};
    return pass;
}

engine::Pass productPricePass()
{
    engine::Pass pass;
    pass.table = kPriceTable;
    pass.fixedColumns = {QStringLiteral("SerialNum")};
    pass.fixedValues = {QStringLiteral("1")};
    // The statement names no product: the server ties each row to the product it wrote for
    // the same grid row (record) in the product pass.
    pass.rules.on(QStringLiteral("Prod_DW"), engine::rules::lookup(QStringLiteral("Prod_DW"), QStringLiteral("ProdDW")))
        .on(QStringLiteral("ACourseOfEexchange"), exchangeRate())
        // The other product fields are no columns of ProductPrice.
        .otherwise(engine::rules::skip());
    pass.clearFirst = productPriceClearFirst;
    return pass;
}

bool ImportProduct(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                   sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress)
{
    engine::StagedImport run(sets, agrdMap, agrdData, bQKAccount, progress);
    run.run({productUnitPass(run.fieldMap().columnOf(QStringLiteral("ProdDW"))), productPass(), productPricePass()});
    return true;
}

} // namespace basic
