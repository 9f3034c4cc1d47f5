/*
 * Imports the chart of accounts in two steps: a batch that creates the units of measure the sheet
 * names, then one staged pass over the account rows. The rules at the top turn single cells into
 * columns of a row's statement, some of them setting an extra flag that follows from the cell
 * being filled. The units must be in place before the pass runs, because a row refers to its unit
 * by name. Both steps take their connection from the same run, and errors leave as exceptions, not
 * as a return value.
 */
#include "import/accounting/ImportAccounts.h"

#include <QSet>

#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Quote.h"

namespace accounting {

namespace {

const QString kUnitTable = QStringLiteral("T_ProductUnit");

// The placeholder under the field's own name, its value in the reference list.
engine::FieldRule lookedUp()
{
    return
        [](engine::RowStatement& row, const engine::FieldValue& v) { row.addPlaceholder(v.field, v.field, v.value); };
}

// 项目名称: an account with a project name keeps projects.
engine::FieldRule projectName()
{
    return [](engine::RowStatement& row, const engine::FieldValue& v) {
        if (!v.value.isEmpty())
            row.add(QStringLiteral("AccountingProjects"), QStringLiteral("1"));
        // Sent for an empty cell too; only the flag above depends on there being a name.
        row.addText(QStringLiteral("sProjectName"), v.value);
    };
}

// 计量单位: the unit by name; an account with a unit keeps quantities.
engine::FieldRule unitOfMeasure()
{
    return [](engine::RowStatement& row, const engine::FieldValue& v) {
        row.addPlaceholder(QStringLiteral("ProdDWID"), QStringLiteral("ProdDWID"), v.value);
        if (!v.value.isEmpty())
            row.add(QStringLiteral("bNumAccount"), QStringLiteral("1"));
    };
}

// 币种: an account with a currency keeps foreign amounts.
engine::FieldRule currency()
{
    return [](engine::RowStatement& row, const engine::FieldValue& v) {
        // Unlike the project and unit flags, this one is written either way, as 0 or 1.
        row.add(QStringLiteral("bForeignCurrency"), v.value.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        row.addPlaceholder(QStringLiteral("CurrencyTypeID"), QStringLiteral("CurrencyTypeID"), v.value);
    };
}

} // namespace

QStringList unitNames(const sheet::DataTable& data, const engine::FieldMap& map)
{
    QStringList names;
    const int column = map.columnOf(QStringLiteral("ProdDWID"));
    // Without a mapped unit column the list is empty; the units batch is then still sent and moves
    // the counter by 0.
    if (column < 0)
        return names;
    QSet<QString> seen;
    for (int i = 0; i < data.rowCount(); ++i) {
        // A row with a blank first sheet column names no account, so its unit is not created
        // either.
        if (engine::trimmed(data.cell(i, 1)).isEmpty())
            continue;
        const QString name = engine::trimmed(data.cell(i, column));
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        names << name;
    }
    return names;
}

QString unitStatement(const QString& name, int n, const db::Dialect& dialect)
{
    // INSERT … SELECT … WHERE NOT EXISTS is the one form of "create when missing" that both
    // servers run.
    const QString number = QString::number(n);
    // The name comes from the sheet and is put into the statement twice, so it is quoted once here
    // for both places.
    const QString quotedName = db::quoted(name);
    // The new id is read from the counter row, which stays unchanged until the whole list is done.
    // With the counter at 40, the names at places 1 and 2 get ids 41 and 42 and codes s_1 and s_2.
    // If the first name already exists, id 41 is left unused.
    return QStringLiteral(" INSERT INTO T_ProductUnit(s_ID,s_Syb,s_Layer,s_ParentID,u_Code,u_Name)")
           + QStringLiteral("SELECT ClassCurID+") + number + QStringLiteral(",1,1,'00000',")
           + dialect.concat({QStringLiteral("'s_'"), db::quoted(number)}) + QLatin1Char(',') + quotedName
           + QStringLiteral(" FROM dbo.BuildID WHERE Class_Name=UPPER('T_ProductUnit')")
           + QStringLiteral(" AND NOT EXISTS(SELECT * FROM T_ProductUnit WHERE u_Name=") + quotedName
           + QStringLiteral(") ");
}

QString unitCounterStatement(int count)
{
    return QStringLiteral(" UPDATE BuildID SET ClassCurID=ClassCurID+") + QString::number(count)
           + QStringLiteral(" WHERE Class_Name=UPPER('T_ProductUnit')");
}

db::Batch unitBatch(const QStringList& names, const db::Dialect& dialect)
{
    db::Batch batch;
    batch.call(QStringLiteral("P_GetSysID"), {kUnitTable, 0});
    for (int i = 0; i < names.size(); ++i)
        batch.sql(unitStatement(names[i], i + 1, dialect));
    // Has to come last: moved earlier, the counter would be added twice to the ids that follow. It
    // moves by the full list, existing names included, so no id given out above can come up again.
    batch.sql(unitCounterStatement(int(names.size())));
    return batch;
}

engine::Pass accountsPass(const QString& szZhunZe, const QString& szCodeRule, const QString& sAccounts)
{
    engine::Pass pass;
    pass.table = kAccountsTable;
    pass.fixedColumns = {QStringLiteral("AccountID")};
    pass.fixedValues = {QStringLiteral("@T_Accounts_use@")};
    // Keys are the DBField names of AccountFieldDefinition. accounttype, accountcode, accountname
    // and assistcode have no rule here and are left to the engine.
    pass.rules.on(QStringLiteral("sProjectName"), projectName())
        .on(QStringLiteral("sProjectCode"), engine::rules::lookup(QStringLiteral("ProjectID")))
        .on(QStringLiteral("ProdDWID"), unitOfMeasure())
        .on({QStringLiteral("accountdirection"), QStringLiteral("AccountingSuppliers"),
             QStringLiteral("AccountingClients"), QStringLiteral("AccountingDepartments"),
             QStringLiteral("AccountingEmployees"), QStringLiteral("AccountingGoods"), QStringLiteral("cashorbank")},
            lookedUp())
        .on(QStringLiteral("CurrencyTypeID"), currency());
    pass.clearFirst = engine::truncateFirst(kAccountsTable);
    pass.update = engine::UpdateByCode{QStringLiteral("accountcode")};
    pass.trailingCalls.push_back({kUpdateSetSystem, {szZhunZe, szCodeRule, sAccounts}});
    return pass;
}

void ImportAccounts(engine::StagedImport& run, core::ImportProgress& progress, const QString& szZhunZe,
                    const QString& szCodeRule, const QString& sAccounts)
{
    run.start();
    // The units come first, in a batch of their own: the accounts' rows look them up by name.
    const QStringList names = unitNames(run.data(), run.fieldMap());
    progress.applyStarted();
    {
        // The block closes this connection before the pass starts.
        const std::unique_ptr<db::Connection> connection = run.connect();
        connection->execute(unitBatch(names, connection->dialect()));
    }
    run.runPass(accountsPass(szZhunZe, szCodeRule, sAccounts));
    run.finish();
}

bool ImportAccounts(const connections::AccountSets& sets, const QString& szZhunZe, const QString& szCodeRule,
                    const QString& sAccounts, const engine::FieldMapTable& agrdMap, sheet::DataTable& agrdData,
                    bool bQKAccount, core::ImportProgress& progress)
{
    engine::StagedImport run(sets, agrdMap, agrdData, bQKAccount, progress);
    ImportAccounts(run, progress, szZhunZe, szCodeRule, sAccounts);
    return true;
}

} // namespace accounting
