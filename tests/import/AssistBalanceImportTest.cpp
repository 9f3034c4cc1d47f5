// The auxiliary opening-balance import: the statements it stages (every mapped dimension as
// its placeholder, also when empty), and on the embedded server the dimensions found by their
// codes, the currency by its name, the reasons of the rows refused, the marking of the rows
// not sent, the clear-first choice, its own caption 期初余额, and the command line.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

#include "ChosenSets.h"
#include "BalanceFiles.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "import/accounting/AccountingFieldDefinitions.h"
#include "import/accounting/ImportAssistBalance.h"
#include "import/accounting/ImportBalance.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

using balancefiles::kAssistHeaders;
using balancefiles::kAssistRequired;
using balancefiles::rowOf;

// The grid first gets the auxiliary fields and is then matched against the headers of data, so the
// map fits only tables with those headers. A test that renames a header has to build its map from
// the renamed table.
engine::FieldMapTable assistMap(const sheet::DataTable& data)
{
    engine::FieldMapTable map;
    accounting::InitAccountsAssinTotalFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    return map;
}

// These captions serve both as column headers and as the keys of the cells given to rowOf, so a
// caption must read the same in both places for a value to land in its column.
QString cust() { return QStringLiteral("客户编码"); }
QString supp() { return QStringLiteral("供应商编码"); }
QString emp() { return QStringLiteral("职员编码"); }
QString dept() { return QStringLiteral("部门编码"); }
QString goods() { return QStringLiteral("商品编码"); }
QString proj() { return QStringLiteral("项目编码"); }
QString curr() { return QStringLiteral("币种"); }
QString bal() { return QStringLiteral("期初余额"); }

// ---- the texts ------------------------------------------------------------------------

struct TextCase {
    const char* name;
    QStringList headers;
    QStringList row;
    QString statement;
    // The values behind the placeholders, written as @name@=value| one after another in column
    // order, with a bar after the last one too. A dimension stands here as the sheet gives it, by
    // code or name, not as an id.
    QString references;
};

class AssistStatementText : public ::testing::TestWithParam<TextCase> {};

TEST_P(AssistStatementText, RowGivesExactStatementAndReferences)
{
    const TextCase& c = GetParam();
    sheet::DataTable data = balancefiles::table(c.headers, {c.row});
    EventLog log;
    engine::StagedImport run(chosenSets(), assistMap(data), data, false, log);
    // The list is empty, yet buildRow still gives the statement: it builds the record it is told
    // to, and choosing which records are staged is left to build.
    const engine::Pass pass = accounting::assistBalancePass({});
    const engine::RowStatement row = run.buildRow(pass, 0);
    EXPECT_EQ(row.statement(pass.table), c.statement);
    EXPECT_EQ(row.references(), c.references);
}

