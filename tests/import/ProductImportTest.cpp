// The product import: the statements of its three passes (units of measure, products,
// auxiliary units), and what the embedded server makes of them — each base unit created once,
// products found their category and unit, auxiliary units tied to their products, rejects
// with the code named, clearing that keeps the units and the system rows, and the command line.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <map>
#include <memory>

#include "ChosenSets.h"
#include "EventLog.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RecordingSqlServer.h"
#include "RunProgram.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Dialects.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportProduct.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

// The cells of a test row are matched to these lists by position, so a change of order here means
// changing the rows as well. This one has all twelve columns of the product map the tests use.
const QStringList kAllHeaders = {QStringLiteral("编码"),     QStringLiteral("名称"),      QStringLiteral("上级编码"),
                                 QStringLiteral("基本单位"), QStringLiteral("助记码"),    QStringLiteral("规格"),
                                 QStringLiteral("型号"),     QStringLiteral("产地"),      QStringLiteral("辅助单位"),
                                 QStringLiteral("换算率"),   QStringLiteral("辅助单位2"), QStringLiteral("换算率2")};
// The columns an import refuses to start without; the test of missing columns takes them away one
// at a time.
const QStringList kRequiredHeaders = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("上级编码"),
                                      QStringLiteral("基本单位")};
// The required columns plus the first auxiliary unit and its rate, which feed the third pass.
const QStringList kUnitHeaders = {QStringLiteral("编码"),     QStringLiteral("名称"),     QStringLiteral("上级编码"),
                                  QStringLiteral("基本单位"), QStringLiteral("辅助单位"), QStringLiteral("换算率")};

// Prepares the map for a sheet: the product fields are laid out first and then matched with the
// headers of the data. A column left out of the headers therefore also drops out of the statements
// built later.
engine::FieldMapTable productMap(const sheet::DataTable& data)
{
    engine::FieldMapTable map;
    basic::InitProductFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    return map;
}

// ---- texts ------------------------------------------------------------------------------

struct Statement {
    // The complete INSERT with placeholders such as @ProdDW@ where a value is not known until the
    // server handles the row.
    QString text;
    // The values behind the placeholders, each written as "@name@=value|". Empty when the
    // statement has nothing to look up.
    QString references;
};

// One sheet row with the statement expected from each pass. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct TextCase {
    const char* name;
    QStringList headers;
    QStringList cells;
    Statement unit, product, price;
};

class ProductTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ProductTextTest, TheStatementsOfTheThreePasses)
{
    const TextCase& c = GetParam();
    sheet::DataTable data = deptfiles::table({c.cells}, c.headers);
    EventLog log;
    // No connection is set up: buildRow needs just the map and the data, so the texts are checked
    // without a server.
    engine::StagedImport run(chosenSets(), productMap(data), data, false, log);
    // The unit pass is told which sheet column holds the base unit, taken from the map by its
    // database field ProdDW. The order here must match the order of want below.
    const engine::Pass passes[] = {basic::productUnitPass(run.fieldMap().columnOf(QStringLiteral("ProdDW"))),
                                   basic::productPass(), basic::productPricePass()};
    const Statement* want[] = {&c.unit, &c.product, &c.price};
    for (int p = 0; p < 3; ++p) {
        const engine::RowStatement row = run.buildRow(passes[p], 0);
        EXPECT_EQ(row.statement(passes[p].table), want[p]->text) << "pass " << p + 1;
        EXPECT_EQ(row.references(), want[p]->references) << "pass " << p + 1;
    }
}

