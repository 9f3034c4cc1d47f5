// The chart-of-accounts import: the texts it stages (the per-field placeholders, the project,
// unit and currency columns), the units' batch on both servers, the batch with the clear-first
// statement and the settings call, and whole runs against the embedded server (verdicts, the
// tree the server derives, the settings it keeps, an atomic failure) and the command line.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <memory>

#include "ChosenSets.h"
#include "EventLog.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Dialects.h"
#include "embedded/EmbeddedDialect.h"
#include "db/SqlServerText.h"
#include "embedded/rules/AccountsRules.h"
#include "import/accounting/AccountingFieldDefinitions.h"
#include "import/accounting/ImportAccounts.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

using engine::StagedImport;

// The order carries meaning: the five required columns stand first so that kRequiredHeaders can be
// a slice of them, and row() fills its cells by the same places. 类型 has to stay in front, because
// a row whose first sheet column is blank is not staged.
const QStringList kAllHeaders = {QStringLiteral("类型"),       QStringLiteral("科目编码"), QStringLiteral("科目名称"),
                                 QStringLiteral("余额方向"),   QStringLiteral("助记码"),   QStringLiteral("现金类型"),
                                 QStringLiteral("供应商核算"), QStringLiteral("客户核算"), QStringLiteral("部门核算"),
                                 QStringLiteral("职员核算"),   QStringLiteral("存货核算"), QStringLiteral("项目编码"),
                                 QStringLiteral("项目名称"),   QStringLiteral("计量单位"), QStringLiteral("币种")};
// Stops after 助记码, the fifth header. It is initialised from kAllHeaders, so it has to be defined
// below it in this file.
const QStringList kRequiredHeaders = kAllHeaders.mid(0, 5);

// The name as a user picks it. The server keeps it under its own code, so the runs below look for
// Enterprise2007 and not for this text.
const QString kStandard = QStringLiteral("2007新会计准则");
// One digit per level, each the number of characters that level adds to a code: 42222 allows
// lengths 4, 6, 8, 10 and 12. So 1001 is level 1, 100101 is level 2 under it, and 10011 with five
// characters fits nowhere.
const QString kRule = QStringLiteral("42222");
// Pairs of category and balance direction, each ended by a semicolon; 0 is debit (借) and 1 is
// credit (贷). A value that is not a number, as in 资产=借, makes the server refuse the whole batch.
const QString kConfiguration = QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;");

// Gives the offline texts and the runs on the server the same mapping, made from the headers of
// the sheet itself. A header left out of the sheet therefore leaves its field unmapped, which is
// how the tests drop columns from a statement.
engine::FieldMapTable accountMap(const sheet::DataTable& data)
{
    // The grid gets its fields first and is then matched with the sheet's columns; loading needs
    // the fields to be there.
    engine::FieldMapTable map;
    accounting::InitAccountFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    return map;
}

// A full row: 类型, 科目编码, 科目名称, 余额方向, 助记码 and the ten optional cells.
QStringList row(const QString& code, const QString& name, const QString& direction = QStringLiteral("借"),
                const QStringList& optional = {})
{
    // 类型 and 助记码 are the same on every row, so a test that needs another type or a blank first
    // column writes its QStringList out by hand.
    QStringList r{QStringLiteral("资产"), code, name, direction, QStringLiteral("ZJ")};
    // QStringList::value gives an empty string past the end of the list, so a short list is padded
    // and the row has fifteen cells whatever the caller passed.
    for (int i = 0; i < 10; ++i)
        r << optional.value(i);
    return r;
}

// An import with a fixed batch key that must never reach a server.
struct OfflineImport {
    // Members are initialised in the order they are declared: map is made from data, so data has
    // to stay above it. run is declared last and is therefore destroyed before the three things it
    // was built with.
    sheet::DataTable data;
    engine::FieldMapTable map;
    EventLog log;
    std::unique_ptr<StagedImport> run;

    // The headers can be narrowed to leave optional columns unmapped, which is different from
    // mapping them and leaving the cells empty.
    explicit OfflineImport(const std::vector<QStringList>& rows, const QStringList& headers = kAllHeaders)
        : data(deptfiles::table(rows, headers)), map(accountMap(data))
    {
        // The import is created in the body, once data and map are complete, and its two hooks are
        // replaced before any test can call build().
        run = std::make_unique<StagedImport>(chosenSets(), map, data, true, log);
        // The fixed key makes the staged texts comparable: 77 turns up as the KeyID of the staging
        // insert and again in the call that applies the batch.
        run->nextKey = [] { return 77; };
        // Building texts needs no connection. Should a change make it ask for one, the exception
        // fails the test at that spot.
        run->connect = []() -> std::unique_ptr<db::Connection> {
            throw core::VexaError(QStringLiteral("no server in this test"));
        };
    }
};

// ---- texts ----------------------------------------------------------------------------

