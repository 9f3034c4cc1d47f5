// The T3 query scripts of the ten one-key steps on the demo's T3 server: each result maps
// onto its kind's field map by name alone, its values are ones the imports take, and a clean
// T3 year imports into a Vexa account set with every row successful.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "EventLog.h"
#include "T3Scripts.h"
#include "core/IniFile.h"
#include "core/Prompter.h"
#include "core/VexaError.h"
#include "import/accounting/ImportAccounts.h"
#include "import/accounting/ImportAssistBalance.h"
#include "import/accounting/ImportBalance.h"
#include "import/accounting/ImportVoucher.h"
#include "import/basic/ImportCurrency.h"
#include "import/basic/ImportDept.h"
#include "import/basic/ImportEmployee.h"
#include "import/basic/ImportProduct.h"
#include "import/basic/ImportProject.h"
#include "import/basic/ImportUnits.h"
#include "import/ImportRun.h"
#include "import/engine/FieldDefinitions.h"
#include "t3/T3Output.h"

namespace {

using engine::FieldMapTable;

FieldMapTable mapOf(int step)
{
    FieldMapTable map;
    imports::importKindOfStep(step)->fill(map);
    return map;
}

QStringList systemNames(const FieldMapTable& map)
{
    QStringList names;
    for (int i = 0; i < map.rowCount(); ++i)
        names << map.cell(i, 0);
    return names;
}

QString scriptText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? core::IniFile::decode(f.readAll()) : QString();
}

// The texts of one column, by name.
QStringList column(const sheet::DataTable& data, const QString& name)
{
    QStringList out;
    const int c = data.columnIndex(name);
    for (int r = 0; c > 0 && r < data.rowCount(); ++r)
        out << data.cell(r, c);
    return out;
}

class T3QueryScripts : public ::testing::Test {
protected:
    void SetUp() override { installT3Scripts(fx.home()); }

    sheet::DataTable data(int step)
    {
        sheet::DataTable d = t3::T3OneKeyData(chosenSets(), step, state, prompter);
        EXPECT_EQ(state.T3oneKeyMessage, QString()) << "step " << step;
        return d;
    }

    EmbeddedFixture fx = EmbeddedFixture::demo();
    core::TMainState state;
    core::RecordingPrompter prompter;
};

} // namespace

// Every column a script returns is a system column name of its kind, and every required
// field finds its column by name, in both folders alike.
TEST_F(T3QueryScripts, EveryStepMapsEveryRequiredFieldByNameOnEveryDemoYear)
{
    const struct {
        const char* account;
        int year;
    } years[] = {{"001", 2013}, {"001", 2014}, {"002", 2014}};
    for (const auto& y : years) {
        EmbeddedFixture::linkT3(QString::fromLatin1(y.account), y.year);
        for (int step = 1; step <= 10; ++step) {
            SCOPED_TRACE(QStringLiteral("%1 第%2步").arg(chosenSets().DBT3Name).arg(step).toStdString());
            const sheet::DataTable d = data(step);
            FieldMapTable map = mapOf(step);
            const QStringList names = systemNames(map);
            ASSERT_GT(d.columnCount(), 1);
            EXPECT_EQ(d.columnName(0), sheet::DataTable::ResultColumn);
            for (int c = 1; c < d.columnCount(); ++c)
                EXPECT_TRUE(names.contains(d.columnName(c))) << d.columnName(c).toStdString();
            engine::loadMapGridData(map, d);
            for (int i = 0; i < map.rowCount(); ++i)
                if (map.cell(i, 3) == QStringLiteral("true")) {
                    EXPECT_EQ(map.cell(i, 1), map.cell(i, 0)) << "required " << map.cell(i, 0).toStdString();
                }
            // The restaurant keeps no business units; every other step has rows.
            const bool noUnits = QString::fromLatin1(y.account) == QLatin1String("002") && step == 3;
            EXPECT_EQ(d.rowCount() == 0, noUnits) << d.rowCount();

            // The SQL Server script names the same columns in the same order.
            const QString sqlServer = scriptText(fx.home().file(QStringLiteral("T3SQL/") + t3::t3QueryScript(step)));
            qsizetype at = 0;
            for (int c = 1; c < d.columnCount(); ++c) {
                const qsizetype found = sqlServer.indexOf(QStringLiteral("AS ") + d.columnName(c), at);
                EXPECT_GE(found, 0) << "T3SQL/" << t3::t3QueryScript(step).toStdString() << " "
                                    << d.columnName(c).toStdString();
                if (found >= 0)
                    at = found;
            }
        }
    }
    EXPECT_TRUE(prompter.entries().empty());
}