// In the first case, " 01 " and " 个 " are trimmed, the quote in O'Brien is doubled, and the first
// auxiliary unit goes to ProductPrice while the second goes into Product itself. In the second, an
// empty parent becomes the literal '00000' and needs no reference, and the price row shrinks to
// its serial number. In the third, the auxiliary columns exist but are empty: the rate is sent as
// '1' and the unit reference stays empty, to be settled on the server.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProductTextTest,
    ::testing::Values(
        TextCase{"EveryField",
                 kAllHeaders,
                 {QStringLiteral("0101"), QStringLiteral("O'Brien 螺丝"), QStringLiteral(" 01 "),
                  QStringLiteral(" 个 "), QStringLiteral("LS"), QStringLiteral("M6"), QStringLiteral("A1"),
                  QStringLiteral("上海"), QStringLiteral("盒"), QStringLiteral("0.5"), QStringLiteral("箱"),
                  QStringLiteral("100")},
                 {QStringLiteral(" Insert into T_ProductUnit(s_ID,s_Syb,s_Layer,s_ParentID,u_Code,u_Name)  "
                                 "Values(@T_ProductUnit@,1,1,'00000',@u_Code@,'个')"),
                  QStringLiteral("@u_Code@=个|")},
                 {QStringLiteral(" Insert into Product(s_ID,s_Syb,u_Code,u_Name,s_ParentID,ProdDW,u_FastCode,ProdSpec,"
                                 "ProdType,ProdArea,Prod_DW2,ACourseOfEexchange2)  Values(@Product@,1,'0101',"
                                 "'O''Brien 螺丝',@s_ParentID@,@ProdDW@,'LS','M6','A1','上海','箱','100')"),
                  QStringLiteral("@s_ParentID@=01|@ProdDW@=个|")},
                 {QStringLiteral(" Insert into ProductPrice(SerialNum,Prod_DW,ACourseOfEexchange)  "
                                 "Values(1,@ProdDW@,'0.5')"),
                  QStringLiteral("@ProdDW@=盒|")}},
        TextCase{"OnlyTheRequiredColumnsAtTheTopLevel",
                 kRequiredHeaders,
                 {QStringLiteral("01"), QStringLiteral("五金"), QString(), QStringLiteral("个")},
                 {QStringLiteral(" Insert into T_ProductUnit(s_ID,s_Syb,s_Layer,s_ParentID,u_Code,u_Name)  "
                                 "Values(@T_ProductUnit@,1,1,'00000',@u_Code@,'个')"),
                  QStringLiteral("@u_Code@=个|")},
                 {QStringLiteral(" Insert into Product(s_ID,s_Syb,u_Code,u_Name,s_ParentID,ProdDW)  "
                                 "Values(@Product@,1,'01','五金','00000',@ProdDW@)"),
                  QStringLiteral("@ProdDW@=个|")},
                 {QStringLiteral(" Insert into ProductPrice(SerialNum)  Values(1)"), QString()}},
        TextCase{"AnEmptyAuxiliaryUnitAndRate",
                 kUnitHeaders,
                 {QStringLiteral("02"), QStringLiteral("工具"), QString(), QStringLiteral("把"), QString(), QString()},
                 {QStringLiteral(" Insert into T_ProductUnit(s_ID,s_Syb,s_Layer,s_ParentID,u_Code,u_Name)  "
                                 "Values(@T_ProductUnit@,1,1,'00000',@u_Code@,'把')"),
                  QStringLiteral("@u_Code@=把|")},
                 {QStringLiteral(" Insert into Product(s_ID,s_Syb,u_Code,u_Name,s_ParentID,ProdDW)  "
                                 "Values(@Product@,1,'02','工具','00000',@ProdDW@)"),
                  QStringLiteral("@ProdDW@=把|")},
                 {QStringLiteral(" Insert into ProductPrice(SerialNum,Prod_DW,ACourseOfEexchange)  "
                                 "Values(1,@ProdDW@,'1')"),
                  QStringLiteral("@ProdDW@=|")}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ProductText, TheRateSent)
{
    // An empty cell and a plain 0, also with blanks around it, are sent as 1. The comparison is on
    // text, not on the number: 0.0 goes out unchanged as '0.0'.
    const struct {
        QString cell, sent;
    } cases[] = {
        {QString(), QStringLiteral("'1'")},
        {QStringLiteral("0"), QStringLiteral("'1'")},
        {QStringLiteral(" 0 "), QStringLiteral("'1'")},
        {QStringLiteral("0.5"), QStringLiteral("'0.5'")},
        {QStringLiteral("12"), QStringLiteral("'12'")},
        {QStringLiteral("0.0"), QStringLiteral("'0.0'")},
    };
    for (const auto& c : cases) {
        sheet::DataTable data = deptfiles::table({{QStringLiteral("01"), QStringLiteral("甲"), QString(),
                                                   QStringLiteral("个"), QStringLiteral("盒"), c.cell}},
                                                 kUnitHeaders);
        EventLog log;
        engine::StagedImport run(chosenSets(), productMap(data), data, false, log);
        const engine::RowStatement row = run.buildRow(basic::productPricePass(), 0);
        // The rate is the last value of the statement, so the end of the list is enough to check;
        // the comma makes sure that a whole value is compared.
        EXPECT_TRUE(row.valueList().endsWith(QStringLiteral(",") + c.sent))
            << c.cell.toStdString() << " -> " << row.valueList().toStdString();
    }
}

// Seventeen rows share a few units. Duplicates are found after trimming, by the whole name and
// with case respected: " 箱 " repeats 箱, but 箱 is not taken for part of 纸箱, and PCS and pcs are two
// units.
TEST(ProductText, EachBaseUnitIsStagedOnceByItsWholeName)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({QStringLiteral("P%1").arg(i), QStringLiteral("产品"), QString(), QStringLiteral("个")});
    for (const char* unit : {"纸箱", "箱", "PCS", "pcs", " 箱 ", "纸箱"})
        rows.push_back({QStringLiteral("Q"), QStringLiteral("产品"), QString(), QString::fromUtf8(unit)});
    // The code in the first column is blank, so the row is left out of all three passes and its
    // unit 吨 must not show up.
    rows.push_back({QStringLiteral(" "), QStringLiteral("第一列为空"), QString(), QStringLiteral("吨")});
    sheet::DataTable data = deptfiles::table(rows, kRequiredHeaders);
    EventLog log;
    engine::StagedImport run(chosenSets(), productMap(data), data, false, log);
    // Building a pass asks for a staging key. A fixed number replaces the one a server would give,
    // so no connection is needed.
    run.nextKey = [] { return 7; };
    const engine::StagedRows units = run.build(
        basic::productUnitPass(run.fieldMap().columnOf(QStringLiteral("ProdDW"))));
    QStringList names;
    for (const auto& r : units.rows)
        names << r.references;
    // The units keep the order in which they first appear in the sheet.
    EXPECT_EQ(names, (QStringList{QStringLiteral("@u_Code@=个|"), QStringLiteral("@u_Code@=纸箱|"),
                                  QStringLiteral("@u_Code@=箱|"), QStringLiteral("@u_Code@=PCS|"),
                                  QStringLiteral("@u_Code@=pcs|")}));
    // A staged unit carries the number of the row where it was first met, here the first row.
    EXPECT_EQ(units.rows.front().record, 0);
    // The products and their auxiliary units are staged for every row.
    EXPECT_EQ(run.build(basic::productPass()).size(), 16);
    // Sixteen is the ten rows P0 to P9 plus six rows Q; repeated codes are not dropped here, since
    // refusing them is left to the server.
    EXPECT_EQ(run.build(basic::productPricePass()).size(), 16);
}

