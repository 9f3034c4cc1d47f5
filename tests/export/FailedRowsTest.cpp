// Failed rows for correction: which rows go to the file, how it looks when read back, and
// the whole round against the embedded server (import, write the failed rows, correct
// them in the file, import the file) for a kind whose rows are filtered by their first
// column and one that sends only leaf accounts.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "ChosenSets.h"
#include "BalanceFiles.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "EventLog.h"
#include "PackageParts.h"
#include "core/VexaError.h"
#include "export/FailedRows.h"
#include "import/accounting/ImportBalance.h"
#include "import/basic/ImportDept.h"
#include "import/accounting/AccountingFieldDefinitions.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/engine/FieldDefinitions.h"
#include "sheet/WorkbookReader.h"
#include "sheet/WorkbookWriter.h"

using exporting::kNotImported;
using exporting::kVerdictColumn;
using sheet::WorkbookType;

namespace {

// Starts at column 1 because column 0 of a table read from a sheet is the result column. A
// three-column sheet with its verdict therefore gives four texts per row.
QStringList rowOf(const sheet::DataTable& t, int r)
{
    QStringList out;
    for (int c = 1; c < t.columnCount(); ++c)
        out << t.cell(r, c);
    return out;
}

// Each test runs once per workbook type. The type reaches writeFailedRows only through the
// extension that path() puts on the file name, so a test must build its file names with path().
class FailedRowsFile : public ::testing::TestWithParam<WorkbookType> {
protected:
    QString path(const QString& base) const
    {
        return QDir(m_dir.path()).filePath(base + (GetParam() == WorkbookType::Xls ? ".xls" : ".xlsx"));
    }
    // Each test instance has its own directory, removed with its contents at the end, so the two
    // formats and the repeated runs never meet each other's files.
    QTemporaryDir m_dir;
};

// Every row that did not go in, in its order, with the sheet's cells as they were and its
// verdict last; a row with data but no verdict was not taken (未导入); blank rows and exact
// successes stay out.
TEST_P(FailedRowsFile, TheRowsThatDidNotGoIn)
{
    sheet::DataTable data({QStringLiteral("部门编码"), QStringLiteral("部门名称"), QStringLiteral("上级编码")});
    struct Case {
        QStringList cells;
        QString verdict;
        // Whether the row is expected in the file. The expected rows further down are built from
        // this flag, so it has to agree with the literal count 4.
        bool written;
    };
    // The edge cases are deliberate. "成功 " with a trailing space is not an exact success and is
    // written; a row holding only spaces counts as blank; a row with an empty first cell but other
    // data is kept. Codes such as "0101" and "000" must come back as text with their zeros.
    const std::vector<Case> cases = {
        {{QStringLiteral("01"), QStringLiteral("销售部"), {}}, QStringLiteral("成功"), false},
        {{QStringLiteral("0101"), QStringLiteral("销售一部"), QStringLiteral("09")},
         QStringLiteral("上级编码[09]不存在"),
         true},
        {{QStringLiteral("0102"), QStringLiteral("销售二部"), QStringLiteral("01")}, QStringLiteral("成功 "), true},
        {{{}, QStringLiteral("没有编码"), QStringLiteral("01")}, {}, true},
        {{QStringLiteral("  "), {}, {}}, {}, false},
        {{{}, {}, {}}, {}, false},
        {{QStringLiteral("000"), QStringLiteral("零"), {}}, QStringLiteral("编码[000]已存在"), true},
    };
    for (const Case& c : cases)
        data.appendRow(c.cells);
    // Rows were appended in the order of cases, so index r means the same row in both. Rows
    // without a verdict get an empty one.
    for (int r = 0; r < int(cases.size()); ++r)
        data.setResult(r, cases[size_t(r)].verdict);

    const QString file = path(QStringLiteral("失败行"));
    // The return value counts the data rows written, without the header: here cases 1, 2, 3 and 6,
    // counted from zero.
    EXPECT_EQ(exporting::writeFailedRows(data, file), 4);
    const sheet::DataTable back = sheet::readFirstSheet(file);
    // The verdict goes into its own last column, not into the result column that the reader puts
    // in front.
    EXPECT_EQ(back.columns(), (QStringList{sheet::DataTable::ResultColumn, QStringLiteral("部门编码"),
                                           QStringLiteral("部门名称"), QStringLiteral("上级编码"), kVerdictColumn}));
    // The fourth case, for example, becomes an empty text, "没有编码", "01" and kNotImported, because
    // its verdict is empty.
    std::vector<QStringList> want;
    for (const Case& c : cases)
        if (c.written)
            want.push_back(QStringList(c.cells) << (c.verdict.isEmpty() ? kNotImported : c.verdict));
    // Must stop the test on a mismatch, since want is indexed by the row numbers of the file
    // below.
    ASSERT_EQ(back.rowCount(), int(want.size()));
    for (int r = 0; r < back.rowCount(); ++r) {
        EXPECT_EQ(rowOf(back, r), want[size_t(r)]) << "row " << r;
        // The result column has to come back empty, so that a verdict found after the next import
        // can only come from that import.
        EXPECT_TRUE(back.result(r).isEmpty());
    }
}

// A failed-rows file imported again and failing again gets one verdict column, the new one.
TEST_P(FailedRowsFile, AnEarlierVerdictColumnIsReplaced)
{
    // The input already carries a verdict column, as a sheet read from an earlier failed-rows file
    // does. Its old text differs from the new result, so the check below can tell which one was
    // kept.
    sheet::DataTable data({QStringLiteral("部门编码"), QStringLiteral("部门名称"), kVerdictColumn});
    data.appendRow({QStringLiteral("0101"), QStringLiteral("销售一部"), QStringLiteral("上级编码[09]不存在")});
    data.setResult(0, QStringLiteral("编码[0101]已存在"));
    const QString file = path(QStringLiteral("again"));
    EXPECT_EQ(exporting::writeFailedRows(data, file), 1);
    const sheet::DataTable back = sheet::readFirstSheet(file);
    EXPECT_EQ(back.columns(), (QStringList{sheet::DataTable::ResultColumn, QStringLiteral("部门编码"),
                                           QStringLiteral("部门名称"), kVerdictColumn}));
    EXPECT_EQ(rowOf(back, 0),
              (QStringList{QStringLiteral("0101"), QStringLiteral("销售一部"), QStringLiteral("编码[0101]已存在")}));
}

// With nothing to write the count is 0, yet the file is still created and can be read, with the
// verdict column in its header.
TEST_P(FailedRowsFile, NoFailedRowGivesTheHeaderAlone)
{
    sheet::DataTable data({QStringLiteral("编码")});
    data.appendRow({QStringLiteral("01")});
    data.setResult(0, QStringLiteral("成功"));
    const QString file = path(QStringLiteral("none"));
    EXPECT_EQ(exporting::writeFailedRows(data, file), 0);
    const sheet::DataTable back = sheet::readFirstSheet(file);
    EXPECT_EQ(back.columns(), (QStringList{sheet::DataTable::ResultColumn, QStringLiteral("编码"), kVerdictColumn}));
    EXPECT_EQ(back.rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, FailedRowsFile, ::testing::Values(WorkbookType::Xls, WorkbookType::Xlsx),
                         [](const auto& c) { return c.param == WorkbookType::Xls ? "Xls" : "Xlsx"; });

TEST(FailedRowsLimit, MoreThanAnXlsHoldsIsRefusedAndWritesNothing)
{
    QTemporaryDir dir;
    sheet::DataTable data({QStringLiteral("编码")});
    // Appends as many data rows as an .xls has rows in all, 65536. The header takes one more,
    // which makes 65537 and exceeds the limit by exactly one. No row has a verdict, so all of them
    // count as not imported.
    for (int r = 0; r < sheet::maxRows(WorkbookType::Xls); ++r)
        data.appendRow({QString::number(r)});
    const QString file = QDir(dir.path()).filePath(QStringLiteral("失败行.xls"));
    try {
        exporting::writeFailedRows(data, file);
        // Reached only when the call returns without throwing; otherwise a missing error would
        // pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("数据共65537行（含标题行），超过Excel 97-2003工作簿（.xls）最多65536行的限制，"
                                 "未写入文件“失败行.xls”。请另存为.xlsx格式。"));
    }
    // Hidden files are listed too, so a temporary file left behind by the refused write would also
    // fail the test.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    const QString xlsx = QDir(dir.path()).filePath(QStringLiteral("失败行.xlsx"));
    // The same table fits once the extension is .xlsx, and the count is again the data rows alone,
    // 65536.
    EXPECT_EQ(exporting::writeFailedRows(data, xlsx), sheet::maxRows(WorkbookType::Xls));
}

