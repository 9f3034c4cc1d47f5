// The currency import: the texts it stages (the stricter row filter, the translated fields,
// the conversion placeholder), the batch with the clear-first and multi-currency statements,
// the home-currency follow-up, and the whole run against the embedded server and through the
// command line.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <map>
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
#include "db/SqlServerText.h"
#include "embedded/rules/CurrencyRules.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportCurrency.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

using engine::StagedImport;

// The order is the cell order of the sheets in these tests, and several of them take a prefix with
// mid(): the first three headings are the required ones, the first four reach 是否本位币. A heading
// added or moved here shifts all those rows.
const QStringList kAllHeaders = {QStringLiteral("币种代码"),     QStringLiteral("币种名称"),
                                 QStringLiteral("币符"),         QStringLiteral("是否本位币"),
                                 QStringLiteral("最大折算误差"), QStringLiteral("折算方式"),
                                 QStringLiteral("汇率设置方式")};
// Built from kAllHeaders at start-up, so it has to stay below it: constants of one source file are
// initialised in the order they are written.
const QStringList kRequiredHeaders = kAllHeaders.mid(0, 3);

// The two conversion texts are the codes 0 (multiply) and 1 (divide) of ConversionMethodTexts
// below. The staging step does not turn them into codes; they travel as text in the reference
// list.
const QString kMultiply = QStringLiteral("外币*汇率=本位币");
const QString kDivide = QStringLiteral("外币/汇率=本位币");

// The map of the currency page after loading the sheet (columns matched by their names).
engine::FieldMapTable currencyMap(const sheet::DataTable& data)
{
    // The field definitions go in first, then the sheet's columns are matched to them. A heading
    // missing from the sheet leaves its field unmapped, and that field is then left out of the
    // insert.
    engine::FieldMapTable map;
    basic::InitCurrencyFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    return map;
}

// An import with a fixed batch key that must never reach a server.
struct OfflineImport {
    // Members are initialised in declaration order, and map is computed from data, so data must
    // stay above it. run comes last and is therefore destroyed first, before the data, map and log
    // it was given.
    sheet::DataTable data;
    engine::FieldMapTable map;
    EventLog log;
    // Both counters start at zero and are raised only by the two hooks set in the constructor, so
    // a zero after a run proves that the hook was not called.
    int keysTaken = 0;
    int connections = 0;
    std::unique_ptr<StagedImport> run;

    // The map is derived from the finished table, so the headings passed here decide which columns
    // the statements contain. clear is the clear-first flag handed on to the import.
    explicit OfflineImport(const std::vector<QStringList>& rows, const QStringList& headers = kAllHeaders,
                           bool clear = false)
        : data(deptfiles::table(rows, headers)), map(currencyMap(data))
    {
        // The hooks set below capture this, so the struct must stay where it was constructed:
        // after a move they would still point at the old object.
        run = std::make_unique<StagedImport>(chosenSets(), map, data, clear, log);
        // The fixed key makes the staged texts predictable: 77 shows up as KeyID in the staging
        // inserts and as the second argument of the apply call.
        run->nextKey = [this] {
            ++keysTaken;
            return 77;
        };
        // The count is raised before the throw, so an attempt is visible even if the error were
        // caught on the way. The return type is spelled out because a body that only throws would
        // be deduced as void.
        run->connect = [this]() -> std::unique_ptr<db::Connection> {
            ++connections;
            throw core::VexaError(QStringLiteral("no server in this test"));
        };
    }
};

// ---- texts ----------------------------------------------------------------------------

TEST(CurrencyImportText, FullRowByteForByte)
{
    // All seven cells are filled, so every field takes part: 否 becomes 0, 月汇率 becomes 1, 0.01
    // stays a quoted literal, and the conversion text is replaced by a placeholder.
    OfflineImport imp({{QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("$"), QStringLiteral("否"),
                        QStringLiteral("0.01"), kMultiply, QStringLiteral("月汇率")}});
    const engine::Pass pass = basic::currencyPass(false);
    const engine::RowStatement row = imp.run->buildRow(pass, 0);
    // The first three columns do not come from the sheet: the id is a placeholder named after the
    // table, followed by the constants 1 and '00000'. The comparison is exact, down to the leading
    // blank and the double blank before Values.
    EXPECT_EQ(row.statement(pass.table),
              QStringLiteral(" Insert into T_CN_CurrencyType(s_ID,s_Syb,s_ParentID,u_Code,u_Name,u_symbol,bStandard,"
                             "MaxDeviationValue,ConvertStyle,iRateType)  "
                             "Values(@T_CN_CurrencyType@,1,'00000','USD','美元','$',0,'0.01',@ConvertStyle@,1)"));
    // Each reference has the form placeholder=text followed by a bar. It carries the sheet's
    // wording, so recognising the conversion method is left to the server that applies the row.
    EXPECT_EQ(row.references(), QStringLiteral("@ConvertStyle@=外币*汇率=本位币|"));

    const engine::StagedRows staged = imp.run->build(pass);
    ASSERT_EQ(staged.size(), 1);
    // The row's statement is itself stored as a string literal, so each quote in it is doubled:
    // 'USD' becomes ''USD''. The 0 after the key 77 is the row's index in the sheet, by which its
    // verdict can find the way back.
    EXPECT_EQ(staged.insert(0),
              QStringLiteral(
                  "insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL)  Values(77,0,"
                  "' Insert into T_CN_CurrencyType(s_ID,s_Syb,s_ParentID,u_Code,u_Name,u_symbol,bStandard,"
                  "MaxDeviationValue,ConvertStyle,iRateType)  "
                  "Values(@T_CN_CurrencyType@,1,''00000'',''USD'',''美元'',''$'',0,''0.01'',@ConvertStyle@,1)',"
                  "'@ConvertStyle@=外币*汇率=本位币|')"));
}

