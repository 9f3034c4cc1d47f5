/*
 * Takes opening balances by account and year, and supplies the account look-up, the leaf account
 * resolver and the amount check that the auxiliary balances use as well. For each row the resolver
 * turns the account's code into its id and notes the code, then the check converts the amounts and
 * refuses a year and account that already have a balance. The written step records the new key,
 * which makes a repeat within the same call visible. Accounts and keys are each read once per call
 * into the ApplyRun's cache.
 */
#include "embedded/rules/BalanceRules.h"
#include "embedded/Sqlite.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

#include "core/VexaError.h"

namespace embedded {

namespace {

// Existing balances by year and account, kept up to date as rows are written.
struct BalanceKeys {
    bool loaded = false;
    QSet<QString> keys;
};

// Compares as trimmed text, so the number 2024 from the table and the text "2024" from a statement
// both give 2024|15 for account 15.
QString keyOf(const QVariant& year, const QVariant& account)
{
    return year.toString().trimmed() + QLatin1Char('|') + account.toString().trimmed();
}

// Fills the set on first use and returns the cached object for changing; the written step relies
// on that to add its key.
BalanceKeys& balanceKeys(ApplyRun& run)
{
    BalanceKeys& keys = run.cache<BalanceKeys>(QStringLiteral("balance.T_Accounts_Total.keys"));
    if (!keys.loaded) {
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT YearNO,AccountID FROM T_Accounts_Total")))
            throw core::VexaError(
                QStringLiteral("读取科目期初失败：") + embedded::sqlite::serverMessage(q.lastError().databaseText()));
        while (q.next())
            keys.keys.insert(keyOf(q.value(0), q.value(1)));
        // Set only after the whole result is read, so a query that throws does not leave an empty
        // set marked as complete.
        keys.loaded = true;
    }
    return keys;
}

// Gives the code noted by resolveLeafAccount, for use in reasons; empty when that resolver has not
// run for the row.
QString accountOf(const ApplyRow& row) { return row.notes.value(QStringLiteral("account")).toString(); }

} // namespace

// The returned reference points into the run's cache, so it must not be kept beyond the run.
const QHash<QString, BalanceAccount>& balanceAccounts(ApplyRun& run)
{
    struct Accounts {
        bool loaded = false;
        QHash<QString, BalanceAccount> byCode;
    };
    Accounts& accounts = run.cache<Accounts>(QStringLiteral("balance.T_Accounts_Use"));
    if (!accounts.loaded) {
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        // The readers below go by position, so the column order matters. COALESCE turns a NULL son
        // count into 0, which makes the account a leaf, and a NULL flag into one that is off.
        if (!q.exec(QStringLiteral(
                "SELECT AccountID,AccountCode,COALESCE(SonCount,0),COALESCE(AccountingClients,0),"
                "COALESCE(AccountingSuppliers,0),COALESCE(AccountingEmployees,0),COALESCE(AccountingDepartments,0),"
                "COALESCE(AccountingGoods,0),COALESCE(AccountingProjects,0) FROM T_Accounts_Use")))
            throw core::VexaError(
                QStringLiteral("读取会计科目失败：") + embedded::sqlite::serverMessage(q.lastError().databaseText()));
        while (q.next()) {
            BalanceAccount a;
            a.id = q.value(0).toLongLong();
            a.sons = q.value(2).toInt();
            a.customers = q.value(3).toInt() != 0;
            a.suppliers = q.value(4).toInt() != 0;
            a.employees = q.value(5).toInt() != 0;
            a.departments = q.value(6).toInt() != 0;
            a.goods = q.value(7).toInt() != 0;
            a.projects = q.value(8).toInt() != 0;
            accounts.byCode.insert(q.value(1).toString(), a);
        }
        accounts.loaded = true;
    }
    return accounts.byCode;
}

// Tests for an empty code, an unknown code and an account with sons, in that order, so the reason
// names the first thing wrong.
Resolution resolveLeafAccount(ApplyRun& run, ApplyRow& row, const QString& raw)
{
    const QString code = raw.trimmed();
    if (code.isEmpty())
        return Resolution::reject(QStringLiteral("科目编码不能为空"));
    const auto& accounts = balanceAccounts(run);
    const auto it = accounts.constFind(code);
    if (it == accounts.constEnd())
        return Resolution::reject(QStringLiteral("科目编码[%1]不存在").arg(code));
    if (it->sons > 0)
        return Resolution::reject(QStringLiteral("科目[%1]不是末级科目，不能录入期初余额").arg(code));
    // Noted only after the tests, so a code found in the notes belongs to an existing leaf
    // account. The column itself will hold the id, which would mean little in a reason.
    row.notes.insert(QStringLiteral("account"), code);
    return Resolution::of(it->id);
}

// Keys are lower case because checkBalanceAmounts lowers the column name before looking it up; a
// key with capitals would not be found and its column would go unchecked.
const QHash<QString, QString>& balanceCaptions()
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("yearttl00"), QStringLiteral("年初金额")},
        {QStringLiteral("yearprodqty"), QStringLiteral("年初数量")},
        {QStringLiteral("debitttl00"), QStringLiteral("借方金额")},
        {QStringLiteral("debitprodqty"), QStringLiteral("借方数量")},
        {QStringLiteral("creditttl00"), QStringLiteral("贷方金额")},
        {QStringLiteral("creditprodqty"), QStringLiteral("贷方数量")},
        {QStringLiteral("balancettl00"), QStringLiteral("期初金额")},
        {QStringLiteral("iniprodqty"), QStringLiteral("期初数量")},
        {QStringLiteral("foreignyearttl00"), QStringLiteral("外币年初")},
        {QStringLiteral("foreigndebitttl00"), QStringLiteral("外币借方")},
        {QStringLiteral("foreigncreditttl00"), QStringLiteral("外币贷方")},
        {QStringLiteral("foreignbalancettl00"), QStringLiteral("外币期初")},
    };
    return captions;
}