// The three passes as a real server gets them: the auxiliary unit's statement names no
// product, exactly as the protocol gives it.
TEST(ProductText, TheCommandsOfTheThreePassesOnSqlServer)
{
    sheet::DataTable data = deptfiles::table({{QStringLiteral("0101"), QStringLiteral("螺丝"), QString(),
                                               QStringLiteral("个"), QStringLiteral("盒"), QStringLiteral("0.5")}},
                                             kUnitHeaders);
    EventLog log;
    RecordingSqlServer server;
    // Plays the server's part: the query for the verdicts gets one row saying that record 0
    // succeeded, and other commands get an empty result.
    server.answer = [](const QString& sql) {
        db::QueryResult r;
        if (sql.startsWith(QLatin1String("select *"))) {
            r.columns = QStringList{QStringLiteral("iRecordID"), QStringLiteral("Result")};
            r.rows.push_back({0, QStringLiteral("成功")});
        }
        return r;
    };
    engine::StagedImport run(chosenSets(), productMap(data), data, false, log);
    int key = 10;
    // Counts up before returning, so the three passes get the keys 11, 12 and 13, which the
    // expected commands below rely on.
    run.nextKey = [&key] { return ++key; };
    run.connect = server.connector();
    run.run({basic::productUnitPass(run.fieldMap().columnOf(QStringLiteral("ProdDW"))), basic::productPass(),
             basic::productPricePass()});

    // Three commands per pass: the batch that stages and executes, the query for the verdicts and
    // the removal of the staged rows. An ASSERT, because the lines below index into the list.
    ASSERT_EQ(server.sent.size(), 9) << server.sent.join(QStringLiteral("\n---\n")).toStdString();
    for (int pass = 0; pass < 3; ++pass) {
        const QString passKey = QString::number(11 + pass);
        // For pass p the three commands sit at 3p, 3p+1 and 3p+2. The verdicts must be read before
        // the rows carrying them are deleted, and both commands are limited to the key of their
        // own pass.
        EXPECT_EQ(server.sent[3 * pass + 1], QStringLiteral("select * from T_ExcelInPutTemTable where keyID=") + passKey
                                                 + QStringLiteral(" order by iRecordID"));
        EXPECT_EQ(server.sent[3 * pass + 2], QStringLiteral("delete T_ExcelInPutTemTable where keyID=") + passKey);
    }
    const QString price = QStringLiteral(
        " Insert into ProductPrice(SerialNum,Prod_DW,ACourseOfEexchange)  Values(1,@ProdDW@,'0.5')");
    // Index 6 is the batch of the third pass, so it uses key 13. The staged row and the procedure
    // call must stand in the same batch, in this order.
    EXPECT_TRUE(server.sent[6].contains(
        engine::stagingInsert(13, 0, price, QStringLiteral("@ProdDW@=盒|"), QStringLiteral("成功"))
        + QStringLiteral(";\nexec P_ExcelInPutData 'ProductPrice',13,1;")))
        << server.sent[6].toStdString();
    EXPECT_FALSE(server.sent[6].contains(QStringLiteral("Product_ID")));
}

