// The opening-balance import: the statements it stages, which rows it sends (leaf accounts by
// the first sheet column as it stands), what the embedded server makes of them (the account
// and year, amounts as numbers, reasons), the marking of the rows not sent, the clear-first
// choice, and the command line.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <map>
#include <memory>

#include "ChosenSets.h"
#include "BalanceFiles.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "import/accounting/AccountingFieldDefinitions.h"
#include "import/accounting/ImportBalance.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

using balancefiles::kBalanceHeaders;
using balancefiles::kBalanceRequired;

// The map is fitted to the headers of data, so it has to come from the table the import gets or
// from one with the same headers. It is returned by value, and a test may change a chosen header
// before importing.
engine::FieldMapTable balanceMap(const sheet::DataTable& data)
{
    engine::FieldMapTable map;
    accounting::InitAccountsTotalFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    return map;
}

// ---- the texts ------------------------------------------------------------------------

struct TextCase {
    const char* name;
    QStringList headers;
    QStringList row;
    QString statement;
    QString references;
};

class BalanceStatementText : public ::testing::TestWithParam<TextCase> {};

TEST_P(BalanceStatementText, RowGivesExactStatementAndReferences)
{
    const TextCase& c = GetParam();
    sheet::DataTable data = balancefiles::table(c.headers, {c.row});
    EventLog log;
    engine::StagedImport run(chosenSets(), balanceMap(data), data, false, log);
    // No leaf codes are needed here: buildRow turns the given record into a statement without
    // asking whether its account is in the list.
    const engine::Pass pass = accounting::balancePass({});
    const engine::RowStatement row = run.buildRow(pass, 0);
    EXPECT_EQ(row.statement(pass.table), c.statement);
    EXPECT_EQ(row.references(), c.references);
}

// The head of the statement up to the two blanks before Values, shared by the cases that map the
// four foreign amounts. A table without those columns gives a shorter list, as the last case
// shows.
const QString kAllColumns = QStringLiteral(
    " Insert into T_Accounts_Total(YearNO,AccountID,YearTTL00,YearProdQty,DebitTTL00,DebitProdQty,CreditTTL00,"
    "CreditProdQty,BalanceTTL00,IniProdQty,ForeignYearTTL00,ForeignDebitTTL00,ForeignCreditTTL00,ForeignBalanceTTL00) "
    " ");

// In the first case the amounts all differ, so two swapped columns would change the text. In the
// second " 100201 " is trimmed for the reference and "1,000,000" becomes '1000000', while the sign
// of -0.5 stays. In the third the quote in 12'3 is doubled to '12''3', which keeps it inside the
// literal, and 10:30 is passed on untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, BalanceStatementText,
    ::testing::Values(
        TextCase{"EveryColumn",
                 kBalanceHeaders,
                 {"1001", QStringLiteral("库存现金"), "1000", "1", "200", "2", "100", "3", "1100", "4", "5", "6", "7",
                  "8"},
                 kAllColumns + "Values(@YearNO@,@AccountID@,'1000','1','200','2','100','3','1100','4','5','6','7','8')",
                 "@AccountID@=1001|"},
        // Thousands separators go, empty cells are 0, the name is never sent.
        TextCase{"SeparatorsRemovedAndEmptyCellsZero",
                 kBalanceHeaders,
                 {" 100201 ", QStringLiteral("工商银行"), "12,345.60", "", "1,000,000", "", "-0.5", "", "", "", "", "",
                  "", ""},
                 kAllColumns
                     + "Values(@YearNO@,@AccountID@,'12345.60','0','1000000','0','-0.5','0','0','0','0','0','0','0')",
                 "@AccountID@=100201|"},
        // An amount is a quoted literal like any other text; the server judges it.
        TextCase{"AnAmountIsAQuotedLiteral",
                 kBalanceRequired,
                 {"1405", "12'3", "10:30", "", "", "", "", "", ""},
                 " Insert into T_Accounts_Total(YearNO,AccountID,YearTTL00,YearProdQty,DebitTTL00,DebitProdQty,"
                 "CreditTTL00,CreditProdQty,BalanceTTL00,IniProdQty)  "
                 "Values(@YearNO@,@AccountID@,'12''3','10:30','0','0','0','0','0','0')",
                 "@AccountID@=1405|"}),
    [](const auto& c) { return std::string(c.param.name); });