TEST(AccountsImportText, FullRowByteForByte)
{
    // Every optional cell is filled, so all nineteen columns appear. The flag cells mix 0, 1, 是
    // and 否 on purpose, to show that they are passed on as written and not interpreted on this
    // side.
    OfflineImport imp({{QStringLiteral("资产"), QStringLiteral("1001"), QStringLiteral("库存现金"),
                        QStringLiteral("借"), QStringLiteral("KCXJ"), QStringLiteral("现金"), QStringLiteral("0"),
                        QStringLiteral("1"), QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("0"),
                        QStringLiteral("P01"), QStringLiteral("工程一"), QStringLiteral("个"), QStringLiteral("USD")}});
    // The settings belong to the pass and not to the row: none of the three texts shows up in the
    // row statement below.
    const engine::Pass pass = accounting::accountsPass(kStandard, kRule, kConfiguration);
    const engine::RowStatement r = imp.run->buildRow(pass, 0);
    // Cells the server has to look up or interpret become placeholders, the others become quoted
    // literals. The three bare 1s are derived: AccountingProjects from the filled project code,
    // bNumAccount from the unit and bForeignCurrency from the currency.
    EXPECT_EQ(r.statement(pass.table),
              QStringLiteral(
                  " Insert into T_Accounts_use(AccountID,accounttype,accountcode,accountname,accountdirection,"
                  "assistcode,cashorbank,AccountingSuppliers,AccountingClients,AccountingDepartments,"
                  "AccountingEmployees,AccountingGoods,ProjectID,AccountingProjects,sProjectName,ProdDWID,"
                  "bNumAccount,bForeignCurrency,CurrencyTypeID)  Values(@T_Accounts_use@,'资产','1001','库存现金',"
                  "@accountdirection@,'KCXJ',@cashorbank@,@AccountingSuppliers@,@AccountingClients@,"
                  "@AccountingDepartments@,@AccountingEmployees@,@AccountingGoods@,@ProjectID@,1,'工程一',"
                  "@ProdDWID@,1,1,@CurrencyTypeID@)"));
    // One name=value| entry for each placeholder, in column order and with the raw cell text.
    // @T_Accounts_use@, which stands for the new account's id, has no entry because no cell
    // supplies it.
    EXPECT_EQ(r.references(),
              QStringLiteral("@accountdirection@=借|@cashorbank@=现金|@AccountingSuppliers@=0|@AccountingClients@=1|"
                             "@AccountingDepartments@=是|@AccountingEmployees@=否|@AccountingGoods@=0|@ProjectID@=P01|"
                             "@ProdDWID@=个|@CurrencyTypeID@=USD|"));

    // build() puts the row statement into a string literal of the staging insert, so each quote
    // inside it is doubled: '资产' becomes ''资产''. The 0 after the key is the row's place in the
    // sheet.
    const engine::StagedRows staged = imp.run->build(pass);
    ASSERT_EQ(staged.size(), 1);
    EXPECT_TRUE(staged.insert(0).startsWith(QStringLiteral(
        "insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL)  Values(77,0,"
        "' Insert into T_Accounts_use(AccountID,")));
    EXPECT_TRUE(staged.insert(0).contains(QStringLiteral("Values(@T_Accounts_use@,''资产'',''1001'',''库存现金'',")));
}

// One row per case: the sheet's headers and one row, and the value and reference lists.
struct AccountRowCase {
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
    // digits and underscores only.
    const char* name;
    QStringList headers;
    // One cell for each header, in the order of headers.
    QStringList cells;
    QString columns;
    QString values;
    // The raw cell texts, trimmed but not quoted, in the order of their placeholders in values.
    QString references;
};

// Holds no state; each case builds its own OfflineImport, so the cases cannot influence each
// other.
class AccountRowTexts : public ::testing::TestWithParam<AccountRowCase> {};

TEST_P(AccountRowTexts, ColumnsValuesAndReferences)
{
    const AccountRowCase& c = GetParam();
    OfflineImport imp({c.cells}, c.headers);
    // Empty settings are enough, since only the texts of the row are compared here; the settings
    // appear later, in the batch.
    const engine::RowStatement r = imp.run->buildRow(accounting::accountsPass({}, {}, {}), 0);
    EXPECT_EQ(r.columnList(), c.columns);
    EXPECT_EQ(r.valueList(), c.values);
    EXPECT_EQ(r.references(), c.references);
}

// The columns present in every case: the five required fields and the account's own id, whose
// value is the placeholder named after the table.
const QString kBaseColumns = QStringLiteral(
    "AccountID,accounttype,accountcode,accountname,accountdirection,assistcode");

// The cases separate an unmapped column from an empty cell. An empty project code or unit leaves
// out AccountingProjects or bNumAccount altogether, while bForeignCurrency stays as soon as the
// currency column is mapped and only changes from 1 to 0. An empty text column such as
// sProjectName is written as ''.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountRowTexts,
    ::testing::Values(
        // Only the required columns: no optional column appears in the statement.
        AccountRowCase{"RequiredOnly",
                       kRequiredHeaders,
                       {QStringLiteral("负债"), QStringLiteral("2001"), QStringLiteral("短期借款"),
                        QStringLiteral("贷"), QStringLiteral("DQJK")},
                       kBaseColumns,
                       QStringLiteral("@T_Accounts_use@,'负债','2001','短期借款',@accountdirection@,'DQJK'"),
                       QStringLiteral("@accountdirection@=贷|")},
        // Mapped but empty: no project flag, no quantity flag, foreign currency 0, and the
        // placeholders still stand with empty values.
        AccountRowCase{"EmptyOptionalCells", kAllHeaders, row(QStringLiteral("1002"), QStringLiteral("银行存款")),
                       kBaseColumns
                           + QStringLiteral(",cashorbank,AccountingSuppliers,AccountingClients,AccountingDepartments,"
                                            "AccountingEmployees,AccountingGoods,ProjectID,sProjectName,ProdDWID,"
                                            "bForeignCurrency,CurrencyTypeID"),
                       QStringLiteral("@T_Accounts_use@,'资产','1002','银行存款',@accountdirection@,'ZJ',@cashorbank@,"
                                      "@AccountingSuppliers@,@AccountingClients@,@AccountingDepartments@,"
                                      "@AccountingEmployees@,@AccountingGoods@,@ProjectID@,'',@ProdDWID@,0,"
                                      "@CurrencyTypeID@"),
                       QStringLiteral("@accountdirection@=借|@cashorbank@=|@AccountingSuppliers@=|@AccountingClients@=|"
                                      "@AccountingDepartments@=|@AccountingEmployees@=|@AccountingGoods@=|@ProjectID@=|"
                                      "@ProdDWID@=|@CurrencyTypeID@=|")},
        // Cells are trimmed; a quote in a name is doubled, the raw reference value is not.
        AccountRowCase{"TrimmedAndQuoted",
                       kRequiredHeaders + QStringList{QStringLiteral("计量单位"), QStringLiteral("币种")},
                       {QStringLiteral(" 资产 "), QStringLiteral(" 1405 "), QStringLiteral("O'Brien货品"),
                        QStringLiteral(" 借 "), QStringLiteral(""), QStringLiteral(" 个人 "), QStringLiteral("美元")},
                       kBaseColumns + QStringLiteral(",ProdDWID,bNumAccount,bForeignCurrency,CurrencyTypeID"),
                       QStringLiteral("@T_Accounts_use@,'资产','1405','O''Brien货品',@accountdirection@,'',@ProdDWID@,"
                                      "1,1,"
                                      "@CurrencyTypeID@"),
                       QStringLiteral("@accountdirection@=借|@ProdDWID@=个人|@CurrencyTypeID@=美元|")}),
    [](const auto& c) { return std::string(c.param.name); });