// Pins the exact clearing texts. The product condition spares rows with s_ID of 0 or below and
// rows with s_Syb 0, while the auxiliary units are emptied without a condition.
TEST(ProductText, ClearFirstStatements)
{
    EXPECT_EQ(basic::kProductClearFirst, QStringLiteral(" delete Product WHERE s_ID>0 and s_Syb<>0 "));
    EXPECT_EQ(basic::productPriceClearFirst(db::sqlServerDialect()), QStringLiteral(" TRUNCATE TABLE ProductPrice   "));
    // Units are never deleted.
    EXPECT_FALSE(basic::productUnitPass(4).clearFirst);
}

// ---- on the embedded server -------------------------------------------------------------

class ProductImportTest : public ::testing::Test {
protected:
    // Opens a new connection to the account set's database at each call. Used as connect()->...,
    // it closes at the end of the statement, so the checks read what the import has stored.
    std::unique_ptr<db::Connection> connect() const { return fx.vexaDb(chosenSets().DBName); }

    // One stored product in the form the checks compare, with parent and unit already turned from
    // ids into a code and a name.
    struct Product {
        qlonglong id = 0;
        QString name, parent, unit;
        int layer = 0, sons = 0, syb = 0;
    };
    // Products by code: the parent by code ("00000" at the top), the base unit by name.
    std::map<QString, Product> products() const
    {
        std::map<QString, Product> out;
        // s_ParentID is text while s_ID is a number, hence the CAST in the join. Where no parent
        // row matches, COALESCE leaves the raw s_ParentID, so a top-level product shows "00000".
        // The row with s_ID 0 is left out.
        const db::QueryResult r = connect()->query(QStringLiteral(
            "SELECT p.s_ID,p.u_Code,p.u_Name,COALESCE(q.u_Code,p.s_ParentID) AS parent,COALESCE(u.u_Name,'') AS unit,"
            "p.s_Layer,p.SonCount,p.s_Syb FROM Product p LEFT JOIN Product q ON CAST(q.s_ID AS TEXT)=p.s_ParentID "
            "LEFT JOIN T_ProductUnit u ON u.s_ID=p.ProdDW WHERE p.s_ID<>0"));
        // The numeric columns are read by their position in the SELECT, so its column order and
        // these indexes must change together. If two rows had the same code, the later one would
        // replace the earlier in the map.
        for (int i = 0; i < r.rowCount(); ++i)
            out[r.text(i, QStringLiteral("u_Code"))] =
                {r.value(i, 0).toLongLong(),
                 r.text(i, QStringLiteral("u_Name")),
                 r.text(i, QStringLiteral("parent")),
                 r.text(i, QStringLiteral("unit")),
                 r.value(i, 5).toInt(),
                 r.value(i, 6).toInt(),
                 r.value(i, 7).toInt()};
        return out;
    }
    // Auxiliary units: "product code|serial|unit name|rate", ordered by product code.
    QStringList prices() const
    {
        QStringList out;
        // The outer joins keep rows whose product or unit is not found and show them with "?", so
        // a price row tied to nothing would be visible in the comparison.
        const db::QueryResult r = connect()->query(QStringLiteral(
            "SELECT COALESCE(p.u_Code,'?'),a.SerialNum,COALESCE(u.u_Name,'?'),a.ACourseOfEexchange FROM ProductPrice a "
            "LEFT JOIN Product p ON p.s_ID=a.Product_ID LEFT JOIN T_ProductUnit u ON u.s_ID=a.Prod_DW ORDER BY 1"));
        for (int i = 0; i < r.rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString())
                       .arg(r.value(i, 3).toDouble());
        return out;
    }
    QStringList units() const
    {
        QStringList out;
        // Ordering by s_ID lists the units by rising id, so units kept from before come ahead of
        // ones created with higher ids.
        const db::QueryResult r = connect()->query(
            QStringLiteral("SELECT u_Code,u_Name,s_Syb,s_Layer,s_ParentID FROM T_ProductUnit ORDER BY s_ID"));
        for (int i = 0; i < r.rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                            r.value(i, 3).toString(), r.value(i, 4).toString());
        return out;
    }