// Which rows a pass stages: the first sheet column must be a leaf code exactly as it stands.
TEST(BalanceRows, OnlyRowsWhoseFirstColumnIsALeafCodeAreStaged)
{
    // "1001 " is left out here although the reference text of a statement trims the code, so the
    // two treatments of blanks must be kept apart. Of the five rows, records 0 and 4 remain.
    sheet::DataTable data = balancefiles::table(
        kBalanceRequired,
        {
            {"1001", "1", "", "", "", "", "", "", ""},
            {"1001 ", "2", "", "", "", "", "", "", ""}, // a trailing blank
            {"1002", "3", "", "", "", "", "", "", ""},  // not a leaf
            {"  ", "4", "", "", "", "", "", "", ""},    // blank
            {"100201", "5", "", "", "", "", "", "", ""},
        });
    EventLog log;
    engine::StagedImport run(chosenSets(), balanceMap(data), data, false, log);
    // Supplies the key that the staged rows share, so the test knows it beforehand and can compare
    // it below.
    run.nextKey = [] { return 7; };
    const engine::StagedRows rows = run.build(
        accounting::balancePass({QStringLiteral("1001"), QStringLiteral("100201")}));
    ASSERT_EQ(rows.size(), 2);
    // The record is the index of the row in the sheet, not in the staged list: the second staged
    // row points to sheet record 4, past the three rows that were left out.
    EXPECT_EQ(rows.rows[0].record, 0);
    EXPECT_EQ(rows.rows[1].record, 4);
    EXPECT_EQ(rows.key, 7);
    EXPECT_EQ(log.events.count(QStringLiteral("row")), 2);
}

// ---- against the embedded server ------------------------------------------------------

class BalanceImportTest : public ::testing::Test {
protected:
    std::unique_ptr<db::Connection> connect() const { return fx.vexaDb(chosenSets().DBName); }

    // Gives the N of the last "done N", or -1 without one. The two low results mean different
    // things in the tests below: 0 says that rows were sent and refused, -1 that nothing was
    // staged.
    int importBalances(sheet::DataTable& data, bool clear)
    {
        accounting::ImportAccountsTotal(chosenSets(), balanceMap(data), data, clear, log);
        for (qsizetype i = log.events.size() - 1; i >= 0; --i)
            if (log.events[i].startsWith(QLatin1String("done ")))
                return log.events[i].mid(5).toInt();
        return -1;
    }

    qlonglong accountId(const QString& code) const
    {
        return fx.scalar(QStringLiteral("SELECT AccountID FROM T_Accounts_Use WHERE AccountCode='%1'").arg(code))
            .toLongLong();
    }

    // The members are filled by position in balances(), so their order must follow the columns
    // selected there, from YearNO to ForeignBalanceTTL00.
    struct Balance {
        int year = 0;
        double yearAmount = 0, yearQty = 0, debit = 0, credit = 0, balance = 0, iniQty = 0, foreign = 0;
    };
    // The balances by account code.
    std::map<QString, std::vector<Balance>> balances() const
    {
        // Each account has a vector, so a second balance of the same account shows as a second
        // element. The size of the map counts accounts, not balances.
        std::map<QString, std::vector<Balance>> out;
        // Column 0 becomes the key and columns 1 to 8 fill a Balance. As an inner join, it leaves
        // out a balance whose AccountID is not in T_Accounts_Use.
        const db::QueryResult r = connect()->query(QStringLiteral(
            "SELECT u.AccountCode,t.YearNO,t.YearTTL00,t.YearProdQty,t.DebitTTL00,t.CreditTTL00,t.BalanceTTL00,"
            "t.IniProdQty,t.ForeignBalanceTTL00 FROM T_Accounts_Total t JOIN T_Accounts_Use u ON "
            "u.AccountID=t.AccountID"));
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.value(i, 0).toString()].push_back(
                {r.value(i, 1).toInt(), r.value(i, 2).toDouble(), r.value(i, 3).toDouble(), r.value(i, 4).toDouble(),
                 r.value(i, 5).toDouble(), r.value(i, 6).toDouble(), r.value(i, 7).toDouble(),
                 r.value(i, 8).toDouble()});
        return out;
    }
    int count(const QString& table) const { return fx.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
    EventLog log;
};