// In the first case "1,200.50" loses its separator and becomes '1200.50', " C001 " is trimmed to
// C001, and the amounts not filled in become '0'. @YearNO@ stands among the values but has no
// entry in the references. In the second case the currency goes out by its name 美元, and the four
// foreign amounts join the column list because their columns are mapped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssistStatementText,
    ::testing::Values(
        // Dimensions without a column are not written at all.
        TextCase{"OnlyTheMappedCustomer", kAssistRequired + QStringList{cust()},
                 rowOf(kAssistRequired + QStringList{cust()}, "1122",
                       {{QStringLiteral("年初金额"), "1,200.50"}, {bal(), "1,200.50"}, {cust(), " C001 "}}),
                 " Insert into T_Accounts_AssinTotal(YearNO,AccountID,YearTTL00,YearProdQty,DebitTTL00,DebitProdQty,"
                 "CreditTTL00,CreditProdQty,BalanceTTL00,IniProdQty,C_ID)  "
                 "Values(@YearNO@,@AccountID@,'1200.50','0','0','0','0','0','1200.50','0',@C_ID@)",
                 "@AccountID@=1122|@C_ID@=C001|"},
        // Mapped but empty: the placeholder goes with an empty reference value.
        TextCase{"EveryColumnMappedEmptyDimensionsStillSent", kAssistHeaders,
                 rowOf(kAssistHeaders, "100203",
                       {{QStringLiteral("科目名称"), QStringLiteral("美元户")},
                        {bal(), "700"},
                        {curr(), QStringLiteral("美元")},
                        {QStringLiteral("外币期初"), "100"}}),
                 " Insert into T_Accounts_AssinTotal(YearNO,AccountID,YearTTL00,YearProdQty,DebitTTL00,DebitProdQty,"
                 "CreditTTL00,CreditProdQty,BalanceTTL00,IniProdQty,C_ID,S_ID,E_ID,D_ID,Goods_ID,Pr_ID,CurrencyTypeID,"
                 "ForeignYearTTL00,ForeignDebitTTL00,ForeignCreditTTL00,ForeignBalanceTTL00)  "
                 "Values(@YearNO@,@AccountID@,'0','0','0','0','0','0','700','0',@C_ID@,@S_ID@,@E_ID@,@D_ID@,@Goods_ID@,"
                 "@Pr_ID@,@CurrencyTypeID@,'0','0','0','100')",
                 QStringLiteral("@AccountID@=100203|@C_ID@=|@S_ID@=|@E_ID@=|@D_ID@=|@Goods_ID@=|@Pr_ID@=|@"
                                "CurrencyTypeID@=美元|")}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- against the embedded server ------------------------------------------------------

class AssistBalanceImportTest : public ::testing::Test {
protected:
    // Runs before each test, after fx has been built. The ids differ from one table to the next,
    // so an id written into the wrong dimension column is recognisable in rows().
    void SetUp() override
    {
        // One record of every dimension (units: a customer, a supplier, one of both kinds), and
        // a foreign currency.
        connect()->exec(QStringLiteral("INSERT INTO Units(s_ID,s_Syb,u_Code,u_Name,UnitClass) "
                                       "VALUES(11,1,'C001','甲客户',1),(12,1,'S001','乙供应商',2),"
                                       "(13,1,'CS01','丙往来',3)"));
        connect()->exec(QStringLiteral("INSERT INTO Employee(s_ID,s_Syb,u_Code,u_Name) VALUES(21,1,'E001','张三')"));
        connect()->exec(QStringLiteral("INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name) VALUES(31,1,'D01','销售部')"));
        connect()->exec(QStringLiteral("INSERT INTO Product(s_ID,s_Syb,u_Code,u_Name) VALUES(41,1,'G001','商品甲')"));
        connect()->exec(QStringLiteral(
            "INSERT INTO T_Accounts_Project(ProjectID,s_Syb,ProjectCode,ProjectName,bAccounts) "
            "VALUES(51,1,'P01','新厂房',-1)"));
        // The two currencies differ in iTypeStyle: the import accepts 美元, which has 0, and refuses
        // 五十元券, which has 1, as not existing.
        connect()->exec(QStringLiteral("INSERT INTO T_CN_CurrencyType(s_ID,s_Syb,u_Code,u_Name,iTypeStyle) "
                                       "VALUES(7,1,'USD','美元',0),(8,1,'T50','五十元券',1)"));
    }

    // Each call opens a connection of its own to the database named in the chosen sets. Used as a
    // temporary, it is gone at the end of the statement, so a query result that is read later must
    // not depend on it.
    std::unique_ptr<db::Connection> connect() const { return fx.vexaDb(chosenSets().DBName); }

    // Gives the number of rows applied, taken from the "done N" event, or -1 when the log holds no
    // such event. The verdicts are left in data, which is why it is passed by reference.
    int importAssist(sheet::DataTable& data, bool clear)
    {
        accounting::ImportAccountsAssinTotal(chosenSets(), assistMap(data), data, clear, log);
        // Searches from the end so that the latest run counts. The index is signed, so with an
        // empty log it starts at -1 and the loop is skipped. From "done 9", mid(5) leaves "9".
        for (qsizetype i = log.events.size() - 1; i >= 0; --i)
            if (log.events[i].startsWith(QLatin1String("done ")))
                return log.events[i].mid(5).toInt();
        return -1;
    }

    // The rows as "code C S E D G Pr Cur balance", in the order written.
    QStringList rows() const
    {
        QStringList out;
        // The join turns the AccountID back into the code the sheet used. Without the ORDER BY the
        // server could return the rows in another order than the expected lists have.
        const db::QueryResult r = connect()->query(QStringLiteral(
            "SELECT "
            "u.AccountCode,t.C_ID,t.S_ID,t.E_ID,t.D_ID,t.Goods_ID,t.Pr_ID,t.CurrencyTypeID,t.BalanceTTL00,t.YearNO "
            "FROM T_Accounts_AssinTotal t JOIN T_Accounts_Use u ON u.AccountID=t.AccountID ORDER BY t.AssinTotalID"));
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList parts;
            for (int c = 0; c < 8; ++c)
                parts << r.value(i, c).toString();
            // The balance passes through a double so that trailing zeros do not matter: 1000.50
            // reads as 1000.5. QString::number keeps six significant digits, so a test amount with
            // more would come out rounded. The year ends the line.
            parts << QString::number(r.value(i, 8).toDouble()) << r.value(i, 9).toString();
            out << parts.join(QLatin1Char(' '));
        }
        return out;
    }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
    EventLog log;
};

