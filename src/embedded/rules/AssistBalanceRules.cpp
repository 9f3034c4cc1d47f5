/*
 * Turns the codes of an auxiliary opening balance into record ids and refuses a row that does not
 * fit its account. The resolvers replace the account, dimension and currency texts; the check then
 * makes numbers of the amounts, compares the dimensions with the account's flags and looks for an
 * equal key among the balances already there. Once a row is written its key joins that set, so
 * later rows of the same call are measured against it too. Look-up tables are filled on first use
 * and kept in the ApplyRun's cache. The check needs the account resolver to have run, as it takes
 * the account's code from the row's notes.
 */
#include "embedded/rules/AssistBalanceRules.h"
#include "embedded/Sqlite.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "core/VexaError.h"
#include "embedded/rules/BalanceRules.h"

namespace embedded {

namespace {

// One auxiliary dimension: the column, the caption of its code in the sheet, the accounting
// flag of the account that keeps it, and where its codes are found.
struct Dimension {
    const char* column;
    QString codeCaption; // 客户编码 …
    QString flagCaption; // 客户核算 …
    // A pointer to member lets one loop test a different flag of BalanceAccount for each
    // dimension.
    bool BalanceAccount::*flag;
    const char* query;  // id, code, and for business units the class
    int unitClass;      // business units: 1 customers, 2 suppliers (3 is both); 0 otherwise
    // Takes the code as %1; left empty where unitClass is 0, because the class test is skipped
    // there.
    QString notOfClass; // the reason when a business unit is of the other class
};

const std::vector<Dimension>& dimensions()
{
    // Static because the resolvers keep references to these elements beyond the call that builds
    // them; the list must not be changed or moved once built.
    static const std::vector<Dimension> all = {
        {"C_ID", QStringLiteral("客户编码"), QStringLiteral("客户核算"), &BalanceAccount::customers,
         "SELECT s_ID,u_Code,UnitClass FROM Units WHERE s_ID>0", 1, QStringLiteral("往来单位[%1]不是客户")},
        {"S_ID", QStringLiteral("供应商编码"), QStringLiteral("供应商核算"), &BalanceAccount::suppliers,
         "SELECT s_ID,u_Code,UnitClass FROM Units WHERE s_ID>0", 2, QStringLiteral("往来单位[%1]不是供应商")},
        {"E_ID",
         QStringLiteral("职员编码"),
         QStringLiteral("职员核算"),
         &BalanceAccount::employees,
         "SELECT s_ID,u_Code FROM Employee WHERE s_ID>0",
         0,
         {}},
        {"D_ID",
         QStringLiteral("部门编码"),
         QStringLiteral("部门核算"),
         &BalanceAccount::departments,
         "SELECT s_ID,u_Code FROM Department WHERE s_ID>0",
         0,
         {}},
        {"Goods_ID",
         QStringLiteral("商品编码"),
         QStringLiteral("存货核算"),
         &BalanceAccount::goods,
         "SELECT s_ID,u_Code FROM Product WHERE s_ID>0",
         0,
         {}},
        {"Pr_ID",
         QStringLiteral("项目编码"),
         QStringLiteral("项目核算"),
         &BalanceAccount::projects,
         "SELECT ProjectID,ProjectCode FROM T_Accounts_Project WHERE ProjectID>0",
         0,
         {}},
    };
    return all;
}

struct CodeEntry {
    qlonglong id = 0;
    int unitClass = 0; // 0 when the table has no class or the row none
};

struct Codes {
    // Kept apart from the hash being empty, so a table without records is not queried again for
    // each row.
    bool loaded = false;
    QHash<QString, CodeEntry> byCode;
};

// Reads the whole table on the first call for a cache name and answers later calls from memory. A
// failed query throws before loaded is set.
const QHash<QString, CodeEntry>& codesOf(ApplyRun& run, const QString& cacheName, const char* sql)
{
    Codes& codes = run.cache<Codes>(cacheName);
    if (!codes.loaded) {
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(QString::fromLatin1(sql)))
            throw core::VexaError(QStringLiteral("读取辅助核算资料失败：")
                                  + embedded::sqlite::serverMessage(q.lastError().databaseText()));
        // The query's shape tells whether there is a class: the Units query yields three columns,
        // the Employee query two, and then value(2) must not be read.
        const bool withClass = q.record().count() > 2;
        while (q.next())
            codes.byCode.insert(q.value(1).toString(),
                                {q.value(0).toLongLong(), withClass && !q.value(2).isNull() ? q.value(2).toInt() : 0});
        codes.loaded = true;
    }
    return codes.byCode;
}

// The resolver holds d by reference, so d has to be an element of the static list and not a
// temporary.
Resolver dimensionResolver(const Dimension& d)
{
    return [&d](ApplyRun& run, ApplyRow&, const QString& raw) {
        const QString code = raw.trimmed();
        if (code.isEmpty())
            return Resolution::of(qlonglong(0)); // the dimension is not kept
        // The cache is named after the query text, so C_ID and S_ID, which use the same SELECT,
        // share one load of Units and differ only in the class test below.
        const auto& codes = codesOf(run, QStringLiteral("balance.codes.") + QString::fromLatin1(d.query), d.query);
        const auto it = codes.constFind(code);
        if (it == codes.constEnd())
            return Resolution::reject(QStringLiteral("%1[%2]不存在").arg(d.codeCaption, code));
        // A unit of both classes (3), or one without a class, serves as either.
        if (d.unitClass && it->unitClass && it->unitClass != 3 && it->unitClass != d.unitClass)
            return Resolution::reject(d.notOfClass.arg(code));
        // For C_ID (unitClass 1) a unit of class 1, 3 or 0 gets here, while one of class 2 was
        // refused above.
        return Resolution::of(it->id);
    };
}

// Currencies by name and by code; cash tickets (iTypeStyle other than 0) are no currencies.
Resolution resolveCurrency(ApplyRun& run, ApplyRow&, const QString& raw)
{
    struct Currencies {
        bool loaded = false;
        QHash<QString, qlonglong> byName, byCode;
    };
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return Resolution::of(qlonglong(0));
    Currencies& c = run.cache<Currencies>(QStringLiteral("balance.T_CN_CurrencyType"));
    if (!c.loaded) {
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT s_ID,u_Code,u_Name FROM T_CN_CurrencyType WHERE COALESCE(iTypeStyle,0)=0")))
            throw core::VexaError(
                QStringLiteral("读取币种失败：") + embedded::sqlite::serverMessage(q.lastError().databaseText()));
        while (q.next()) {
            c.byCode.insert(q.value(1).toString(), q.value(0).toLongLong());
            // A NULL name would otherwise be entered as an empty text.
            if (!q.value(2).isNull())
                c.byName.insert(q.value(2).toString(), q.value(0).toLongLong());
        }
        c.loaded = true;
    }
    // Names go first: a text that is the name of one currency and the code of another gives the
    // one with that name.
    if (const auto it = c.byName.constFind(text); it != c.byName.constEnd())
        return Resolution::of(it.value());
    if (const auto it = c.byCode.constFind(text); it != c.byCode.constEnd())
        return Resolution::of(it.value());
    return Resolution::reject(QStringLiteral("币种[%1]不存在").arg(text));
}

// The parts of a balance's key in their order. Both the SELECT in assistKeys and keyOf are built
// from this list, so a column added here enters both sides at once.
const QStringList& keyColumns()
{
    static const QStringList columns =
        {QStringLiteral("YearNO"),   QStringLiteral("AccountID"), QStringLiteral("C_ID"),
         QStringLiteral("S_ID"),     QStringLiteral("E_ID"),      QStringLiteral("D_ID"),
         QStringLiteral("Goods_ID"), QStringLiteral("Pr_ID"),     QStringLiteral("CurrencyTypeID")};
    return columns;
}

// A column the statement leaves out takes the table's default 0.
QString keyOf(const ApplyRow& row)
{
    // Year 2024, account 15 and customer 7 with nothing else give 2024|15|7|0|0|0|0|0|0.
    QStringList parts;
    for (const QString& c : keyColumns()) {
        const QVariant v = row.value(c);
        // Going through a number makes the text "2024" and the number 2024 the same part of the
        // key.
        parts << (v.isNull() ? QStringLiteral("0") : QString::number(v.toLongLong()));
    }
    return parts.join(QLatin1Char('|'));
}

// Hands out the cached set itself and not a copy, because the written step adds to it.
QSet<QString>& assistKeys(ApplyRun& run)
{
    struct Keys {
        bool loaded = false;
        QSet<QString> keys;
    };
    Keys& k = run.cache<Keys>(QStringLiteral("balance.T_Accounts_AssinTotal.keys"));
    if (!k.loaded) {
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT ") + keyColumns().join(QLatin1Char(','))
                    + QStringLiteral(" FROM T_Accounts_AssinTotal")))
            throw core::VexaError(QStringLiteral("读取科目期初辅助核算失败：")
                                  + embedded::sqlite::serverMessage(q.lastError().databaseText()));
        while (q.next()) {
            QStringList parts;
            // NULL counts as 0 here just as in keyOf; otherwise a stored NULL and a column left
            // out would not be seen as the same balance.
            for (int i = 0; i < keyColumns().size(); ++i)
                parts << QString::number(q.value(i).isNull() ? 0 : q.value(i).toLongLong());
            k.keys.insert(parts.join(QLatin1Char('|')));
        }
        k.loaded = true;
    }
    return k.keys;
}

