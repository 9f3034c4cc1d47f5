/*
 * Describes the department import as one pass and runs it through the staged import engine.
 */
#include "import/basic/ImportDept.h"

namespace basic {

engine::Pass deptPass()
{
    engine::Pass pass;
    pass.table = QStringLiteral("Department");
    // Matched by position with the values below; s_Syb 1 keeps imported departments within reach
    // of kDeptClearFirst.
    pass.fixedColumns = {QStringLiteral("s_ID"), QStringLiteral("s_Syb")};
    pass.fixedValues = {QStringLiteral("@Department@"), QStringLiteral("1")};
    pass.rules.on({QStringLiteral("u_Code"), QStringLiteral("u_Name")}, engine::rules::generic())
        .on(QStringLiteral("s_ParentID"), engine::rules::parentCode());
    pass.clearFirst = engine::clearWith(kDeptClearFirst);
    // Rows are matched by u_Code, and unlike the currency pass no further column is listed.
    pass.update = engine::UpdateByCode{QStringLiteral("u_Code")};
    return pass;
}

bool ImportDept(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap, sheet::DataTable& agrdData,
                bool bQKAccount, core::ImportProgress& progress)
{
    engine::StagedImport run(sets, agrdMap, agrdData, bQKAccount, progress);
    run.run({deptPass()});
    return true;
}

} // namespace basic