TEST_F(AssistBalanceImportTest, DimensionsAreFoundByTheirCodesAndRefusedWithReasons)
{
    const QString notLeaf = accounting::kNotLeafAccount;
    struct Case {
        QString code;
        std::vector<std::pair<QString, QString>> cells;
        QString verdict;
    };
    // S001 exists but has UnitClass 2, so as a customer it gets 不是客户, while the unknown C999 gets
    // 不存在; CS01 has class 3 and passes. The order matters: USD and 美元 both lead to currency 7,
    // which makes the second 100203 row a duplicate of the first. The refused 1123 row with the
    // amount x leaves nothing behind, so the next row with the same supplier still succeeds.
    const std::vector<Case> cases = {
        {"1122", {{cust(), "C001"}, {bal(), "1,000.50"}}, QStringLiteral("成功")},
        {"1122", {{cust(), "CS01"}, {bal(), "20"}}, QStringLiteral("成功")}, // customer and supplier
        {"1122", {{cust(), "S001"}, {bal(), "1"}}, QStringLiteral("往来单位[S001]不是客户")},
        {"1122", {{cust(), "C999"}, {bal(), "1"}}, QStringLiteral("客户编码[C999]不存在")},
        {"2202", {{supp(), "S001"}, {bal(), "30"}}, QStringLiteral("成功")},
        {"2202", {{supp(), "C001"}, {bal(), "1"}}, QStringLiteral("往来单位[C001]不是供应商")},
        {"122101", {{emp(), "E001"}, {bal(), "40"}}, QStringLiteral("成功")},
        {"660101", {{dept(), "D01"}, {bal(), "50"}}, QStringLiteral("成功")},
        {"660101", {{dept(), "D99"}, {bal(), "1"}}, QStringLiteral("部门编码[D99]不存在")},
        {"1405", {{goods(), "G001"}, {bal(), "60"}}, QStringLiteral("成功")},
        {"1604", {{proj(), "P01"}, {bal(), "70"}}, QStringLiteral("成功")},
        {"1001", {{cust(), "C001"}, {bal(), "1"}}, QStringLiteral("科目[1001]未设客户核算，不能录入客户编码")},
        {"1002", {{bal(), "1"}}, notLeaf},                    // a parent account
        {"1122 ", {{cust(), "C001"}, {bal(), "1"}}, notLeaf}, // a trailing blank
        {"100203", {{curr(), QStringLiteral("美元")}, {bal(), "80"}}, QStringLiteral("成功")},
        {"100203",
         {{curr(), "USD"}, {bal(), "1"}, {emp(), ""}},
         QStringLiteral("科目[100203]相同辅助核算的期初余额已存在")},
        {"100202", {{curr(), QStringLiteral("五十元券")}, {bal(), "1"}}, QStringLiteral("币种[五十元券]不存在")},
        {"1122", {{cust(), "C001"}, {bal(), "1"}}, QStringLiteral("科目[1122]相同辅助核算的期初余额已存在")},
        {"1123", {{supp(), "S001"}, {bal(), "x"}}, QStringLiteral("科目[1123]的期初余额[x]不是数字")},
        {"1123", {{supp(), "S001"}, {bal(), "90"}}, QStringLiteral("成功")},
    };
    std::vector<QStringList> sheetRows;
    for (const Case& c : cases)
        sheetRows.push_back(rowOf(kAssistHeaders, c.code, c.cells));
    sheet::DataTable data = balancefiles::table(kAssistHeaders, sheetRows);
    EXPECT_EQ(importAssist(data, false), 9);
    for (size_t r = 0; r < cases.size(); ++r)
        EXPECT_EQ(data.result(int(r)), cases[r].verdict) << "row " << r << " " << cases[r].code.toStdString();

    // Every dimension column mapped: the empty ones are 0, the record "none".
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("1122 11 0 0 0 0 0 0 1000.5 2014"),
                           QStringLiteral("1122 13 0 0 0 0 0 0 20 2014"), QStringLiteral("2202 0 12 0 0 0 0 0 30 2014"),
                           QStringLiteral("122101 0 0 21 0 0 0 0 40 2014"),
                           QStringLiteral("660101 0 0 0 31 0 0 0 50 2014"),
                           QStringLiteral("1405 0 0 0 0 41 0 0 60 2014"), QStringLiteral("1604 0 0 0 0 0 51 0 70 2014"),
                           QStringLiteral("100203 0 0 0 0 0 0 7 80 2014"),
                           QStringLiteral("1123 0 12 0 0 0 0 0 90 2014")}));
    EXPECT_EQ(log.events.mid(log.events.size() - 2), (QStringList{QStringLiteral("apply"), QStringLiteral("done 9")}));
}