    // Runs the whole import and returns the number it reported, or -1 if the log holds no count.
    // Since the product pass and the auxiliary pass each log a running total, the search goes
    // backwards to find the last one.
    int importProducts(sheet::DataTable& data, bool clear)
    {
        basic::ImportProduct(chosenSets(), productMap(data), data, clear, log);
        for (qsizetype i = log.events.size() - 1; i >= 0; --i)
            if (log.events[i].startsWith(QLatin1String("done ")))
                return log.events[i].mid(5).toInt();
        return -1;
    }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
    // Collects the events of each import run in the same test, so a test that imports more than
    // once has to clear it in between.
    EventLog log;
};

TEST_F(ProductImportTest, UnitsProductsAndAuxiliaryUnitsWithEachRowsVerdict)
{
    // Shortens the table below; the arguments follow kUnitHeaders and are read as UTF-8.
    auto row = [](const char* code, const char* name, const char* parent, const char* unit, const char* aux,
                  const char* rate) {
        return QStringList{QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(parent),
                           QString::fromUtf8(unit), QString::fromUtf8(aux),  QString::fromUtf8(rate)};
    };
    sheet::DataTable data = deptfiles::table(
        {
            row("01", "五金", "", "个", "", ""),
            row("0101", "螺丝", "01", "个", "盒", "0.5"),
            row("0102", "O'Brien 螺母", " 01 ", "盒", "个", "0"),
            row("0201", "扳手", "02", "箱", "盒", "12"), // category later in the sheet
            row("02", "工具", "", "个", "", ""),
            row("0101", "重复", "01", "个", "", ""),
            row("0301", "无上级", "03", "个", "", ""),
            row("0401", "无辅助单位", "", "个", "吨", "2"),
            row("0501", "错换算率", "", "个", "盒", "abc"),
            row("0601", "无基本单位", "", "", "", ""),
            row(" ", "第一列为空", "", "件", "", ""),
        },
        kUnitHeaders);
    // Products 01, 0101, 0102, 0201, 02, 0401, 0501 and the auxiliary units of the first five.
    EXPECT_EQ(importProducts(data, false), 12);
    // One verdict per sheet row, in sheet order. The two auxiliary-unit errors come from the third
    // pass and replace the success those rows had already earned as products. 0201 succeeds
    // although its category 02 stands below it.
    const QStringList want =
        {QStringLiteral("成功"),
         QStringLiteral("成功"),
         QStringLiteral("成功"),
         QStringLiteral("成功"),
         QStringLiteral("成功"),
         QStringLiteral("编码[0101]已存在"),
         QStringLiteral("上级编码[03]不存在"),
         QStringLiteral("编码[0401]的辅助单位[吨]不存在"),
         QStringLiteral("编码[0501]的换算率[abc]不是大于0的数字"),
         QStringLiteral("编码[0601]的基本单位不能为空"),
         QStringLiteral("编码为空")};
    for (int r = 0; r < data.rowCount(); ++r)
        EXPECT_EQ(data.result(r), want[r]) << "row " << r;
    // 0401 was stored as a product but not its auxiliary unit: it counts as one failed row.
    EXPECT_EQ(engine::importSummary(data), QStringLiteral("导入完成(总计：11行;成功导入：5行;失败：6行)"));

    // One start; the unit pass (个, 盒, 箱 and the empty name) ends without a count; then ten
    // products and ten auxiliary units.
    QStringList events = {QStringLiteral("build")};
    for (int i = 0; i < 4; ++i)
        events << QStringLiteral("row");
    events << QStringLiteral("apply");
    // Eleven sheet rows less the one with the blank code.
    for (int i = 0; i < 10; ++i)
        events << QStringLiteral("row");
    // Seven products went in: the ten staged less the duplicate 0101, the unknown parent 03 and
    // the missing base unit.
    events << QStringLiteral("apply") << QStringLiteral("done 7");
    for (int i = 0; i < 10; ++i)
        events << QStringLiteral("row");
    // The count runs on from the products: 7 plus 5 auxiliary units gives 12.
    events << QStringLiteral("apply") << QStringLiteral("done 12");
    EXPECT_EQ(log.events, events);

    // A new unit gets its own name as its code. 吨 is missing because an auxiliary unit has to
    // exist already and is not created, 件 because its row was left out, and the empty name is not
    // stored either.
    EXPECT_EQ(units(), (QStringList{QStringLiteral("个|个|1|1|00000"), QStringLiteral("盒|盒|1|1|00000"),
                                    QStringLiteral("箱|箱|1|1|00000")}));
    const auto all = products();
    EXPECT_EQ(all.size(), 7u);
    struct Want {
        const char* code;
        const char* parent;
        const char* unit;
        int layer, sons;
    };
    // The sons count what was really stored: 01 has 0101 and 0102 but not the refused repeat, and
    // 02 has 0201 even though that row came first.
    for (const Want& w :
         {Want{"01", "00000", "个", 1, 2}, Want{"0101", "01", "个", 2, 0}, Want{"0102", "01", "盒", 2, 0},
          Want{"02", "00000", "个", 1, 1}, Want{"0201", "02", "箱", 2, 0}, Want{"0401", "00000", "个", 1, 0},
          Want{"0501", "00000", "个", 1, 0}}) {
        const QString code = QString::fromUtf8(w.code);
        // Checked before the at() calls, which would throw for a missing code.
        ASSERT_TRUE(all.count(code)) << w.code;
        EXPECT_EQ(all.at(code).parent, QString::fromUtf8(w.parent)) << w.code;
        EXPECT_EQ(all.at(code).unit, QString::fromUtf8(w.unit)) << w.code;
        EXPECT_EQ(all.at(code).layer, w.layer) << w.code;
        EXPECT_EQ(all.at(code).sons, w.sons) << w.code;
        EXPECT_EQ(all.at(code).syb, 1) << w.code;
    }
    // The first row with code 0101 keeps its name; the refused repeat did not overwrite it.
    EXPECT_EQ(all.at(QStringLiteral("0101")).name, QStringLiteral("螺丝"));
    EXPECT_EQ(all.at(QStringLiteral("0102")).name, QStringLiteral("O'Brien 螺母"));
    // No auxiliary unit named: the base unit at rate 1; a rate of 0 sent as 1.
    EXPECT_EQ(prices(),
              (QStringList{QStringLiteral("01|1|个|1"), QStringLiteral("0101|1|盒|0.5"), QStringLiteral("0102|1|个|1"),
                           QStringLiteral("02|1|个|1"), QStringLiteral("0201|1|盒|12")}));
    // Each pass removes its staged rows, also those that were refused.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")).toInt(), 0);
}