// Works on a copy, since insert replaces the caption of balancettl00 and the shared captions must
// keep theirs for the plain balances.
QHash<QString, QString> assistCaptions()
{
    QHash<QString, QString> captions = balanceCaptions();
    captions.insert(QStringLiteral("balancettl00"), QStringLiteral("期初余额"));
    return captions;
}

} // namespace

TableRules assistBalanceRules()
{
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("accountid"), resolveLeafAccount);
    // Resolvers are entered under lower-case column names, hence toLower for names such as
    // Goods_ID.
    for (const Dimension& d : dimensions())
        rules.resolvers.insert(QString::fromLatin1(d.column).toLower(), dimensionResolver(d));
    rules.resolvers.insert(QStringLiteral("currencytypeid"), resolveCurrency);
    // The captions are built once and captured, not built again for each row.
    rules.check = [captions = assistCaptions()](ApplyRun& run, ApplyRow& row) {
        const QString code = row.notes.value(QStringLiteral("account")).toString();
        // Kind::Value means the amounts passed; any other outcome is handed on unchanged as the
        // row's result.
        if (const Resolution amounts = checkBalanceAmounts(row, captions); amounts.kind != Resolution::Kind::Value)
            return amounts;
        // A balance on a dimension the account does not keep would never show in its books.
        const auto& accounts = balanceAccounts(run);
        const auto account = accounts.constFind(code);
        if (account != accounts.constEnd())
            for (const Dimension& d : dimensions()) {
                // The column holds the resolved id by now, and NULL or 0 means the dimension is
                // not used. Goods id 12 on an account without the goods flag is refused, goods id
                // 0 passes.
                const QVariant id = row.value(QString::fromLatin1(d.column));
                if (!id.isNull() && id.toLongLong() != 0 && !((*account).*d.flag))
                    return Resolution::reject(
                        QStringLiteral("科目[%1]未设%2，不能录入%3").arg(code, d.flagCaption, d.codeCaption));
            }
        // Compares resolved ids, so two spellings of one currency, by name and by code, still
        // count as the same balance.
        if (assistKeys(run).contains(keyOf(row)))
            return Resolution::reject(QStringLiteral("科目[%1]相同辅助核算的期初余额已存在").arg(code));
        return Resolution::of({});
    };
    // Only written rows enter the set, so a refused row does not block a later one with the same
    // key.
    rules.written = [](ApplyRun& run, const ApplyRow& row) { assistKeys(run).insert(keyOf(row)); };
    return rules;
}

} // namespace embedded
