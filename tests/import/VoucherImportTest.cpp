// The voucher import: the header and line statements it stages for the rows (grouping by
// type, number and date, the statement numbers, the amounts, the flags, the exchange-gain
// rule), what the embedded server makes of them (the voucher of each line, the type, account,
// period of the date, reasons naming the voucher), the clear-first choice and the batches.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

#include "ChosenSets.h"
#include "BalanceFiles.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RecordingSqlServer.h"
#include "RunProgram.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "import/accounting/AccountingFieldDefinitions.h"
#include "import/accounting/ImportVoucher.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

// Rows in these tests are positional and follow this order: date, type, number, account, debit,
// credit. Optional columns are appended behind it, so a changed order here would shift the cells
// of the sheets below.
const QStringList kRequired = {QStringLiteral("日期"),     QStringLiteral("类别"), QStringLiteral("凭证号"),
                               QStringLiteral("科目编码"), QStringLiteral("借方"), QStringLiteral("贷方")};

// The field map is made for the sheet at hand: the voucher fields are put in first, then
// loadMapGridData relates them to the sheet's columns. A sheet with other headers therefore needs
// a map of its own.
engine::FieldMapTable voucherMap(const sheet::DataTable& data)
{
    engine::FieldMapTable map;
    accounting::InitVoucherFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    return map;
}

// Builds the statements without a server. One builder serves all rows because the vouchers already
// seen and the running numbers live in it; a new builder for each row would give each row its own
// header. startRow comes before buildRow, which appends to out.
std::vector<accounting::VoucherStatement> build(const QStringList& headers, const std::vector<QStringList>& rows,
                                                const QString& home = QStringLiteral("人民币"))
{
    sheet::DataTable data = balancefiles::table(headers, rows);
    const engine::FieldMap map = engine::buildFieldMap(voucherMap(data), data);
    accounting::VoucherBuilder builder(map, data, home);
    std::vector<accounting::VoucherStatement> out;
    for (int i = 0; i < data.rowCount(); ++i) {
        builder.startRow(i);
        builder.buildRow(i, out);
    }
    return out;
}

// ---- the texts ------------------------------------------------------------------------

const QString kHeaderRequired = QStringLiteral(
    " Insert into T_Voucher_TallyVoucher(YearNO,PeriodNO,VoucherID,VoucherDate,VoucherTypeID,VoucherNo)  "
    "Values(@YearNO@,@PeriodNO@,@T_Voucher_TallyVoucher@,");
// Both prefixes end behind the last fixed value, so a test appends its own values and the closing
// bracket. The texts are compared character by character, including the leading blank and the two
// blanks before Values.
const QString kLineRequired = QStringLiteral(
    " Insert into T_Voucher_TallyVoucherDetail(s_ID,Voucher_ID,CWAccountID,debit,credit)  "
    "Values(@T_Voucher_TallyVoucherDetail@,@Voucher_ID@,@CWAccountID@,");

TEST(VoucherStatements, RowsOfOneKeyShareOneHeaderAndNumbersRunOverBoth)
{
    // The second row has a blank behind the date and one before the type, yet must fall into the
    // first row's voucher, so the key is compared trimmed. Four rows of two keys give two headers
    // and four lines, six statements in all.
    const auto s = build(kRequired, {
                                        {"2014-01-05", QStringLiteral("记"), "1", "1001", "1,234.50", ""},
                                        {"2014-01-05 ", QStringLiteral(" 记"), "1", "6001", "", "1234.5"},
                                        {"2014-01-06", QStringLiteral("记"), "2", "1001", "10", ""},
                                        {"2014-01-06", QStringLiteral("记"), "2", "6001", "", "10"},
                                    });
    ASSERT_EQ(s.size(), 6u);
    // Expected place of a statement: row is the sheet row it came from, number its running
    // position over headers and lines together, and voucher the index of its voucher in order of
    // first appearance.
    struct Want {
        const char* table;
        int row, number, voucher;
    };
    const Want want[] = {{"T_Voucher_TallyVoucher", 0, 0, 0},       {"T_Voucher_TallyVoucherDetail", 0, 1, 0},
                         {"T_Voucher_TallyVoucherDetail", 1, 2, 0}, {"T_Voucher_TallyVoucher", 2, 3, 1},
                         {"T_Voucher_TallyVoucherDetail", 2, 4, 1}, {"T_Voucher_TallyVoucherDetail", 3, 5, 1}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s[i].table, QString::fromLatin1(want[i].table)) << i;
        EXPECT_EQ(s[i].row, want[i].row) << i;
        EXPECT_EQ(s[i].number, want[i].number) << i;
        EXPECT_EQ(s[i].voucher, want[i].voucher) << i;
    }
    EXPECT_EQ(s[0].statement, kHeaderRequired + QStringLiteral("'2014-01-05',@VoucherTypeID@,'1')"));
    // The type stays a placeholder in the statement, and its word travels in the references for
    // the server to look up. A line also carries date, type and number, the three parts that
    // identify its voucher.
    EXPECT_EQ(s[0].references, QStringLiteral("@VoucherDate@=2014-01-05|@VoucherTypeID@=记|"));
    // The thousands comma is dropped but the digits stay as typed, so 1,234.50 becomes 1234.50 and
    // not 1234.5. The empty credit cell becomes 0.
    EXPECT_EQ(s[1].statement, kLineRequired + QStringLiteral("'1234.50','0')"));
    EXPECT_EQ(s[1].references,
              QStringLiteral("@VoucherDate@=2014-01-05|@VoucherTypeID@=记|@VoucherNo@=1|@CWAccountID@=1001|"));
    EXPECT_EQ(s[2].statement, kLineRequired + QStringLiteral("'0','1234.5')"));
    // An empty result cell: the header stages none, the line an empty one.
    EXPECT_FALSE(s[0].withResult);
    EXPECT_TRUE(s[1].withResult);
    // The statement is itself stored as a text literal, so its quotes are doubled once more:
    // '1234.50' inside it is staged as ''1234.50''. The 9 is the key passed in and the 1 the
    // statement's running number.
    EXPECT_EQ(accounting::voucherStagingInsert(9, s[1]),
              QStringLiteral("insert into "
                             "T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL,V_id,vE_id,VouchTable,Result) "
                             " Values(9,1,'")
                  + QString(s[1].statement).replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("','")
                  + s[1].references + QStringLiteral("',0,'','T_Voucher_TallyVoucherDetail','')"));
}

TEST(VoucherStatements, AKeySeenBeforeAddsNoHeaderAndItsLineJoinsItsOwnVoucher)
{
    const auto s = build(kRequired, {
                                        {"2014-01-05", QStringLiteral("记"), "1", "1001", "1", ""},
                                        {"2014-01-05", QStringLiteral("记"), "2", "1001", "1", ""},
                                        {"2014-01-05", QStringLiteral("记"), "1", "6001", "", "1"},
                                    });
    ASSERT_EQ(s.size(), 5u);
    // Three rows of two keys give two headers and three lines. The last row returns to the first
    // key after another voucher came between: it gets voucher 0 and no header, but takes the next
    // free number, 4.
    EXPECT_EQ(s[4].table, accounting::kVoucherLineTable);
    EXPECT_EQ(s[4].voucher, 0);
    EXPECT_EQ(s[4].number, 4);
}

// One case of the field tests. Its cells are appended behind the required columns, and home is the
// home currency given to the builder. The test compares headerTail and lineTail with the whole
// statements, so a case spells them out from the leading blank on.
struct FlagCase {
    const char* name;
    std::vector<std::pair<QString, QString>> cells;
    QString home;
    QString headerTail; // columns and values after the required ones
    QString lineTail;
};