TEST_F(AssistBalanceImportTest, TheFirstPeriodBalanceColumnHasItsOwnCaption)
{
    QStringList headers = kAssistRequired;
    headers[headers.indexOf(bal())] = QStringLiteral("期初金额");
    sheet::DataTable data = balancefiles::table(headers, {rowOf(headers, "1122", {})});
    try {
        accounting::ImportAccountsAssinTotal(chosenSets(), assistMap(data), data, false, log);
        FAIL() << "no error";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("缺少必须的列——期初余额"));
    }
    // Not even a build event is logged, so the required columns are checked before any work on the
    // rows starts.
    EXPECT_TRUE(log.events.isEmpty());

    // Chosen in the map, the column is taken.
    engine::FieldMapTable map = assistMap(data);
    // Column 0 of the map holds the caption of the field and column 1 the sheet header chosen for
    // it, so the loop finds the balance field and points it at 期初金额.
    for (int r = 0; r < map.rowCount(); ++r)
        if (map.cell(r, 0) == bal())
            map.setCell(r, 1, QStringLiteral("期初金额"));
    // The new table has the same headers, so the map still fits it. Account 1001 is given no
    // dimension, hence the seven zeros expected between code and balance.
    data = balancefiles::table(headers, {rowOf(headers, "1001", {{QStringLiteral("期初金额"), "5"}})});
    accounting::ImportAccountsAssinTotal(chosenSets(), map, data, false, log);
    EXPECT_EQ(data.result(0), QStringLiteral("成功"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1001 0 0 0 0 0 0 0 5 2014")});
}

TEST_F(AssistBalanceImportTest, ClearFirstReplacesTheAuxiliaryBalancesOnly)
{
    const QString account =
        fx.scalar(QStringLiteral("SELECT AccountID FROM T_Accounts_Use WHERE AccountCode='1122'")).toString();
    // This balance has the same account, year and customer as the sheet row. Left in place it
    // would make that row a duplicate, so the success below shows that clearing comes before
    // inserting.
    connect()->exec(
        QStringLiteral("INSERT INTO T_Accounts_AssinTotal(YearNO,AccountID,C_ID,BalanceTTL00) VALUES(2014,%1,11,9)")
            .arg(account));
    connect()->exec(
        QStringLiteral("INSERT INTO T_Accounts_Total(YearNO,AccountID,BalanceTTL00) VALUES(2014,%1,9)").arg(account));
    sheet::DataTable data = balancefiles::table(kAssistHeaders,
                                                {rowOf(kAssistHeaders, "1122", {{cust(), "C001"}, {bal(), "12"}})});
    EXPECT_EQ(importAssist(data, true), 1);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1122 11 0 0 0 0 0 0 12 2014")});
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Total")).toInt(), 1);
}

// vexa-import import assintotal FILE
TEST_F(AssistBalanceImportTest, CommandLinePrintsEachRowAndTheSummary)
{
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is not built: " << program.toStdString();
    const QStringList headers = kAssistRequired + QStringList{cust()};
    const QString file = fx.home().file(QStringLiteral("辅助核算期初.xlsx"));
    ASSERT_TRUE(deptfiles::writeXlsx(file,
                                     {rowOf(headers, "1122", {{cust(), "C001"}, {bal(), "3,000"}}),
                                      rowOf(headers, "1002", {{bal(), "1"}})},
                                     headers));
    const ProgramRun r = runProgram(program,
                                    {QStringLiteral("import"), QStringLiteral("assintotal"), file,
                                     QStringLiteral("--account"), EmbeddedFixture::kAccountSetName},
                                    fx.home().path());
    const QString out = r.out + r.err;
    // One of the two rows is refused, and the exit code expected for that is 1 although the other
    // row was imported.
    EXPECT_EQ(r.exitCode, 1) << out.toStdString();
    // Each line is searched for from the end of the previous hit, so the order is checked too. The
    // numbers are sheet rows: data starts at 2, below the header row.
    qsizetype at = 0;
    for (const QString& line :
         {QStringLiteral("2\t1122\t成功"), QStringLiteral("3\t1002\t") + accounting::kNotLeafAccount,
          QStringLiteral("导入完成(总计：2行;成功导入：1行;失败：1行)")}) {
        const qsizetype found = out.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing: " << line.toStdString() << "\n" << out.toStdString();
        // A line that was not found leaves the start where it was, so the lines after it are still
        // looked for.
        if (found >= 0)
            at = found + line.size();
    }
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1122 11 0 0 0 0 0 0 3000 2014")});
}

} // namespace