TEST_F(BalanceImportTest, LeafRowsAreAppliedAndEveryOtherRowIsMarked)
{
    // Of the nine rows four fail the leaf check: the parent 1002, "1001 " with its blank, the
    // unknown 9999 and the empty code. Five are sent and three of them applied; the amount abc and
    // the second row for 100203 are refused by the server.
    sheet::DataTable data = balancefiles::table(
        kBalanceHeaders,
        {
            {"1001", QStringLiteral("库存现金"), "12,345.60", "", "1000", "", "500", "", "12,845.60", "", "", "", "",
             ""},
            {"1002", QStringLiteral("银行存款"), "1", "", "", "", "", "", "1", "", "", "", "", ""},
            {"1001 ", QStringLiteral("尾随空格"), "1", "", "", "", "", "", "1", "", "", "", "", ""},
            {"9999", QStringLiteral("不存在"), "1", "", "", "", "", "", "1", "", "", "", "", ""},
            {"", QStringLiteral("空行"), "1", "", "", "", "", "", "1", "", "", "", "", ""},
            {"100201", QStringLiteral("工商银行"), "1", "", "abc", "", "", "", "1", "", "", "", "", ""},
            {"100203", QStringLiteral("美元户"), "700", "", "", "", "", "", "700", "", "", "", "", "100"},
            {"100203", QStringLiteral("再一次"), "1", "", "", "", "", "", "1", "", "", "", "", ""},
            {"1405", QStringLiteral("库存商品"), "3000", "30", "", "", "", "", "3000", "30", "", "", "", ""},
        });
    EXPECT_EQ(importBalances(data, false), 3);

    const QString notLeaf = accounting::kNotLeafAccount;
    const QStringList want = {QStringLiteral("成功"),
                              notLeaf,
                              notLeaf,
                              notLeaf,
                              notLeaf,
                              QStringLiteral("科目[100201]的借方金额[abc]不是数字"),
                              QStringLiteral("成功"),
                              QStringLiteral("科目[100203]的期初余额已存在"),
                              QStringLiteral("成功")};
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_EQ(data.result(r), want[r]) << "row " << r;
    EXPECT_EQ(log.events.count(QStringLiteral("row")), 5);
    EXPECT_EQ(log.events.first(), QStringLiteral("build"));
    EXPECT_EQ(log.events.mid(log.events.size() - 2), (QStringList{QStringLiteral("apply"), QStringLiteral("done 3")}));

    const auto all = balances();
    ASSERT_EQ(all.size(), 3u);
    const Balance cash = all.at(QStringLiteral("1001")).at(0);
    EXPECT_EQ(cash.year, 2014);
    EXPECT_DOUBLE_EQ(cash.yearAmount, 12345.60);
    EXPECT_DOUBLE_EQ(cash.debit, 1000);
    EXPECT_DOUBLE_EQ(cash.credit, 500);
    EXPECT_DOUBLE_EQ(cash.balance, 12845.60);
    EXPECT_DOUBLE_EQ(cash.yearQty, 0);
    EXPECT_DOUBLE_EQ(all.at(QStringLiteral("100203")).at(0).foreign, 100);
    ASSERT_EQ(all.at(QStringLiteral("100203")).size(), 1u);
    EXPECT_DOUBLE_EQ(all.at(QStringLiteral("1405")).at(0).yearQty, 30);
    EXPECT_DOUBLE_EQ(all.at(QStringLiteral("1405")).at(0).iniQty, 30);
    // The staged rows stay under their key.
    EXPECT_EQ(count(QStringLiteral("T_ExcelInPutTemTable")), 5);
}