class VoucherFieldText : public ::testing::TestWithParam<FlagCase> {};

TEST_P(VoucherFieldText, FieldsGiveExactTexts)
{
    const FlagCase& c = GetParam();
    QStringList headers = kRequired;
    for (const auto& [h, v] : c.cells)
        headers << h;
    QStringList row = {"2014-01-05", QStringLiteral("记"), "1", "1001", "1", ""};
    for (const auto& [h, v] : c.cells)
        row << v;
    const auto s = build(headers, {row}, c.home);
    // A single sheet row makes one header and one line. The check has to stop the test, since both
    // are indexed next.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].statement, c.headerTail);
    EXPECT_EQ(s[1].statement, c.lineTail);
}

// A mark of 2 becomes 1 and a mark of 1 becomes 0; the business type abc becomes -1. An empty
// auditor cell still adds both the user and the date column. The exchange rule depends on the home
// currency: a 汇兑损益结转 line in 美元 stores 0 as its foreign amount when home is 人民币, but keeps it when
// home is 美元, where 1,00 is stored as 100. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, VoucherFieldText,
    ::testing::Values(
        FlagCase{"ErrorMarkTwoAndBusinessType",
                 {{QStringLiteral("凭证标志"), "2"}, {QStringLiteral("凭证业务类型"), "abc"}},
                 QStringLiteral("人民币"),
                 " Insert into "
                 "T_Voucher_TallyVoucher(YearNO,PeriodNO,VoucherID,VoucherDate,VoucherTypeID,VoucherNo,ErrorMark,"
                 "MakeVoucherflag)  "
                 "Values(@YearNO@,@PeriodNO@,@T_Voucher_TallyVoucher@,'2014-01-05',@VoucherTypeID@,'1',1,-1)",
                 kLineRequired + "'1','0')"},
        FlagCase{"ErrorMarkOtherIsZero",
                 {{QStringLiteral("凭证标志"), "1"}},
                 QStringLiteral("人民币"),
                 " Insert into "
                 "T_Voucher_TallyVoucher(YearNO,PeriodNO,VoucherID,VoucherDate,VoucherTypeID,VoucherNo,ErrorMark)  "
                 "Values(@YearNO@,@PeriodNO@,@T_Voucher_TallyVoucher@,'2014-01-05',@VoucherTypeID@,'1',0)",
                 kLineRequired + "'1','0')"},
        FlagCase{"UsersAndTheirDates",
                 {{QStringLiteral("制单人"), "admin"}, {QStringLiteral("审核人"), ""}},
                 QStringLiteral("人民币"),
                 " Insert into "
                 "T_Voucher_TallyVoucher(YearNO,PeriodNO,VoucherID,VoucherDate,VoucherTypeID,VoucherNo,Oper_ID,Oper_"
                 "Date,Audit_ID,Audit_Date)  "
                 "Values(@YearNO@,@PeriodNO@,@T_Voucher_TallyVoucher@,'2014-01-05',@VoucherTypeID@,'1',@Oper_ID@,"
                 "CONVERT(NVARCHAR(30),GetDate(),25),@Audit_ID@,CONVERT(NVARCHAR(10),GetDate(),25))",
                 kLineRequired + "'1','0')"},
        FlagCase{"ExchangeTransferInForeignCurrencyDropsTheForeignAmount",
                 {{QStringLiteral("摘要"), QStringLiteral("汇兑损益结转")},
                  {QStringLiteral("币种"), QStringLiteral("美元")},
                  {QStringLiteral("外币"), "100"}},
                 QStringLiteral("人民币"),
                 kHeaderRequired + "'2014-01-05',@VoucherTypeID@,'1')",
                 " Insert into "
                 "T_Voucher_TallyVoucherDetail(s_ID,Voucher_ID,CWAccountID,summary,debit,credit,CurrencyTypeID,"
                 "ForeignCurMoney)  "
                 "Values(@T_Voucher_TallyVoucherDetail@,@Voucher_ID@,@CWAccountID@,'汇兑损益结转','1','0',@"
                 "CurrencyTypeID@,0)"},
        FlagCase{"ExchangeTransferInTheHomeCurrencyKeepsIt",
                 {{QStringLiteral("摘要"), QStringLiteral("汇兑损益结转")},
                  {QStringLiteral("币种"), QStringLiteral("美元")},
                  {QStringLiteral("外币"), "1,00"}},
                 QStringLiteral("美元"),
                 kHeaderRequired + "'2014-01-05',@VoucherTypeID@,'1')",
                 " Insert into "
                 "T_Voucher_TallyVoucherDetail(s_ID,Voucher_ID,CWAccountID,summary,debit,credit,CurrencyTypeID,"
                 "ForeignCurMoney)  "
                 "Values(@T_Voucher_TallyVoucherDetail@,@Voucher_ID@,@CWAccountID@,'汇兑损益结转','1','0',@"
                 "CurrencyTypeID@,'100')"},
        FlagCase{"DimensionsLineNumberAndTexts",
                 {{QStringLiteral("客户编码"), "C01"}, {QStringLiteral("票号"), "N'1"}, {QStringLiteral("行号"), "3"}},
                 QStringLiteral("人民币"),
                 kHeaderRequired + "'2014-01-05',@VoucherTypeID@,'1')",
                 " Insert into "
                 "T_Voucher_TallyVoucherDetail(s_ID,Voucher_ID,CWAccountID,debit,credit,AccountingClientID,SettleNO,"
                 "InsRow)  "
                 "Values(@T_Voucher_TallyVoucherDetail@,@Voucher_ID@,@CWAccountID@,'1','0',@AccountingClientID@,'N''1',"
                 "'3')"}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- against the embedded server ------------------------------------------------------

class VoucherImportTest : public ::testing::Test {
protected:
    std::unique_ptr<db::Connection> connect() const { return fx.vexaDb(chosenSets().DBName); }
    // Runs a whole import with a map made for this very sheet. The verdicts land in data and the
    // progress in log; the result is the number of sheet rows imported, so the headers are not
    // counted.
    int run(sheet::DataTable& data, bool clear)
    {
        return accounting::importVouchers(chosenSets(), voucherMap(data), data, clear, log);
    }
    int count(const QString& sql) const { return fx.scalar(sql).toInt(); }
    // Looks the id up by account code, so the tests need not know which ids the embedded database
    // gave its accounts.
    qlonglong accountId(const QString& code) const
    {
        return fx.scalar(QStringLiteral("SELECT AccountID FROM T_Accounts_Use WHERE AccountCode='%1'").arg(code))
            .toLongLong();
    }

    // The tests lean on what this database comes with: the type 记 but not 收, the leaf accounts
    // 1001, 6001 and 6051, the parent account 1002, no account 9999, and periods that cover March
    // and April 2014 but not December 2013.
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    EventLog log;
};

// What a real server gets: the home currency asked, the line table's SettleNo widened, one
// batch of the staging rows with their voucher columns and the apply call, the verdicts read
// back, and the post-processing with the removal of the staging rows.
TEST_F(VoucherImportTest, TheCommandsSqlServerGets)
{
    sheet::DataTable data = balancefiles::table(kRequired,
                                                {
                                                    {"2014-03-05", QStringLiteral("记"), "1", "1001", "5", ""},
                                                    {"2014-03-05", QStringLiteral("记"), "1", "6001", "", "5"},
                                                });
    RecordingSqlServer server;
    // Two rows of one voucher make three staged statements, so verdicts for the numbers 0 to 2 are
    // handed back. The other queries, the one for the home currency included, get an empty result.
    server.answer = [](const QString& sql) {
        db::QueryResult r;
        if (sql.startsWith(QLatin1String("select *"))) {
            r.columns = QStringList{QStringLiteral("iRecordID"), QStringLiteral("Result")};
            for (int n = 0; n < 3; ++n)
                r.rows.push_back({n, QStringLiteral("成功")});
        }
        return r;
    };
    // Three verdicts say 成功, but the result is 2: the header's verdict does not count as a row.
    EXPECT_EQ(accounting::importVouchers(chosenSets(), voucherMap(data), data, false, log, server.connector()), 2);
    ASSERT_EQ(server.sent.size(), 5) << server.sent.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(server.sent[0], QStringLiteral(" select u_Name from T_CN_CurrencyType where bStandard=1"));
    EXPECT_EQ(server.sent[1],
              QStringLiteral(" ALTER TABLE dbo.T_Voucher_TallyVoucherDetail ALTER COLUMN SettleNo NVARCHAR(30)"));
    // The run picks the staging key itself, so it is taken from the text that reads the verdicts
    // back: what stands behind the last equals sign, up to the next blank. The other commands are
    // then checked against that same key.
    const QString key =
        server.sent[3].mid(server.sent[3].lastIndexOf(QLatin1Char('=')) + 1).section(QLatin1Char(' '), 0, 0);
    const auto statements = build(kRequired, {{"2014-03-05", QStringLiteral("记"), "1", "1001", "5", ""},
                                              {"2014-03-05", QStringLiteral("记"), "1", "6001", "", "5"}});
    QString staged;
    for (const auto& st : statements)
        staged += accounting::voucherStagingInsert(key.toInt(), st) + QStringLiteral(";\n");
    // The staged rows must stand directly before the apply call within the same command, in the
    // order of their numbers. The first argument is empty here, where a department import passes
    // its table name.
    EXPECT_TRUE(
        server.sent[2].contains(staged + QStringLiteral("exec P_ExcelInPutData '',") + key + QStringLiteral(",1;")))
        << server.sent[2].toStdString();
    EXPECT_EQ(server.sent[3], QStringLiteral("select * from T_ExcelInPutTemTable where keyID=") + key
                                  + QStringLiteral(" order by iRecordID"));
    // The post-processing and the removal of the staging rows go out as one command, with the
    // procedure first, so the rows are still there while it runs.
    EXPECT_EQ(server.sent[4],
              QStringLiteral("EXEC dbo.P_T3_voucherRed delete T_ExcelInPutTemTable where keyID=") + key);
    EXPECT_TRUE(statements[0].staging(1).voucher);
    EXPECT_EQ(accounting::voucherStagingInsert(7, statements[0]),
              QStringLiteral("insert into "
                             "T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL,V_id,vE_id,VouchTable)  "
                             "Values(7,0,'")
                  + QString(statements[0].statement).replace(QLatin1Char('\''), QStringLiteral("''"))
                  + QStringLiteral("','") + statements[0].references
                  + QStringLiteral("',0,'','T_Voucher_TallyVoucher')"));
}

TEST_F(VoucherImportTest, VouchersAndLinesAreWrittenAndLinked)
{
    QStringList headers = kRequired;
    headers << QStringLiteral("摘要");
    // The dates come in two spellings and one amount has a thousands comma. The checks below
    // expect 2014/3/6 to be stored as 2014-03-06 and 1,234.50 as the number 1234.5.
    sheet::DataTable data = balancefiles::table(
        headers, {
                     {"2014-03-05", QStringLiteral("记"), "1", "1001", "1,234.50", "", QStringLiteral("收款")},
                     {"2014-03-05", QStringLiteral("记"), "1", "6001", "", "1234.50", QStringLiteral("收款")},
                     {"2014/3/6", QStringLiteral("记"), "2", "1001", "10", "", QStringLiteral("二")},
                     {"2014/3/6", QStringLiteral("记"), "2", "6001", "", "10", QStringLiteral("二")},
                 });
    EXPECT_EQ(run(data, false), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(data.result(r), QStringLiteral("成功")) << r;
    // Four sheet rows bring eight row events, and the closing event counts the four imported rows,
    // not the six statements staged for them.
    EXPECT_EQ(log.events.count(QStringLiteral("row")), 8);
    EXPECT_EQ(log.events.last(), QStringLiteral("done 4"));

    // Ordered by voucher number so that result row 0 is voucher 1 and row 1 is voucher 2, whatever
    // ids they were given.
    const db::QueryResult v = connect()->query(QStringLiteral(
        "SELECT VoucherID,YearNO,PeriodNO,VoucherTypeID,VoucherNo,VoucherDate,DebitTotal,CreditTotal,Oper_ID "
        "FROM T_Voucher_TallyVoucher ORDER BY VoucherNo"));
    ASSERT_EQ(v.rowCount(), 2);
    EXPECT_EQ(v.value(0, 1).toInt(), 2014);
    EXPECT_EQ(v.value(0, 2).toInt(), 3);
    EXPECT_EQ(v.value(0, 3).toInt(), 1); // 记
    EXPECT_EQ(v.value(1, 5).toString().left(10), QStringLiteral("2014-03-06"));
    // The staged header statement carries no totals. These sums were worked out on the server from
    // the voucher's lines.
    EXPECT_DOUBLE_EQ(v.value(0, 6).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(v.value(0, 7).toDouble(), 1234.5);
    const qlonglong first = v.value(0, 0).toLongLong();
    const qlonglong second = v.value(1, 0).toLongLong();
    EXPECT_NE(first, second);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail WHERE Voucher_ID=%1").arg(first)),
              2);
    // Finding the line by voucher id, account id and amount together shows that the placeholders
    // were replaced with the ids of the right records and not just with some valid ones.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail WHERE Voucher_ID=%1 AND "
                                   "CWAccountID=%2 AND debit=10")
                        .arg(second)
                        .arg(accountId(QStringLiteral("1001")))),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), 0);
}