// One row per case: the cells of 是否本位币, 最大折算误差, 折算方式 and 汇率设置方式 after
// a fixed code, name and sign, and the tail of the value list and the reference list.
struct CurrencyRowCase {
    // Used as the test's name suffix, so it must be unique in the list and made of letters, digits
    // or underscores.
    const char* name;
    QStringList tail; // 是否本位币, 最大折算误差, 折算方式, 汇率设置方式
    QString values;   // the value list after "@T_CN_CurrencyType@,1,'00000','EUR','欧元','€',"
    QString references;
};

class CurrencyRowTexts : public ::testing::TestWithParam<CurrencyRowCase> {};

TEST_P(CurrencyRowTexts, ValuesAndReferences)
{
    const CurrencyRowCase& c = GetParam();
    // Three fixed cells and the four of the tail make up the seven headings of kAllHeaders; a tail
    // of another length would no longer line up with them.
    OfflineImport imp({QStringList{QStringLiteral("EUR"), QStringLiteral("欧元"), QStringLiteral("€")} + c.tail});
    const engine::RowStatement row = imp.run->buildRow(basic::currencyPass(false), 0);
    // The column list is the same for every case: an empty cell still writes its column, since the
    // headings of the sheet decide what is mapped, not the contents of the row.
    EXPECT_EQ(row.columnList(), QStringLiteral("s_ID,s_Syb,s_ParentID,u_Code,u_Name,u_symbol,bStandard,"
                                               "MaxDeviationValue,ConvertStyle,iRateType"));
    EXPECT_EQ(row.valueList(), QStringLiteral("@T_CN_CurrencyType@,1,'00000','EUR','欧元','€',") + c.values);
    EXPECT_EQ(row.references(), c.references);
}

// The cases pin how cells are translated. Only 是, after trimming, gives 1 for the home currency;
// 日汇率 gives 0, 月汇率 gives 1 and any other rate text here, the empty one included, gives -1. An
// empty difference is written as '' and an empty conversion text leaves the reference
// "@ConvertStyle@=|".
INSTANTIATE_TEST_SUITE_P(
    Cases, CurrencyRowTexts,
    ::testing::Values(
        CurrencyRowCase{"HomeCurrencyIsExactlyShi",
                        {QStringLiteral("是"), "0", kDivide, QStringLiteral("日汇率")},
                        QStringLiteral("1,'0',@ConvertStyle@,0"),
                        QStringLiteral("@ConvertStyle@=外币/汇率=本位币|")},
        CurrencyRowCase{"ShiTrimmedFirst",
                        {QStringLiteral(" 是 "), "", kMultiply, QStringLiteral(" 月汇率\t")},
                        QStringLiteral("1,'',@ConvertStyle@,1"),
                        QStringLiteral("@ConvertStyle@=外币*汇率=本位币|")},
        CurrencyRowCase{"FouIsNotHome",
                        {QStringLiteral("否"), "", "", ""},
                        QStringLiteral("0,'',@ConvertStyle@,-1"),
                        QStringLiteral("@ConvertStyle@=|")},
        CurrencyRowCase{"YIsNotHome",
                        {QStringLiteral("Y"), "", "", ""},
                        QStringLiteral("0,'',@ConvertStyle@,-1"),
                        QStringLiteral("@ConvertStyle@=|")},
        CurrencyRowCase{"EmptyIsNotHome",
                        {"", "", "", ""},
                        QStringLiteral("0,'',@ConvertStyle@,-1"),
                        QStringLiteral("@ConvertStyle@=|")},
        CurrencyRowCase{"AnotherRateTextIsMinusOne",
                        {"", "", "", QStringLiteral("季汇率")},
                        QStringLiteral("0,'',@ConvertStyle@,-1"),
                        QStringLiteral("@ConvertStyle@=|")},
        // The reference value goes in raw and trimmed; the difference as a quoted literal.
        CurrencyRowCase{"ConversionTextRawAndTrimmed",
                        {"", QStringLiteral(" 0'5 "), QStringLiteral("  除 "), ""},
                        QStringLiteral("0,'0''5',@ConvertStyle@,-1"),
                        QStringLiteral("@ConvertStyle@=除|")}),
    [](const auto& c) { return std::string(c.param.name); });

// Columns that are not in the sheet are not written: the table's defaults stand.
TEST(CurrencyImportText, OnlyTheMappedFieldsAreWritten)
{
    // With three headings the insert has six columns, the three fixed ones and the three mapped
    // ones. The apostrophe in the name also shows the quoting of text cells: O'Yen becomes
    // 'O''Yen'.
    OfflineImport imp({{QStringLiteral("JPY"), QStringLiteral("O'Yen"), QStringLiteral("¥")}}, kRequiredHeaders);
    const engine::RowStatement row = imp.run->buildRow(basic::currencyPass(false), 0);
    EXPECT_EQ(row.statement(QStringLiteral("T_CN_CurrencyType")),
              QStringLiteral(" Insert into T_CN_CurrencyType(s_ID,s_Syb,s_ParentID,u_Code,u_Name,u_symbol)  "
                             "Values(@T_CN_CurrencyType@,1,'00000','JPY','O''Yen','¥')"));
    // The conversion column is not mapped, so no placeholder is written and nothing needs
    // resolving. That differs from a mapped but empty cell, which still leaves a reference.
    EXPECT_TRUE(row.references().isEmpty());
}