TEST_F(ProductImportTest, ExistingUnitsAreUsedAndExistingCodesRefused)
{
    // The unit's code s_5 differs from its name 个, so the import can reuse it only by looking at
    // the name.
    connect()->exec(QStringLiteral("INSERT INTO T_ProductUnit(s_ID,s_Syb,s_Layer,s_ParentID,u_Code,u_Name) "
                                   "VALUES(5,1,1,'00000','s_5','个')"));
    connect()->exec(QStringLiteral("INSERT INTO Product(s_ID,s_Syb,s_ParentID,s_Layer,u_Code,u_Name,ProdDW) "
                                   "VALUES(6,1,'00000',1,'01','旧五金',5)"));
    // The rows above were inserted with ids chosen by hand, so the id counters are moved past
    // them; otherwise a new row could be given an id already taken.
    connect()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=7 WHERE Class_Name IN ('PRODUCT','T_PRODUCTUNIT')"));
    sheet::DataTable data =
        deptfiles::table({{QStringLiteral("01"), QStringLiteral("新五金"), QString(), QStringLiteral("个")},
                          {QStringLiteral("0101"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("个")}},
                         kRequiredHeaders);
    // One product and its auxiliary unit; the refused row adds nothing to the count.
    EXPECT_EQ(importProducts(data, false), 2);
    EXPECT_EQ(data.result(0), QStringLiteral("编码[01]已存在"));
    EXPECT_EQ(data.result(1), QStringLiteral("成功"));
    // Still a single unit with its old code: no second 个 was made.
    EXPECT_EQ(units(), QStringList{QStringLiteral("s_5|个|1|1|00000")});
    const auto all = products();
    EXPECT_EQ(all.at(QStringLiteral("01")).name, QStringLiteral("旧五金"));
    // The product that was there before the import still serves as a parent: the new 0101 hangs
    // below it and raises its count of sons.
    EXPECT_EQ(all.at(QStringLiteral("01")).sons, 1);
    EXPECT_EQ(all.at(QStringLiteral("0101")).parent, QStringLiteral("01"));
    EXPECT_EQ(all.at(QStringLiteral("0101")).unit, QStringLiteral("个"));
    // The refused row adds no auxiliary unit to the product already there.
    EXPECT_EQ(prices(), QStringList{QStringLiteral("0101|1|个|1")});
}

TEST_F(ProductImportTest, ClearFirstReplacesProductsAndAuxiliaryUnitsAndKeepsUnitsAndSystemRows)
{
    connect()->exec(QStringLiteral("INSERT INTO T_ProductUnit(s_ID,s_Syb,s_Layer,s_ParentID,u_Code,u_Name) "
                                   "VALUES(5,1,1,'00000','s_5','吨')"));
    // Three rows for the clearing condition to tell apart: a negative s_ID, an s_Syb of 0 and an
    // ordinary product. The last alone meets both parts of the condition and is deleted.
    connect()->exec(QStringLiteral(
        "INSERT INTO Product(s_ID,s_Syb,s_ParentID,s_Layer,u_Code,u_Name,ProdDW) VALUES(-1,1,'00000',1,'R','根',5),"
        "(6,0,'00000',1,'SYS','系统存货',5),(7,1,'00000',1,'01','旧五金',5)"));
    // One auxiliary unit belongs to the ordinary product and one to the system product, to show
    // that both go.
    connect()->exec(QStringLiteral("INSERT INTO ProductPrice(Product_ID,SerialNum,Prod_DW,ACourseOfEexchange) "
                                   "VALUES(7,1,5,1),(6,1,5,1)"));
    // The counters move past id 7, so the replacement for product 01 gets a new id of its own.
    connect()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=8 WHERE Class_Name IN ('PRODUCT','T_PRODUCTUNIT')"));
    sheet::DataTable data =
        deptfiles::table({{QStringLiteral("01"), QStringLiteral("新五金"), QString(), QStringLiteral("个")}},
                         kRequiredHeaders);
    // One new product plus its auxiliary unit; deleted rows are not part of the number.
    EXPECT_EQ(importProducts(data, true), 2);
    const auto all = products();
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all.at(QStringLiteral("R")).name, QStringLiteral("根"));
    EXPECT_EQ(all.at(QStringLiteral("SYS")).name, QStringLiteral("系统存货"));
    EXPECT_EQ(all.at(QStringLiteral("01")).name, QStringLiteral("新五金"));
    // A higher id proves that 01 was deleted and inserted again, not renamed in place.
    EXPECT_GT(all.at(QStringLiteral("01")).id, 7);
    // products() leaves out the row with s_ID 0, so its survival is checked by a query of its own.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE s_ID=0")).toInt(), 1);
    // The auxiliary units are emptied whole; the units stay.
    EXPECT_EQ(prices(), QStringList{QStringLiteral("01|1|个|1")});
    // 吨 stays although no remaining sheet row uses it, and 个 is added beside it.
    EXPECT_EQ(units(), (QStringList{QStringLiteral("s_5|吨|1|1|00000"), QStringLiteral("个|个|1|1|00000")}));
}