// Every reason names the voucher; a voucher the server refuses a line of is not kept with
// its other lines, and those tell why.
TEST_F(VoucherImportTest, RejectsNameTheVoucherAndAFailedHeaderFailsItsLines)
{
    // Seven vouchers of two lines. Six of them have one thing wrong and the last is in order, so
    // every way of refusing a voucher is seen beside one that must still get through.
    sheet::DataTable data = balancefiles::table(
        kRequired,
        {
            {"2014-03-05", QStringLiteral("收"), "1", "1001", "1", ""}, // no such type
            {"2014-03-05", QStringLiteral("收"), "1", "6001", "", "1"},
            {"2014-03-05", QStringLiteral("记"), "7", "9999", "1", ""}, // no such account
            {"2014-03-05", QStringLiteral("记"), "7", "6001", "", "1"},
            {"2014-03-05", QStringLiteral("记"), "8", "1002", "1", ""}, // not a leaf
            {"2014-03-05", QStringLiteral("记"), "8", "6001", "", "1"},
            {"2014-03-05", QStringLiteral("记"), "10", "1001", "1", ""},
            {"2014-03-05", QStringLiteral("记"), "10", "6001", "", "x"}, // no number
            {"2013-12-31", QStringLiteral("记"), "11", "1001", "1", ""}, // outside the periods
            {"2013-12-31", QStringLiteral("记"), "11", "6001", "", "1"},
            {"2014-02-30", QStringLiteral("记"), "9", "1001", "1", ""}, // no such day
            {"2014-02-30", QStringLiteral("记"), "9", "6001", "", "1"},
            {"2014-03-05", QStringLiteral("记"), "12", "1001", "1", ""},
            {"2014-03-05", QStringLiteral("记"), "12", "6001", "", "1"},
        });
    EXPECT_EQ(run(data, false), 2);
    // A wrong type or date belongs to the header, so both lines repeat the same reason. A wrong
    // account or amount belongs to one line: that line keeps its own reason, and its partner is
    // told that another line of the voucher failed.
    const QStringList want =
        {QStringLiteral("凭证[收-1]的凭证类别[收]不存在"),
         QStringLiteral("凭证[收-1]的凭证类别[收]不存在"),
         QStringLiteral("凭证[记-7]的科目编码[9999]不存在"),
         QStringLiteral("凭证[记-7]有其他分录未能导入，凭证未保存"),
         QStringLiteral("凭证[记-8]的科目[1002]不是末级科目"),
         QStringLiteral("凭证[记-8]有其他分录未能导入，凭证未保存"),
         QStringLiteral("凭证[记-10]有其他分录未能导入，凭证未保存"),
         QStringLiteral("凭证[记-10]的贷方[x]不是数字"),
         QStringLiteral("凭证[记-11]的日期[2013-12-31]不在任何会计期间内"),
         QStringLiteral("凭证[记-11]的日期[2013-12-31]不在任何会计期间内"),
         QStringLiteral("凭证[记-9]的日期[2014-02-30]不是有效日期"),
         QStringLiteral("凭证[记-9]的日期[2014-02-30]不是有效日期"),
         QStringLiteral("成功"),
         QStringLiteral("成功")};
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_EQ(data.result(r), want[r]) << r;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail")), 2);
}

