#include "import/basic/ImportEmployee.h"

#include "connections/Encrypt.h"
#include "db/Batch.h"
#include "db/Connection.h"

namespace basic {

bool isUserRow(const sheet::DataTable& data, int row)
{
    return data.cell(row, 1).contains(QStringLiteral("_s"), Qt::CaseSensitive);
}

engine::Pass employeePass()
{
    engine::Pass pass;
    pass.table = QStringLiteral("Employee");
    pass.fixedColumns = {QStringLiteral("s_ID"), QStringLiteral("s_Syb")};
    pass.fixedValues = {QStringLiteral("@Employee@"), QStringLiteral("1")};
    // The department is written also for an empty name: the server decides what none means.
    pass.rules.on({QStringLiteral("u_Code"), QStringLiteral("u_Name")}, engine::rules::generic())
        .on(QStringLiteral("s_ParentID"), engine::rules::parentCode())
        .on(QStringLiteral("cDepName"), engine::rules::lookup(QStringLiteral("Dept_ID")));
    pass.clearFirst = engine::clearWith(kEmpClearFirst);
    pass.update = engine::UpdateByCode{QStringLiteral("u_Code")};
    return pass;
}

engine::Pass usersPass(bool T3oneKey)
{
    engine::Pass pass;
    pass.table = QStringLiteral("Users");
    // No id column: the table gives the new user its id. Only the columns every Users table
    // has: the server decides what else a new user gets.
    pass.fixedColumns = {QStringLiteral("s_Syb"), QStringLiteral("Password")};
    pass.fixedValues = {QStringLiteral("1"), db::quoted(connections::kEmptyPasswordMarker)};
    pass.rules
        .on(QStringLiteral("u_Code"),
            [](engine::RowStatement& row, const engine::FieldValue& v) {
                row.addText(QStringLiteral("u_Code"), v.value);
                row.addPlaceholder(QStringLiteral("Emp_ID"), QStringLiteral("Emp_ID"), v.value);
            })
        .on({QStringLiteral("u_Name"), QStringLiteral("s_ParentID"), QStringLiteral("cDepName")},
            engine::rules::skip());
    pass.accepts = isUserRow;
    pass.clearFirst = engine::clearWith(kUsersClearFirst);
    pass.readBackStatement = [](int key) { return QLatin1Char(' ') + engine::readBackStatement(key); };
    if (!T3oneKey)
        pass.afterApply = [](db::Connection& connection, int key) {
            const QString k = QString::number(key);
            db::Batch again;
            again.setCallsOwnTransactions(true);
            again.sql(kUsersResetResults + k);
            again.call(engine::kApplyProcedure, {QStringLiteral("Users"), key, 1});
            connection.execute(again);
        };
    return pass;
}

bool ImportEmp(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap, sheet::DataTable& agrdData,
               bool bQKAccount, core::ImportProgress& progress, bool T3oneKey)
{
    engine::StagedImport run(sets, agrdMap, agrdData, bQKAccount, progress);
    // An error of the employees' batch leaves the run before the users are built.
    run.run({employeePass(), usersPass(T3oneKey)});
    return true;
}

} // namespace basic
