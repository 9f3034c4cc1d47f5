// The embedded P_ExcelInPutData refuses a text longer than its column, as the real server
// does: varchar and char columns hold bytes of the Chinese code page (two for a Chinese
// character), nvarchar and nchar columns UTF-16 units, and a column without a length any text.
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "db/Quote.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/basic/ImportDept.h"
#include "import/engine/FieldDefinitions.h"

namespace {

QString repeated(const QString& part, int times) { return part.repeated(times); }

QString tooLong(const QString& column, int length)
{
    return QStringLiteral("字段[%1]的值超过长度%2：将截断字符串或二进制数据。").arg(column).arg(length);
}

class ApplyLengthsTest : public ::testing::Test {
protected:
    void stage(int record, const QString& statement)
    {
        fx.vexaDb()->exec(QStringLiteral("INSERT INTO T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL) "
                                         "VALUES(7,%1,%2,'')")
                              .arg(record)
                              .arg(db::quoted(statement)));
    }
    void apply(const QString& table) { fx.vexaDb()->call(QStringLiteral("P_ExcelInPutData"), {table, 7, 1}); }
    QStringList verdicts() const
    {
        const db::QueryResult r = fx.vexaDb()->query(
            QStringLiteral("SELECT Result FROM T_ExcelInPutTemTable WHERE KeyID=7 ORDER BY iRecordID"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.text(i, QStringLiteral("Result"));
        return out;
    }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
};

// One row per case into a table with every kind of text column; each row names its case in
// Tag, so what was stored can be looked up by it.
TEST_F(ApplyLengthsTest, EachTextIsMeasuredByItsColumnsType)
{
    fx.vexaDb()->exec(QStringLiteral(
        "CREATE TABLE LengthProbe(Probe_ID INTEGER PRIMARY KEY, Tag varchar(40), ShortName varchar(5), "
        "WideName nvarchar(3), Flag char(2), WideFlag nchar(2), Memo text, Note ntext, Plain varchar, "
        "Amount int)"));
    struct Case {
        const char* tag;
        QString column, value;
        QString verdict; // empty: 成功
        QString stored;  // what the column then holds; empty: the value as staged
    };
    const QString zhong = QStringLiteral("中");
    const std::vector<Case> cases = {
        {"ascii-at-limit", QStringLiteral("ShortName"), QStringLiteral("abcde"), {}, {}},
        {"ascii-over",
         QStringLiteral("ShortName"),
         QStringLiteral("abcdef"),
         tooLong(QStringLiteral("ShortName"), 5),
         {}},
        {"chinese-at-limit", QStringLiteral("ShortName"), QStringLiteral("a中文"), {}, {}},
        {"chinese-over",
         QStringLiteral("ShortName"),
         QStringLiteral("中文字"),
         tooLong(QStringLiteral("ShortName"), 5),
         {}},
        {"mixed-over",
         QStringLiteral("ShortName"),
         QStringLiteral("ab中文"),
         tooLong(QStringLiteral("ShortName"), 5),
         {}},
        // The name as the statement spells it; the verdict names the column as declared.
        {"other-case",
         QStringLiteral("SHORTNAME"),
         QStringLiteral("abcdefg"),
         tooLong(QStringLiteral("ShortName"), 5),
         {}},
        {"empty", QStringLiteral("ShortName"), QString(), {}, {}},
        // Spaces at the end may go over and are dropped; a space inside may not.
        {"trailing-spaces", QStringLiteral("ShortName"), QStringLiteral("abc      "), {}, QStringLiteral("abc  ")},
        {"chinese-trailing-spaces",
         QStringLiteral("ShortName"),
         QStringLiteral("中文   "),
         {},
         QStringLiteral("中文 ")},
        {"inner-space",
         QStringLiteral("ShortName"),
         QStringLiteral("abc   d"),
         tooLong(QStringLiteral("ShortName"), 5),
         {}},
        {"nvarchar-at-limit", QStringLiteral("WideName"), QStringLiteral("中文字"), {}, {}},
        {"nvarchar-over",
         QStringLiteral("WideName"),
         QStringLiteral("中文字符"),
         tooLong(QStringLiteral("WideName"), 3),
         {}},
        {"nvarchar-ascii-over",
         QStringLiteral("WideName"),
         QStringLiteral("abcd"),
         tooLong(QStringLiteral("WideName"), 3),
         {}},
        {"char-at-limit", QStringLiteral("Flag"), zhong, {}, {}},
        {"char-over", QStringLiteral("Flag"), QStringLiteral("中a"), tooLong(QStringLiteral("Flag"), 2), {}},
        {"nchar-at-limit", QStringLiteral("WideFlag"), QStringLiteral("中文"), {}, {}},
        {"nchar-over",
         QStringLiteral("WideFlag"),
         QStringLiteral("中文字"),
         tooLong(QStringLiteral("WideFlag"), 2),
         {}},
        {"text", QStringLiteral("Memo"), repeated(zhong, 5000), {}, {}},
        {"ntext", QStringLiteral("Note"), repeated(zhong, 5000), {}, {}},
        {"varchar-without-length", QStringLiteral("Plain"), repeated(QStringLiteral("x"), 300), {}, {}},
        // A text into a column that is no text is the server's business, not a length.
        {"int-column", QStringLiteral("Amount"), QStringLiteral("12345678901234"), {}, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        stage(int(i), QStringLiteral(" Insert into LengthProbe(Probe_ID,Tag,%1)  Values(@LengthProbe@,'%2',%3)")
                          .arg(cases[i].column, QLatin1String(cases[i].tag), db::quoted(cases[i].value)));
    apply(QStringLiteral("LengthProbe"));

    const QStringList got = verdicts();
    ASSERT_EQ(got.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QString want = c.verdict.isEmpty() ? QStringLiteral("成功") : c.verdict;
        EXPECT_EQ(got[qsizetype(i)].toStdString(), want.toStdString()) << c.tag;
        const QVariant stored = fx.scalar(
            QStringLiteral("SELECT %1 FROM LengthProbe WHERE Tag='%2'").arg(c.column, QLatin1String(c.tag)));
        if (!c.verdict.isEmpty()) {
            EXPECT_FALSE(stored.isValid()) << c.tag << ": a refused row was written";
            continue;
        }
        const QString wantStored = c.stored.isEmpty() ? c.value : c.stored;
        EXPECT_EQ(stored.toString().toStdString(), wantStored.toStdString()) << c.tag;
    }
}

// The first column that does not hold its text names the row's failure, NULL is no text, and
// the rows after a refused one still go in.
TEST_F(ApplyLengthsTest, TheFirstColumnOverItsLengthRejectsTheRowAndTheOthersGoOn)
{
    fx.vexaDb()->exec(
        QStringLiteral("CREATE TABLE LengthProbe(Probe_ID INTEGER PRIMARY KEY, A varchar(2), B nvarchar(2))"));
    stage(0, QStringLiteral(" Insert into LengthProbe(Probe_ID,B,A)  Values(@LengthProbe@,'xyz','uvw')"));
    stage(1, QStringLiteral(" Insert into LengthProbe(Probe_ID,A,B)  Values(@LengthProbe@,NULL,'中文')"));
    stage(2, QStringLiteral(" Insert into LengthProbe(Probe_ID,A,B)  Values(@LengthProbe@,'ab',NULL)"));
    apply(QStringLiteral("LengthProbe"));
    EXPECT_EQ(verdicts(),
              (QStringList{tooLong(QStringLiteral("B"), 2), QStringLiteral("成功"), QStringLiteral("成功")}));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM LengthProbe")).toInt(), 2);
}

// Through the department import: the code is a varchar(50), the name a varchar(100); a row too
// long for either gets the verdict in its result cell and writes no department.
TEST_F(ApplyLengthsTest, ADepartmentImportRefusesTooLongCodesAndNames)
{
    const QString zhong = QStringLiteral("中");
    struct Case {
        QString code, name;
        QString verdict;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("01"), repeated(QStringLiteral("n"), 100), QStringLiteral("成功")},
        {QStringLiteral("02"), repeated(QStringLiteral("n"), 101), tooLong(QStringLiteral("u_Name"), 100)},
        {QStringLiteral("03"), repeated(zhong, 50), QStringLiteral("成功")},
        {QStringLiteral("04"), repeated(zhong, 51), tooLong(QStringLiteral("u_Name"), 100)},
        {repeated(zhong, 25), QStringLiteral("中文编码部门"), QStringLiteral("成功")},
        {repeated(zhong, 26), QStringLiteral("编码过长部门"), tooLong(QStringLiteral("u_Code"), 50)},
        {QStringLiteral("07"), QStringLiteral("销售部"), QStringLiteral("成功")},
    };
    std::vector<QStringList> rows;
    for (const Case& c : cases)
        rows.push_back({c.code, c.name, QString()});
    sheet::DataTable data = deptfiles::table(rows);
    engine::FieldMapTable map;
    basic::InitDeptFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    core::NullImportProgress progress;
    basic::ImportDept(chosenSets(), map, data, false, progress);

    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(data.result(int(i)).toStdString(), cases[i].verdict.toStdString()) << i;
        const int stored = fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code=%1 AND u_Name=%2")
                                         .arg(db::quoted(cases[i].code), db::quoted(cases[i].name)))
                               .toInt();
        EXPECT_EQ(stored, cases[i].verdict == QStringLiteral("成功") ? 1 : 0) << i;
    }
}

} // namespace