// A balanced voucher, one whose totals differ and one with a line on a parent account: only
// the first is stored, whole and balanced; the others keep a reason on every row.
TEST_F(VoucherImportTest, OnlyBalancedVouchersWhoseEveryLineIsTakenAreStored)
{
    QStringList headers = kRequired;
    headers << QStringLiteral("摘要");
    // Voucher 1 balances over three lines, 1000 = 600 + 400, and its last line stands behind the
    // first line of voucher 2. Voucher 2 has 12 against 10. Voucher 3 balances at 5 but uses the
    // parent account 1002, so balance alone does not save it.
    sheet::DataTable data = balancefiles::table(
        headers,
        {
            {"2014-03-05", QStringLiteral("记"), "1", "1001", "1,000.00", "", QStringLiteral("收款")},
            {"2014-03-05", QStringLiteral("记"), "1", "6001", "", "600", QStringLiteral("收款")},
            {"2014-03-05", QStringLiteral("记"), "2", "1001", "12", "", QStringLiteral("不平")},
            {"2014-03-05", QStringLiteral("记"), "1", "6051", "", "400",
             QStringLiteral("收款")}, // apart from its voucher
            {"2014-03-05", QStringLiteral("记"), "2", "6001", "", "10", QStringLiteral("不平")},
            {"2014-03-05", QStringLiteral("记"), "3", "1001", "5", "", QStringLiteral("上级科目")},
            {"2014-03-05", QStringLiteral("记"), "3", "1002", "", "5", QStringLiteral("上级科目")},
        });
    EXPECT_EQ(run(data, false), 3);
    // The amounts appear with two decimals although the cells say 12 and 10. Both lines of the
    // voucher get this text, since neither of them is wrong by itself.
    const QString unbalanced = QStringLiteral("凭证[记-2]借贷不平衡（借方12.00，贷方10.00）");
    const QStringList want = {QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              unbalanced,
                              QStringLiteral("成功"),
                              unbalanced,
                              QStringLiteral("凭证[记-3]有其他分录未能导入，凭证未保存"),
                              QStringLiteral("凭证[记-3]的科目[1002]不是末级科目")};
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_EQ(data.result(r), want[r]) << r;
    EXPECT_EQ(engine::importSummary(data), QStringLiteral("导入完成(总计：7行;成功导入：3行;失败：4行)"));
    // The subquery counts the lines that point at the voucher by id. Together with the total line
    // count further down it shows that no line is left over from the refused vouchers.
    const db::QueryResult v = connect()->query(QStringLiteral(
        "SELECT VoucherNo,DebitTotal,CreditTotal,(SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail d "
        "WHERE d.Voucher_ID=v.VoucherID) FROM T_Voucher_TallyVoucher v"));
    ASSERT_EQ(v.rowCount(), 1);
    EXPECT_EQ(v.value(0, 0).toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(v.value(0, 1).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(v.value(0, 2).toDouble(), 1000);
    EXPECT_EQ(v.value(0, 3).toInt(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail")), 3);
}

// A sheet sorted by account: the lines of forty vouchers interleaved, with and without the
// source voucher's key, so that lines of one voucher also fall on both sides of a batch.
TEST_F(VoucherImportTest, ASheetSortedByAccountImportsEveryVoucherWhole)
{
    for (const bool withSourceKey : {false, true}) {
        SCOPED_TRACE(withSourceKey ? "with 主键" : "without 主键");
        // Both rounds use the same database and the same voucher numbers in the same period.
        // Without emptying the tables, the second round would be refused because the names are
        // taken.
        connect()->exec(QStringLiteral("DELETE FROM T_Voucher_TallyVoucherDetail"));
        connect()->exec(QStringLiteral("DELETE FROM T_Voucher_TallyVoucher"));
        QStringList headers = kRequired;
        if (withSourceKey)
            headers << QStringLiteral("主键");
        std::vector<QStringList> rows;
        // The outer loop runs over the accounts, so the three lines of a voucher lie 40 rows
        // apart. Voucher v has 2v on the debit side and v on each of two credit lines; for voucher
        // 5 that is 10 = 5 + 5.
        for (const char* account : {"1001", "6001", "6051"})
            for (int v = 1; v <= 40; ++v) {
                const QString amount = QString::number(v);
                QStringList row = {"2014-03-05", QStringLiteral("记"), QString::number(v),
                                   QString::fromLatin1(account)};
                if (QLatin1String(account) == QLatin1String("1001"))
                    row << QString::number(2 * v) << QString();
                else
                    row << QString() << amount;
                if (withSourceKey)
                    row << QString::number(v);
                rows.push_back(row);
            }
        sheet::DataTable data = balancefiles::table(headers, rows);
        EXPECT_EQ(run(data, false), 120);
        EXPECT_EQ(engine::importSummary(data), QStringLiteral("导入完成(总计：120行;成功导入：120行;失败：0行)"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 40);
        // Counts the vouchers that are whole: debit equals credit, the total is twice the
        // voucher's own number, and exactly three lines belong to it. A line attached to the wrong
        // voucher would break at least one of these conditions.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher v WHERE DebitTotal=CreditTotal "
                                       "AND DebitTotal=2*CAST(VoucherNo AS int) AND (SELECT COUNT(*) FROM "
                                       "T_Voucher_TallyVoucherDetail d WHERE d.Voucher_ID=v.VoucherID)=3")),
                  40);
    }
}

// A line refused in a later batch takes the whole voucher with it, the lines stored by an
// earlier batch included.
TEST_F(VoucherImportTest, ALineRefusedAfterABatchBoundaryWithdrawsTheWholeVoucher)
{
    QStringList headers = kRequired;
    headers << QStringLiteral("主键");
    std::vector<QStringList> rows;
    // Voucher 100 opens the sheet and is finished by its very last row. The 31 vouchers between
    // them fill more than one batch, so its two lines are applied in different batches.
    rows.push_back({"2014-03-05", QStringLiteral("记"), "100", "1001", "7", "", "100"});
    for (int v = 1; v <= 31; ++v) {
        rows.push_back({"2014-03-06", QStringLiteral("记"), QString::number(v), "1001", "1", "", QString::number(v)});
        rows.push_back({"2014-03-06", QStringLiteral("记"), QString::number(v), "6001", "", "1", QString::number(v)});
    }
    // The last line names an account that does not exist. By the time it is refused, the first
    // line of this voucher has already been applied.
    rows.push_back({"2014-03-05", QStringLiteral("记"), "100", "9999", "", "7", "100"});
    sheet::DataTable data = balancefiles::table(headers, rows);
    // 64 rows less the two of voucher 100. Row 0 was handled in an earlier batch, so its verdict
    // has to be replaced with the reason once the voucher is withdrawn.
    EXPECT_EQ(run(data, false), 62);
    EXPECT_EQ(data.result(0), QStringLiteral("凭证[记-100]有其他分录未能导入，凭证未保存"));
    EXPECT_EQ(data.result(data.rowCount() - 1), QStringLiteral("凭证[记-100]的科目编码[9999]不存在"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE VoucherNo='100'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 31);
    // 31 vouchers of two lines make 62, so the line of voucher 100 stored earlier is gone along
    // with its header.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail")), 62);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), 0);
}

TEST_F(VoucherImportTest, ClearFirstEmptiesBothTablesOnce)
{
    sheet::DataTable data = balancefiles::table(kRequired,
                                                {{"2014-03-05", QStringLiteral("记"), "1", "1001", "1", ""},
                                                 {"2014-03-05", QStringLiteral("记"), "1", "6001", "", "1"}});
    EXPECT_EQ(run(data, false), 2);
    // The same voucher name in the same period, which would be refused if the first import were
    // still stored. The amount 2 in place of 1 shows which of the two sheets is left in the
    // tables.
    sheet::DataTable again = balancefiles::table(kRequired,
                                                 {{"2014-03-05", QStringLiteral("记"), "1", "1001", "2", ""},
                                                  {"2014-03-05", QStringLiteral("记"), "1", "6001", "", "2"}});
    EXPECT_EQ(run(again, true), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail WHERE debit=2")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail")), 2);
}

// A type and number name one voucher within a period: importing the same sheet again, or a
// second voucher of that name in the same period, is refused with its lines, while the same
// name in another period is a voucher of its own.
TEST_F(VoucherImportTest, AVoucherNameTakenInItsPeriodIsRefusedWithItsLines)
{
    sheet::DataTable data =
        balancefiles::table(kRequired, {
                                           {"2014-03-05", QStringLiteral("记"), "0001", "1001", "1,200.00", ""},
                                           {"2014-03-05", QStringLiteral("记"), "0001", "6001", "", "1,200.00"},
                                       });
    EXPECT_EQ(run(data, false), 2);

    // Five vouchers against one already stored. The blank before 0001 must not make it a different
    // name, and the two vouchers 0002 differ in date, so they are two keys in the sheet but one
    // name in the period.
    sheet::DataTable again = balancefiles::table(
        kRequired,
        {
            {"2014-03-05", QStringLiteral("记"), "0001", "1001", "1,200.00", ""}, // the same sheet again
            {"2014-03-05", QStringLiteral("记"), "0001", "6001", "", "1,200.00"},
            {"2014-03-20", QStringLiteral("记"), " 0001", "1001", "5", ""}, // same period, another day
            {"2014-03-20", QStringLiteral("记"), "0001", "6001", "", "5"},
            {"2014-04-02", QStringLiteral("记"), "0001", "1001", "7", ""}, // another period
            {"2014-04-02", QStringLiteral("记"), "0001", "6001", "", "7"},
            {"2014-03-21", QStringLiteral("记"), "0002", "1001", "9", ""},
            {"2014-03-21", QStringLiteral("记"), "0002", "6001", "", "9"},
            {"2014-03-22", QStringLiteral("记"), "0002", "1001", "9", ""}, // taken earlier in this sheet
            {"2014-03-22", QStringLiteral("记"), "0002", "6001", "", "9"},
        });
    // Two vouchers of two lines get through: 0001 in April, which is another period, and the first
    // 0002. Two others meet the 0001 already stored for March, and the second 0002 meets the one
    // from this same sheet.
    EXPECT_EQ(run(again, false), 4);
    const QString taken = QStringLiteral("凭证[记-0001]在2014年第3期已存在");
    const QString taken2 = QStringLiteral("凭证[记-0002]在2014年第3期已存在");
    const QStringList want = {taken,
                              taken,
                              taken,
                              taken,
                              QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              taken2,
                              taken2};
    for (int r = 0; r < again.rowCount(); ++r)
        EXPECT_EQ(again.result(r).toStdString(), want[r].toStdString()) << r;
    // The voucher from the first run plus the two accepted now, with two lines to each. The query
    // after these checks that the stored 0001 still has its own totals of 1200.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail")), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE PeriodNO=3 AND DebitTotal=1200 "
                                   "AND CreditTotal=1200")),
              1);
}

