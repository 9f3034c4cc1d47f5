/*
 * Takes account rows from an import sheet into the chart of accounts and then derives the columns
 * that follow from the code rule. The first part turns sheet texts into column values row by row,
 * and a problem found there is parked on the row until the check refuses it. The second part is a
 * procedure that stores standard, rule and categories in the settings and then rebuilds level,
 * parent, son count and full name for the whole chart. Both parts can turn a row down: the first
 * before it is written, the second by deleting the account again and changing its verdict in the
 * staging table, so the procedure has to run after the rows are applied and before their verdicts
 * are read.
 */
#include "embedded/rules/AccountsRules.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <vector>

#include "core/VexaError.h"
#include "embedded/Procedures.h"
#include "embedded/VexaAccountSet.h"

namespace embedded {

namespace {

// Being noreturn, it lets callers such as setting and ensureStandard go on without an else after a
// failed query.
[[noreturn]] void fail(const QString& what, const QSqlError& error)
{
    throw core::VexaError(what + QStringLiteral("：") + error.text());
}

// Upper case lets "y" and "true" match the Latin spellings compared below; Chinese texts pass
// through unchanged.
QString normalized(const QString& text) { return text.trimmed().toUpper(); }

} // namespace

// Three outcomes have to be kept apart: no value means the text is not understood, a null QVariant
// means the cell is empty, and 0 or 1 is a given direction. The null survives into T_Accounts_Use,
// where deriveChart recognises it and fills in the direction of the category.
std::optional<QVariant> accountDirectionValue(const QString& text)
{
    const QString t = normalized(text);
    if (t.isEmpty())
        return QVariant(); // left to the category
    if (t == QStringLiteral("借") || t == QStringLiteral("借方") || t == QStringLiteral("0"))
        return QVariant(0);
    if (t == QStringLiteral("贷") || t == QStringLiteral("贷方") || t == QStringLiteral("1"))
        return QVariant(1);
    return std::nullopt;
}

// Unlike the direction, an empty cell has a definite meaning here: 0, neither cash nor bank. Only
// a text outside the three lists gives no value, which textValue turns into a problem on the row.
std::optional<int> cashOrBankValue(const QString& text)
{
    const QString t = normalized(text);
    if (t.isEmpty() || t == QStringLiteral("0") || t == QStringLiteral("否") || t == QStringLiteral("无"))
        return 0;
    if (t == QStringLiteral("1") || t == QStringLiteral("现金"))
        return 1;
    if (t == QStringLiteral("2") || t == QStringLiteral("银行") || t == QStringLiteral("银行存款"))
        return 2;
    return std::nullopt;
}

// An empty cell counts as no, so a sheet may leave the accounting columns blank.
std::optional<int> accountingFlagValue(const QString& text)
{
    const QString t = normalized(text);
    if (t.isEmpty() || t == QStringLiteral("0") || t == QStringLiteral("否") || t == QStringLiteral("N")
        || t == QStringLiteral("FALSE") || t == QStringLiteral("×"))
        return 0;
    if (t == QStringLiteral("1") || t == QStringLiteral("是") || t == QStringLiteral("Y") || t == QStringLiteral("TRUE")
        || t == QStringLiteral("√") || t == QStringLiteral("-1"))
        return 1;
    return std::nullopt;
}

namespace {

const QString kProblem = QStringLiteral("accounts.problem");

// What is wrong with a row is noted while its values are resolved and told by the check,
// which knows the row's code.
void note(ApplyRow& row, const QString& problem)
{
    // The first problem stays and later ones are dropped, since the check reports a single reason
    // for a row.
    if (!row.notes.contains(kProblem))
        row.notes.insert(kProblem, problem);
}

// A table's records by one text column, read once per call.
using Index = QHash<QString, qlonglong>;

// The statement must select the id first and the text second. The cache is found by name alone, so
// one name must always come with the same statement; a second statement under a used name would be
// answered from the first one's records.
Index& indexOf(ApplyRun& run, const QString& name, const QString& sql)
{
    struct Loaded {
        bool loaded = false;
        Index index;
    };
    Loaded& l = run.cache<Loaded>(QStringLiteral("accounts.") + name);
    // The flag, not an empty index, tells whether the table was read, so an empty table is not
    // queried again for each row.
    if (!l.loaded) {
        l.loaded = true;
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            fail(QStringLiteral("读取%1失败").arg(name), q.lastError());
        while (q.next()) {
            const QString key = q.value(1).toString().trimmed();
            // For a text that occurs twice the first record read wins; with ORDER BY s_ID that is
            // the one with the smallest id.
            if (!key.isEmpty() && !l.index.contains(key))
                l.index.insert(key, q.value(0).toLongLong());
        }
    }
    return l.index;
}

// Returns the cached set itself, not a copy, because the written hook adds to it.
QSet<QString>& accountCodes(ApplyRun& run)
{
    struct Loaded {
        bool loaded = false;
        QSet<QString> codes;
    };
    Loaded& l = run.cache<Loaded>(QStringLiteral("accounts.codes"));
    if (!l.loaded) {
        l.loaded = true;
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT AccountCode FROM T_Accounts_Use")))
            fail(QStringLiteral("读取科目失败"), q.lastError());
        while (q.next())
            l.codes.insert(q.value(0).toString().trimmed());
    }
    return l.codes;
}

// Wraps a text reader as a resolver. An unknown text does not refuse the row here; it leaves a
// note and a null value, and the check refuses the row later with the account code in the message.
Resolver textValue(const QString& label, std::function<std::optional<QVariant>(const QString&)> value)
{
    return [label, value](ApplyRun&, ApplyRow& row, const QString& raw) {
        const auto v = value(raw);
        if (!v) {
            note(row, QStringLiteral("%1[%2]无法识别").arg(label, raw.trimmed()));
            return Resolution::of(QVariant());
        }
        return Resolution::of(*v);
    };
}

Resolver flag(const QString& label)
{
    // Lifts the int result into the QVariant form textValue expects, keeping "not recognised"
    // distinct from 0.
    return textValue(label, [](const QString& raw) -> std::optional<QVariant> {
        const auto v = accountingFlagValue(raw);
        return v ? std::optional<QVariant>(*v) : std::nullopt;
    });
}

// A record of another table by its sheet value; empty gives none.
Resolver reference(const QString& label, const QString& name, const QString& sql)
{
    // Label, name and statement are captured by value because the resolver outlives this call.
    return [label, name, sql](ApplyRun& run, ApplyRow& row, const QString& raw) {
        const QString value = raw.trimmed();
        if (value.isEmpty())
            return Resolution::of(QVariant());
        const Index& index = indexOf(run, name, sql);
        // Apart from surrounding blanks the match is exact, including upper and lower case.
        const auto it = index.constFind(value);
        if (it == index.constEnd()) {
            note(row, QStringLiteral("%1[%2]不存在").arg(label, value));
            return Resolution::of(QVariant());
        }
        return Resolution::of(it.value());
    };
}

} // namespace

TableRules accountsRules()
{
    // The resolver keys are the column names in lower case.
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("accountdirection"),
                           textValue(QStringLiteral("余额方向"), accountDirectionValue));
    rules.resolvers.insert(QStringLiteral("cashorbank"),
                           textValue(QStringLiteral("现金类型"), [](const QString& raw) -> std::optional<QVariant> {
                               const auto v = cashOrBankValue(raw);
                               return v ? std::optional<QVariant>(*v) : std::nullopt;
                           }));
    rules.resolvers.insert(QStringLiteral("accountingsuppliers"), flag(QStringLiteral("供应商核算")));
    rules.resolvers.insert(QStringLiteral("accountingclients"), flag(QStringLiteral("客户核算")));
    rules.resolvers.insert(QStringLiteral("accountingdepartments"), flag(QStringLiteral("部门核算")));
    rules.resolvers.insert(QStringLiteral("accountingemployees"), flag(QStringLiteral("职员核算")));
    rules.resolvers.insert(QStringLiteral("accountinggoods"), flag(QStringLiteral("存货核算")));
    rules.resolvers.insert(QStringLiteral("projectid"),
                           reference(QStringLiteral("项目编码"), QStringLiteral("项目"),
                                     QStringLiteral("SELECT ProjectID,ProjectCode FROM T_Accounts_Project WHERE "
                                                    "ProjectID>0")));
    rules.resolvers.insert(QStringLiteral("proddwid"),
                           reference(QStringLiteral("计量单位"), QStringLiteral("计量单位"),
                                     QStringLiteral("SELECT s_ID,u_Name FROM T_ProductUnit ORDER BY s_ID")));
    // A currency is named by its code or, failing that, by its name.
    rules.resolvers.insert(QStringLiteral("currencytypeid"), [](ApplyRun& run, ApplyRow& row, const QString& raw) {
        const QString value = raw.trimmed();
        if (value.isEmpty())
            return Resolution::of(QVariant());
        const Index& codes = indexOf(run, QStringLiteral("币种编码"),
                                     QStringLiteral("SELECT s_ID,u_Code FROM T_CN_CurrencyType ORDER BY s_ID"));
        if (const auto it = codes.constFind(value); it != codes.constEnd())
            return Resolution::of(it.value());
        // The names are loaded only after a code lookup has missed, and under a cache name of
        // their own so the two indexes do not mix. A text that is one currency's code and
        // another's name therefore means the code.
        const Index& names = indexOf(run, QStringLiteral("币种名称"),
                                     QStringLiteral("SELECT s_ID,u_Name FROM T_CN_CurrencyType ORDER BY s_ID"));
        if (const auto it = names.constFind(value); it != names.constEnd())
            return Resolution::of(it.value());
        note(row, QStringLiteral("币种[%1]不存在").arg(value));
        return Resolution::of(QVariant());
    });
    // The code is judged first because the other messages quote it. Code 1002 with the direction
    // "左" passes the first two tests and is refused with "科目[1002]的余额方向[左]无法识别".
    rules.check = [](ApplyRun& run, ApplyRow& row) {
        const QString code = row.value(QStringLiteral("accountcode")).toString().trimmed();
        if (code.isEmpty())
            return Resolution::reject(QStringLiteral("科目编码不能为空"));
        if (accountCodes(run).contains(code))
            return Resolution::reject(QStringLiteral("科目编码[%1]已存在").arg(code));
        if (row.notes.contains(kProblem))
            return Resolution::reject(QStringLiteral("科目[%1]的%2").arg(code, row.notes.value(kProblem).toString()));
        // Stores the trimmed code, so the table holds the same text that was compared and that the
        // written hook puts in the set.
        row.set(QStringLiteral("accountcode"), code);
        return Resolution::of({});
    };
    // The set was read from the table only once. Without this insert a second row with the same
    // code in the same run would pass the duplicate test.
    rules.written = [](ApplyRun& run, const ApplyRow& row) {
        accountCodes(run).insert(row.value(QStringLiteral("accountcode")).toString());
    };
    return rules;
}