// The order is part of the result: a unit's place in this list, counted from 1, later becomes the
// end of its code and its offset from the id counter.
TEST(AccountsImportText, UnitsOfTheStagedRowsOnceEachInSheetOrder)
{
    // The ninth optional cell is 计量单位. Traced through the rows: " 个人 " is trimmed and taken, 个 is
    // new, the second 个人 is a duplicate, 箱 belongs to a row that is not staged, and the last row
    // has no unit. That leaves 个人 and 个.
    const sheet::DataTable data = deptfiles::table(
        {row(QStringLiteral("1405"), QStringLiteral("库存商品"), QStringLiteral("借"),
             {{}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral(" 个人 ")}),
         row(QStringLiteral("140501"), QStringLiteral("甲"), QStringLiteral("借"),
             {{}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("个")}),
         row(QStringLiteral("140502"), QStringLiteral("乙"), QStringLiteral("借"),
             {{}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("个人")}),
         // Not staged: its first column is blank.
         QStringList{QStringLiteral(" "),
                     QStringLiteral("140503"),
                     QStringLiteral("丙"),
                     QStringLiteral("借"),
                     {},
                     {},
                     {},
                     {},
                     {},
                     {},
                     {},
                     {},
                     {},
                     QStringLiteral("箱")},
         row(QStringLiteral("1406"), QStringLiteral("无单位"))},
        kAllHeaders);
    // unitNames works on the resolved field map, so the grid is first turned into one for this
    // very sheet.
    const engine::FieldMap map = engine::buildFieldMap(accountMap(data), data);
    EXPECT_EQ(accounting::unitNames(data, map), (QStringList{QStringLiteral("个人"), QStringLiteral("个")}));
}

// Place 2 gives the id ClassCurID+2 and the code s_2. The name is written twice, as the value and
// in the NOT EXISTS test, and its quote has to be doubled in both; the test is what keeps an
// existing unit from being made again.
TEST(AccountsImportText, UnitStatementsOnBothServers)
{
    // The code "s_" + place is joined as text on either server (on one of them '+' adds).
    EXPECT_EQ(accounting::unitStatement(QStringLiteral("O'件"), 2, db::sqlServerDialect()),
              QStringLiteral(
                  " INSERT INTO T_ProductUnit(s_ID,s_Syb,s_Layer,s_ParentID,u_Code,u_Name)SELECT ClassCurID+2,"
                  "1,1,'00000',(ISNULL(CONVERT(NVARCHAR(4000),'s_'),'')+ISNULL(CONVERT(NVARCHAR(4000),'2'),'')),"
                  "'O''件' FROM dbo.BuildID WHERE Class_Name=UPPER('T_ProductUnit') AND NOT EXISTS(SELECT * FROM "
                  "T_ProductUnit WHERE u_Name='O''件') "));
    // The same join in the embedded dialect uses || with casts to TEXT. COALESCE keeps a null part
    // from making the whole code null, as ISNULL does in the other dialect.
    EXPECT_TRUE(accounting::unitStatement(QStringLiteral("个"), 1, embedded::dialect())
                    .contains(QStringLiteral("(COALESCE(CAST('s_' AS TEXT),'')||COALESCE(CAST('1' AS TEXT),''))")));

    // Only the order of the statements is compared here, by their positions in the finished text.
    const db::Batch batch = accounting::unitBatch({QStringLiteral("个人"), QStringLiteral("个")},
                                                  db::sqlServerDialect());
    const QString text = db::sqlserver::batchText(batch);
    // The counter row has to exist before the inserts: each one selects FROM BuildID, and without
    // a row there it would insert nothing and report no error.
    const qsizetype ensure = text.indexOf(QStringLiteral("exec P_GetSysID 'T_ProductUnit',0;"));
    const qsizetype first = text.indexOf(QStringLiteral("ClassCurID+1,"));
    const qsizetype second = text.indexOf(QStringLiteral("ClassCurID+2,"));
    // The counter moves once, after all inserts and by the number of units. Moving it in between
    // would shift the later ids, because each insert adds its own place to the value it finds.
    const qsizetype counter = text.indexOf(
        QStringLiteral("UPDATE BuildID SET ClassCurID=ClassCurID+2 WHERE Class_Name=UPPER('T_ProductUnit')"));
    // indexOf gives -1 for a missing text, and -1 would pass the comparison below it. Checking the
    // first position on its own makes the chain prove that all four statements are present.
    EXPECT_GE(ensure, 0) << text.toStdString();
    EXPECT_LT(ensure, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, counter);

    // Without units the counter row is still made sure of and moved by nothing.
    EXPECT_TRUE(db::sqlserver::batchText(accounting::unitBatch({}, db::sqlServerDialect()))
                    .contains(QStringLiteral("UPDATE BuildID SET ClassCurID=ClassCurID+0 WHERE")));
}