// A voucher whose every line is refused is not kept: no empty voucher with zero totals stays
// behind under its name, its rows tell why, and the corrected rows then import as one voucher.
// Nor is a voucher kept without one of its lines.
TEST_F(VoucherImportTest, AVoucherWithoutAnyLineIsRemovedAndTheCorrectedRowsImportOnce)
{
    // In voucher 3 both lines are refused, each for its own reason. In voucher 4 one line is good,
    // but it may not stay without its partner.
    sheet::DataTable data =
        balancefiles::table(kRequired, {
                                           {"2014-03-07", QStringLiteral("记"), "3", "9999", "1", ""},
                                           {"2014-03-07", QStringLiteral("记"), "3", "1002", "", "1"}, // not a leaf
                                           {"2014-03-08", QStringLiteral("记"), "4", "9999", "1", ""},
                                           {"2014-03-08", QStringLiteral("记"), "4", "6001", "", "1"},
                                       });
    EXPECT_EQ(run(data, false), 0);
    // The refused rows keep their own reasons: those are what gets corrected.
    const QStringList want = {QStringLiteral("凭证[记-3]的科目编码[9999]不存在"),
                              QStringLiteral("凭证[记-3]的科目[1002]不是末级科目"),
                              QStringLiteral("凭证[记-4]的科目编码[9999]不存在"),
                              QStringLiteral("凭证[记-4]有其他分录未能导入，凭证未保存")};
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_EQ(data.result(r), want[r]) << r;
    EXPECT_EQ(log.events.last(), QStringLiteral("done 0"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), 0);

    // The same name and period as the refused voucher 3. This import succeeds only if the
    // withdrawn header no longer holds the name.
    sheet::DataTable corrected =
        balancefiles::table(kRequired, {
                                           {"2014-03-07", QStringLiteral("记"), "3", "1001", "1", ""},
                                           {"2014-03-07", QStringLiteral("记"), "3", "6001", "", "1"},
                                       });
    EXPECT_EQ(run(corrected, false), 2);
    for (int r = 0; r < corrected.rowCount(); ++r)
        EXPECT_EQ(corrected.result(r), QStringLiteral("成功")) << r;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE VoucherNo='3' "
                                   "AND DebitTotal=1 AND CreditTotal=1")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail")), 2);
}