// The required headings are checked before any work begins, and the error names the one that is
// missing.
TEST(CurrencyImportText, AMissingRequiredColumnStopsBeforeAnything)
{
    for (int missing = 0; missing < 3; ++missing) {
        QStringList headers = kRequiredHeaders;
        // takeAt removes the heading and returns it, so the same name serves for the expected
        // message. With missing = 1 the sheet keeps 币种代码 and 币符, and the error must name 币种名称.
        const QString name = headers.takeAt(missing);
        sheet::DataTable data = deptfiles::table({{QStringLiteral("USD"), QStringLiteral("美元")}}, headers);
        engine::FieldMapTable map = currencyMap(data);
        EventLog log;
        try {
            // Both flags are on, so the clear-first delete and the multi-currency switch are
            // requested too; the missing column has to stop the import ahead of them.
            basic::ImportCurrency(chosenSets(), map, data, true, true, log);
            ADD_FAILURE() << "no error without " << name.toStdString();
        } catch (const core::VexaError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("缺少必须的列——") + name);
        }
        // Not even the "build" event is sent, which a run without usable rows still sends (see
        // NoRowSendsNothing).
        EXPECT_TRUE(log.events.isEmpty());
        EXPECT_TRUE(data.result(0).isEmpty());
    }
}

// Both the first and the second sheet column must hold text; other rows stay unstaged with
// their result cells empty, and their positions are kept.
TEST(CurrencyImportText, RowsNeedTheirFirstTwoColumns)
{
    // The rows in turn: no name, a name of blanks only, no code, and a complete pair without a
    // sign. Only the last one qualifies, so blanks count as empty and the cell of 币符 may be empty
    // even though its column is required.
    OfflineImport imp({{QStringLiteral("USD"), QString(), QStringLiteral("$")},
                       {QStringLiteral("EUR"), QStringLiteral("  "), QStringLiteral("€")},
                       {QString(), QStringLiteral("日元"), QStringLiteral("¥")},
                       {QStringLiteral("HKD"), QStringLiteral("港币"), QString()}},
                      kRequiredHeaders);
    const engine::StagedRows staged = imp.run->build(basic::currencyPass(true));
    ASSERT_EQ(staged.size(), 1);
    // The record is the row's index in the sheet (3), not its place among the staged rows (0).
    // Renumbering would put verdicts on the wrong rows.
    EXPECT_EQ(staged.rows[0].record, 3);
    // The "row" event is sent for a staged row only, so three of the four rows leave no trace in
    // the log.
    EXPECT_EQ(imp.log.events.count(QStringLiteral("row")), 1);
}

// No staged row: nothing is sent, not even the multi-currency switch or the clear-first
// delete; no key is taken, no connection opened, no end event.
TEST(CurrencyImportText, NoRowSendsNothing)
{
    // The clear-first flag here and the multi-currency flag below are both on, so both leading
    // statements would be due if a single row had been staged.
    OfflineImport imp({{QStringLiteral("USD"), QString(), QStringLiteral("$")}}, kRequiredHeaders, /*clear=*/true);
    EXPECT_EQ(imp.run->run({basic::currencyPass(true)}), 0);
    EXPECT_EQ(imp.keysTaken, 0);
    EXPECT_EQ(imp.connections, 0);
    // The two phases are still announced, so an observer sees "build" and "apply" without a
    // closing "done" when there was nothing to send.
    EXPECT_EQ(imp.log.events, (QStringList{QStringLiteral("build"), QStringLiteral("apply")}));
}

// The batch in its order: clear-first (with the flag), the multi-currency switch (with its
// flag), the staging inserts, the apply call for the currency table.
TEST(CurrencyImportText, BatchOrderUnderBothFlags)
{
    // leading holds the statements expected ahead of the staging inserts, in their order.
    struct Case {
        bool clear, enabled;
        QStringList leading;
    };
    // Both conditions must hold for a row to be deleted, so rows with a negative id and rows with
    // s_Syb 0 survive; ClearFirstReplacesTheUsersCurrenciesAndKeepsTheSystemRows shows one of
    // each.
    const QString clearText = QStringLiteral(" delete T_CN_CurrencyType WHERE s_ID>0 and s_Syb<>0 ");
    const QString enableText = QStringLiteral(
        " UPDATE SetSystemInformation SET IfAllow=1 WHERE s_FullID='0004800007' ");
    // All four combinations of the flags, so each statement is seen to depend on its own flag
    // alone, and the delete to come first when both are on.
    for (const Case& c : {Case{false, false, {}}, Case{true, false, {clearText}}, Case{false, true, {enableText}},
                          Case{true, true, {clearText, enableText}}}) {
        SCOPED_TRACE(testing::Message() << "clear " << c.clear << " enabled " << c.enabled);
        OfflineImport imp({{QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("$")},
                           {QStringLiteral("EUR"), QStringLiteral("欧元"), QStringLiteral("€")}},
                          kRequiredHeaders, c.clear);
        const engine::Pass pass = basic::currencyPass(c.enabled);
        const engine::StagedRows staged = imp.run->build(pass);
        // The clear-first flag is an argument of the batch, while the multi-currency flag was
        // already fixed when the pass was made.
        const db::Batch batch = engine::passBatch(pass, staged, c.clear, db::sqlServerDialect());
        // Two staging inserts and one apply call follow the leading statements, so both flags
        // together give 2 + 3 = 5 steps. This has to be an ASSERT, because the lines below index
        // into the steps.
        ASSERT_EQ(batch.steps().size(), size_t(c.leading.size() + 3));
        // The steps form one unit: the delete must not stand if the rows that replace the deleted
        // ones fail to go in.
        EXPECT_TRUE(batch.atomic());
        for (int i = 0; i < c.leading.size(); ++i)
            EXPECT_EQ(batch.steps()[size_t(i)].text, c.leading[i]);
        // The inserts start right after the leading statements, hence the offset: with both flags
        // on they are the steps 2 and 3.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(batch.steps()[size_t(c.leading.size() + i)].text, staged.insert(i));
        // The apply call must come last, since it works on the rows that the inserts before it
        // have staged under the key.
        const db::Batch::Step& call = batch.steps().back();
        EXPECT_EQ(call.kind, db::Batch::Step::Kind::Call);
        EXPECT_EQ(call.text, QStringLiteral("P_ExcelInPutData"));
        EXPECT_EQ(call.args, (QVariantList{QStringLiteral("T_CN_CurrencyType"), 77, 1}));
        // The same step rendered for SQL Server: the arguments are written into the text, the
        // table name quoted and the numbers bare.
        const QString text = db::sqlserver::batchText(batch);
        EXPECT_TRUE(text.contains(QStringLiteral("exec P_ExcelInPutData 'T_CN_CurrencyType',77,1")))
            << text.toStdString();
    }
}

