#include "import/basic/ImportProject.h"

#include <QSet>
#include <memory>

namespace basic {

namespace {

// The category codes the sheet names (every record, blank first column included), gathered
// once per data grid rather than walked again for every row.
struct CategoryCodes {
    const sheet::DataTable* data = nullptr;
    QSet<QString> codes;
};

// 是否结算: a project that serves as the category of any row never settles; otherwise the
// cell's text decides.
engine::FieldRule settlement()
{
    auto seen = std::make_shared<CategoryCodes>();
    return [seen](engine::RowStatement& row, const engine::FieldValue& v) {
        QString text = v.value;
        if (!text.isEmpty()) {
            const int column = v.map.columnOf(QStringLiteral("s_ParentID"));
            if (column >= 0) {
                if (seen->data != &v.data) {
                    seen->data = &v.data;
                    seen->codes.clear();
                    for (int r = 0; r < v.data.rowCount(); ++r)
                        seen->codes.insert(engine::trimmed(v.data.cell(r, column)));
                }
                if (seen->codes.contains(v.cell(QStringLiteral("ProjectCode"))))
                    text = QStringLiteral("0");
            }
        }
        row.addText(QStringLiteral("bAccounts"), settlementFlag(text));
    };
}

} // namespace

QString settlementFlag(const QString& text)
{
    const bool settles = text.toUpper() == QStringLiteral("TRUE") || text == QStringLiteral("是");
    return settles ? QStringLiteral("-1") : QStringLiteral("0");
}

engine::Pass projectPass()
{
    engine::Pass pass;
    pass.table = QStringLiteral("T_Accounts_Project");
    pass.fixedColumns = {QStringLiteral("ProjectID")};
    pass.fixedValues = {QStringLiteral("@T_Accounts_Project@")};
    pass.rules.on({QStringLiteral("ProjectCode"), QStringLiteral("ProjectName")}, engine::rules::generic())
        .on(QStringLiteral("s_ParentID"), engine::rules::parentCode())
        .on(QStringLiteral("bAccounts"), settlement());
    pass.clearFirst = engine::clearWith(kProjectClearFirst);
    pass.update = engine::UpdateByCode{QStringLiteral("ProjectCode")};
    return pass;
}

bool ImportProject(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                   sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress)
{
    engine::StagedImport run(sets, agrdMap, agrdData, bQKAccount, progress);
    run.run({projectPass()});
    return true;
}

} // namespace basic