// The scripts are joined into one line when read: a line comment or a batch separator
// would swallow or break the rest.
TEST_F(T3QueryScripts, ScriptsHoldOneStatementWithoutCommentsOrBatchSeparators)
{
    for (const QString& folder : {QStringLiteral("T3SQL"), QStringLiteral("T3SQL/embedded")}) {
        const QStringList files = QDir(fx.home().file(folder)).entryList({QStringLiteral("*.sql")}, QDir::Files);
        EXPECT_GE(files.size(), 14);
        for (const QString& name : files) {
            SCOPED_TRACE((folder + QLatin1Char('/') + name).toStdString());
            const QString text = scriptText(fx.home().file(folder + QLatin1Char('/') + name));
            EXPECT_FALSE(text.contains(QStringLiteral("--")));
            EXPECT_FALSE(text.contains(
                QRegularExpression(QStringLiteral("^\\s*GO\\s*$"),
                                   QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption)));
            EXPECT_FALSE(text.contains(QLatin1Char(';')));
        }
    }
    for (int step = 1; step <= 10; ++step)
        for (const QString& folder : {QStringLiteral("T3SQL/"), QStringLiteral("T3SQL/embedded/")})
            EXPECT_TRUE(QFile::exists(fx.home().file(folder + t3::t3QueryScript(step)))) << step;
}