// Three statements in one text: cash accounts, cash-count lines, then the staging rows of this
// key. Only the two updates depend on a home currency; the delete has no such condition.
TEST(CurrencyImportText, FollowUpPutsCashOnTheHomeCurrencyAndDeletesTheStagingRows)
{
    // MIN gives a single value even when several currencies are marked as home, and picks the one
    // with the lowest id.
    const QString home = QStringLiteral("(SELECT MIN(s_ID) FROM T_CN_CurrencyType WHERE bStandard=1)");
    // Without this guard MIN over no rows would be NULL, and the updates would wipe the currency
    // of every cash record that has one.
    const QString anyHome = QStringLiteral("EXISTS(SELECT 1 FROM T_CN_CurrencyType WHERE bStandard=1)");
    EXPECT_EQ(basic::currencyFollowUp(77),
              QStringLiteral("UPDATE MoneyAccount SET CNCurrencyTypeID=") + home
                  + QStringLiteral(" WHERE CNCurrencyTypeID IS NOT NULL AND ") + anyHome
                  + QStringLiteral("; UPDATE T_CN_CashInventoryDetailBill SET TicketID=") + home
                  + QStringLiteral(" WHERE TicketID IS NOT NULL AND ") + anyHome
                  + QStringLiteral("; delete T_ExcelInPutTemTable where keyID=77"));
    // The pass builds its closing statement from the key it is given; another key than 77 shows
    // that the number is passed through.
    EXPECT_EQ(basic::currencyPass(false).finishStatement(5), basic::currencyFollowUp(5));
}

// The conversion methods the server understands, by their sheet texts.
TEST(CurrencyRules, ConversionMethodTexts)
{
    // An empty optional stands for a text that is not recognised, which is different from code 0:
    // an empty cell gives 0, the multiplying method.
    struct Case {
        QString text;
        std::optional<int> code;
    };
    // Blanks are ignored and the full-width signs as well as × and ÷ count like * and /. The short
    // forms must match whole: 乘 is accepted, but 乘以汇率 is not, although it begins with it.
    for (const Case& c :
         {Case{QString(), 0}, Case{QStringLiteral("外币*汇率=本位币"), 0},
          Case{QStringLiteral("外币 × 汇率 ＝ 本位币"), 0}, Case{QStringLiteral("外币＊汇率=本位币"), 0},
          Case{QStringLiteral("直接汇率"), 0}, Case{QStringLiteral("乘"), 0}, Case{QStringLiteral("0"), 0},
          Case{QStringLiteral("外币/汇率=本位币"), 1}, Case{QStringLiteral("外币÷汇率=本位币"), 1},
          Case{QStringLiteral("外币／汇率＝本位币"), 1}, Case{QStringLiteral("间接汇率"), 1},
          Case{QStringLiteral("除"), 1}, Case{QStringLiteral("1"), 1}, Case{QStringLiteral("2"), std::nullopt},
          Case{QStringLiteral("乘以汇率"), std::nullopt}, Case{QStringLiteral("外币+汇率"), std::nullopt}})
        EXPECT_EQ(embedded::convertStyleCode(c.text), c.code) << c.text.toStdString();
}

// ---- against the embedded server ------------------------------------------------------

// An embedded server with one prepared account set, chosen; one at a time.
class CurrencyServer {
public:
    // The caller owns the connection. In calls such as connect()->exec(...) it is a temporary that
    // closes at the end of the statement, so nothing that belongs to the connection may be kept
    // beyond it.
    std::unique_ptr<db::Connection> connect() const { return fx.vexaDb(chosenSets().DBName); }