// On the server the withdrawn voucher's header gets a verdict of its own naming the voucher,
// so nothing counts it as imported.
TEST_F(VoucherImportTest, TheServerTellsWhyAVoucherWithoutLinesWasWithdrawn)
{
    // One row with an unknown account gives a header and a single line that must fail, which
    // leaves the voucher with no line at all.
    const auto statements = build(kRequired, {{"2014-03-07", QStringLiteral("记"), "3", "9999", "1", ""}});
    ASSERT_EQ(statements.size(), 2u);
    const auto db = connect();
    const int key = 4711;
    // Stages and applies by hand instead of calling importVouchers, which removes the staging rows
    // at its end; here they have to stay so that the header's verdict can be read.
    for (const auto& s : statements)
        db->exec(accounting::voucherStagingInsert(key, s));
    // The same arguments as in the texts sent to SQL Server: an empty name, the staging key and
    // mode 1.
    db->call(engine::kApplyProcedure, {QString(), key, 1});
    const db::QueryResult r = db->query(
        QStringLiteral("SELECT Result FROM T_ExcelInPutTemTable WHERE KeyID=%1 ORDER BY iRecordID").arg(key));
    ASSERT_EQ(r.rowCount(), 2);
    // The header is record 0 and its line record 1. The header says that none of its lines could
    // be imported, a different text from the one a good line gets when its partner fails.
    EXPECT_EQ(r.value(0, 0).toString(), QStringLiteral("凭证[记-3]的分录均未能导入，凭证未保存"));
    EXPECT_EQ(r.value(1, 0).toString(), QStringLiteral("凭证[记-3]的科目编码[9999]不存在"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 0);
}

// Thirty source vouchers make a batch; every voucher keeps its lines across the batches, and
// the clear flag empties the tables only before the first.
TEST_F(VoucherImportTest, SourceVouchersGoInBatchesOfThirty)
{
    QStringList headers = kRequired;
    headers << QStringLiteral("主键");
    std::vector<QStringList> rows;
    // 65 vouchers reach into a third batch. Were the tables emptied again before a later batch,
    // fewer than 65 vouchers and 130 lines would be left at the end.
    for (int v = 1; v <= 65; ++v) {
        rows.push_back({"2014-03-05", QStringLiteral("记"), QString::number(v), "1001", "1", "", QString::number(v)});
        rows.push_back({"2014-03-05", QStringLiteral("记"), QString::number(v), "6001", "", "1", QString::number(v)});
    }
    sheet::DataTable data = balancefiles::table(headers, rows);
    EXPECT_EQ(run(data, true), 130);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 65);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE DebitTotal=1 AND CreditTotal=1")),
              65);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail")), 130);
}

// The post-processing after an import totals the vouchers of that import and leaves the
// others of the account set as they are (its cost follows the import, not the books).
TEST_F(VoucherImportTest, ThePostProcessingTotalsOnlyTheImportsVouchers)
{
    // The stored totals of 999 deliberately disagree with the voucher's single line of 1. Any
    // recalculation of voucher 900 would turn the 999 into 1, so an unchanged 999 proves that it
    // was left alone.
    connect()->exec(QStringLiteral(
        "INSERT INTO T_Voucher_TallyVoucher(VoucherID,YearNO,PeriodNO,VoucherTypeID,VoucherNo,VoucherDate,"
        "DebitTotal,CreditTotal) VALUES(900,2014,1,1,'900','2014-01-09',999,999)"));
    connect()->exec(QStringLiteral("INSERT INTO T_Voucher_TallyVoucherDetail(s_ID,Voucher_ID,CWAccountID,debit,credit) "
                                   "VALUES(900,900,%1,1,0)")
                        .arg(accountId(QStringLiteral("1001"))));
    sheet::DataTable data = balancefiles::table(kRequired,
                                                {{"2014-03-05", QStringLiteral("记"), "1", "1001", "3", ""},
                                                 {"2014-03-05", QStringLiteral("记"), "1", "6001", "", "3"}});
    EXPECT_EQ(run(data, false), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE VoucherID=900 AND "
                                   "DebitTotal=999")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE VoucherNo='1' AND DebitTotal=3 "
                                   "AND CreditTotal=3")),
              1);
    // Called once more by itself, when the import has already removed its staging rows. With
    // nothing staged it must leave voucher 900 as it is, too.
    connect()->call(QStringLiteral("P_T3_voucherRed"), {});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE VoucherID=900 AND "
                                   "DebitTotal=999")),
              1);
}

// A batch the server refuses stops the run with the server's message; what the batches before
// it applied stays, their rows show their verdicts, and no staging row is left behind.
TEST_F(VoucherImportTest, ARefusedBatchStopsTheRunAndKeepsWhatWasAppliedBeforeIt)
{
    QStringList headers = kRequired;
    headers << QStringLiteral("主键");
    std::vector<QStringList> rows;
    for (int v = 1; v <= 40; ++v) {
        rows.push_back({"2014-03-05", QStringLiteral("记"), QString::number(v), "1001", "1", "", QString::number(v)});
        rows.push_back({"2014-03-05", QStringLiteral("记"), QString::number(v), "6001", "", "1", QString::number(v)});
    }
    sheet::DataTable data = balancefiles::table(headers, rows);
    // The second batch begins with voucher 30 (the first holds 29 source vouchers).
    connect()->exec(QStringLiteral("CREATE TRIGGER refuse_second BEFORE INSERT ON T_ExcelInPutTemTable "
                                   "WHEN NEW.InserSQL LIKE '%''35''%' BEGIN SELECT RAISE(ABORT,'磁盘已满'); END"));
    // The trigger looks for a quoted 35 in the staged statement, which is the header of voucher
    // 35. The second batch therefore breaks off in the middle, when the vouchers 30 to 34 are
    // already staged. Reaching FAIL would mean that the run swallowed the error.
    try {
        run(data, false);
        FAIL() << "the refused batch was not told";
    } catch (const core::VexaError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("磁盘已满"))) << e.message().toStdString();
    }
    // Exactly the first batch remains. The vouchers 30 to 34 shared a batch with the refused one,
    // so they are not stored either.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 29);
    // 29 vouchers of two rows fill the rows 0 to 57.
    for (int r = 0; r < 58; ++r)
        EXPECT_EQ(data.result(r), QStringLiteral("成功")) << r;
    // Row 60 is the first line of voucher 31, in the batch that was refused. It gets a verdict
    // saying it was not imported instead of staying blank.
    EXPECT_EQ(data.result(60), QStringLiteral("未导入"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), 0);
}

TEST_F(VoucherImportTest, ANonIntegerKeyStopsTheRunWithAChineseMessage)
{
    QStringList headers = kRequired;
    headers << QStringLiteral("主键");
    sheet::DataTable data = balancefiles::table(headers,
                                                {{"2014-03-05", QStringLiteral("记"), "1", "1001", "1", "", "x1"}});
    try {
        run(data, false);
        FAIL() << "no error";
    } catch (const core::VexaError& e) {
        // The message counts rows as the sheet shows them, with the headers in row 1: the data row
        // with index 0 is row 2. The error stops the whole run and is not a verdict on one row.
        EXPECT_EQ(e.message(), QStringLiteral("第2行的主键[x1]不是整数，导入已停止。"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")), 0);
}

TEST_F(VoucherImportTest, BlankRowsSendNothing)
{
    // A date cell holding just a blank counts as empty. The row is turned down while the
    // statements are built, so nothing of it reaches the server.
    sheet::DataTable data = balancefiles::table(kRequired, {{" ", QStringLiteral("记"), "1", "1001", "1", ""}});
    EXPECT_EQ(run(data, true), 0);
    // Both phases are still announced, but no row event comes between or after them.
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("build"), QStringLiteral("apply")}));
    EXPECT_EQ(data.result(0), QStringLiteral("日期为空"));
}