// Follows one staged row through the whole batch: clear, stage, apply, settings. The clear has to
// come before the apply, or it would remove the accounts just imported; the settings come last,
// when the new chart is in place.
TEST(AccountsImportText, BatchClearsFirstAndEndsWithTheSettings)
{
    OfflineImport imp({row(QStringLiteral("1001"), QStringLiteral("库存现金"))});
    // The quote in the rule shows that settings are escaped as literals, 4''2 in the text. The
    // batch is only printed, so the rule need not be one a server would accept.
    const engine::Pass pass = accounting::accountsPass(kStandard, QStringLiteral("4'2"), kConfiguration);
    const engine::StagedRows staged = imp.run->build(pass);
    const QString text = db::sqlserver::batchText(engine::passBatch(pass, staged, true, db::sqlServerDialect()));
    const qsizetype clear = text.indexOf(QStringLiteral("TRUNCATE TABLE T_Accounts_use"));
    const qsizetype stage = text.indexOf(QStringLiteral("insert into T_ExcelInPutTemTable"));
    const qsizetype apply = text.indexOf(QStringLiteral("exec P_ExcelInPutData 'T_Accounts_use',77,1;"));
    const qsizetype settings = text.indexOf(QStringLiteral(
        "exec P_ExcelUpdateSetSystem '2007新会计准则','4''2','资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;';"));
    // As with the units' batch, the first position is tested against 0 so that a missing statement
    // cannot pass for an early one.
    EXPECT_GE(clear, 0) << text.toStdString();
    EXPECT_LT(clear, stage);
    EXPECT_LT(stage, apply);
    EXPECT_LT(apply, settings) << text.toStdString();

    // Without the flag nothing is cleared.
    EXPECT_FALSE(db::sqlserver::batchText(engine::passBatch(pass, staged, false, db::sqlServerDialect()))
                     .contains(QStringLiteral("TRUNCATE")));

    // The T3 runs pass no settings; the call is made all the same.
    const engine::Pass t3 = accounting::accountsPass({}, {}, {});
    // The settings call follows the apply directly, with three empty literals; on the server,
    // empty settings mean that the account set keeps its own. The staged rows of the other pass
    // serve here too, since only the calls after them are compared.
    EXPECT_TRUE(db::sqlserver::batchText(engine::passBatch(t3, staged, false, db::sqlServerDialect()))
                    .contains(QStringLiteral("exec P_ExcelInPutData 'T_Accounts_use',77,1;\nexec "
                                             "P_ExcelUpdateSetSystem '','','';")));
}