    // currencies() fills this by position, so the order of the members must match the order of the
    // values there; swapping two members of the same type would compile and mix them up.
    struct Currency {
        qlonglong id = 0;
        QString name, symbol, parent;
        int syb = 0, standard = 0, convert = 0, rateType = 0;
        double deviation = 0;
    };
    // Keyed by code, so a lookup needs no id. Two rows with the same code would collapse into one
    // entry, so the size counts distinct codes.
    std::map<QString, Currency> currencies() const
    {
        std::map<QString, Currency> out;
        // The numeric columns are read below by their position in this SELECT (0 and 5 to 9), so a
        // column added in the middle would shift them. The rows are read after the temporary
        // connection has gone.
        const db::QueryResult r = connect()->query(QStringLiteral(
            "SELECT s_ID,u_Code,u_Name,u_symbol,s_ParentID,s_Syb,bStandard,ConvertStyle,iRateType,MaxDeviationValue "
            "FROM T_CN_CurrencyType"));
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.text(i, QStringLiteral("u_Code"))] =
                {r.value(i, 0).toLongLong(),
                 r.text(i, QStringLiteral("u_Name")),
                 r.text(i, QStringLiteral("u_symbol")),
                 r.text(i, QStringLiteral("s_ParentID")),
                 r.value(i, 5).toInt(),
                 r.value(i, 6).toInt(),
                 r.value(i, 7).toInt(),
                 r.value(i, 8).toInt(),
                 r.value(i, 9).toDouble()};
        return out;
    }
    QVariant scalar(const QString& sql) const { return fx.scalar(sql); }
    int stagingRows() const { return scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")).toInt(); }
    // Reads the very row that the multi-currency statement of the batch updates; "1" means on, "0"
    // off.
    QString multiCurrency() const
    {
        return scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0004800007'"))
            .toString();
    }

    // Runs the import on the rows; returns the last success count sent (-1 when none).
    int importCurrency(sheet::DataTable& data, bool clear, bool enabled)
    {
        // The map is made anew from each sheet, so the headings of the table passed in decide
        // which fields are imported.
        const engine::FieldMapTable map = currencyMap(data);
        basic::ImportCurrency(chosenSets(), map, data, clear, enabled, log);
        // The log keeps the events of earlier calls too, so the search runs from the end. "done 3"
        // gives 3 once the five characters of "done " are cut off.
        for (qsizetype i = log.events.size() - 1; i >= 0; --i)
            if (log.events[i].startsWith(QLatin1String("done ")))
                return log.events[i].mid(5).toInt();
        // Distinct from 0: -1 says that no end event was sent at all, while 0 would be a run that
        // finished without a success.
        return -1;
    }

    // Cash accounts and cash-count lines, each with a currency or none.
    void addCash() const
    {
        // The accounts point to currencies 1 and 2 and to none, so a test can see a changed
        // reference, an unchanged one and a NULL left alone.
        connect()->exec(QStringLiteral("INSERT INTO MoneyAccount(s_ID,s_Syb,u_Code,u_Name,CNCurrencyTypeID) VALUES"
                                       "(1,1,'01','现金',1),(2,1,'02','美元户',2),(3,1,'03','未定币种',NULL)"));
        // TicketID is the column that the follow-up treats as the currency of the line; one line
        // has currency 1, the other NULL.
        connect()->exec(QStringLiteral(
            "INSERT INTO T_CN_CashInventoryDetailBill(s_ID,BillID,TicketID,Denomination,Qty,Amount) VALUES"
            "(1,1,1,100,2,200),(2,1,NULL,50,1,50)"));
    }
    // The currency ids of the three accounts and the two lines, "null" for none.
    QStringList cashCurrencies() const
    {
        // The result has five entries, the accounts first and then the lines, each group ordered
        // by id. cashOn() builds its expected list in the same order.
        QStringList out;
        for (const char* sql : {"SELECT CNCurrencyTypeID FROM MoneyAccount ORDER BY s_ID",
                                "SELECT TicketID FROM T_CN_CashInventoryDetailBill ORDER BY s_ID"}) {
            const db::QueryResult r = connect()->query(QString::fromLatin1(sql));
            for (int i = 0; i < r.rowCount(); ++i)
                out << (r.value(i, 0).isNull() ? QStringLiteral("null") : r.text(i, r.columns.first()));
        }
        return out;
    }
    // The third account and the second line were inserted without a currency, so their entries are
    // "null" whatever the import does; only the other three can vary.
    static QStringList cashOn(const QString& account1, const QString& account2, const QString& line1)
    {
        return {account1, account2, QStringLiteral("null"), line1, QStringLiteral("null")};
    }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
    EventLog log;
};

// The server part is a class of its own so that the tests with a table of cases can create a fresh
// one in each turn of their loop, while these tests inherit one for the whole test.
class CurrencyImportTest : public ::testing::Test, public CurrencyServer {};