// The values are the texts the imports and the server procedure take.
TEST_F(T3QueryScripts, ValuesAreOnesTheImportsTake)
{
    EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    const auto only = [](const QStringList& values, const QSet<QString>& allowed) {
        for (const QString& v : values)
            EXPECT_TRUE(allowed.contains(v)) << v.toStdString();
    };
    const QSet<QString> yesNo{QStringLiteral("是"), QStringLiteral("否")};

    const sheet::DataTable depts = data(1);
    EXPECT_EQ(column(depts, QStringLiteral("上级编码")).count(QStringLiteral("03")), 2); // 0301, 0302
    EXPECT_EQ(column(depts, QStringLiteral("部门名称")).count(QStringLiteral("仓储物流部")), 1);

    only(column(data(3), QStringLiteral("往来类别")), {QStringLiteral("客户"), QStringLiteral("供应商")});

    // Inventory classes are the parents of the goods, each with a unit of its goods; a class
    // code carries the class marker L, so it never meets an item's code.
    const sheet::DataTable goods = data(4);
    const QStringList codes = column(goods, QStringLiteral("编码"));
    const int computers = int(codes.indexOf(QStringLiteral("L0201")));
    ASSERT_GE(computers, 0);
    EXPECT_EQ(goods.cell(computers, goods.columnIndex(QStringLiteral("上级编码"))), QStringLiteral("L02"));
    EXPECT_EQ(goods.cell(computers, goods.columnIndex(QStringLiteral("基本单位"))), QStringLiteral("台"));
    for (const QString& unit : column(goods, QStringLiteral("基本单位")))
        EXPECT_FALSE(unit.isEmpty());
    // An auxiliary unit is also the base unit of goods, so the unit exists when it is named.
    const QStringList baseUnits = column(goods, QStringLiteral("基本单位"));
    for (const QString& unit : column(goods, QStringLiteral("辅助单位")))
        EXPECT_TRUE(unit.isEmpty() || baseUnits.contains(unit)) << unit.toStdString();

    only(column(data(5), QStringLiteral("是否结算")), yesNo);

    const sheet::DataTable currencies = data(6);
    EXPECT_EQ(currencies.row(0).mid(1, 3),
              (QStringList{QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("$")}));
    only(column(currencies, QStringLiteral("折算方式")),
         {QStringLiteral("外币*汇率=本位币"), QStringLiteral("外币/汇率=本位币")});
    only(column(currencies, QStringLiteral("汇率设置方式")), {QStringLiteral("月汇率"), QStringLiteral("日汇率")});

    const sheet::DataTable chart = data(7);
    only(column(chart, QStringLiteral("余额方向")), {QStringLiteral("借"), QStringLiteral("贷")});
    only(column(chart, QStringLiteral("现金类型")), {QString(), QStringLiteral("现金"), QStringLiteral("银行")});
    for (const char* flag : {"供应商核算", "客户核算", "部门核算", "职员核算"})
        only(column(chart, QString::fromUtf8(flag)), yesNo);
    const int usd = int(column(chart, QStringLiteral("科目编码")).indexOf(QStringLiteral("100203")));
    ASSERT_GE(usd, 0);
    EXPECT_EQ(chart.cell(usd, chart.columnIndex(QStringLiteral("币种"))), QStringLiteral("美元"));
    EXPECT_EQ(chart.cell(usd, chart.columnIndex(QStringLiteral("余额方向"))), QStringLiteral("借"));

    // Balances in the account's own direction: a credit account's credit balance is positive.
    const sheet::DataTable balances = data(8);
    const QStringList accounts = column(balances, QStringLiteral("科目编码"));
    const int capital = int(accounts.indexOf(QStringLiteral("4001")));
    ASSERT_GE(capital, 0);
    EXPECT_EQ(balances.cell(capital, balances.columnIndex(QStringLiteral("年初金额"))), QStringLiteral("1000000"));
    EXPECT_EQ(balances.cell(capital, balances.columnIndex(QStringLiteral("借方金额"))), QStringLiteral("0"));
    EXPECT_EQ(balances.cell(capital, balances.columnIndex(QStringLiteral("期初金额"))), QStringLiteral("1000000"));
    const int dollars = int(accounts.indexOf(QStringLiteral("100203")));
    ASSERT_GE(dollars, 0);
    EXPECT_NE(balances.cell(dollars, balances.columnIndex(QStringLiteral("外币年初"))), QStringLiteral("0"));

    // Auxiliary balances on customers, suppliers, departments, persons and projects.
    const sheet::DataTable assist = data(9);
    for (const char* dimension : {"客户编码", "供应商编码", "部门编码", "职员编码", "项目编码"}) {
        const QStringList values = column(assist, QString::fromUtf8(dimension));
        EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](const QString& v) { return !v.isEmpty(); }))
            << dimension;
    }

    const sheet::DataTable vouchers = data(10);
    static const QRegularExpression day(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    for (const QString& d : column(vouchers, QStringLiteral("日期")))
        EXPECT_TRUE(day.match(d).hasMatch()) << d.toStdString();
    for (const QString& d : column(vouchers, QStringLiteral("结算日期")))
        EXPECT_TRUE(d.isEmpty() || day.match(d).hasMatch()) << d.toStdString();
    for (const QString& amount : column(vouchers, QStringLiteral("借方")))
        EXPECT_FALSE(amount.contains(QLatin1Char('e'), Qt::CaseInsensitive)) << amount.toStdString();
    const QStringList currency = column(vouchers, QStringLiteral("币种"));
    EXPECT_TRUE(currency.contains(QStringLiteral("美元")));
}

// A ledger that starts in period 3: the balances carry the year's opening balance, the
// movements of the periods before the start and the balance at the start, which agree.
TEST_F(T3QueryScripts, ALedgerStartingLaterCarriesTheMovementsBeforeItsFirstPeriod)
{
    EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    auto t3 = fx.t3Db(chosenSets().DBT3Name);
    t3->exec(
        QStringLiteral("UPDATE AccInformation SET cValue='2014-03-01' WHERE cSysID='GL' AND cName='dGLStartDate'"));
    const auto t3Number = [&](const QString& sql) { return t3->query(sql).value(0, 0).toDouble(); };
    for (const int step : {8, 9}) {
        SCOPED_TRACE(step);
        const sheet::DataTable d = data(step);
        const QString balance = step == 8 ? QStringLiteral("期初金额") : QStringLiteral("期初余额");
        const auto cell = [&](int r, const QString& name) { return d.cell(r, d.columnIndex(name)).toDouble(); };
        bool bank = false;
        for (int r = 0; r < d.rowCount(); ++r) {
            const QString code = d.cell(r, d.columnIndex(QStringLiteral("科目编码")));
            // In the account's own direction: debit accounts add debits, credit accounts credits.
            const bool debit = t3Number(QStringLiteral("SELECT bproperty FROM code WHERE ccode='%1'").arg(code)) == 1;
            const double moved = cell(r, QStringLiteral("借方金额")) - cell(r, QStringLiteral("贷方金额"));
            EXPECT_NEAR(cell(r, QStringLiteral("年初金额")) + (debit ? moved : -moved), cell(r, balance), 0.005)
                << code.toStdString();
            if (step == 8 && code == QLatin1String("100201")) {
                bank = true;
                EXPECT_NEAR(cell(r, QStringLiteral("借方金额")),
                            t3Number(QStringLiteral("SELECT SUM(md) FROM GL_accsum WHERE ccode='100201' AND "
                                                    "iperiod<3")),
                            0.005);
                EXPECT_NEAR(cell(r, balance),
                            t3Number(QStringLiteral("SELECT mb FROM GL_accsum WHERE ccode='100201' AND iperiod=3")),
                            0.005);
                EXPECT_GT(cell(r, QStringLiteral("借方金额")), 0);
            }
        }
        EXPECT_EQ(bank, step == 8);
    }
}