// ---- the round against the embedded server --------------------------------------------

class CorrectAndImportAgain : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // The table name is joined into the statement as it is, so pass only fixed names written in
    // the tests.
    int count(const QString& table) const { return fx.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    // The user's part: open the file, change cells (by row and column name), save it.
    void correct(const QString& file, const std::vector<std::tuple<int, QString, QString>>& edits)
    {
        // Row numbers are zero-based data rows of the failed-rows file, not of the sheet first
        // imported. The old verdict cells are not edited, and the result is saved over the same
        // file.
        sheet::DataTable t = sheet::readFirstSheet(file);
        for (const auto& [row, column, text] : edits)
            t.setCell(row, t.columnIndex(column), text);
        sheet::writeTable(t, file);
    }

    QTemporaryDir m_dir;
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    EventLog log;
};

// The map is filled with the fields first and then matched to the columns of this particular
// table, so each table needs its own. The verdicts are left in data, where the caller reads them
// with result().
void importDepartments(sheet::DataTable& data, core::ImportProgress& log)
{
    engine::FieldMapTable map;
    basic::InitDeptFieldMapGrid(map);
    engine::loadMapGridData(map, data);
    basic::ImportDept(chosenSets(), map, data, false, log);
}

TEST_F(CorrectAndImportAgain, Departments)
{
    // Rows 0 and 3 go in. Row 1 names a parent that does not exist, row 2 has no code and row 4
    // repeats code 01, so these three become rows 0, 1 and 2 of the file.
    sheet::DataTable first = deptfiles::table({
        {QStringLiteral("01"), QStringLiteral("销售部"), {}},
        {QStringLiteral("0101"), QStringLiteral("销售一部"), QStringLiteral("09")},
        {{}, QStringLiteral("第一列为空"), QStringLiteral("01")},
        {QStringLiteral("02"), QStringLiteral("财务部"), {}},
        {QStringLiteral("01"), QStringLiteral("重复部门"), {}},
    });
    importDepartments(first, log);
    ASSERT_EQ(first.result(0), QStringLiteral("成功"));
    ASSERT_EQ(first.result(3), QStringLiteral("成功"));
    // Counted after the first import, so the difference checked at the end comes from the
    // corrected rows alone.
    const int before = count(QStringLiteral("Department"));

    const QString file = path(QStringLiteral("部门失败行.xls"));
    ASSERT_EQ(exporting::writeFailedRows(first, file), 3);
    // Each edit removes one cause of failure: the parent becomes the existing 01, the empty code
    // becomes 0102, and the repeated 01 becomes 03.
    correct(file, {{0, QStringLiteral("上级编码"), QStringLiteral("01")},
                   {1, QStringLiteral("部门编码"), QStringLiteral("0102")},
                   {2, QStringLiteral("部门编码"), QStringLiteral("03")}});

    sheet::DataTable again = sheet::readFirstSheet(file);
    ASSERT_EQ(again.rowCount(), 3);
    importDepartments(again, log);
    for (int r = 0; r < again.rowCount(); ++r)
        EXPECT_EQ(again.result(r), QStringLiteral("成功")) << "row " << r << " " << again.cell(r, 1).toStdString();
    EXPECT_EQ(count(QStringLiteral("Department")), before + 3);
    // Code 01 must keep its first name, which shows that the repeated row did not overwrite it;
    // that row's name belongs to 03 after the correction.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='01'")).toString(),
              QStringLiteral("销售部"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='03'")).toString(),
              QStringLiteral("重复部门"));
}