// The column mapped to 科目编码 names the account; the first sheet column only decides
// whether the row is sent.
TEST_F(BalanceImportTest, TheMappedCodeColumnNamesTheAccount)
{
    QStringList headers = kBalanceRequired;
    headers.prepend(QStringLiteral("行号"));
    // The prepended column has moved the code column from index 0 to 1. Renamed there, it is no
    // longer found by its caption and has to be chosen in the map.
    headers[1] = QStringLiteral("编码");
    // The first column is the leaf 1001 in all three rows, so all are sent, and the second column
    // alone decides what the server does with them.
    sheet::DataTable data = balancefiles::table(headers, {
                                                             {"1001", "1001", "5", "", "", "", "", "", "5", ""},
                                                             {"1001", "1002", "6", "", "", "", "", "", "6", ""},
                                                             {"1001", "", "7", "", "", "", "", "", "7", ""},
                                                         });
    engine::FieldMapTable map = balanceMap(data);
    // Row 0 of the map is the account code field, and column 1 takes the header chosen for it. The
    // import is then called directly, since importBalances would build a fresh map without this
    // choice.
    map.setCell(0, 1, QStringLiteral("编码"));
    accounting::ImportAccountsTotal(chosenSets(), map, data, false, log);
    EXPECT_EQ(data.result(0), QStringLiteral("成功"));
    // This reason comes from the check made after sending and names the mapped code 1002. A row
    // held back by its first column gets the fixed text kNotLeafAccount instead.
    EXPECT_EQ(data.result(1), QStringLiteral("科目[1002]不是末级科目，不能录入期初余额"));
    EXPECT_EQ(data.result(2), QStringLiteral("科目编码不能为空"));
    EXPECT_EQ(balances().size(), 1u);
}

TEST_F(BalanceImportTest, NoLeafRowSendsNothingAndItsRowsReadNotImported)
{
    // This balance is what the clear-first choice could remove; it must still be there at the end.
    connect()->exec(QStringLiteral("INSERT INTO T_Accounts_Total(YearNO,AccountID,YearTTL00) VALUES(2014,%1,9)")
                        .arg(accountId(QStringLiteral("1001"))));
    sheet::DataTable data = balancefiles::table(kBalanceRequired, {
                                                                      {"1002", "1", "", "", "", "", "", "1", ""},
                                                                      {"", "2", "", "", "", "", "", "2", ""},
                                                                      {"6601", "3", "", "", "", "", "", "3", ""},
                                                                  });
    // The result is -1 and not 0, because with nothing staged the run logs no done event.
    EXPECT_EQ(importBalances(data, true), -1);
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("build"), QStringLiteral("apply")}));
    // Record 1 has no code and gets a reason of its own. In
    // LeafRowsAreAppliedAndEveryOtherRowIsMarked, where other rows are staged, the row without a
    // code gets kNotLeafAccount like the rest.
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_EQ(data.result(r), r == 1 ? QStringLiteral("科目编码为空") : QStringLiteral("未导入")) << "row " << r;
    // With nothing staged the clear-first choice empties nothing.
    EXPECT_EQ(count(QStringLiteral("T_Accounts_Total")), 1);
    EXPECT_EQ(count(QStringLiteral("T_ExcelInPutTemTable")), 0);
}