TEST_F(CurrencyImportTest, EachRowGetsItsVerdictAndTheCurrenciesTheirValues)
{
    // GBP is put in directly, past the id counter, to give the sheet a code that is already taken.
    connect()->exec(QStringLiteral(
        "INSERT INTO T_CN_CurrencyType(s_ID,s_Syb,s_ParentID,u_Code,u_Name,u_symbol,bStandard) VALUES"
        "(2,1,'00000','GBP','英镑','£',0)"));
    // The direct insert used id 2 without telling the counter, so the counter is moved to 3 by
    // hand; otherwise the import could hand out 2 again.
    connect()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=3 WHERE Class_Name='T_CN_CURRENCYTYPE'"));
    // Each row tests one thing: two good rows, an unknown conversion text, a code repeated within
    // the sheet, codes taken by the account set and by the row inserted above, a name taken by the
    // first row, a missing name, a difference that is no number, and a good row at the end. That
    // last one shows that the failures before it do not stop the run.
    sheet::DataTable data = deptfiles::table(
        {
            {QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("$"), QStringLiteral("否"),
             QStringLiteral("0.01"), kMultiply, QStringLiteral("月汇率")},
            {QStringLiteral("EUR"), QStringLiteral("欧元"), QStringLiteral("€"), QString(), QString(),
             QStringLiteral(" 外币/汇率=本位币 "), QStringLiteral("日汇率")},
            {QStringLiteral("HKD"), QStringLiteral("港币"), QStringLiteral("HK$"), QString(), QString(),
             QStringLiteral("乘以汇率"), QString()},
            {QStringLiteral("USD"), QStringLiteral("美金"), QStringLiteral("$"), QString(), QString(), QString(),
             QString()},
            {QStringLiteral("RMB"), QStringLiteral("人民币二"), QStringLiteral("¥"), QString(), QString(), QString(),
             QString()},
            {QStringLiteral("GBP"), QStringLiteral("英镑二"), QStringLiteral("£"), QString(), QString(), QString(),
             QString()},
            {QStringLiteral("JP"), QStringLiteral("美元"), QStringLiteral("¥"), QString(), QString(), QString(),
             QString()},
            {QStringLiteral("CHF"), QString(), QStringLiteral("Fr"), QString(), QString(), QString(), QString()},
            {QStringLiteral("SGD"), QStringLiteral("新加坡元"), QStringLiteral("S$"), QString(), QStringLiteral("一分"),
             QString(), QString()},
            {QStringLiteral("JPY"), QStringLiteral("O'Yen"), QStringLiteral("¥"), QString(), QString(), QString(),
             QStringLiteral("季汇率")},
        },
        kAllHeaders);
    // USD, EUR and JPY go in; the other seven rows are refused or not staged.
    EXPECT_EQ(importCurrency(data, false, false), 3);

    const QStringList want = {QStringLiteral("成功"),
                              QStringLiteral("成功"),
                              QStringLiteral("折算方式[乘以汇率]无法识别，应为“外币*汇率=本位币”或“外币/汇率=本位币”"),
                              QStringLiteral("编码[USD]已存在"),
                              QStringLiteral("编码[RMB]已存在"),
                              QStringLiteral("编码[GBP]已存在"),
                              QStringLiteral("币种名称[美元]已存在"),
                              QStringLiteral("币种名称为空"), // no name: not staged
                              QStringLiteral("币种[SGD]的最大折算误差[一分]不是数字"),
                              QStringLiteral("成功")};
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_EQ(data.result(r), want[r]) << "row " << r;
    // Ten rows less CHF, which has no name and is not staged.
    EXPECT_EQ(log.events.count(QStringLiteral("row")), 9);
    EXPECT_EQ(log.events.mid(log.events.size() - 2), (QStringList{QStringLiteral("apply"), QStringLiteral("done 3")}));

    const auto all = currencies();
    // RMB of the account set, the GBP inserted above and the three imported ones; a refused row
    // leaves nothing behind.
    EXPECT_EQ(all.size(), 5u);
    const Currency& usd = all.at(QStringLiteral("USD"));
    EXPECT_EQ(usd.name, QStringLiteral("美元"));
    EXPECT_EQ(usd.symbol, QStringLiteral("$"));
    EXPECT_EQ(usd.parent, QStringLiteral("00000"));
    EXPECT_EQ(usd.syb, 1);
    EXPECT_EQ(usd.standard, 0);
    EXPECT_DOUBLE_EQ(usd.deviation, 0.01);
    EXPECT_EQ(usd.convert, 0);
    EXPECT_EQ(usd.rateType, 1);
    const Currency& eur = all.at(QStringLiteral("EUR"));
    // The text had blanks around it in the sheet and is still recognised as the dividing method.
    EXPECT_EQ(eur.convert, 1);
    EXPECT_EQ(eur.rateType, 0);
    // The empty cell was staged as '' and reads back as 0.
    EXPECT_DOUBLE_EQ(eur.deviation, 0);
    // The apostrophe is escaped twice on its way, once in the row's statement and once more in the
    // staging literal, and must come back as a single one.
    EXPECT_EQ(all.at(QStringLiteral("JPY")).name, QStringLiteral("O'Yen"));
    EXPECT_EQ(all.at(QStringLiteral("JPY")).rateType, -1);
    // New ids from the counter, past the rows already there; the counter moved on.
    for (const char* code : {"USD", "EUR", "JPY"})
        EXPECT_GE(all.at(QString::fromLatin1(code)).id, 3) << code;
    // A newly requested id lies beyond the last one given out, so a later insert cannot collide
    // with the imported rows.
    EXPECT_GT(connections::GetSysID(chosenSets().DBName, QStringLiteral("T_CN_CurrencyType")),
              all.at(QStringLiteral("JPY")).id);
    EXPECT_EQ(stagingRows(), 0);
}