// A missing script gives the step's message and no data; so does a script the server refuses.
TEST_F(T3QueryScripts, AMissingOrFailingScriptGivesItsMessageAndNoData)
{
    EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    ASSERT_TRUE(QFile::remove(fx.home().file(QStringLiteral("T3SQL/embedded/T3商品查询.sql"))));
    state.T3oneKeyMessage = QStringLiteral("上一步");
    sheet::DataTable d = t3::T3OneKeyData(chosenSets(), 4, state, prompter);
    EXPECT_EQ(state.T3oneKeyMessage, QStringLiteral("T3导出商品配置脚本不存在，请联系相关人员！"));
    EXPECT_EQ(d.columnCount(), 1);
    EXPECT_EQ(d.rowCount(), 0);

    fx.home().write(QStringLiteral("T3SQL/embedded/T3商品查询.sql"), "SELECT nothing FROM nowhere");
    d = t3::T3OneKeyData(chosenSets(), 4, state, prompter);
    EXPECT_FALSE(state.T3oneKeyMessage.isEmpty());
    EXPECT_EQ(d.rowCount(), 0);

    // No rows is data all the same: its columns come, and the step's check tells of it.
    fx.t3Db(chosenSets().DBT3Name)->exec(QStringLiteral("DELETE FROM Department"));
    d = t3::T3OneKeyData(chosenSets(), 1, state, prompter);
    EXPECT_EQ(state.T3oneKeyMessage, QString());
    EXPECT_EQ(d.columns(), (QStringList{sheet::DataTable::ResultColumn, QStringLiteral("部门编码"),
                                        QStringLiteral("部门名称"), QStringLiteral("上级编码")}));
    EXPECT_EQ(d.rowCount(), 0);
    EXPECT_TRUE(prompter.entries().empty());

    chosenSets().DBT3Name.clear();
    d = t3::T3OneKeyData(chosenSets(), 1, state, prompter);
    EXPECT_EQ(state.T3oneKeyMessage, QStringLiteral("请先链接T3账套！"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("请先链接T3账套！"));
    EXPECT_THROW(t3::T3OneKeyData(chosenSets(), 11, state, prompter), core::VexaError);
}

// The year 2014 of account 001 imported step by step, as the one-key run does it, into the
// demo account set: every row of every step is accepted, and the books agree with T3's.
TEST_F(T3QueryScripts, ACleanT3YearImportsWithEveryRowSuccessful)
{
    EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    auto vexa = fx.vexaDb();
    // The voucher makers, auditor and bookkeeper are users of the demo account set.
    ASSERT_EQ(vexa->query(QStringLiteral("SELECT COUNT(*) FROM Users WHERE u_Name IN ('张会计','李晓梅','王建国')"))
                  .value(0, 0)
                  .toInt(),
              3);
    EventLog progress;
    for (int step = 1; step <= 10; ++step) {
        SCOPED_TRACE(QStringLiteral("第%1步").arg(step).toStdString());
        sheet::DataTable grid = data(step);
        FieldMapTable map = mapOf(step);
        engine::loadMapGridData(map, grid);
        const bool clear = true;
        switch (step) {
        case 1: basic::ImportDept(chosenSets(), map, grid, clear, progress); break;
        case 2: basic::ImportEmp(chosenSets(), map, grid, clear, progress, true); break;
        case 3: basic::ImportUnits(chosenSets(), map, grid, clear, progress); break;
        case 4: basic::ImportProduct(chosenSets(), map, grid, clear, progress); break;
        case 5: basic::ImportProject(chosenSets(), map, grid, clear, progress); break;
        case 6: basic::ImportCurrency(chosenSets(), map, grid, clear, true, progress); break;
        case 7: accounting::ImportAccounts(chosenSets(), {}, {}, {}, map, grid, clear, progress); break;
        case 8: accounting::ImportAccountsTotal(chosenSets(), map, grid, clear, progress); break;
        case 9: accounting::ImportAccountsAssinTotal(chosenSets(), map, grid, clear, progress); break;
        case 10: accounting::ImportVoucher(chosenSets(), map, grid, clear, progress); break;
        }
        ASSERT_GT(grid.rowCount(), 0);
        for (int r = 0; r < grid.rowCount(); ++r)
            EXPECT_EQ(grid.result(r).toStdString(), "成功")
                << "row " << r << ": " << grid.row(r).join(QLatin1Char('|')).toStdString();
    }

    auto t3 = fx.t3Db(chosenSets().DBT3Name);
    const auto number = [](db::Connection& c, const QString& sql) { return c.query(sql).value(0, 0).toDouble(); };
    // Base data: as many records as T3 holds (inventory and project classes are records too).
    const std::pair<const char*, const char*> counts[] = {
        {"SELECT COUNT(*) FROM Department WHERE s_ID>0", "SELECT COUNT(*) FROM Department"},
        {"SELECT COUNT(*) FROM Employee WHERE s_ID>0", "SELECT COUNT(*) FROM Person"},
        {"SELECT COUNT(*) FROM Units WHERE s_ID>0",
         "SELECT (SELECT COUNT(*) FROM Customer)+(SELECT COUNT(*) FROM Vendor)+(SELECT COUNT(*) FROM "
         "CustomerClass)+(SELECT COUNT(*) FROM VendorClass)"},
        {"SELECT COUNT(*) FROM Product WHERE s_ID>0",
         "SELECT (SELECT COUNT(*) FROM Inventory)+(SELECT COUNT(*) FROM InventoryClass)"},
        {"SELECT COUNT(*) FROM T_Accounts_Project WHERE ProjectID>0",
         "SELECT (SELECT COUNT(*) FROM fitemss00)+(SELECT COUNT(*) FROM fitemss00class)"},
        {"SELECT COUNT(*) FROM T_CN_CurrencyType WHERE s_Syb<>0", "SELECT COUNT(*) FROM foreigncurrency"},
        {"SELECT COUNT(*) FROM T_Accounts_Use", "SELECT COUNT(*) FROM code"},
        {"SELECT COUNT(*) FROM T_Voucher_TallyVoucher",
         "SELECT COUNT(*) FROM (SELECT dbill_date,csign,ino_id FROM GL_accvouch GROUP BY dbill_date,csign,ino_id) v"},
        {"SELECT ROUND(SUM(DebitTotal),2) FROM T_Voucher_TallyVoucher", "SELECT ROUND(SUM(md),2) FROM GL_accvouch"},
        {"SELECT ROUND(SUM(CreditTotal),2) FROM T_Voucher_TallyVoucher", "SELECT ROUND(SUM(mc),2) FROM GL_accvouch"},
    };
    for (const auto& [vexaSql, t3Sql] : counts)
        EXPECT_DOUBLE_EQ(number(*vexa, QString::fromUtf8(vexaSql)), number(*t3, QString::fromUtf8(t3Sql))) << vexaSql;
    // The opening balances, in each account's direction, are T3's year-start balances; the
    // customers' add up to the account's.
    EXPECT_NEAR(number(*vexa,
                       QStringLiteral("SELECT SUM(t.YearTTL00*CASE WHEN a.AccountDirection=0 THEN 1 ELSE -1 END) "
                                      "FROM T_Accounts_Total t JOIN T_Accounts_Use a ON a.AccountID=t.AccountID")),
                0.0, 0.005);
    EXPECT_NEAR(number(*vexa,
                       QStringLiteral("SELECT SUM(t.YearTTL00) FROM T_Accounts_AssinTotal t JOIN T_Accounts_Use a "
                                      "ON a.AccountID=t.AccountID WHERE a.AccountCode='1122'")),
                number(*t3, QStringLiteral("SELECT mb FROM GL_accsum WHERE ccode='1122' AND iperiod=1")), 0.005);
    EXPECT_EQ(number(*vexa,
                     QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyType WHERE u_Name='美元' AND u_symbol='$'")),
              1);
}