// With a T3 account set linked the tool reserves the ids itself: a block as large as the T3
// vouchers and one as large as the grid, the statements carry the ids, the T3 voucher types
// come along once, and the apply runs in its mode 3.
TEST(VoucherT3Import, IdsAreReservedAndTheT3TypesCopied)
{
    EmbeddedFixture fx = EmbeddedFixture::demo();
    EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    const int t3Vouchers = fx.t3Db(chosenSets().DBT3Name)->query(accounting::kT3VoucherCount).value(0, 0).toInt();
    // With a count of zero the reserved block would be empty, and the counter checks below would
    // pass without showing anything.
    ASSERT_GT(t3Vouchers, 0);
    auto vexa = [&] { return fx.vexaDb(chosenSets().DBName); };
    // Reads the id counter of a table through a new connection, or gives -1 if the table has no
    // counter yet.
    auto counter = [&](const char* table) {
        const db::QueryResult r = vexa()->query(
            QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name='%1'").arg(QLatin1String(table)));
        return r.rowCount() ? r.value(0, 0).toInt() : -1;
    };
    // Makes sure both counters exist before they are read; otherwise the starting values could be
    // -1 and the sums below would be wrong.
    vexa()->call(QStringLiteral("P_GetSysID"), {QStringLiteral("T_VOUCHER_TALLYVOUCHER"), 0});
    vexa()->call(QStringLiteral("P_GetSysID"), {QStringLiteral("T_VOUCHER_TALLYVOUCHERDETAIL"), 0});
    const int firstVoucher = counter("T_VOUCHER_TALLYVOUCHER");
    const int firstLine = counter("T_VOUCHER_TALLYVOUCHERDETAIL");

    sheet::DataTable data = balancefiles::table(
        kRequired,
        {
            {"2014-03-05", QStringLiteral("转"), "1", "1001", "5", ""},
            {"2014-03-05", QStringLiteral("无"), "2", "1001", "5", ""}, // no such type: its lines fail with it
            {"2014-03-05", QStringLiteral("转"), "1", "6001", "", "5"}, // apart from its voucher's first line
            {"2014-03-05", QStringLiteral("无"), "2", "6001", "", "5"},
            {" ", QStringLiteral("转"), "3", "1001", "5", ""},
        });
    EventLog log;
    // Two of the five rows are imported. Both lines of the unknown type 无 fail with their voucher,
    // and the last row has no date.
    EXPECT_EQ(accounting::importVouchers(chosenSets(), voucherMap(data), data, true, log), 2);
    EXPECT_EQ(data.result(0), QStringLiteral("成功"));
    EXPECT_EQ(data.result(1), QStringLiteral("凭证[无-2]的凭证类别[无]不存在"));
    EXPECT_EQ(data.result(2), QStringLiteral("成功"));
    EXPECT_EQ(data.result(3), QStringLiteral("凭证[无-2]的凭证类别[无]不存在"));
    // The counter grows by the size of the block and not by the vouchers used: as many ids as T3
    // has vouchers, and five line ids for the five grid rows, the undated row included.
    EXPECT_EQ(counter("T_VOUCHER_TALLYVOUCHER"), firstVoucher + t3Vouchers);
    EXPECT_EQ(counter("T_VOUCHER_TALLYVOUCHERDETAIL"), firstLine + 5);

    const db::QueryResult v = vexa()->query(QStringLiteral(
        "SELECT v.VoucherID,t.TypeWord FROM T_Voucher_TallyVoucher v JOIN T_voucher_Type t ON t.s_ID=v.VoucherTypeID"));
    ASSERT_EQ(v.rowCount(), 1);
    // The first voucher of the sheet gets the value the counter had before the reservation, so a
    // block starts at the old counter value.
    EXPECT_EQ(v.value(0, 0).toInt(), firstVoucher);
    EXPECT_EQ(v.value(0, 1).toString(), QStringLiteral("转"));
    const db::QueryResult l = vexa()->query(
        QStringLiteral("SELECT s_ID,Voucher_ID FROM T_Voucher_TallyVoucherDetail ORDER BY s_ID"));
    // Each line carries the id of its own voucher, the one apart from its first line too.
    ASSERT_EQ(l.rowCount(), 2);
    EXPECT_EQ(l.value(0, 0).toInt(), firstLine);
    // The refused row 1 used up the id firstLine + 1. Line ids are given out before the server's
    // verdicts are known, so a refused line leaves a gap.
    EXPECT_EQ(l.value(1, 0).toInt(), firstLine + 2);
    EXPECT_EQ(l.value(0, 1).toInt(), firstVoucher);
    EXPECT_EQ(l.value(1, 1).toInt(), firstVoucher);
    // The sheet mentions only 转 of these four. The others must be there as well, and a word
    // already present must not have been added again.
    for (const QString& word : {QStringLiteral("收"), QStringLiteral("付"), QStringLiteral("转"), QStringLiteral("记")})
        EXPECT_EQ(
            vexa()->query(QStringLiteral("SELECT s_ID FROM T_voucher_Type WHERE TypeWord='%1'").arg(word)).rowCount(),
            1)
            << word.toStdString();

    // A second run copies no type twice and reserves again, also for a sheet with nothing to send.
    sheet::DataTable blank = balancefiles::table(kRequired, {{"", QStringLiteral("转"), "1", "1001", "5", ""}});
    EXPECT_EQ(accounting::importVouchers(chosenSets(), voucherMap(blank), blank, false, log), 0);
    // The second reservation adds another whole block although no row was sent, which makes two
    // blocks since the start.
    EXPECT_EQ(counter("T_VOUCHER_TALLYVOUCHER"), firstVoucher + 2 * t3Vouchers);
    EXPECT_EQ(vexa()->query(QStringLiteral("SELECT s_ID FROM T_voucher_Type WHERE TypeWord='转'")).rowCount(), 1);
}

// A sheet of more vouchers than the linked T3 account set holds: its reservation must cover
// every voucher it numbers, or the next import is handed ids already taken and its vouchers
// collide with these.
TEST(VoucherT3Import, ASheetOfMoreVouchersThanT3HoldsReservesEnoughForTheNextImport)
{
    EmbeddedFixture fx = EmbeddedFixture::demo();
    EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
    const int t3Vouchers = fx.t3Db(chosenSets().DBT3Name)->query(accounting::kT3VoucherCount).value(0, 0).toInt();
    auto vexa = [&] { return fx.vexaDb(chosenSets().DBName); };
    // Makes a sheet of count balanced vouchers, two rows each, numbered upwards from first.
    auto sheetOf = [](int first, int count) {
        std::vector<QStringList> rows;
        for (int v = first; v < first + count; ++v) {
            rows.push_back({"2014-03-05", QStringLiteral("记"), QString::number(v), "1001", "1", ""});
            rows.push_back({"2014-03-05", QStringLiteral("记"), QString::number(v), "6001", "", "1"});
        }
        return balancefiles::table(kRequired, rows);
    };
    // Five vouchers more than T3 holds, so a block sized by the T3 count alone would be five ids
    // short.
    const int many = t3Vouchers + 5;
    sheet::DataTable first = sheetOf(1, many);
    EventLog log;
    accounting::importVouchers(chosenSets(), voucherMap(first), first, true, log);
    // The numbering goes on behind the first sheet, so no voucher name is taken and a clash could
    // come only from the ids. The import after it does not clear the tables, as the first sheet's
    // vouchers have to be there to collide with.
    sheet::DataTable second = sheetOf(many + 1, 3);
    accounting::importVouchers(chosenSets(), voucherMap(second), second, false, log);
    for (const sheet::DataTable* grid : {&first, &second}) {
        // A collision would show here first, as a row with another verdict. The counts below then
        // confirm it from the stored data.
        for (int r = 0; r < grid->rowCount(); ++r)
            ASSERT_EQ(grid->result(r), QStringLiteral("成功")) << r;
    }
    const db::QueryResult stored = vexa()->query(
        QStringLiteral("SELECT COUNT(*),COUNT(DISTINCT VoucherID) FROM T_Voucher_TallyVoucher"));
    // Compares the number of vouchers with the number of distinct ids. An id handed out twice
    // would make the second count smaller than the first.
    EXPECT_EQ(stored.value(0, 0).toInt(), many + 3);
    EXPECT_EQ(stored.value(0, 1).toInt(), many + 3);
    // Counts the lines whose voucher does not exist. It has to be zero, as a line and its header
    // get the voucher id in separate statements.
    EXPECT_EQ(vexa()
                  ->query(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail d WHERE NOT EXISTS"
                                         "(SELECT * FROM T_Voucher_TallyVoucher v WHERE v.VoucherID=d.Voucher_ID)"))
                  .value(0, 0)
                  .toInt(),
              0);
}