TEST_F(CurrencyImportTest, ClearFirstReplacesTheUsersCurrenciesAndKeepsTheSystemRows)
{
    // One row for each side of the delete's condition: XXX stays for its negative id, HKD stays
    // for s_Syb 0, and USD with id 2 and s_Syb 1 goes.
    connect()->exec(QStringLiteral(
        "INSERT INTO T_CN_CurrencyType(s_ID,s_Syb,s_ParentID,u_Code,u_Name,u_symbol,bStandard) VALUES"
        "(-1,1,'00000','XXX','无币种','',0),(2,1,'00000','USD','旧美元','$',0),(3,0,'00000','HKD','系统港币','HK$',"
        "0)"));
    connect()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=4 WHERE Class_Name='T_CN_CURRENCYTYPE'"));
    sheet::DataTable data = deptfiles::table({{QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("$")},
                                              {QStringLiteral("HKD"), QStringLiteral("港币"), QStringLiteral("HK$")}},
                                             kRequiredHeaders);
    // The delete runs before the rows are applied, so the code USD is free again. HKD is still
    // held by the system row, which leaves one success out of two.
    EXPECT_EQ(importCurrency(data, true, false), 1);
    EXPECT_EQ(data.result(0), QStringLiteral("成功"));
    EXPECT_EQ(data.result(1), QStringLiteral("编码[HKD]已存在"));
    const auto all = currencies();
    // RMB, XXX and HKD were kept, and USD was imported anew.
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all.at(QStringLiteral("RMB")).name, QStringLiteral("人民币"));
    EXPECT_EQ(all.at(QStringLiteral("XXX")).name, QStringLiteral("无币种"));
    EXPECT_EQ(all.at(QStringLiteral("HKD")).name, QStringLiteral("系统港币"));
    EXPECT_EQ(all.at(QStringLiteral("USD")).name, QStringLiteral("美元"));
    // An id from the counter, which was set to 4, shows that this is a new row and not the old id
    // 2 with its name changed.
    EXPECT_GE(all.at(QStringLiteral("USD")).id, 4);
}

