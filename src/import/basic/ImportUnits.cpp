#include "import/basic/ImportUnits.h"

namespace basic {

engine::Pass unitsPass()
{
    engine::Pass pass;
    pass.table = QStringLiteral("Units");
    pass.fixedColumns = {QStringLiteral("s_ID"), QStringLiteral("s_Syb")};
    pass.fixedValues = {QStringLiteral("@Units@"), QStringLiteral("1")};
    // The class, the tax number and the rest go as the sheet's text; the server reads the class.
    pass.rules.on(QStringLiteral("s_ParentID"), engine::rules::parentCode()).otherwise(engine::rules::generic());
    pass.clearFirst = engine::clearWith(kUnitsClearFirst);
    // The class is a word the server reads into its number on insert: an update keeps it.
    pass.update = engine::UpdateByCode{QStringLiteral("u_Code"),
                                       {QStringLiteral("s_ParentID"), QStringLiteral("UnitClass")}};
    return pass;
}

bool ImportUnits(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap, sheet::DataTable& agrdData,
                 bool bQKAccount, core::ImportProgress& progress)
{
    engine::StagedImport run(sets, agrdMap, agrdData, bQKAccount, progress);
    run.run({unitsPass()});
    return true;
}

} // namespace basic
