/*
 * Fills an account set database with its schema, settings, periods and chart of accounts, all
 * inside one transaction. The chart comes from a constant table that is expanded once into
 * ChartAccount values; parents, levels and full names are worked out from the codes while it is
 * written. Creating a set on a server wraps this: create the database, fill it, drop it if filling
 * fails, and register it only at the end. Two further functions bring databases that already exist
 * up to the indexes and preparation that imports use, reading the same script, so both paths share
 * one source.
 */
#include "embedded/VexaAccountSet.h"

#include <QDate>
#include <QHash>
#include <sqlite3.h>
#include <vector>

#include "core/VexaError.h"
#include "db/Connection.h"
#include "embedded/Sqlite.h"
#include "embedded/Scripts.h"
#include "embedded/Server.h"

namespace embedded {

namespace {

// The script is divided into the named sections "schema", "indexes", "system" and "prepare". The
// code asks for them by these names, so renaming one in the script means changing it here too.
const QString kScript = QStringLiteral("vexa_account.sql");

// The compact source form of an account. A row names neither its parent nor its level, since both
// follow from the code; a new row therefore only needs to stand after its parent's row, which
// writeChart relies on.
struct Row {
    // The first digit also selects the category and has to be 1 to 6.
    const char* code;
    const char* name;
    char side; // 'D' debit, 'C' credit
    // 1 marks the cash account, 2 the bank account and its sub-accounts, 0 everything else.
    int cashOrBank;
    const char* aux; // C customers, S suppliers, D departments, E employees, P projects, G goods
    // A name, not an id: it is looked up in the database when the chart is written. Empty when the
    // account keeps no quantities.
    const char* unit;
    // Also a name looked up at writing time; empty for an account without a foreign currency.
    const char* currency;
};

// clang-format off
const Row kChart2007[] = {
    {"1001", "库存现金", 'D', 1, "", "", ""},
    {"1002", "银行存款", 'D', 2, "", "", ""},
    {"100201", "工商银行", 'D', 2, "", "", ""},
    {"100202", "建设银行", 'D', 2, "", "", ""},
    {"100203", "中国银行美元户", 'D', 2, "", "", "美元"},
    {"1012", "其他货币资金", 'D', 0, "", "", ""},
    {"1101", "交易性金融资产", 'D', 0, "", "", ""},
    {"1121", "应收票据", 'D', 0, "C", "", ""},
    {"1122", "应收账款", 'D', 0, "C", "", ""},
    {"1123", "预付账款", 'D', 0, "S", "", ""},
    {"1131", "应收股利", 'D', 0, "", "", ""},
    {"1132", "应收利息", 'D', 0, "", "", ""},
    {"1221", "其他应收款", 'D', 0, "", "", ""},
    {"122101", "职员借款", 'D', 0, "E", "", ""},
    {"122102", "押金及保证金", 'D', 0, "", "", ""},
    {"1231", "坏账准备", 'C', 0, "", "", ""},
    {"1401", "材料采购", 'D', 0, "", "", ""},
    {"1402", "在途物资", 'D', 0, "", "", ""},
    {"1403", "原材料", 'D', 0, "", "", ""},
    {"1404", "材料成本差异", 'D', 0, "", "", ""},
    {"1405", "库存商品", 'D', 0, "G", "个", ""},
    {"1406", "发出商品", 'D', 0, "", "", ""},
    {"1408", "委托加工物资", 'D', 0, "", "", ""},
    {"1411", "周转材料", 'D', 0, "", "", ""},
    {"1471", "存货跌价准备", 'C', 0, "", "", ""},
    {"1501", "持有至到期投资", 'D', 0, "", "", ""},
    {"1511", "长期股权投资", 'D', 0, "", "", ""},
    {"1521", "投资性房地产", 'D', 0, "", "", ""},
    {"1531", "长期应收款", 'D', 0, "", "", ""},
    {"1601", "固定资产", 'D', 0, "", "", ""},
    {"1602", "累计折旧", 'C', 0, "", "", ""},
    {"1603", "固定资产减值准备", 'C', 0, "", "", ""},
    {"1604", "在建工程", 'D', 0, "P", "", ""},
    {"1605", "工程物资", 'D', 0, "", "", ""},
    {"1606", "固定资产清理", 'D', 0, "", "", ""},
    {"1701", "无形资产", 'D', 0, "", "", ""},
    {"1702", "累计摊销", 'C', 0, "", "", ""},
    {"1711", "商誉", 'D', 0, "", "", ""},
    {"1801", "长期待摊费用", 'D', 0, "", "", ""},
    {"1811", "递延所得税资产", 'D', 0, "", "", ""},
    {"1901", "待处理财产损溢", 'D', 0, "", "", ""},
    {"2001", "短期借款", 'C', 0, "", "", ""},
    {"2201", "应付票据", 'C', 0, "S", "", ""},
    {"2202", "应付账款", 'C', 0, "S", "", ""},
    {"2203", "预收账款", 'C', 0, "C", "", ""},
    {"2211", "应付职工薪酬", 'C', 0, "", "", ""},
    {"221101", "工资", 'C', 0, "", "", ""},
    {"221102", "职工福利", 'C', 0, "", "", ""},
    {"221103", "社会保险费", 'C', 0, "", "", ""},
    {"221104", "住房公积金", 'C', 0, "", "", ""},
    {"2221", "应交税费", 'C', 0, "", "", ""},
    {"222101", "应交增值税", 'C', 0, "", "", ""},
    {"22210101", "进项税额", 'D', 0, "", "", ""},
    {"22210102", "销项税额", 'C', 0, "", "", ""},
    {"22210103", "进项税额转出", 'C', 0, "", "", ""},
    {"222102", "未交增值税", 'C', 0, "", "", ""},
    {"222103", "应交所得税", 'C', 0, "", "", ""},
    {"222104", "应交城市维护建设税", 'C', 0, "", "", ""},
    {"222105", "应交教育费附加", 'C', 0, "", "", ""},
    {"222106", "应交个人所得税", 'C', 0, "", "", ""},
    {"2231", "应付利息", 'C', 0, "", "", ""},
    {"2232", "应付股利", 'C', 0, "", "", ""},
    {"2241", "其他应付款", 'C', 0, "", "", ""},
    {"2501", "长期借款", 'C', 0, "", "", ""},
    {"2502", "应付债券", 'C', 0, "", "", ""},
    {"2701", "长期应付款", 'C', 0, "", "", ""},
    {"2801", "预计负债", 'C', 0, "", "", ""},
    {"2901", "递延所得税负债", 'C', 0, "", "", ""},
    {"3001", "清算资金往来", 'D', 0, "", "", ""},
    {"3101", "衍生工具", 'D', 0, "", "", ""},
    {"3201", "套期工具", 'D', 0, "", "", ""},
    {"3202", "被套期项目", 'D', 0, "", "", ""},
    {"4001", "实收资本", 'C', 0, "", "", ""},
    {"4002", "资本公积", 'C', 0, "", "", ""},
    {"4101", "盈余公积", 'C', 0, "", "", ""},
    {"410101", "法定盈余公积", 'C', 0, "", "", ""},
    {"410102", "任意盈余公积", 'C', 0, "", "", ""},
    {"4103", "本年利润", 'C', 0, "", "", ""},
    {"4104", "利润分配", 'C', 0, "", "", ""},
    {"410401", "提取法定盈余公积", 'C', 0, "", "", ""},
    {"410415", "未分配利润", 'C', 0, "", "", ""},
    {"4201", "库存股", 'D', 0, "", "", ""},
    {"5001", "生产成本", 'D', 0, "", "", ""},
    {"500101", "直接材料", 'D', 0, "P", "", ""},
    {"500102", "直接人工", 'D', 0, "P", "", ""},
    {"500103", "制造费用", 'D', 0, "P", "", ""},
    {"5101", "制造费用", 'D', 0, "D", "", ""},
    {"5201", "劳务成本", 'D', 0, "", "", ""},
    {"5301", "研发支出", 'D', 0, "P", "", ""},
    {"6001", "主营业务收入", 'C', 0, "", "", ""},
    {"6051", "其他业务收入", 'C', 0, "", "", ""},
    {"6101", "公允价值变动损益", 'C', 0, "", "", ""},
    {"6111", "投资收益", 'C', 0, "", "", ""},
    {"6301", "营业外收入", 'C', 0, "", "", ""},
    {"6401", "主营业务成本", 'D', 0, "", "", ""},
    {"6402", "其他业务成本", 'D', 0, "", "", ""},
    {"6403", "营业税金及附加", 'D', 0, "", "", ""},
    {"6601", "销售费用", 'D', 0, "", "", ""},
    {"660101", "广告费", 'D', 0, "D", "", ""},
    {"660102", "运输费", 'D', 0, "D", "", ""},
    {"660103", "工资", 'D', 0, "D", "", ""},
    {"6602", "管理费用", 'D', 0, "", "", ""},
    {"660201", "办公费", 'D', 0, "D", "", ""},
    {"660202", "差旅费", 'D', 0, "DE", "", ""},
    {"660203", "工资", 'D', 0, "D", "", ""},
    {"660204", "折旧费", 'D', 0, "D", "", ""},
    {"660205", "业务招待费", 'D', 0, "D", "", ""},
    {"6603", "财务费用", 'D', 0, "", "", ""},
    {"660301", "利息支出", 'D', 0, "", "", ""},
    {"660302", "手续费", 'D', 0, "", "", ""},
    {"660303", "汇兑损益", 'D', 0, "", "", ""},
    {"6701", "资产减值损失", 'D', 0, "", "", ""},
    {"6711", "营业外支出", 'D', 0, "", "", ""},
    {"6801", "所得税费用", 'D', 0, "", "", ""},
    {"6901", "以前年度损益调整", 'D', 0, "", "", ""},
};
// clang-format on

const char* const kCategories2007[] = {"资产", "负债", "共同", "权益", "成本", "损益"};

using embedded::sqlite::Handle;
using embedded::sqlite::run;
using embedded::sqlite::scalar;

// Keeps the two columns that hold the value equal. An id without a row changes nothing and raises
// no error, so the script's "system" section has to run first.
void setSetting(sqlite3* db, const char* fullId, const QString& ifAllow)
{
    run(db, QStringLiteral("UPDATE SetSystemInformation SET IfAllow=?1,s_IFAllow=?1 WHERE s_FullID=?2"),
        {ifAllow, QString::fromLatin1(fullId)});
}

// The standard's code in T_SysAccountInfo, its rule and configuration; a name the list does
// not hold is added as a custom standard, like the creation from a T3 account set adds one.
struct Standard {
    // For a custom standard this is simply its full name.
    QString fastCode;
    // One digit per level, giving how many digits that level adds to the code: "42222" means codes
    // of 4, 6, 8, 10 and 12 digits.
    QString codeRule;
    // Pairs of category and number, each closed by a semicolon, as in the custom default in
    // standardOf.
    QString configuration;
};

// The longest code a rule allows: the sum of its digits.
int codeLength(const QString& codeRule)
{
    // "42222" gives 4 + 2 + 2 + 2 + 2 = 12. Characters that are not digits add nothing.
    int length = 0;
    for (const QChar c : codeRule)
        length += c.isDigit() ? c.digitValue() : 0;
    return length;
}

// Looks the standard up by its full name. When it is listed, the stored rule and configuration are
// returned and codeRule is not consulted; the caller decides which rule wins. When it is not, a
// row is inserted, so this has to run inside the caller's transaction and after the standards were
// loaded.
Standard standardOf(sqlite3* db, const QString& name, const QString& codeRule)
{
    const db::QueryResult r =
        run(db, QStringLiteral("SELECT uFastCode,AccountLevel,AccountTypeStr FROM T_SysAccountInfo WHERE uAllName=?1"),
            {name});
    if (!r.isEmpty())
        return {r.text(0, QStringLiteral("uFastCode")), r.text(0, QStringLiteral("AccountLevel")),
                r.text(0, QStringLiteral("AccountTypeStr"))};
    // Without a rule from the caller a custom standard gets five levels, 4-2-2-2-2.
    Standard custom{name, codeRule.isEmpty() ? QStringLiteral("42222") : codeRule,
                    QStringLiteral("资产=0;负债=1;权益=1;成本=0;损益=1;")};
    // ?1 fills both the short code and the full name, so the next look-up by full name finds this
    // row.
    run(db,
        QStringLiteral("INSERT INTO T_SysAccountInfo(TypeID,uFastCode,uAllName,AccountTypeStr,AccountLevel,NowMaxLevel,"
                       "TypeBeginCodeStr,TypeSYName,bShow) VALUES(99999,?1,?1,?2,?3,?4,'','损益,',0)"),
        {name, custom.configuration, custom.codeRule, codeLength(custom.codeRule)});
    return custom;
}

// Writes the twelve calendar months of the year. It does not clear earlier rows, so it expects a
// table that holds none for this year.
void writePeriods(sqlite3* db, int year)
{
    for (int month = 1; month <= 12; ++month) {
        const QDate begin(year, month, 1);
        const QDate end = begin.addMonths(1).addDays(-1);
        // Both ends belong to the period, hence the + 1: 2023-02-01 to 2023-02-28 is 27 days apart
        // and counts 28.
        run(db,
            QStringLiteral("INSERT INTO T_Account_Period(YearNO,PeriodNO,BeginDate,EndDate,Days,Ver) "
                           "VALUES(?1,?2,?3,?4,?5,0)"),
            {year, month, begin.toString(QStringLiteral("yyyy-MM-dd")), end.toString(QStringLiteral("yyyy-MM-dd")),
             int(begin.daysTo(end) + 1)});
    }
}

// Works in two passes. The first finds every account's parent and counts the children, because
// SonCount goes into the parent's row before any child is inserted. The second numbers the
// accounts from 1 in chart order and inserts them.
void writeChart(sqlite3* db, const QString& codeRule)
{
    const auto& chart = chartOf2007();
    QHash<QString, qlonglong> ids;
    QHash<QString, QString> fullNames;
    QHash<QString, int> sons;
    QHash<QString, QString> parents;
    // The parent of a code is the longest code of the chart that is a proper prefix of it.
    for (const ChartAccount& a : chart) {
        QString parent;
        // For "22210101" both "2221" and "222101" are prefixes; the length comparison keeps
        // "222101". A code without a shorter prefix in the chart keeps an empty parent and becomes
        // a top account.
        for (const ChartAccount& p : chart)
            if (p.code.size() < a.code.size() && a.code.startsWith(p.code) && p.code.size() > parent.size())
                parent = p.code;
        parents.insert(a.code, parent);
        if (!parent.isEmpty())
            ++sons[parent];
    }
    const QString currencyId = QStringLiteral("SELECT s_ID FROM T_CN_CurrencyType WHERE u_Name=?1");
    qlonglong id = 0;
    for (const ChartAccount& a : chart) {
        ++id;
        // Recorded before the children come up, which read their ParentID from here. A child
        // listed ahead of its parent would find no entry, get ParentID 0 and lose the parent's
        // part of its full name.
        ids.insert(a.code, id);
        const QString parent = parents.value(a.code);
        // The parent's full name already contains its own ancestors, so one step is enough:
        // "应交税费-应交增值税" plus "进项税额" gives "应交税费-应交增值税-进项税额".
        const QString fullName = parent.isEmpty() ? a.name : fullNames.value(parent) + QStringLiteral("-") + a.name;
        fullNames.insert(a.code, fullName);
        // The unit and the currency when the account set has them (a new one has neither).
        QVariant currency, unit;
        // A look-up that finds nothing leaves the variant null. The flags bForeignCurrency and
        // bNumAccount are taken from these results and not from the chart, so a flag is set only
        // together with an id that exists.
        if (!a.currency.isEmpty())
            currency = scalar(db, currencyId, {a.currency});
        if (!a.unit.isEmpty())
            unit = scalar(db, QStringLiteral("SELECT s_ID FROM T_ProductUnit WHERE u_Name=?1"), {a.unit});
        // codeLevel gives 0 for a code that does not fit the rule, and max lifts that to 1 so that
        // the account still gets a level. Under "42222" the code "100201" gets level 2. The values
        // are positional, so a new column means shifting the numbered parameters and this list
        // alike.
        run(db,
            QStringLiteral(
                "INSERT INTO "
                "T_Accounts_Use(AccountID,ParentID,AccountLevel,SonCount,AccountCode,AccountName,AccountFullName,"
                "AccountType,AccountDirection,AssistCode,CashOrBank,AccountingSuppliers,AccountingClients,"
                "AccountingDepartments,AccountingEmployees,AccountingGoods,AccountingProjects,ProdDWID,bNumAccount,"
                "bForeignCurrency,CurrencyTypeID) VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,'',?10,?11,?12,?13,?14,?15,?16,"
                "?17,?18,?19,?20)"),
            {id,
             parent.isEmpty() ? 0 : ids.value(parent),
             std::max(1, codeLevel(a.code, codeRule)),
             sons.value(a.code),
             a.code,
             a.name,
             fullName,
             a.category,
             a.direction,
             a.cashOrBank,
             int(a.suppliers),
             int(a.customers),
             int(a.departments),
             int(a.employees),
             int(a.goods),
             int(a.projects),
             unit,
             int(!unit.isNull()),
             int(!currency.isNull()),
             currency});
    }
    // After the loop id is the last number used, so the counter row stores the next free one.
    run(db, QStringLiteral("INSERT OR REPLACE INTO BuildID(Class_Name,ClassCurID) VALUES('T_ACCOUNTS_USE',?1)"),
        {id + 1});
}

} // namespace

// The chart is built on the first call and kept for the life of the program, so the reference
// stays valid and later calls cost nothing. The order is that of the table, parents before
// children.
const std::vector<ChartAccount>& chartOf2007()
{
    static const std::vector<ChartAccount> chart = [] {
        std::vector<ChartAccount> all;
        for (const Row& r : kChart2007) {
            ChartAccount a;
            a.code = QString::fromLatin1(r.code);
            a.name = QString::fromUtf8(r.name);
            // Maps the first digit to the category list: '1' gives index 0 (资产) and '6' gives
            // index 5 (损益). The list has six entries, so a code starting with another character
            // would read outside it.
            a.category = QString::fromUtf8(kCategories2007[r.code[0] - '1']);
            // Directions are stored as numbers: 1 for credit, 0 for debit.
            a.direction = r.side == 'C' ? 1 : 0;
            a.cashOrBank = r.cashOrBank;
            // The letters are independent of each other and can be combined: "DE" on 差旅费 turns on
            // departments and employees together.
            const QString aux = QString::fromLatin1(r.aux);
            a.customers = aux.contains(QLatin1Char('C'));
            a.suppliers = aux.contains(QLatin1Char('S'));
            a.departments = aux.contains(QLatin1Char('D'));
            a.employees = aux.contains(QLatin1Char('E'));
            a.projects = aux.contains(QLatin1Char('P'));
            a.goods = aux.contains(QLatin1Char('G'));
            a.unit = QString::fromUtf8(r.unit);
            a.currency = QString::fromUtf8(r.currency);
            all.push_back(a);
        }
        return all;
    }();
    return chart;
}

// Adds up the rule's digits until the sum equals the length of the code and returns that level,
// counted from 1. A result of 0 means the code does not fit the rule. Only the length is examined,
// not the characters of the code.
int codeLevel(const QString& code, const QString& codeRule)
{
    int length = 0;
    for (int level = 0; level < codeRule.size(); ++level) {
        // A rule with a separator or a letter is not usable from that point on, so the code counts
        // as unfitting.
        if (!codeRule.at(level).isDigit())
            return 0;
        length += codeRule.at(level).digitValue();
        // Under "42222" the sums run 4, 6, 8, and so on: a code of 6 characters stops at level 2,
        // while one of 5 is passed over between 4 and 6 and gives 0.
        if (length == code.size())
            return level + 1;
        if (length > code.size())
            return 0;
    }
    // Reached when the code is longer than all levels together, or when the rule is empty.
    return 0;
}

void writeVexaAccountSet(const QString& databaseFile, const VexaAccountSetOptions& options)
{
    // Both options are checked before the file is opened, so a wrong one leaves it untouched.
    if (options.year < 1900 || options.year > 9999)
        throw core::VexaError(QStringLiteral("会计年度[%1]不正确。").arg(options.year));
    if (options.firstPeriod < 1 || options.firstPeriod > 12)
        throw core::VexaError(QStringLiteral("启用期间[%1]不正确，应为1到12。").arg(options.firstPeriod));
    Handle handle(databaseFile, Handle::Mode::ReadWrite);
    sqlite3* db = handle.get();
    // SQLite's CREATE statements take part in transactions, so a failure later on takes back the
    // tables and indexes as well as the rows.
    run(db, QStringLiteral("BEGIN"));
    try {
        // The order matters: the tables come first, then their indexes, then the system rows,
        // which standardOf searches and the settings below update.
        run(db, sqlScriptSection(kScript, QStringLiteral("schema")));
        run(db, sqlScriptSection(kScript, QStringLiteral("indexes")));
        run(db, sqlScriptSection(kScript, QStringLiteral("system")));
        const Standard standard = standardOf(db, options.standard, options.codeRule);
        // A rule given in the options wins over the standard's own. With neither a rule nor a
        // listed standard, this ends up as the custom default "42222".
        const QString codeRule = options.codeRule.isEmpty() ? standard.codeRule : options.codeRule;
        // Written out instead of using setSetting because this setting also carries the standard's
        // configuration in IfZero.
        run(db,
            QStringLiteral("UPDATE SetSystemInformation SET IfAllow=?1,s_IFAllow=?1,IfZero=?2 WHERE "
                           "s_FullID='0005000002'"),
            {standard.fastCode, standard.configuration});
        setSetting(db, "0005000003", QString::number(options.year));
        // The code rule goes into a third column, s_IFZero, which setSetting does not touch.
        run(db,
            QStringLiteral("UPDATE SetSystemInformation SET IfAllow=?1,s_IFAllow=?1,s_IFZero=?1 WHERE "
                           "s_FullID='0005000004'"),
            {codeRule});
        setSetting(db, "0005000005", QString::number(options.firstPeriod));
        setSetting(db, "0005000051", options.version);
        if (options.withPeriods)
            writePeriods(db, options.year);
        // Takes the same resolved rule that was just stored, so the levels in the chart agree with
        // the setting.
        if (options.withChart)
            writeChart(db, codeRule);
        if (options.prepared)
            run(db, sqlScriptSection(kScript, QStringLiteral("prepare")));
        run(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // The rollback can itself fail, for instance when SQLite has already ended the transaction
        // after a severe error. That second exception is swallowed so that it does not replace the
        // first.
        try {
            run(db, QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        // Back in the outer handler, this passes on the original error with its message.
        throw;
    }
}

// Registration comes last, so the server does not list a set before its contents are committed.
void createVexaAccountSet(Server& server, const QString& ztName, const QString& dbName,
                          const VexaAccountSetOptions& options)
{
    if (ztName.trimmed().isEmpty())
        throw core::VexaError(QStringLiteral("账套名称不能为空。"));
    // Stands outside the try on purpose: if the database cannot be created, for example because
    // the name is in use, the handler must not drop a database this call did not make.
    const QString file = server.createDatabase(dbName);
    try {
        writeVexaAccountSet(file, options);
    } catch (...) {
        // The handle inside writeVexaAccountSet is already closed when its exception arrives here,
        // so this process no longer holds the file open through it.
        server.dropDatabase(dbName);
        throw;
    }
    if (options.registered)
        server.registerAccountSet(ztName, dbName, options.remark);
}

// Takes a raw connection and raises nothing for SQLite errors: a failed check returns quietly and
// a failed CREATE INDEX is passed over, so an import can call it on account sets of differing age.
void ensureImportIndexes(sqlite3* db)
{
    // One statement per line; the names are asked for first, so a call finds them all there
    // at the cost of one look-up.
    static const std::vector<std::pair<QByteArray, QByteArray>> statements = [] {
        // Collected once per process. Split at blanks, "CREATE INDEX IF NOT EXISTS IX_a ON ..."
        // has CREATE as field 0 and the index name as field 5. Lines with another beginning are
        // skipped, so the other statements of "prepare" do not run from here.
        std::vector<std::pair<QByteArray, QByteArray>> all;
        for (const char* section : {"indexes", "prepare"})
            for (const QString& line : sqlScriptSection(kScript, QString::fromLatin1(section)).split(QLatin1Char('\n')))
                if (line.startsWith(QLatin1String("CREATE INDEX IF NOT EXISTS ")))
                    all.emplace_back(line.section(QLatin1Char(' '), 5, 5).toUtf8(), line.toUtf8());
        return all;
    }();
    sqlite3_stmt* count = nullptr;
    // The underscore is a wildcard in LIKE, so it is escaped to match only names that really begin
    // with "IX_".
    if (sqlite3_prepare_v2(db,
                           "SELECT COUNT(*) FROM main.sqlite_master WHERE type='index' AND name LIKE 'IX\\_%' ESCAPE "
                           "'\\'",
                           -1, &count, nullptr)
        != SQLITE_OK)
        return;
    // Compares the number of such indexes with the number of statements; having at least as many
    // counts as complete.
    const bool all = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) >= qint64(statements.size());
    // Finalized ahead of both exits, so the read statement is neither leaked nor still open while
    // indexes are created.
    sqlite3_finalize(count);
    if (all)
        return;
    // A table an old account set lacks leaves its index out.
    for (const auto& [name, statement] : statements)
        sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr);
}

// Runs the whole "prepare" section on an open connection, unlike ensureImportIndexes, which picks
// out only its index statements. The backend is checked first, so a SQL Server connection receives
// none of this SQLite text.
void prepareForImports(db::Connection& connection)
{
    if (connection.backend() != db::Backend::Embedded)
        throw core::VexaError(QStringLiteral("SQL Server 上的账套请用产品的“Excel导入脚本.sql”做导入准备。"));
    connection.exec(sqlScriptSection(kScript, QStringLiteral("prepare")));
}

} // namespace embedded