// Goes through the row's own columns, so an amount the statement leaves out is not added. Columns
// without a caption are passed over untouched.
Resolution checkBalanceAmounts(ApplyRow& row, const QHash<QString, QString>& captions)
{
    for (int c = 0; c < row.columns.size(); ++c) {
        const auto caption = captions.constFind(row.columns[c].toLower());
        if (caption == captions.constEnd())
            continue;
        const QVariant v = row.values[c];
        if (v.typeId() != QMetaType::QString)
            continue; // a number or NULL as the statement wrote it
        const QString text = v.toString().trimmed();
        bool ok = true;
        const double value = text.isEmpty() ? 0.0 : text.toDouble(&ok);
        // Only plain decimals: "inf", "nan" or an exponent are no amounts a sheet holds.
        if (!ok || !std::isfinite(value) || text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            return Resolution::reject(
                QStringLiteral("科目[%1]的%2[%3]不是数字").arg(accountOf(row), caption.value(), text));
        // Replaces the text in place, so the column receives a number and not the sheet's text.
        row.values[c] = value;
    }
    return Resolution::of({});
}

TableRules balanceRules()
{
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("accountid"), resolveLeafAccount);
    rules.check = [](ApplyRun& run, ApplyRow& row) {
        // Amounts come before the key test, so a row with both faults is refused for its amount.
        if (const Resolution amounts = checkBalanceAmounts(row, balanceCaptions());
            amounts.kind != Resolution::Kind::Value)
            return amounts;
        // A second balance of the same account and year would add to the first.
        if (balanceKeys(run).keys.contains(keyOf(row.value(QStringLiteral("YearNO")), row.value(QStringLiteral("Account"
                                                                                                               "ID")))))
            return Resolution::reject(QStringLiteral("科目[%1]的期初余额已存在").arg(accountOf(row)));
        return Resolution::of({});
    };
    // Builds the key from the same two columns as the check; the two must stay alike, or a
    // repeated balance would pass.
    rules.written = [](ApplyRun& run, const ApplyRow& row) {
        balanceKeys(run).keys.insert(
            keyOf(row.value(QStringLiteral("YearNO")), row.value(QStringLiteral("AccountID"))));
    };
    return rules;
}

} // namespace embedded