TEST(VoucherT3Statements, TheServerTextsOfTheReservationAndTheTypes)
{
    // The number read back is the counter after the increase. With a counter of 100 and a block of
    // 7 it gives 107, so the block starts at 107 - 7 = 100. Where no counter row exists, the ELSE
    // branch has P_GetSysID make one before adding. The long runs of blanks are part of the
    // compared text.
    EXPECT_EQ(accounting::reserveIdsStatement(QStringLiteral("T_VOUCHER_TALLYVOUCHER"), 7),
              QStringLiteral(
                  " IF (SELECT 1 FROM dbo.BuildID WHERE Class_Name='T_VOUCHER_TALLYVOUCHER')>0   BEGIN                "
                  "UPDATE dbo.BuildID SET ClassCurID=ClassCurID+ 7         WHERE Class_Name='T_VOUCHER_TALLYVOUCHER' "
                  "       Select ClassCurID From BuildID WHERE Class_Name='T_VOUCHER_TALLYVOUCHER'  "
                  " END                 "
                  " ELSE                "
                  " BEGIN               "
                  "   EXEC P_GetSysID 'T_VOUCHER_TALLYVOUCHER', 0  "
                  "       UPDATE dbo.BuildID SET ClassCurID=ClassCurID+ 7         WHERE "
                  "Class_Name='T_VOUCHER_TALLYVOUCHER' "
                  "       Select ClassCurID From BuildID WHERE Class_Name='T_VOUCHER_TALLYVOUCHER'  "
                  " END"));
    EXPECT_TRUE(accounting::reserveIdsStatement(QStringLiteral("T_VOUCHER_TALLYVOUCHERDETAIL"), 3)
                    .endsWith(QStringLiteral("Select ClassCurID From BuildID WHERE "
                                             "Class_Name='T_VOUCHER_TALLYVOUCHERDETAIL'  END")));
    const std::vector<QString> types = accounting::voucherTypeStatements(
        {{QStringLiteral("收"), QStringLiteral("收款凭证")}, {QStringLiteral("付"), QStringLiteral("付'款")}}, true,
        {});
    // Both types go out as one command. They take the ids at offsets 0 and 1 from the counter,
    // which is raised by 2 at the end whether or not a type was already there. Existing words may
    // thus leave unused ids, but the new ids do not overlap.
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0],
              QStringLiteral(
                  "EXEC P_GetSysID 'T_voucher_Type', 0 "
                  " IF NOT EXISTS(SELECT * FROM dbo.T_voucher_Type WHERE TypeWord='收')BEGIN INSERT INTO "
                  "T_voucher_Type(s_ID,TypeWord,TypeName,TypeOrder,isDefault,isSys,Oper_ID,Oper_Date,Ver)"
                  "SELECT ClassCurID+0,'收','收款凭证',1,0,0,1,CONVERT(NVARCHAR(10),GETDATE(),23),0 FROM dbo.BuildID "
                  "WHERE Class_Name=UPPER('T_voucher_Type') END"
                  " IF NOT EXISTS(SELECT * FROM dbo.T_voucher_Type WHERE TypeWord='付')BEGIN INSERT INTO "
                  "T_voucher_Type(s_ID,TypeWord,TypeName,TypeOrder,isDefault,isSys,Oper_ID,Oper_Date,Ver)"
                  "SELECT ClassCurID+1,'付','付''款',1,0,0,1,CONVERT(NVARCHAR(10),GETDATE(),23),0 FROM dbo.BuildID "
                  "WHERE Class_Name=UPPER('T_voucher_Type') END"
                  " UPDATE BuildID SET ClassCurID=ClassCurID+2 WHERE Class_Name=UPPER('T_voucher_Type')"));
}

// vexa-import import voucher FILE: a row per sheet row with its verdict, and the summary.
TEST_F(VoucherImportTest, CommandLinePrintsEachRowAndTheSummary)
{
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
    // The program is built separately from this test, so its absence skips the test instead of
    // failing it.
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is not built: " << program.toStdString();
    const QString file = fx.home().file(QStringLiteral("凭证.xlsx"));
    // Voucher 1 is in order. Voucher 2 has an unknown account in its first line, so its second
    // line fails with it.
    ASSERT_TRUE(deptfiles::writeXlsx(file,
                                     {{"2014-03-05", QStringLiteral("记"), "1", "1001", "1,500.25", ""},
                                      {"2014-03-05", QStringLiteral("记"), "1", "6001", "", "1500.25"},
                                      {"2014-03-05", QStringLiteral("记"), "2", "8888", "1", ""},
                                      {"2014-03-05", QStringLiteral("记"), "2", "6001", "", "1"}},
                                     kRequired));
    const ProgramRun r = runProgram(program,
                                    {QStringLiteral("import"), QStringLiteral("voucher"), file,
                                     QStringLiteral("--account"), EmbeddedFixture::kAccountSetName},
                                    fx.home().path());
    // Both streams are joined, so the checks do not depend on which of them a line was printed to.
    const QString out = r.out + r.err;
    // Two refused rows are enough for exit code 1, even though the other two rows were imported.
    EXPECT_EQ(r.exitCode, 1) << out.toStdString();
    // Each search starts behind the line found before, so the output must hold the lines in this
    // order. A missing line leaves the position where it was, and the lines after it are still
    // looked for. The first column is the row in the sheet, which starts at 2 because the headers
    // take row 1.
    qsizetype at = 0;
    for (const QString& line :
         {QStringLiteral("2\t2014-03-05\t成功"), QStringLiteral("3\t2014-03-05\t成功"),
          QStringLiteral("4\t2014-03-05\t凭证[记-2]的科目编码[8888]不存在"),
          QStringLiteral("5\t2014-03-05\t凭证[记-2]有其他分录未能导入，凭证未保存"),
          QStringLiteral("导入完成(总计：4行;成功导入：2行;失败：2行)")}) {
        const qsizetype found = out.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing: " << line.toStdString() << "\n" << out.toStdString();
        if (found >= 0)
            at = found + line.size();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail WHERE debit=1500.25")), 1);
}

} // namespace