TEST_F(BalanceImportTest, ClearFirstReplacesTheBalances)
{
    // 1001 is in the sheet and 1405 is not. Both old balances must go, which shows that the
    // clearing also covers accounts the sheet does not mention.
    connect()->exec(
        QStringLiteral("INSERT INTO T_Accounts_Total(YearNO,AccountID,YearTTL00) VALUES(2014,%1,9),(2014,%2,8)")
            .arg(accountId(QStringLiteral("1001")))
            .arg(accountId(QStringLiteral("1405"))));
    sheet::DataTable data = balancefiles::table(kBalanceRequired, {{"1001", "100", "", "", "", "", "", "100", ""}});
    EXPECT_EQ(importBalances(data, true), 1);
    EXPECT_EQ(data.result(0), QStringLiteral("成功"));
    const auto all = balances();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_DOUBLE_EQ(all.at(QStringLiteral("1001")).at(0).yearAmount, 100);

    // Without it the same account is refused, and the balance stays as it was.
    sheet::DataTable again = balancefiles::table(kBalanceRequired, {{"1001", "200", "", "", "", "", "", "200", ""}});
    // Without this the "done 1" of the first import would still be in the log and could be taken
    // for the result of the second.
    log.events.clear();
    EXPECT_EQ(importBalances(again, false), 0);
    EXPECT_EQ(again.result(0), QStringLiteral("科目[1001]的期初余额已存在"));
    EXPECT_DOUBLE_EQ(balances().at(QStringLiteral("1001")).at(0).yearAmount, 100);
}

TEST_F(BalanceImportTest, AMissingRequiredColumnStopsBeforeAnythingIsSent)
{
    QStringList headers = kBalanceRequired;
    headers.removeAll(QStringLiteral("贷方数量"));
    sheet::DataTable data = balancefiles::table(headers, {{"1001", "1", "", "", "", "", "1", ""}});
    try {
        // The clear-first choice is on, yet the error comes first: no event, no verdict and no
        // staged row are left behind.
        accounting::ImportAccountsTotal(chosenSets(), balanceMap(data), data, true, log);
        FAIL() << "no error";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("缺少必须的列——贷方数量"));
    }
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_TRUE(data.result(0).isEmpty());
    EXPECT_EQ(count(QStringLiteral("T_ExcelInPutTemTable")), 0);
}

// vexa-import import accounttotal FILE: the rows, the summary, the exit code.
TEST_F(BalanceImportTest, CommandLinePrintsEachRowAndTheSummary)
{
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is not built: " << program.toStdString();
    const QString file = fx.home().file(QStringLiteral("科目期初.xlsx"));
    ASSERT_TRUE(deptfiles::writeXlsx(file,
                                     {{"1001", "1,500.25", "", "", "", "", "", "1,500.25", ""},
                                      {"1002", "1", "", "", "", "", "", "1", ""}},
                                     kBalanceRequired));
    const ProgramRun r = runProgram(program,
                                    {QStringLiteral("import"), QStringLiteral("accounttotal"), file,
                                     QStringLiteral("--account"), EmbeddedFixture::kAccountSetName},
                                    fx.home().path());
    const QString out = r.out + r.err;
    // One refused row is enough for exit code 1, although the other row was imported.
    EXPECT_EQ(r.exitCode, 1) << out.toStdString();
    // Moves past each hit, so the three lines must come in this order. The first data row is
    // reported as 2 because the headers take row 1.
    qsizetype at = 0;
    for (const QString& line :
         {QStringLiteral("2\t1001\t成功"), QStringLiteral("3\t1002\t") + accounting::kNotLeafAccount,
          QStringLiteral("导入完成(总计：2行;成功导入：1行;失败：1行)")}) {
        const qsizetype found = out.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing: " << line.toStdString() << "\n" << out.toStdString();
        if (found >= 0)
            at = found + line.size();
    }
    // The amount is read back from the database as well, so the test does not rest on the printed
    // 成功 alone; "1,500.25" is stored as 1500.25.
    EXPECT_DOUBLE_EQ(balances().at(QStringLiteral("1001")).at(0).yearAmount, 1500.25);
}

} // namespace