// One text can mean something to one reading and nothing to another, so each text goes through all
// three: 否 is 0 as a cash type and as a flag but no direction, and 2 is a cash type only.
TEST(AccountsImportText, SheetTextsOfTheFlags)
{
    // An empty optional means that the text is not recognised, which is not the same as a
    // recognised empty cell.
    struct Case {
        QString text;
        // An empty cell is accepted and leaves the direction open, to be decided later; the
        // function returns a null value for it, written here as -1.
        std::optional<int> direction; // -1: open
        std::optional<int> cash;
        std::optional<int> flag;
    };
    // For cash, 1 is 现金 and 2 is 银行; for the direction, 0 is 借 and 1 is 贷. The entry " 贷 " shows
    // that the text is trimmed before it is compared, and 东 is a text that none of the three
    // knows.
    const std::vector<Case> cases = {
        {QStringLiteral(""), -1, 0, 0},
        {QStringLiteral("借"), 0, std::nullopt, std::nullopt},
        {QStringLiteral(" 贷 "), 1, std::nullopt, std::nullopt},
        {QStringLiteral("0"), 0, 0, 0},
        {QStringLiteral("1"), 1, 1, 1},
        {QStringLiteral("2"), std::nullopt, 2, std::nullopt},
        {QStringLiteral("现金"), std::nullopt, 1, std::nullopt},
        {QStringLiteral("银行"), std::nullopt, 2, std::nullopt},
        {QStringLiteral("是"), std::nullopt, std::nullopt, 1},
        {QStringLiteral("否"), std::nullopt, 0, 0},
        {QStringLiteral("y"), std::nullopt, std::nullopt, 1},
        {QStringLiteral("东"), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto d = embedded::accountDirectionValue(c.text);
        // ASSERT and not EXPECT: once both sides are known to agree, the dereference of
        // c.direction below cannot meet an empty optional.
        ASSERT_EQ(d.has_value(), c.direction.has_value()) << c.text.toStdString();
        if (d) {
            EXPECT_EQ(d->isNull() ? -1 : d->toInt(), *c.direction) << c.text.toStdString();
        }
        EXPECT_EQ(embedded::cashOrBankValue(c.text), c.cash) << c.text.toStdString();
        EXPECT_EQ(embedded::accountingFlagValue(c.text), c.flag) << c.text.toStdString();
    }
}

// ---- on the embedded server -----------------------------------------------------------

struct Run {
    // The import writes its verdicts into this table, so it has to outlive the call; results()
    // reads them from here.
    sheet::DataTable data;
    EventLog log;
};

// Runs the real import with its own connection. Exceptions pass through to the caller, which the
// refusal cases rely on, and the defaults are the settings that most runs share.
std::unique_ptr<Run> importAccounts(
    const std::vector<QStringList>& rows, bool clear, const QString& standard = kStandard, const QString& rule = kRule,
    const QString& configuration = kConfiguration, const QStringList& headers = kAllHeaders)
{
    auto r = std::make_unique<Run>();
    r->data = deptfiles::table(rows, headers);
    // The map is made from the table that is then imported, so a test that passes fewer headers
    // gets the smaller map as well.
    const engine::FieldMapTable map = accountMap(r->data);
    accounting::ImportAccounts(chosenSets(), standard, rule, configuration, map, r->data, clear, r->log);
    return r;
}

// One verdict per sheet row, in sheet order and with skipped rows included, so a list can be
// compared with the rows as they were written.
QStringList results(const sheet::DataTable& data)
{
    QStringList out;
    for (int i = 0; i < data.rowCount(); ++i)
        out << data.result(i);
    return out;
}

// Places the four named cells behind the six that stay empty. The parameters do not follow the
// order of the sheet: the unit comes first as the one used most, yet lands in ninth place, before
// the currency.
QStringList optional(const QString& unit = {}, const QString& currency = {}, const QString& projectCode = {},
                     const QString& projectName = {})
{
    return {{}, {}, {}, {}, {}, {}, projectCode, projectName, unit, currency};
}

// One run covers the units, the rejections, the tree, the counter and the settings, because they
// depend on each other. The old chart is cleared, so what is found afterwards comes from the sheet
// alone.
TEST(AccountsImportRun, ReplacesTheChartAndTheServerBuildsItsTree)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    auto c = fx.vexaDb();
    // 箱 exists beforehand with the id 100 and a code of its own, so the import has to use it and
    // not make another.
    c->exec(QStringLiteral(
        "INSERT INTO T_ProductUnit(s_ID,s_Syb,s_Layer,s_ParentID,u_Code,u_Name) VALUES(100,1,1,'00000','u100','箱')"));
    // The ids 2 here and 7 for the project below are what USD and P01 have to turn into in the
    // finished chart.
    c->exec(QStringLiteral("INSERT INTO T_CN_CurrencyType(s_ID,s_Syb,u_Code,u_Name) VALUES(2,1,'USD','美元')"));
    c->exec(QStringLiteral(
        "INSERT INTO T_Accounts_Project(ProjectID,s_Syb,ProjectCode,ProjectName) VALUES(7,1,'P01','工程一')"));
    // Without a chart to begin with, the check that the old one is gone would prove nothing.
    ASSERT_GT(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use")).toInt(), 10);
    // Class_Name is stored in capitals; the import's statements reach the same row through
    // UPPER('T_ProductUnit').
    const QString unitCounter = QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name='T_PRODUCTUNIT'");
    const int counterBefore = fx.scalar(unitCounter).toInt();

    // Twelve rows: six go in, four are rejected by the server and two are never staged because
    // their first cell is blank. The child 100201 stands before its parent 1002, so the tree
    // cannot be built row by row in sheet order.
    const auto r = importAccounts(
        {
            // A child before its parent.
            row(QStringLiteral("100201"), QStringLiteral("工行"), QStringLiteral("借"),
                {QStringLiteral("银行"), {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("USD")}),
            row(QStringLiteral("1002"), QStringLiteral("银行存款")),
            row(QStringLiteral("1405"), QStringLiteral("库存商品"), QStringLiteral("借"),
                optional(QStringLiteral("个人"))),
            row(QStringLiteral("140501"), QStringLiteral("甲"), QStringLiteral("借"), optional(QStringLiteral("个"))),
            row(QStringLiteral("140502"), QStringLiteral("乙"), QStringLiteral("借"), optional(QStringLiteral("箱"))),
            // Skipped: its first sheet column (类型) is empty.
            QStringList{QString(), QStringLiteral("2001"), QStringLiteral("短期借款"), QStringLiteral("贷"), QString()},
            row(QStringLiteral("5001"), QStringLiteral("生产成本"), QStringLiteral("借"),
                optional({}, {}, QStringLiteral("P01"), QStringLiteral("工程一"))),
            // Rejected rows, each with its reason.
            row(QStringLiteral("1002"), QStringLiteral("重复")),
            row(QStringLiteral("1003"), QStringLiteral("方向错"), QStringLiteral("东")),
            row(QStringLiteral("1004"), QStringLiteral("币种错"), QStringLiteral("借"),
                optional({}, QStringLiteral("XYZ"))),
            row(QStringLiteral("5002"), QStringLiteral("项目错"), QStringLiteral("借"),
                optional({}, {}, QStringLiteral("P99"))),
            // Skipped too: spaces only.
            QStringList{QStringLiteral("  "), QStringLiteral("6001"), QStringLiteral("收入"), QStringLiteral("贷"),
                        QString()},
        },
        true);
    // Of two rows with the same code the first one wins: 1002 succeeds in the second row and fails
    // in the eighth. A skipped row is given the name of its blank first column, 类型为空.
    EXPECT_EQ(results(r->data),
              (QStringList{QStringLiteral("成功"), QStringLiteral("成功"), QStringLiteral("成功"),
                           QStringLiteral("成功"), QStringLiteral("成功"), QStringLiteral("类型为空"),
                           QStringLiteral("成功"), QStringLiteral("科目编码[1002]已存在"),
                           QStringLiteral("科目[1003]的余额方向[东]无法识别"),
                           QStringLiteral("科目[1004]的币种[XYZ]不存在"),
                           QStringLiteral("科目[5002]的项目编码[P99]不存在"), QStringLiteral("类型为空")}));
    // The units are applied before the accounts, because an account's unit is looked up by name
    // and has to exist by then.
    EXPECT_EQ(r->log.events.first(), QStringLiteral("build"));
    EXPECT_EQ(r->log.events.at(1), QStringLiteral("apply")); // the units' batch
    // Counts the accepted rows only; the row events below count all staged ones, 12 less the 2
    // skipped.
    EXPECT_EQ(r->log.events.last(), QStringLiteral("done 6"));
    EXPECT_EQ(r->log.events.count(QStringLiteral("row")), 10);

    // The old chart is gone; the new one is a tree with levels, son counts and full names.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use")).toInt(), 6);
    // The self join turns ParentID into the parent's code, and COALESCE gives missing links a
    // fixed text, so that the lines do not depend on generated ids. The order by code is needed
    // for comparing them as a list.
    const db::QueryResult tree = c->query(QStringLiteral(
        "SELECT "
        "a.AccountCode,a.AccountLevel,COALESCE(p.AccountCode,''),a.SonCount,a.AccountFullName,a.AccountDirection,"
        "a.CashOrBank,a.bForeignCurrency,COALESCE(a.CurrencyTypeID,0),a.bNumAccount,"
        "COALESCE((SELECT u_Name FROM T_ProductUnit u WHERE u.s_ID=a.ProdDWID),''),a.AccountingProjects,"
        "COALESCE(a.ProjectID,0),a.AccountType FROM T_Accounts_Use a LEFT JOIN T_Accounts_Use p ON "
        "p.AccountID=a.ParentID "
        "ORDER BY a.AccountCode"));
    QStringList lines;
    for (int i = 0; i < tree.rowCount(); ++i) {
        QStringList cells;
        for (int col = 0; col < tree.columns.size(); ++col)
            cells << tree.value(i, col).toString();
        lines << cells.join(QLatin1Char('|'));
    }
    // Read 100201 as an example: level 2 under 1002, no sons, the full name joined with a hyphen,
    // debit, bank (2), foreign currency on with id 2, no unit and no project. Its parent 1002 has
    // the son count 1 although it came later in the sheet.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("1002|1||1|银行存款|0|0|0|0|0||0|0|资产"),
                         QStringLiteral("100201|2|1002|0|银行存款-工行|0|2|1|2|0||0|0|资产"),
                         QStringLiteral("1405|1||2|库存商品|0|0|0|0|1|个人|0|0|资产"),
                         QStringLiteral("140501|2|1405|0|库存商品-甲|0|0|0|0|1|个|0|0|资产"),
                         QStringLiteral("140502|2|1405|0|库存商品-乙|0|0|0|0|1|箱|0|0|资产"),
                         QStringLiteral("5001|1||0|生产成本|0|0|0|0|0||1|7|资产"),
                     }));

    // 个人 and 个 are both new; 箱 existed and is not made again, though its place moved the counter.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit")).toInt(), 3);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit WHERE u_Name IN ('个人','个') AND u_Code "
                                       "LIKE 's_%' "
                                       "AND s_Syb=1 AND s_Layer=1 AND s_ParentID='00000'"))
                  .toInt(),
              2);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Code FROM T_ProductUnit WHERE u_Name='个'")).toString(),
              QStringLiteral("s_2"));
    // The sheet's units are 个人, 个 and 箱, so 个 has place 2. The offset is taken from the counter as
    // it was before the run, which is why that was read first.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT s_ID FROM T_ProductUnit WHERE u_Name='个'")).toInt(), counterBefore + 2);
    EXPECT_EQ(fx.scalar(unitCounter).toInt(), counterBefore + 3);

    // The settings went to the account set.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000002'"))
                  .toString(),
              QStringLiteral("Enterprise2007"));
    // This entry holds the code rule, and the one ending in 2 holds the standard. The rule is
    // stored as it was given, the standard as its code.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000004'"))
                  .toString(),
              kRule);
    // No staging rows stay behind.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")).toInt(), 0);
}