// The multi-currency switch goes with the rows: on with the flag and rows, untouched without
// the flag, and untouched when no row was staged (then the clear-first delete does not run
// either).
TEST(CurrencyImport, MultiCurrencySwitchOnlyWithTheFlagAndRows)
{
    struct Case {
        const char* name;
        bool enabled;
        QString second; // the second column of the one row
        QString want;
        int currencies; // afterwards; the account set has RMB, the test adds EUR
    };
    // The count is 2 in every case, but for different reasons: with a staged row EUR is deleted
    // and USD added, without one EUR stays and USD never arrives.
    for (const Case& c : {Case{"FlagAndRow", true, QStringLiteral("美元"), QStringLiteral("1"), 2},
                          Case{"RowWithoutFlag", false, QStringLiteral("美元"), QStringLiteral("0"), 2},
                          Case{"FlagWithoutRow", true, QString(), QStringLiteral("0"), 2}}) {
        SCOPED_TRACE(c.name);
        // A new server for each turn, since a switch turned on by the first case would otherwise
        // still be on in the next.
        CurrencyServer s;
        s.connect()->exec(QStringLiteral("INSERT INTO T_CN_CurrencyType(s_ID,s_Syb,s_ParentID,u_Code,u_Name,u_symbol) "
                                         "VALUES(2,1,'00000','EUR','欧元','€')"));
        sheet::DataTable data = deptfiles::table({{QStringLiteral("USD"), c.second, QStringLiteral("$")}},
                                                 kRequiredHeaders);
        s.importCurrency(data, /*clear=*/true, c.enabled);
        EXPECT_EQ(s.multiCurrency(), c.want);
        EXPECT_EQ(s.scalar(QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyType")).toInt(), c.currencies);
    }
}

// After the import every cash account and cash-count line that has a currency is on the
// home currency; those without one stay without.
TEST(CurrencyImport, CashFollowsTheHomeCurrency)
{
    struct Case {
        const char* name;
        std::vector<QStringList> rows; // 币种代码, 币种名称, 币符, 是否本位币
        bool clearSystemHome;          // the account set's own RMB no longer home
        QString home;                  // code of the currency the cash ends on; empty: unchanged
    };
    // The winner is the lowest id among the home currencies. Of CNY and HKD, both marked 是, CNY
    // wins as the earlier row; the account set's RMB is there before either, so it wins where it
    // is still marked.
    for (const Case& c :
         {Case{"TheSheetsWhenTheAccountSetHasNone",
               {{QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("$"), QStringLiteral("否")},
                {QStringLiteral("CNY"), QStringLiteral("人民币元"), QStringLiteral("¥"), QStringLiteral("是")}},
               true,
               QStringLiteral("CNY")},
          Case{"TheFirstOfSeveralHomeCurrencies",
               {{QStringLiteral("CNY"), QStringLiteral("人民币元"), QStringLiteral("¥"), QStringLiteral("是")},
                {QStringLiteral("HKD"), QStringLiteral("港币"), QStringLiteral("HK$"), QStringLiteral("是")}},
               true,
               QStringLiteral("CNY")},
          // The account set's own home currency comes first, as the voucher import reads it.
          Case{"TheAccountSetsOwnBeforeTheSheets",
               {{QStringLiteral("CNY"), QStringLiteral("人民币元"), QStringLiteral("¥"), QStringLiteral("是")},
                {QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("$"), QStringLiteral("Y")}},
               false,
               QStringLiteral("RMB")},
          Case{"UnchangedWithoutAnyHomeCurrency",
               {{QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("$"), QString()}},
               true,
               QString()}}) {
        SCOPED_TRACE(c.name);
        CurrencyServer s;
        s.addCash();
        // The account set comes with RMB as its home currency; unless it is unmarked, it would win
        // over whatever the sheet brings.
        if (c.clearSystemHome)
            s.connect()->exec(QStringLiteral("UPDATE T_CN_CurrencyType SET bStandard=0 WHERE u_Code='RMB'"));
        sheet::DataTable data = deptfiles::table(c.rows, kAllHeaders.mid(0, 4));
        s.importCurrency(data, false, false);
        // A refused row would leave the account set without the home currency the case relies on,
        // so the verdicts are checked before the cash.
        for (int r = 0; r < data.rowCount(); ++r)
            EXPECT_EQ(data.result(r), QStringLiteral("成功")) << r;
        if (c.home.isEmpty()) {
            // These are the values addCash() wrote: without a home currency neither update may
            // touch anything.
            EXPECT_EQ(s.cashCurrencies(), s.cashOn(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")));
        } else {
            // The id is looked up by code because the counter assigns it, so it cannot be written
            // into the case.
            const QString id =
                s.scalar(QStringLiteral("SELECT s_ID FROM T_CN_CurrencyType WHERE u_Code='%1'").arg(c.home)).toString();
            ASSERT_FALSE(id.isEmpty());
            // All three records that had a currency now share one id, including the account that
            // pointed to currency 2.
            EXPECT_EQ(s.cashCurrencies(), s.cashOn(id, id, id));
        }
        // Holds for the unchanged case as well, because the delete of the staging rows does not
        // depend on a home currency.
        EXPECT_EQ(s.stagingRows(), 0);
    }
}

// A follow-up that fails reaches the caller with the server's message. On the embedded
// server the pass is one transaction, so it is rolled back whole: no verdict is shown, the
// currency is not stored, no staging row stays, no end event is sent, and the message says
// that nothing was stored.
TEST_F(CurrencyImportTest, AFailingFollowUpStoresNothingOfThePass)
{
    // The second update of the follow-up needs this table, so the failure comes late: by then the
    // row has been applied and the cash accounts have been updated.
    connect()->exec(QStringLiteral("DROP TABLE T_CN_CashInventoryDetailBill"));
    sheet::DataTable data = deptfiles::table({{QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("$")}},
                                             kRequiredHeaders);
    try {
        importCurrency(data, false, false);
        ADD_FAILURE() << "the failing follow-up was not told";
    } catch (const core::VexaError& e) {
        // Only the ending is compared; the server's own message stands before it and is not pinned
        // here.
        EXPECT_TRUE(e.message().endsWith(engine::kNothingStored)) << e.message().toStdString();
    }
    EXPECT_EQ(data.result(0), QString());
    EXPECT_EQ(stagingRows(), 0);
    EXPECT_EQ(log.events.filter(QStringLiteral("done")).size(), 0);
    EXPECT_EQ(currencies().count(QStringLiteral("USD")), 0u);
}

// ---- the command line ------------------------------------------------------------------

TEST(CurrencyImportVerb, ImportsPrintsAndSwitchesMultiCurrencyOnRequest)
{
    // This test needs the built program, so a build without it skips the test instead of failing.
    const QString program = builtProgram("vexa-import");
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is not built: " << program.toStdString();
    // lines must appear in the output in the given order, though other output may stand between
    // them. The expected exit code is 1 in both cases because two of the three rows fail.
    struct Case {
        const char* name;
        QStringList extra;
        int exitCode;
        QStringList lines;
        QString multiCurrency;
    };
    // The printed number is the row in the sheet, where the headings are row 1, so the first data
    // row is told as 2. The text for EUR is only the beginning of its message, which is enough for
    // a substring search.
    for (const Case& c :
         {Case{"Plain",
               {},
               1,
               {QStringLiteral("2\tUSD\t成功"), QStringLiteral("3\tEUR\t折算方式[乘以]无法识别"),
                QStringLiteral("4\tJPY\t币种名称为空"), QStringLiteral("导入完成(总计：3行;成功导入：1行;失败：2行)")},
               QStringLiteral("0")},
          Case{"MultiCurrency",
               {QStringLiteral("--multi-currency")},
               1,
               {QStringLiteral("2\tUSD\t成功"), QStringLiteral("导入完成(总计：3行;成功导入：1行;失败：2行)")},
               QStringLiteral("1")}}) {
        SCOPED_TRACE(c.name);
        EmbeddedFixture fx = EmbeddedFixture::vexa();
        const QString file = fx.home().file(QStringLiteral("币种.xlsx"));
        // The last row has just three cells under seven headings; the cells it lacks count as
        // empty, and it is refused for its missing name.
        ASSERT_TRUE(deptfiles::writeXlsx(file,
                                         {{QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("$"),
                                           QStringLiteral("否"), QString(), kMultiply, QStringLiteral("月汇率")},
                                          {QStringLiteral("EUR"), QStringLiteral("欧元"), QStringLiteral("€"),
                                           QString(), QString(), QStringLiteral("乘以"), QString()},
                                          {QStringLiteral("JPY"), QString(), QStringLiteral("¥")}},
                                         kAllHeaders));
        const ProgramRun r = runProgram(program,
                                        QStringList{QStringLiteral("import"), QStringLiteral("currency"), file,
                                                    QStringLiteral("--account"), EmbeddedFixture::kAccountSetName}
                                            + c.extra,
                                        fx.home().path());
        // Both streams are searched as one text, with everything from the error stream after the
        // normal output.
        const QString out = r.out + r.err;
        EXPECT_EQ(r.exitCode, c.exitCode) << out.toStdString();
        qsizetype at = 0;
        for (const QString& line : c.lines) {
            // The search starts behind the previous hit, which enforces the order. After a miss
            // the position stays where it was, so the remaining lines are still checked on their
            // own.
            const qsizetype found = out.indexOf(line, at);
            EXPECT_GE(found, 0) << "missing: " << line.toStdString() << "\n" << out.toStdString();
            if (found >= 0)
                at = found + line.size();
        }
        // Read from the account set itself: the option must have reached the database, and without
        // the option the switch must still be off.
        EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0004800007'"))
                      .toString(),
                  c.multiCurrency);
        EXPECT_EQ(fx.scalar(QStringLiteral("SELECT ConvertStyle FROM T_CN_CurrencyType WHERE u_Code='USD'")).toInt(),
                  0);
    }
}

} // namespace