TEST_F(ProductImportTest, AMissingRequiredColumnStopsBeforeAnythingIsSent)
{
    // Takes away each required column in turn; one missing column is enough to stop the import.
    for (const QString& missing : kRequiredHeaders) {
        QStringList headers = kRequiredHeaders;
        headers.removeOne(missing);
        // The three cells fill the three headers that are left. Which value falls under which
        // header does not matter, as the run ends before the rows are used.
        sheet::DataTable data = deptfiles::table({{QStringLiteral("01"), QStringLiteral("甲"), QStringLiteral("个")}},
                                                 headers);
        log.events.clear();
        try {
            // Clearing is requested on purpose: the check of the columns has to come before the
            // clearing and the staging.
            importProducts(data, true);
            ADD_FAILURE() << "imported without " << missing.toStdString();
        } catch (const core::VexaError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("缺少必须的列——") + missing);
        }
        // Not even the "build" event is logged, so the stop comes before the first pass is
        // prepared.
        EXPECT_TRUE(log.events.isEmpty());
    }
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit")).toInt(), 0);
}

// ---- the command line -------------------------------------------------------------------

TEST(ProductImportVerb, ImportsTheProductsAndNamesTheRefusedOnes)
{
    // The path is put together from build-time macros and points to the real program, not to a
    // function called inside the test.
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
    // A build without the command line skips this test and does not fail it.
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is not built: " << program.toStdString();
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QString file = fx.home().file(QStringLiteral("存货.xlsx"));
    // 01 names an auxiliary unit, 0101 leaves it empty and uses 盒 as its base unit, and 0201 has
    // an unknown parent, so the output holds both successes and a refusal.
    ASSERT_TRUE(deptfiles::writeXlsx(file,
                                     {{QStringLiteral("01"), QStringLiteral("五金"), QString(), QStringLiteral("个"),
                                       QStringLiteral("盒"), QStringLiteral("10")},
                                      {QStringLiteral("0101"), QStringLiteral("螺丝"), QStringLiteral("01"),
                                       QStringLiteral("盒"), QString(), QString()},
                                      {QStringLiteral("0201"), QStringLiteral("无上级"), QStringLiteral("02"),
                                       QStringLiteral("个"), QString(), QString()}},
                                     kUnitHeaders));
    // The program runs as a separate process on the fixture's home folder, where it finds the same
    // account set the test queries afterwards.
    const ProgramRun r =
        runProgram(program,
                   {QStringLiteral("import"), QStringLiteral("product"), file, QStringLiteral("--account"),
                    EmbeddedFixture::kAccountSetName, QStringLiteral("--clear")},
                   fx.home().path());
    const QString out = r.out + r.err;
    // One refused row is enough for exit code 1, although the other two rows were imported.
    EXPECT_EQ(r.exitCode, 1) << out.toStdString();
    // The search position moves on after each line found, so the lines must appear in this order.
    // The first number is the sheet's own row number: the headers take row 1, so the data starts
    // at 2.
    qsizetype at = 0;
    // Each row counts once, by its last verdict.
    for (const QString& line :
         {QStringLiteral("2\t01\t成功"), QStringLiteral("3\t0101\t成功"), QStringLiteral("4\t0201\t上级编码[02]不存在"),
          QStringLiteral("导入完成(总计：3行;成功导入：2行;失败：1行)")}) {
        const qsizetype found = out.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing: " << line.toStdString() << "\n" << out.toStdString();
        // Moves on only after a hit; with -1 the position would be wrong and the next lines would
        // fail for no reason of their own.
        if (found >= 0)
            at = found + line.size();
    }
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE s_ID>0")).toInt(), 2);
    // One for each imported product: 01 with 盒, and 0101 with its base unit, since its auxiliary
    // cell is empty.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM ProductPrice")).toInt(), 2);
}

} // namespace