// Starts from an empty chart and does not clear, so the tree is built from these three accounts
// alone.
TEST(AccountsImportRun, EmptyDirectionTakesTheCategoryAndACustomStandardIsKept)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa({.withChart = false});
    // Levels of 3, 2 and 2 characters: 201 is level 1 and 20101, with 3+2 characters, is level 2.
    const QString rule = QStringLiteral("322");
    // Two categories in place of the usual six. 来源=1 is where the two accounts with an empty
    // direction get their credit side from.
    const QString configuration = QStringLiteral("占用=0;来源=1;");
    const auto r = importAccounts({row(QStringLiteral("101"), QStringLiteral("占用甲")),
                                   row(QStringLiteral("201"), QStringLiteral("来源甲"), QString()),
                                   row(QStringLiteral("20101"), QStringLiteral("来源子"), QString())},
                                  false, QStringLiteral("自定义"), rule, configuration);
    EXPECT_EQ(results(r->data), (QStringList{QStringLiteral("成功"), QStringLiteral("成功"), QStringLiteral("成功")}));
    // 1 is credit. The cell was empty, so the value can only have been derived, and a plain
    // default of 0 would fail here.
    EXPECT_EQ(
        fx.scalar(QStringLiteral("SELECT AccountDirection FROM T_Accounts_Use WHERE AccountCode='20101'")).toInt(), 1);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT AccountLevel FROM T_Accounts_Use WHERE AccountCode='20101'")).toInt(),
              2);
    // The configuration lies in IfZero of the same entry whose IfAllow names the standard.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfZero FROM SetSystemInformation WHERE s_FullID='0005000002'"))
                  .toString(),
              configuration);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000004'"))
                  .toString(),
              rule);
    // The account set now names its standard as the page shows it.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT uAllName FROM T_SysAccountInfo WHERE uFastCode=(SELECT IfAllow FROM "
                                       "SetSystemInformation WHERE s_FullID='0005000002')"))
                  .toString(),
              QStringLiteral("自定义"));
}