// ---- P_ExcelUpdateSetSystem -------------------------------------------------------------

namespace {

QString setting(QSqlDatabase& db, const QString& fullId, const QString& column)
{
    QSqlQuery q(db);
    // A column name cannot be bound as a parameter, so it is put into the text; callers must pass
    // a fixed column name, not input. A missing row and an empty value both come back as an empty
    // string.
    q.prepare(QStringLiteral("SELECT %1 FROM SetSystemInformation WHERE s_FullID=?").arg(column));
    q.addBindValue(fullId);
    if (!q.exec())
        fail(QStringLiteral("读取系统设置失败"), q.lastError());
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

void run(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        fail(QStringLiteral("P_ExcelUpdateSetSystem"), q.lastError());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        fail(QStringLiteral("P_ExcelUpdateSetSystem"), q.lastError());
}

// The place in the vector carries meaning: the category at index 0 belongs to codes beginning with
// 1, index 1 to those beginning with 2. Direction is 0 for debit and 1 for credit.
struct Category {
    QString name;
    int direction = 0;
};

// "资产=0;负债=1;": the categories in the order of the codes' first digits.
std::optional<std::vector<Category>> categoriesOf(const QString& configuration)
{
    // Every entry needs its closing semicolon, the last one too: "资产=0;负债=1;" passes, "资产=0;负债=1"
    // does not. An empty text does not match either, so callers test for it first.
    static const QRegularExpression shape(QStringLiteral("^([^=;]+=[01];)+$"));
    if (!shape.match(configuration).hasMatch())
        return std::nullopt;
    std::vector<Category> all;
    for (const QString& entry : configuration.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        all.push_back({entry.left(eq).trimmed(), entry.mid(eq + 1).toInt()});
    }
    return all;
}

// The length of the longest code a rule allows: "42222" gives 4+2+2+2+2 = 12. It expects digits
// only, since digitValue gives -1 for other characters.
int ruleLength(const QString& rule)
{
    int n = 0;
    for (const QChar c : rule)
        n += c.digitValue();
    return n;
}

// The custom standard a name the account set does not list becomes.
QString ensureStandard(QSqlDatabase& db, const QString& name, const QString& rule, const QString& configuration)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT uFastCode FROM T_SysAccountInfo WHERE uAllName=? OR uFastCode=? ORDER BY TypeID"));
    q.addBindValue(name);
    q.addBindValue(name);
    if (!q.exec())
        fail(QStringLiteral("读取会计准则失败"), q.lastError());
    // A standard found by full name or fast code is used as it stands; the rule and configuration
    // passed in do not change its row.
    if (q.next())
        return q.value(0).toString();
    const QString levels = rule.isEmpty() ? QStringLiteral("42222") : rule;
    const QString types = configuration.isEmpty() ? QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;")
                                                  : configuration;
    QString begins;
    int place = 0;
    // Numbers the categories from 1 in their order, the same numbering deriveChart uses for first
    // digits. The default types give "资产=1;负债=2;权益=3;成本=4;损益=5;".
    for (const Category& c : categoriesOf(types).value_or(std::vector<Category>{}))
        begins += QStringLiteral("%1=%2;").arg(c.name).arg(++place);
    // The name goes in as both fast code and full name, so a later call with the same name finds
    // this row instead of adding another.
    run(db,
        QStringLiteral("INSERT INTO T_SysAccountInfo(TypeID,uFastCode,uAllName,AccountTypeStr,AccountLevel,NowMaxLevel,"
                       "TypeBeginCodeStr,TypeSYName,bShow) VALUES(99999,?,?,?,?,?,?,'损益,',0)"),
        {name, name, types, levels, ruleLength(levels), begins});
    return name;
}

// One chart row while it is being derived. Parent 0 means a first-level account, level 0 a code
// that fits no level, and a null direction one still to be filled; sons counts direct children
// only.
struct Account {
    qlonglong id = 0;
    QString code;
    QString name;
    QString type;
    QVariant direction;
    int level = 0;
    qlonglong parent = 0;
    int sons = 0;
    QString fullName;
    bool rejected = false;
};

// The staging rows of the accounts the last batch wrote, by code: the rows P_ExcelInPutData
// applied with success under the greatest key that holds account rows. Their verdicts are still
// to be read back, so an account the chart cannot take is turned down on its own row.
QHash<QString, qlonglong> stagedAccounts(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // If the staging table cannot be read the result is empty, not an error. Every account then
    // counts as one that was there before, so a misfit stops the call.
    if (!q.exec(QStringLiteral("SELECT rowid,KeyID,InserSQL FROM T_ExcelInPutTemTable "
                               "WHERE COALESCE(bApplied,0)<>0 AND Result='成功' ORDER BY KeyID DESC")))
        return {};
    QHash<QString, qlonglong> rows;
    std::optional<qlonglong> key;
    while (q.next()) {
        const qlonglong rowKey = q.value(1).toLongLong();
        // The key is fixed by the first account row met, not by the first row. With goods under
        // key 9 and accounts under 8 and 7, the rows of 9 are passed over, those of 8 are
        // collected, and the first row of 7 ends the loop.
        if (key && rowKey != *key)
            break;
        const auto insert = parseRowInsert(q.value(2).toString());
        if (!insert || insert->table.compare(QLatin1String("T_Accounts_use"), Qt::CaseInsensitive) != 0)
            continue;
        const int code = insert->columnIndex(QStringLiteral("accountcode"));
        if (code < 0)
            continue;
        key = rowKey;
        rows.insert(insert->values[size_t(code)].text.trimmed(), q.value(0).toLongLong());
    }
    return rows;
}

// Level, parent, son count, full name, category and open directions of every account under
// the rule. An account of the last batch whose code fits no level or whose parent is missing
// is taken out again with that reason as its row's verdict (and so are its children); such an
// account that was there before stops the whole call, since the rule cannot apply to it.
void deriveChart(QSqlDatabase& db, const QString& rule, const std::vector<Category>& categories)
{
    std::vector<Account> accounts;
    {
        // The enclosing block ends this query before the chart is changed, so no read stays open
        // on the table during the deletes and updates.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT AccountID,AccountCode,AccountName,AccountType,AccountDirection FROM "
                                   "T_Accounts_Use")))
            fail(QStringLiteral("读取科目失败"), q.lastError());
        while (q.next())
            accounts.push_back({q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString(),
                                q.value(3).toString().trimmed(), q.value(4)});
    }
    // Parents are shorter than their children, so they are placed first.
    std::sort(accounts.begin(), accounts.end(), [](const Account& a, const Account& b) {
        // The order must not change after this, since byCode keeps positions in the vector.
        return a.code.size() != b.code.size() ? a.code.size() < b.code.size() : a.code < b.code;
    });
    // Holds only accounts that were placed. A refused one never gets in, so its children find no
    // parent and are refused in turn.
    QHash<QString, size_t> byCode;
    QStringList problems;
    const QHash<QString, qlonglong> staged = stagedAccounts(db);
    QSqlQuery takeOut(db);
    QSqlQuery verdict(db);
    if (!takeOut.prepare(QStringLiteral("DELETE FROM T_Accounts_Use WHERE AccountID=?"))
        || !verdict.prepare(QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result=? WHERE rowid=?")))
        fail(QStringLiteral("更新科目失败"), takeOut.lastError());
    // A row of the last batch is deleted and gets the reason as its verdict; for an older account
    // the reason is only collected, to be raised together after the loop. In both cases the caller
    // must skip the rest of the account's derivation.
    const auto refuse = [&](Account& a, const QString& reason) {
        const auto row = staged.constFind(a.code);
        if (row == staged.constEnd()) {
            problems << reason;
            return;
        }
        a.rejected = true;
        takeOut.addBindValue(a.id);
        if (!takeOut.exec())
            fail(QStringLiteral("更新科目失败"), takeOut.lastError());
        verdict.addBindValue(reason);
        verdict.addBindValue(row.value());
        if (!verdict.exec())
            fail(QStringLiteral("更新科目失败"), verdict.lastError());
    };
    for (size_t i = 0; i < accounts.size(); ++i) {
        Account& a = accounts[i];
        // Under "42222" the code 100201 has level 2, while 10020 fits no level and is refused.
        a.level = codeLevel(a.code, rule);
        if (a.level == 0) {
            refuse(a, QStringLiteral("科目编码[%1]不符合编码规则[%2]").arg(a.code, rule));
            continue;
        }
        if (a.level > 1) {
            // Adds up the digits of the levels above to find where the parent's code ends. For
            // 10020101 at level 3 under "42222" that is 4+2 = 6, so the parent is 100201.
            int length = 0;
            for (int l = 0; l < a.level - 1; ++l)
                length += rule.at(l).digitValue();
            const QString parentCode = a.code.left(length);
            const auto p = byCode.constFind(parentCode);
            if (p == byCode.constEnd()) {
                refuse(a, QStringLiteral("科目[%1]的上级科目[%2]不存在").arg(a.code, parentCode));
                continue;
            }
            // The parent was handled in an earlier pass, so its full name is already complete:
            // 银行存款 with the child 工行 gives "银行存款-工行". The reference stays valid because the vector
            // no longer grows.
            Account& parent = accounts[p.value()];
            a.parent = parent.id;
            a.fullName = parent.fullName + QLatin1Char('-') + a.name;
            // Counted only here, past the last point where the child can be refused, so a deleted
            // account is not in its parent's count.
            ++parent.sons;
        } else {
            a.fullName = a.name;
        }
        // Code 2202 has place 2 and takes categories[1]. A first character that is no digit, or a
        // digit beyond the list, gives no category.
        const int place = a.code.at(0).digitValue();
        const Category* category = place >= 1 && place <= int(categories.size()) ? &categories[size_t(place - 1)]
                                                                                 : nullptr;
        // Only blanks are filled; a type or direction that came with the account stays. The
        // direction comes from the category, not from the parent, and is debit when there is no
        // category.
        if (a.type.isEmpty() && category)
            a.type = category->name;
        if (a.direction.isNull())
            a.direction = category ? category->direction : 0;
        byCode.insert(a.code, i);
    }
    // Raised before the first derived column is written, because a chart with misfits among its
    // older accounts cannot be levelled in part.
    if (!problems.isEmpty()) {
        // At most five reasons are spelled out. With seven problems the text lists five and ends
        // with "等7个科目", the total and not the remainder.
        const qsizetype shown = std::min<qsizetype>(problems.size(), 5);
        QString text = problems.mid(0, shown).join(QStringLiteral("；"));
        if (problems.size() > shown)
            text += QStringLiteral("；等%1个科目").arg(problems.size());
        throw core::VexaError(QStringLiteral("科目表不能按编码规则建立：") + text + QStringLiteral("。"));
    }
    // Every account is rewritten, not just the new ones: a new child changes the son count of an
    // older parent, and a new rule can change all levels.
    QSqlQuery u(db);
    if (!u.prepare(QStringLiteral("UPDATE T_Accounts_Use SET ParentID=?,AccountLevel=?,SonCount=?,AccountFullName=?,"
                                  "AccountType=?,AccountDirection=? WHERE AccountID=?")))
        fail(QStringLiteral("更新科目失败"), u.lastError());
    for (const Account& a : accounts) {
        // Refused accounts are no longer in the table.
        if (a.rejected || a.level == 0)
            continue;
        // The values must follow the order of the placeholders; after each exec the binding starts
        // again at the first one.
        u.addBindValue(a.parent);
        u.addBindValue(a.level);
        u.addBindValue(a.sons);
        u.addBindValue(a.fullName);
        u.addBindValue(a.type);
        u.addBindValue(a.direction);
        u.addBindValue(a.id);
        if (!u.exec())
            fail(QStringLiteral("更新科目失败"), u.lastError());
    }
}

db::QueryResult updateSetSystem(ProcedureContext& ctx, const QVariantList& args)
{
    if (args.size() < 3)
        throw core::VexaError(QStringLiteral("过程 P_ExcelUpdateSetSystem 需要参数 @ZhunZe、@CodeRule、@Accounts。"));
    const QString standard = args[0].toString().trimmed();
    const QString rule = args[1].toString().trimmed();
    const QString configuration = args[2].toString().trimmed();
    // Zero is excluded because each level must add at least one character to the code. All
    // arguments are checked before the first write, so a malformed one leaves the settings as they
    // were.
    static const QRegularExpression digits(QStringLiteral("^[1-9]{1,9}$"));
    if (!rule.isEmpty() && !digits.match(rule).hasMatch())
        throw core::VexaError(QStringLiteral("编码规则[%1]不正确：应为1到9位数字，每位为1到9。").arg(rule));
    if (!configuration.isEmpty() && !categoriesOf(configuration))
        throw core::VexaError(
            QStringLiteral("准则配置[%1]不正确：应为“类别=0;”或“类别=1;”的序列（0=借，1=贷）。").arg(configuration));

    QSqlDatabase& db = ctx.database();
    // An empty text keeps what the account set has.
    if (!standard.isEmpty()) {
        // The setting stores the fast code, which may differ from the name that was passed in.
        const QString fastCode = ensureStandard(db, standard, rule, configuration);
        run(db, QStringLiteral("UPDATE SetSystemInformation SET IfAllow=?,s_IFAllow=? WHERE s_FullID='0005000002'"),
            {fastCode, fastCode});
    }
    if (!configuration.isEmpty())
        run(db, QStringLiteral("UPDATE SetSystemInformation SET IfZero=? WHERE s_FullID='0005000002'"),
            {configuration});
    if (!rule.isEmpty())
        run(db,
            QStringLiteral("UPDATE SetSystemInformation SET IfAllow=?,s_IFAllow=?,s_IFZero=? WHERE "
                           "s_FullID='0005000004'"),
            {rule, rule, rule});

    // Read back instead of taken from the argument, because an empty argument leaves the stored
    // rule in force. The stored rule is tested as well, since deriveChart cannot work without one.
    const QString effectiveRule = setting(db, QStringLiteral("0005000004"), QStringLiteral("IfAllow"));
    if (effectiveRule.isEmpty() || !digits.match(effectiveRule).hasMatch())
        throw core::VexaError(QStringLiteral("账套没有可用的科目编码规则[%1]。").arg(effectiveRule));
    const QString effectiveConfiguration = setting(db, QStringLiteral("0005000002"), QStringLiteral("IfZero"));
    // A stored configuration that is empty or malformed gives an empty category list: blank types
    // then stay blank and missing directions become debit.
    deriveChart(db, effectiveRule, categoriesOf(effectiveConfiguration).value_or(std::vector<Category>{}));
    // The result set is empty; refusals of single accounts are found in the Result column of the
    // staging rows.
    return {};
}

} // namespace

void registerAccountsRules()
{
    // The rules are built once and hold no data of a run. The loaded codes and indexes live in the
    // cache of each ApplyRun, so a new run reads the tables afresh.
    registerTableRules(QStringLiteral("T_Accounts_use"), accountsRules());
    registerProcedure(QStringLiteral("P_ExcelUpdateSetSystem"), updateSetSystem);
}

} // namespace embedded