// Opening balances go only for rows whose first sheet column names a leaf account, so the
// file must keep the sheet's first column first.
TEST_F(CorrectAndImportAgain, OpeningBalances)
{
    using balancefiles::kBalanceRequired;
    // One row goes in, one names an account that is not a leaf, and one has the text abc where an
    // amount belongs.
    sheet::DataTable first = balancefiles::table(kBalanceRequired,
                                                 {
                                                     {"1001", "100", "", "", "", "", "", "100", ""},
                                                     {"1002", "200", "", "", "", "", "", "200", ""}, // not a leaf
                                                     {"100201", "abc", "", "", "", "", "", "300", ""},
                                                 });
    {
        // Lives in its own block because it was matched to the first sheet; the second import
        // declares a new map under the same name.
        engine::FieldMapTable map;
        accounting::InitAccountsTotalFieldMapGrid(map);
        engine::loadMapGridData(map, first);
        accounting::ImportAccountsTotal(chosenSets(), map, first, false, log);
    }
    ASSERT_EQ(first.result(0), QStringLiteral("成功"));
    ASSERT_EQ(first.result(1), accounting::kNotLeafAccount);
    // Only the failure is required here; the wording for the bad amount is left open.
    ASSERT_NE(first.result(2), QStringLiteral("成功"));

    const QString file = path(QStringLiteral("期初失败行.xlsx"));
    ASSERT_EQ(exporting::writeFailedRows(first, file), 2);
    // Row 0 of the file was 1002 and now names the leaf 100202. Row 1 was 100201, whose abc
    // becomes 300.
    correct(file, {{0, QStringLiteral("科目编码"), QStringLiteral("100202")},
                   {1, QStringLiteral("年初金额"), QStringLiteral("300")}});

    sheet::DataTable again = sheet::readFirstSheet(file);
    engine::FieldMapTable map;
    accounting::InitAccountsTotalFieldMapGrid(map);
    engine::loadMapGridData(map, again);
    accounting::ImportAccountsTotal(chosenSets(), map, again, false, log);
    for (int r = 0; r < again.rowCount(); ++r)
        EXPECT_EQ(again.result(r), QStringLiteral("成功")) << "row " << r;
    // One balance from the first import and two from the second. Unlike the department count this
    // is absolute, so it relies on the table being empty at the start.
    EXPECT_EQ(count(QStringLiteral("T_Accounts_Total")), 3);
}

} // namespace