// Empty texts must not overwrite what is stored. The rows still need a rule to become a tree, so
// this also shows that the stored one is used.
TEST(AccountsImportRun, EmptySettingsKeepTheAccountSetsOwn)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa({.withChart = false});
    const auto r = importAccounts({row(QStringLiteral("1001"), QStringLiteral("库存现金")),
                                   row(QStringLiteral("100101"), QStringLiteral("人民币"))},
                                  false, {}, {}, {});
    EXPECT_EQ(results(r->data), (QStringList{QStringLiteral("成功"), QStringLiteral("成功")}));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000004'"))
                  .toString(),
              kRule);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000002'"))
                  .toString(),
              QStringLiteral("Enterprise2007"));
    // Level 2 comes from the account set's own 42222, as no rule was passed.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT AccountLevel FROM T_Accounts_Use WHERE AccountCode='100101'")).toInt(),
              2);
}

// A chart the settings cannot be applied to fails as a whole: the old chart and the settings
// stay as they were, the message names the codes.
struct Refusal {
    // Also the name of the test, under the same limits as in the cases above.
    const char* name;
    std::vector<QStringList> rows;
    QString rule;
    QString configuration;
    // Only a part of the expected message; the server may put more around it.
    QString message;
    // Last and with a default, so that a case names it only when the existing chart has to stay.
    bool clear = true;
};

// Needs no members, since every case opens a fixture of its own and a failed batch cannot leak
// into the next one.
class AccountsRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(AccountsRefused, NothingOfTheBatchStays)
{
    const Refusal& c = GetParam();
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    // The count is compared after the failure. With clear set, the batch starts by emptying the
    // chart, so an equal count shows that the clear was undone as well.
    const int before = fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use")).toInt();
    try {
        importAccounts(c.rows, c.clear, kStandard, c.rule, c.configuration);
        // FAIL() leaves the test at once, so the checks below are made only after a refusal.
        FAIL() << "no error";
    } catch (const core::VexaError& e) {
        EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
    }
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use")).toInt(), before);
    // In the cases that pass another rule, finding kRule here shows that the refused one was not
    // stored.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000004'"))
                  .toString(),
              kRule);
}

// The first two cases are refused for the settings themselves, the third for the chart: the rule 4
// allows four-character codes only, so 9001 fits while longer codes already in the chart do not.
// It has to run without the clear, or those accounts would be gone before the rule is applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountsRefused,
    ::testing::Values(
        Refusal{"RuleNotDigits",
                {row(QStringLiteral("1001"), QStringLiteral("库存现金"))},
                QStringLiteral("4a2"),
                kConfiguration,
                QStringLiteral("编码规则[4a2]不正确")},
        Refusal{"ConfigurationMisshaped",
                {row(QStringLiteral("1001"), QStringLiteral("库存现金"))},
                kRule,
                QStringLiteral("资产=借;负债=1;"),
                QStringLiteral("准则配置[资产=借;负债=1;]不正确")},
        // The accounts already there cannot follow the new rule: the chart is left as it was.
        Refusal{"KeptAccountFitsNoLevel",
                {row(QStringLiteral("9001"), QStringLiteral("新科目"))},
                QStringLiteral("4"),
                kConfiguration,
                QStringLiteral("不符合编码规则[4]"),
                false}),
    [](const auto& c) { return std::string(c.param.name); });

// Codes the rule cannot place are turned down on their own rows, with their children; the
// rest of the chart goes in.
struct Placement {
    // Used as the test's name.
    const char* name;
    std::vector<QStringList> rows;
    // One for each entry of rows, in the same order.
    QStringList verdicts;
    QStringList codes; // the chart afterwards
};

// In contrast to the refusals, these runs end normally and the faults appear as verdicts.
class AccountsPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(AccountsPlacement, BadCodesCostOnlyTheirRows)
{
    const Placement& c = GetParam();
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    // The clear is on, so the codes read back below can only come from the case's rows.
    const auto r = importAccounts(c.rows, true);
    EXPECT_EQ(results(r->data), c.verdicts);
    // The number reported at the end has to match the verdicts, including rows turned down only
    // while the tree was built.
    EXPECT_EQ(r->log.events.last(), QStringLiteral("done %1").arg(c.verdicts.count(QStringLiteral("成功"))));
    const db::QueryResult chart = fx.vexaDb()->query(
        QStringLiteral("SELECT AccountCode FROM T_Accounts_Use ORDER BY AccountCode"));
    QStringList codes;
    for (int i = 0; i < chart.rowCount(); ++i)
        codes << chart.value(i, 0).toString();
    EXPECT_EQ(codes, c.codes);
    // A child that was turned down must not be counted: the expected value is 1 where 100101 is in
    // the chart and 0 otherwise. In the cases without 1001 the query finds no row, and 0 is
    // expected as well.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT SonCount FROM T_Accounts_Use WHERE AccountCode='1001'")).toInt(),
              c.codes.count(QStringLiteral("100101")));
}

// Short for the success verdict, to keep the lists below readable.
const QString kOk = QStringLiteral("成功");

// With 42222 a parent's code is the child's without its last two characters. In the third case
// 1001 falls for its direction, 100101 then misses 1001, and 10010101 misses 100101; each message
// names the direct parent, and 1002 is untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountsPlacement,
    ::testing::Values(
        Placement{"CodeFitsNoLevel",
                  {row(QStringLiteral("1001"), QStringLiteral("库存现金")),
                   row(QStringLiteral("10011"), QStringLiteral("错")),
                   row(QStringLiteral("100101"), QStringLiteral("人民币"))},
                  {kOk, QStringLiteral("科目编码[10011]不符合编码规则[42222]"), kOk},
                  {QStringLiteral("1001"), QStringLiteral("100101")}},
        Placement{"ParentMissing",
                  {row(QStringLiteral("100101"), QStringLiteral("孤儿")),
                   row(QStringLiteral("1002"), QStringLiteral("银行存款"))},
                  {QStringLiteral("科目[100101]的上级科目[1001]不存在"), kOk},
                  {QStringLiteral("1002")}},
        // A parent turned down by the apply takes its children with it.
        Placement{"ParentRejected",
                  {row(QStringLiteral("1001"), QStringLiteral("库存现金"), QStringLiteral("东")),
                   row(QStringLiteral("100101"), QStringLiteral("人民币")),
                   row(QStringLiteral("10010101"), QStringLiteral("孙")),
                   row(QStringLiteral("1002"), QStringLiteral("银行存款"))},
                  {QStringLiteral("科目[1001]的余额方向[东]无法识别"),
                   QStringLiteral("科目[100101]的上级科目[1001]不存在"),
                   QStringLiteral("科目[10010101]的上级科目[100101]不存在"), kOk},
                  {QStringLiteral("1002")}}),
    [](const auto& c) { return std::string(c.param.name); });

// A sheet without a single staged row must not cost the user the chart, even when the clear is
// asked for.
TEST(AccountsImportRun, BlankSheetSendsOnlyTheUnitsBatch)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    auto c = fx.vexaDb();
    // With the counter row removed, its return at the end of the test proves that the units' batch
    // was really sent.
    c->exec(QStringLiteral("DELETE FROM BuildID WHERE Class_Name='T_PRODUCTUNIT'"));
    const int before = fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use")).toInt();
    const auto r = importAccounts({QStringList{QString(), QStringLiteral("1001"), QStringLiteral("库存现金"),
                                               QStringLiteral("借"), QString()}},
                                  true);
    // There is no row event and no done event, as nothing was staged.
    EXPECT_EQ(r->log.events, (QStringList{QStringLiteral("build"), QStringLiteral("apply"), QStringLiteral("apply")}));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use")).toInt(), before); // no clear either
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM BuildID WHERE Class_Name='T_PRODUCTUNIT'")).toInt(), 1);
}

TEST(AccountsImportRun, MissingRequiredColumnStopsBeforeAnythingIsSent)
{
    // Four headers leave out the fifth required one, 助记码. There are no rows either, so the error
    // can only come from the columns.
    sheet::DataTable data = deptfiles::table({}, kRequiredHeaders.mid(0, 4));
    const engine::FieldMapTable map = accountMap(data);
    EventLog log;
    try {
        accounting::ImportAccounts(chosenSets(), kStandard, kRule, kConfiguration, map, data, true, log);
        FAIL() << "no error";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("缺少必须的列——助记码"));
    }
    // Not even the build event was logged: the columns are checked before any text is made.
    EXPECT_TRUE(log.events.isEmpty());
}

// ---- the command line -----------------------------------------------------------------

TEST(AccountsImportVerb, ImportsTheChartWithTheGivenSettings)
{
    const QString program = builtProgram("vexa-import");
    // The program is a separate target, so its absence skips the test and does not count as a
    // failure.
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is not built: " << program.toStdString();
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QString file = fx.home().file(QStringLiteral("科目.xlsx"));
    // The third row repeats the code of the first, to have one failure among successes.
    ASSERT_TRUE(deptfiles::writeXlsx(file,
                                     {row(QStringLiteral("1001"), QStringLiteral("库存现金")),
                                      row(QStringLiteral("100101"), QStringLiteral("人民币")),
                                      row(QStringLiteral("1001"), QStringLiteral("重复"))},
                                     kRequiredHeaders));
    const ProgramRun r =
        runProgram(program,
                   {QStringLiteral("import"), QStringLiteral("account"), file, QStringLiteral("--account"),
                    EmbeddedFixture::kAccountSetName, QStringLiteral("--clear"), QStringLiteral("--standard"),
                    QStringLiteral("建设单位"), QStringLiteral("--code-rule"), QStringLiteral("42"),
                    QStringLiteral("--accounts"), QStringLiteral("占用=0;来源=1;")},
                   fx.home().path());
    // Both streams are joined, so the checks do not depend on which one a message went to.
    const QString out = r.out + r.err;
    // One failed row is enough for exit code 1 here, although the other two were imported.
    EXPECT_EQ(r.exitCode, 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("2\t资产\t成功"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("4\t资产\t科目编码[1001]已存在"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("导入完成(总计：3行;成功导入：2行;失败：1行)"))) << out.toStdString();
    // Only the two accepted accounts are left, so --clear removed the chart the fixture came with.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use")).toInt(), 2);
    // 42 allows codes of 4 and 6 characters, which is just enough for 1001 and 100101.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000004'"))
                  .toString(),
              QStringLiteral("42"));
    // This standard is stored under its own name, unlike 2007新会计准则, which becomes Enterprise2007.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000002'"))
                  .toString(),
              QStringLiteral("建设单位"));
}

} // namespace
