/*
 * Builds small workbooks and text tables, loads them through sheet::readFirstSheet and compares
 * the resulting table with literal texts. Files come from a workbook writer, from hand-made
 * package XML or from BiffWorkbook, depending on how closely a test must control the stored form.
 * Most checks go through dump, whose list holds the header first and then one string per row, with
 * cells joined by | and ∅ for a cell without a value. The importresult column, index 0 of a table,
 * is left out of that list, so direct cell and column lookups start at 1 for file data. A writer
 * must be finished before its file is read, which is why writers live in inner blocks.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QStringEncoder>
#include <cmath>

#include "sheet/CellText.h"

#include "BiffWriter.h"
#include "SheetFiles.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"

using namespace sheettest;

namespace {

// GoogleTest makes a new fixture object for each test, so each one has its own temporary directory
// and file names can repeat between tests.
class Readers : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

// Returns a marker text when the file loads, so a file accepted by mistake shows up as a plain
// mismatch against the expected message. Exceptions other than VexaError pass through and fail the
// test.
QString errorOf(const QString& path)
{
    try {
        sheet::readFirstSheet(path);
    } catch (const core::VexaError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

// One sheet covers the value kinds side by side. Cells that are not written must come out as ∅,
// not as empty text or zero.
TEST_F(Readers, XlsxCellsBecomeTheGridTexts)
{
    const QString file = path("cells.xlsx");
    {
        XlsxWriter w(file);
        lxw_worksheet* ws = w.sheet("数据");
        w.row(ws, 0, {"编码", "名称", "金额", "日期", "数量", "备注"});
        w.text(ws, 1, 0, "0101");
        w.text(ws, 1, 1, "部门一");
        w.number(ws, 1, 2, 12345.6);
        w.date(ws, 1, 3, 2023, 1, 15);
        w.number(ws, 1, 4, 1001);
        worksheet_write_boolean(ws, 1, 5, 1, nullptr);
        w.text(ws, 2, 0, "0102");
        // The writer stores numbers with 16 significant digits, so this cell holds 0.3.
        w.number(ws, 2, 2, 0.1 + 0.2, w.moneyFormat());
        w.date(ws, 2, 3, 2024, 2, 29, 13, 45, 30, w.dateTimeFormat());
        // Large and tiny numbers must appear in plain decimals: 1e20 as a 1 with twenty zeros and
        // 1e-7 as 0.0000001, without an exponent.
        w.number(ws, 2, 4, 1e20);
        worksheet_write_boolean(ws, 2, 5, 0, nullptr);
        // Negative zero must lose its sign and read as 0.
        w.number(ws, 3, 2, -0.0);
        // This date and the 1900-03-01 below stand on either side of the 29 February 1900 that
        // Excel's date system counts although it never existed. Their serials are 59 and 61, so a
        // reader that ignores the extra day gets one of them wrong.
        w.date(ws, 3, 3, 1900, 2, 28, 0, 0, 0, w.builtInDateFormat());
        w.number(ws, 3, 4, 1e-7);
        // The last argument is the result stored with the formula. The expected 3 is that stored
        // value; the same holds for the text formula in the last row.
        worksheet_write_formula_num(ws, 3, 5, "=1+2", nullptr, 3);
        w.date(ws, 4, 3, 1900, 3, 1, 0, 0, 0, w.chineseDateFormat());
        // Day zero of the 1900 system with a time format: only the time of day, 13:45:00, may
        // appear, without a date before it.
        w.date(ws, 4, 2, 1899, 12, 31, 13, 45, 0, w.timeFormat());
        worksheet_write_formula_str(ws, 4, 5, "=A2&\"x\"", nullptr, "0101x");
        w.number(ws, 4, 4, -12.5);
    }
    const sheet::DataTable t = sheet::readFirstSheet(file);
    EXPECT_EQ(dump(t), (QStringList{
                           "编码|名称|金额|日期|数量|备注",
                           "0101|部门一|12345.6|2023-01-15|1001|TRUE",
                           "0102|∅|0.3|2024-02-29 13:45:30|100000000000000000000|FALSE",
                           "∅|∅|0|1900-02-28|0.0000001|3",
                           "∅|∅|13:45:00|1900-03-01|-12.5|0101x",
                       }));
    // The table adds its own result column in front of the file's columns, and a newly loaded row
    // has no result yet.
    EXPECT_EQ(t.columnName(0), QStringLiteral("importresult"));
    EXPECT_TRUE(t.result(0).isNull());
}

// Calls the number formatter directly, without a file in between, so digits that a workbook writer
// would round away can be checked.
TEST(CellText, NumbersAreTheShortestDecimalThatReadsBackTheSameValue)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, "0.30000000000000004"}, // 0.3 would read back as another double
        {0.3, "0.3"},
        {12345.6, "12345.6"},
        {1001, "1001"},
        {-0.0, "0"},
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {123456789.12345679, "123456789.12345679"},
        {-12.5, "-12.5"},
    };
    for (const auto& c : cases) {
        const std::string text = sheet::celltext::number(c.value);
        EXPECT_EQ(text, c.text) << c.text;
        // The round trip must give the same double. For -0.0 the text "0" reads back as positive
        // zero, which compares equal, so the lost sign does not fail here.
        EXPECT_EQ(std::stod(text), c.value) << c.text;
    }
}

TEST_F(Readers, SeventeenDigitsStoredInTheFileComeThroughWhole)
{
    const QString file = path("digits.xlsx");
    // The package is written by hand because the workbook writer keeps only 16 significant digits.
    // The header cell holds index 0 into the shared strings, and 1.0E-7 shows that an exponent in
    // the file is turned into plain decimals.
    writeFile(file, xlsxPackage({"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                 "<row r=\"2\"><c r=\"A2\"><v>0.30000000000000004</v></c></row>"
                                 "<row r=\"3\"><c r=\"A3\"><v>1.0E-7</v></c></row>"
                                 "<row r=\"4\"><c r=\"A4\"><v>12345.6</v></c></row>"},
                                "<si><t>金额</t></si>"));
    EXPECT_EQ(dump(sheet::readFirstSheet(file)), (QStringList{"金额", "0.30000000000000004", "0.0000001", "12345.6"}));
}

// The second sheet has other headers and more rows, so loading it instead of the first, or adding
// it to the first, would change the dump.
TEST_F(Readers, OnlyTheFirstSheetLoads)
{
    const QString file = path("two.xlsx");
    {
        XlsxWriter w(file);
        lxw_worksheet* first = w.sheet("部门");
        lxw_worksheet* second = w.sheet("职员");
        w.row(first, 0, {"部门编码", "部门名称", "上级编码"});
        w.row(first, 1, {"01", "总经办", nullptr});
        w.row(second, 0, {"职员编码", "职员名称"});
        w.row(second, 1, {"001", "张三"});
        w.row(second, 2, {"002", "李四"});
    }
    EXPECT_EQ(dump(sheet::readFirstSheet(file)), (QStringList{"部门编码|部门名称|上级编码", "01|总经办|∅"}));
}

// Names are settled from left to right: the second 名称 becomes 名称1, so the header that really is
// 名称1 must move on to 名称11. The name importresult is already taken by the table's own column and
// becomes importresult1.
TEST_F(Readers, HeaderNamesAreMadeUniqueAndBlankOnesNamedByPosition)
{
    const QString file = path("headers.xlsx");
    {
        XlsxWriter w(file);
        lxw_worksheet* ws = w.sheet("数据");
        // Column A stays empty: the table starts at the leftmost column that holds anything.
        w.row(ws, 1, {nullptr, "名称", nullptr, "名称", "importresult", "名称1", " "});
        w.row(ws, 2, {nullptr, "a", "b", "c", "d", "e", "f"});
    }
    // Positions count from the table's first column, not the sheet's: the blank header in sheet
    // column C is the table's second and becomes F2. A header of only a space counts as blank and
    // becomes F6. The empty sheet row above the header is skipped.
    EXPECT_EQ(dump(sheet::readFirstSheet(file)), (QStringList{"名称|F2|名称1|importresult1|名称11|F6", "a|b|c|d|e|f"}));
}

TEST_F(Readers, HeaderOnlyGivesNoRowsAndALongCellLoadsWhole)
{
    const QString header = path("header.xlsx");
    {
        XlsxWriter w(header);
        w.row(w.sheet("数据"), 0, {"部门编码", "部门名称", "上级编码"});
    }
    const sheet::DataTable t = sheet::readFirstSheet(header);
    EXPECT_EQ(t.columns(), (QStringList{"importresult", "部门编码", "部门名称", "上级编码"}));
    // A header without data is a valid table with no rows, not an error.
    EXPECT_EQ(t.rowCount(), 0);

    const QString longFile = path("long.xlsx");
    QString text;
    // 32,000 characters stay under the 32,767 that Excel and the writer allow in a cell.
    // Alternating one-byte and three-byte UTF-8 characters would expose a length counted in bytes
    // or a text cut inside a character.
    for (int i = 0; i < 32000; ++i)
        text += QChar(i % 2 ? u'账' : u'A');
    {
        XlsxWriter w(longFile);
        lxw_worksheet* ws = w.sheet("数据");
        w.row(ws, 0, {"备注", "编码"});
        w.text(ws, 1, 0, text.toStdString());
        w.text(ws, 1, 1, "0101");
    }
    const sheet::DataTable l = sheet::readFirstSheet(longFile);
    ASSERT_EQ(l.rowCount(), 1);
    EXPECT_EQ(l.cell(0, 1).size(), 32000);
    EXPECT_EQ(l.cell(0, 1), text);
    EXPECT_EQ(l.cell(0, 2), QStringLiteral("0101"));
}

TEST_F(Readers, OdsCellsFollowTheSameRules)
{
    const QString file = path("dept.ods");
    // Where a cell has both a stored value and a displayed text, the two differ on purpose:
    // 12345.6 against 12,345.60, and 2023-01-15 against 2023/1/15. The expected texts follow the
    // stored value.
    writeFile(file,
              odsPackage(
                  "<table:table table:name=\"部门\">"
                  "<table:table-row>"
                  "<table:table-cell office:value-type=\"string\"><text:p>部门编码</text:p></table:table-cell>"
                  "<table:table-cell office:value-type=\"string\"><text:p>金额</text:p></table:table-cell>"
                  "<table:table-cell office:value-type=\"string\"><text:p>日期</text:p></table:table-cell>"
                  "</table:table-row>"
                  "<table:table-row>"
                  "<table:table-cell office:value-type=\"string\"><text:p>0101</text:p></table:table-cell>"
                  "<table:table-cell office:value-type=\"float\" "
                  "office:value=\"12345.6\"><text:p>12,345.60</text:p></table:table-cell>"
                  "<table:table-cell office:value-type=\"date\" "
                  "office:date-value=\"2023-01-15\"><text:p>2023/1/15</text:p></table:table-cell>"
                  "</table:table-row>"
                  "<table:table-row table:number-rows-repeated=\"2\">"
                  "<table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"float\" "
                  "office:value=\"1001\"><text:p>1001</text:p></table:table-cell>"
                  "</table:table-row>"
                  "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/></table:table-row>"
                  "<table:table-row><table:table-cell "
                  "office:value-type=\"string\"><text:p>末行</text:p></table:table-cell></table:table-row>"
                  "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell/></table:table-row>"
                  "</table:table>"
                  "<table:table table:name=\"其他\"><table:table-row>"
                  "<table:table-cell office:value-type=\"string\"><text:p>别的表</text:p></table:table-cell>"
                  "</table:table-row></table:table>"));
    // Repeats are expanded: two equal rows, then three blank ones, kept because 末行 follows them.
    // The 1,048,000 blank rows at the end are dropped and the second table is not read, leaving
    // one header and seven rows.
    EXPECT_EQ(dump(sheet::readFirstSheet(file)),
              (QStringList{"部门编码|金额|日期", "0101|12345.6|2023-01-15", "1001|1001|∅", "1001|1001|∅", "∅|∅|∅",
                           "∅|∅|∅", "∅|∅|∅", "末行|∅|∅"}));
}

TEST_F(Readers, CsvEncodingAndSeparatorAreDetected)
{
    const QString chinese = QStringLiteral("部门编码");
    // The quoted cell contains a comma in all cases, so a reader that picks the separator by
    // commas alone would go wrong on the semicolon and tab files. The byte order mark must not end
    // up in the first header, and the tab file has no final line break.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"utf8.csv", "\xEF\xBB\xBF" + chinese.toUtf8() + ",名称\r\n0101,\"总经办,一部\"\r\n"},
        {"plain.csv", chinese.toUtf8() + ";名称\n0101;\"总经办,一部\"\n"},
        {"tab.csv", chinese.toUtf8() + "\t名称\n0101\t\"总经办,一部\""},
        {"gb.csv", QByteArray()}, // written below in GB18030
    };
    QStringEncoder gb("GB18030");
    // Qt offers GB18030 only where its build supports that codec; stopping here keeps an encoder
    // that cannot work from producing a misleading mismatch.
    ASSERT_TRUE(gb.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        // Empty bytes mark the one case whose content is encoded here instead of in the table.
        if (bytes.isEmpty())
            bytes = gb(QStringLiteral("部门编码,名称\r\n0101,\"总经办,一部\"\r\n"));
        writeFile(path(c.name), bytes);
        EXPECT_EQ(dump(sheet::readFirstSheet(path(c.name))), (QStringList{"部门编码|名称", "0101|总经办,一部"}));
    }

    // Inside quotes a line break belongs to the cell and a doubled quote stands for one quote. The
    // last line ends after its separator, so its second cell is ∅.
    writeFile(path("quotes.csv"), "编码,备注\n01,\"两行\n\"\"引号\"\"\"\n02,\n");
    EXPECT_EQ(dump(sheet::readFirstSheet(path("quotes.csv"))), (QStringList{"编码|备注", "01|两行\n\"引号\"", "02|∅"}));
}

TEST_F(Readers, BadFilesAreRefusedWithTheirReason)
{
    const QString good = path("good.xlsx");
    {
        XlsxWriter w(good);
        lxw_worksheet* ws = w.sheet("数据");
        w.row(ws, 0, {"编码", "名称"});
        // Enough rows to make the package more than trivially small. A ZIP keeps its directory at
        // the end, so the half of the file used below has lost it.
        for (int r = 1; r < 200; ++r)
            w.row(ws, r, {"0101", "部门一部门一部门一"});
    }
    const QByteArray goodBytes = readFile(good);
    ASSERT_GT(goodBytes.size(), 1000);
    // An encrypted package whose directory lies behind a large stream, far into the file.
    QByteArray lockedLarge = compoundFile({"EncryptionInfo", "EncryptedPackage"});
    {
        const int padding = 700; // sectors, about 350 KB
        // In a compound file sector n starts at (n + 1) * 512, so offset 1024 is sector 1, where
        // this package keeps its directory. It has to be copied before the truncation below
        // removes it.
        QByteArray dir = lockedLarge.mid(1024, 512);
        lockedLarge.truncate(1024);
        lockedLarge += QByteArray(padding * 512, '\x5A');
        lockedLarge += dir;
        // The header and sector 0 stay in place and 700 filler sectors take numbers 1 to 700, so
        // the directory becomes sector 701. Its offset is 702 * 512 = 359,424, which equals 1024 +
        // 700 * 512.
        const uint32_t dirSector = uint32_t(1 + padding);
        // Offset 0x30 of the header holds the first directory sector, low byte first: 701 is 0x2BD
        // and is stored as BD 02 00 00. Without this change the header would still point at the
        // filler.
        for (int i = 0; i < 4; ++i)
            lockedLarge[0x30 + i] = char((dirSector >> (8 * i)) & 0xFF);
    }

    // Each reason includes the file's name, so a renamed case needs its message changed too. The
    // damage sits at different levels: text.xlsx is no package at all, truncated.xlsx is a broken
    // package, and garbled.xlsx is a whole package whose sheet XML stops inside a tag.
    const struct {
        const char* name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"text.xlsx", "部门编码,部门名称\n01,总经办\n",
         QStringLiteral("文件“text.xlsx”不是Excel工作簿（可导入.xls、.xlsx、.ods或.csv文件）。")},
        {"truncated.xlsx", goodBytes.left(goodBytes.size() / 2),
         QStringLiteral("文件“truncated.xlsx”已损坏，无法读取（压缩包结构不完整）。")},
        {"locked.xlsx", compoundFile({"EncryptionInfo", "EncryptedPackage"}),
         QStringLiteral("文件“locked.xlsx”设有打开密码（已加密），无法读取。请在Excel中取消密码后再导入。")},
        {"locked-large.xlsx", lockedLarge,
         QStringLiteral("文件“locked-large.xlsx”设有打开密码（已加密），无法读取。请在Excel中取消密码后再导入。")},
        {"nosheets.xlsx", xlsxPackage({}), QStringLiteral("文件“nosheets.xlsx”中没有工作表。")},
        {"page.xls",
         "<html><head><meta charset=\"utf-8\"></head><body><table><tr><td>编码</td></tr></table></body></html>",
         QStringLiteral("文件“page.xls”是网页（HTML/"
                        "XML）文件，不是Excel工作簿。请在Excel中另存为.xlsx或.xls格式后再导入。")},
        {"empty.xls", QByteArray(), QStringLiteral("文件“empty.xls”是空文件，不是Excel工作簿。")},
        {"nobook.xls", compoundFile({"Summary"}),
         QStringLiteral("文件“nobook.xls”不是Excel工作簿（可导入.xls、.xlsx、.ods或.csv文件）。")},
        {"garbled.xlsx", xlsxPackage({"<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row"}),
         QStringLiteral("文件“garbled.xlsx”已损坏，无法读取（工作表内容无法解析）。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(c.name), c.bytes);
        EXPECT_EQ(errorOf(path(c.name)), c.reason);
    }
    // This name is never written, so the message is the one for a file that cannot be opened.
    EXPECT_EQ(errorOf(path("missing.xlsx")), QStringLiteral("文件“missing.xlsx”不存在或无法读取。"));
}

// The expectations mirror those for .xlsx: a repeated header gets a number, cells that were not
// written are ∅, and the second sheet stays out.
TEST_F(Readers, XlsCellsFollowTheSameRulesAndOnlyTheFirstSheetLoads)
{
    BiffWorkbook book;
    BiffWorkbook::Sheet& first = book.sheet(QStringLiteral("部门"));
    BiffWorkbook::Sheet& second = book.sheet(QStringLiteral("其他"));
    const char* headers[] = {"部门编码", "部门名称", "金额", "日期", "数量", "部门名称"};
    for (int c = 0; c < 6; ++c)
        first.text(0, c, QString::fromUtf8(headers[c]));
    first.text(1, 0, QStringLiteral("0101"));
    first.text(1, 1, QStringLiteral("财务部"));
    first.number(1, 2, 12345.6);
    first.date(1, 3, 2023, 1, 15);
    first.number(1, 4, 1001);
    first.text(1, 5, QStringLiteral("财务部"));
    // All 17 digits have to survive; a reader that rounds to 15 or 16 would return 0.3.
    first.number(2, 2, 0.30000000000000004);
    first.date(2, 3, 2024, 2, 29, BiffWorkbook::BuiltInDate);
    first.number(2, 4, -12.5);
    second.text(0, 0, QStringLiteral("别的表"));
    const QString file = path("dept.xls");
    writeFile(file, book.bytes());
    EXPECT_EQ(dump(sheet::readFirstSheet(file)),
              (QStringList{"部门编码|部门名称|金额|日期|数量|部门名称1", "0101|财务部|12345.6|2023-01-15|1001|财务部",
                           "∅|∅|0.30000000000000004|2024-02-29|-12.5|∅"}));

    // A book with an open password is refused with that reason.
    BiffWorkbook locked;
    locked.sheet(QStringLiteral("部门")).text(0, 0, QStringLiteral("部门编码"));
    locked.setProtected(true);
    writeFile(path("locked.xls"), locked.bytes());
    EXPECT_EQ(errorOf(path("locked.xls")),
              QStringLiteral("文件“locked.xls”设有打开密码（已加密），无法读取。请在Excel中取消密码后再导入。"));
}

TEST_F(Readers, TextsWrittenInsideTheSheetLoadToo)
{
    // A streaming writer puts every text into the sheet instead of the shared string table.
    const QString streamed = path("streamed.xlsx");
    {
        lxw_workbook_options options{};
        // In this mode libxlsxwriter writes strings into the sheet itself and flushes each row
        // when a later one begins, so the cells below must be written in row order.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(streamed.toUtf8().constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(book, "部门");
        worksheet_write_string(ws, 0, 0, "部门编码", nullptr);
        worksheet_write_string(ws, 0, 1, "部门名称", nullptr);
        worksheet_write_string(ws, 0, 2, "人数", nullptr);
        worksheet_write_string(ws, 1, 0, "0101", nullptr);
        worksheet_write_string(ws, 1, 1, "财务<部>&\"一\"", nullptr);
        worksheet_write_number(ws, 1, 2, 12, nullptr);
        worksheet_write_number(ws, 2, 2, 7, nullptr);
        worksheet_write_string(ws, 3, 1, "销售部", nullptr);
        // Closing assembles the package and frees the workbook, so it must come before the read
        // and the book must not be used afterwards.
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    EXPECT_EQ(dump(sheet::readFirstSheet(streamed)),
              (QStringList{"部门编码|部门名称|人数", "0101|财务<部>&\"一\"|12", "∅|∅|7", "∅|销售部|∅"}));

    // Rich text runs, phonetic runs, character references and cells without addresses.
    const QString rich = path("rich.xlsx");
    // The formatted runs join to 名 称, with the preserved space, while the phonetic run is left
    // out. The references &#48; and &#x31; give 0 and 1, so the text is 0101. Cells without an
    // address take the next column, and the jump from row 1 to row 3 leaves a blank row.
    writeFile(rich, xlsxPackage({"<row r=\"1\"><c t=\"inlineStr\"><is><t>编码</t></is></c>"
                                 "<c t=\"inlineStr\"><is><r><rPr><b/></rPr><t xml:space=\"preserve\">名 </t></r>"
                                 "<r><t>称</t></r><rPh sb=\"0\" eb=\"1\"><t>ミン</t></rPh></is></c></row>"
                                 "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>&#48;&#x31;01</t></is></c>"
                                 "<c r=\"B3\"><v>5</v></c></row>"}));
    EXPECT_EQ(dump(sheet::readFirstSheet(rich)), (QStringList{"编码|名 称", "∅|∅", "0101|5"}));
}

TEST_F(Readers, XlsxValueKindsAndTheDateSystemOfTheBook)
{
    ZipWriter z;
    z.add("[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    z.add("_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                         "<Relationship Id=\"rId1\" "
                         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                         "Target=\"/xl/workbook.xml\"/></Relationships>");
    // The elements carry a prefix and the relationship attribute uses rel instead of the usual r,
    // so names must be matched by namespace or local part. The sheet is reachable only through
    // rId7, and date1904 moves the start of the date count.
    z.add("xl/workbook.xml",
          "<x:workbook xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:rel=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
          "<x:workbookPr date1904=\"1\"/><x:sheets><x:sheet name=\"甲\" sheetId=\"1\" "
          "rel:id=\"rId7\"/></x:sheets></x:workbook>");
    // Targets come in both forms: /xl/worksheets/data.xml starts at the package root, while
    // strings.xml is relative to the workbook's folder. The sheet and string parts have unusual
    // names, so a reader that guesses paths would not find them.
    z.add("xl/_rels/workbook.xml.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId7\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"/xl/worksheets/data.xml\"/>"
          "<Relationship Id=\"rId8\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
          "Target=\"strings.xml\"/>"
          "<Relationship Id=\"rId9\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
          "Target=\"styles.xml\"/></Relationships>");
    // Cells refer to these entries by position, 0 to 3. Entry 2 joins two runs, skips the phonetic
    // text and turns the escape _x000D_ into a carriage return, which gives 两行 followed by \r.
    z.add("xl/strings.xml",
          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<si><t>编码</t></si><si><t>日期</t></si><si><r><t>两</t></r><r><t>行_x000D_</t></"
          "r><rPh><t>リャン</t></rPh></si>"
          "<si><t>A&amp;B</t></si></sst>");
    // A cell's s attribute counts within cellXfs only. If the single entry of cellStyleXfs were
    // counted too, the indexes would shift by one: s=0 would mean format 14, and the plain 1001
    // would come out as a date.
    z.add("xl/styles.xml",
          "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
          "<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;\"/></numFmts>"
          "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
          "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"170\" applyNumberFormat=\"1\"/><xf "
          "numFmtId=\"14\"/></cellXfs>"
          "</styleSheet>");
    // The first two rows have no number and take places 1 and 2, so the next one, numbered 4,
    // leaves row 3 blank. A shared-string cell without a value is ∅, an error cell keeps its text,
    // and blanks around 1001 are dropped.
    z.add("xl/worksheets/data.xml",
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
          "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>3</v></c></row>"
          "<row><c t=\"s\"><v>2</v></c><c s=\"1\"><v>0</v></c><c t=\"e\"><v>#N/A</v></c></row>"
          "<row r=\"4\"><c r=\"A4\" t=\"b\"><v>1</v></c><c r=\"B4\" t=\"d\"><v>2023-01-15T00:00:00</v></c>"
          "<c r=\"C4\" s=\"0\"><v> 1001 </v></c></row>"
          "<row r=\"5\"><c r=\"B5\" s=\"2\"><v>45000.5</v></c><c r=\"C5\" t=\"s\"/></row>"
          "</sheetData></worksheet>");
    writeFile(path("kinds.xlsx"), z.bytes());
    // Serial 0 in the 1904 system is 1904-01-01, given as a full date though its format shows only
    // year and month. 45000.5 would be noon on 2023-03-15 in the 1900 system; 1,462 days more make
    // 2027-03-16 12:00:00, with the time kept although the format has none.
    EXPECT_EQ(dump(sheet::readFirstSheet(path("kinds.xlsx"))),
              (QStringList{"编码|日期|A&B", "两行\r|1904-01-01|#N/A", "∅|∅|∅", "TRUE|2023-01-15|1001",
                           "∅|2027-03-16 12:00:00|∅"}));

    // A package of another kind under a workbook's name.
    ZipWriter doc;
    // A readable ZIP package without a workbook in it: the refusal must speak of the wrong kind of
    // file, not of damage.
    doc.add("[Content_Types].xml", "<Types/>");
    doc.add("word/document.xml", "<document/>");
    writeFile(path("letter.xlsx"), doc.bytes());
    EXPECT_EQ(errorOf(path("letter.xlsx")),
              QStringLiteral("文件“letter.xlsx”不是Excel工作簿（可导入.xls、.xlsx、.ods或.csv文件）。"));

    // A binary workbook under the newer name: refused the same way, not as a book without sheets.
    ZipWriter binary;
    binary.add("[Content_Types].xml", "<Types/>");
    binary.add("_rels/.rels",
               "<Relationships><Relationship Id=\"rId1\" Type=\"http://x/officeDocument\" Target=\"xl/workbook.bin\"/>"
               "</Relationships>");
    // The length is given because the bytes contain a zero; without it QByteArray would stop
    // there.
    binary.add("xl/workbook.bin", QByteArray("\x83\x01\x00\x80", 4));
    writeFile(path("binary.xlsx"), binary.bytes());
    EXPECT_EQ(errorOf(path("binary.xlsx")),
              QStringLiteral("文件“binary.xlsx”不是Excel工作簿（可导入.xls、.xlsx、.ods或.csv文件）。"));
}

// .xls workbooks in the forms Excel writes them: strings split across records, numbers in
// their compact forms, formula results, booleans and errors, a small book in the container's
// mini stream, the 1904 date system.
TEST_F(Readers, XlsStorageForms)
{
    // 103 characters, Chinese followed by ASCII, so the text is long enough to be worth splitting
    // and shows whether its pieces are joined in order.
    const QString longText = QString(100, QChar(u'账')) + QStringLiteral("abc");
    struct Case {
        const char* name;
        bool split, padding, date1904;
        // Text expected for the date cell of row 2, the only cell whose reading differs between
        // the cases.
        const char* date;
    };
    // The same serial, 45351, is stored in all three books. It means 2024-02-29 in the 1900 system
    // and, 1,462 days later, 2028-03-01 in the 1904 system.
    const Case cases[] = {
        {"plain.xls", false, true, false, "2024-02-29"},
        {"split.xls", true, true, false, "2024-02-29"},
        {"small.xls", false, false, true, "2028-03-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BiffWorkbook book;
        book.setSplitStrings(c.split);
        book.setPadding(c.padding);
        book.setDate1904(c.date1904);
        BiffWorkbook::Sheet& ws = book.sheet(QStringLiteral("数据"));
        const char* headers[] = {"编码", "名称", "数量", "金额", "标志", "结果", "文本"};
        for (int col = 0; col < 7; ++col)
            ws.text(0, col, QString::fromUtf8(headers[col]));
        ws.text(1, 0, QStringLiteral("0101"));
        ws.label(1, 1, QStringLiteral("部门一"));
        // The two low bits of an RK value are flags: 2 marks an integer and 1 a division by 100.
        // Hence (1001 << 2) | 2 is 4006 and reads as 1001, while 1234560 with both flags reads as
        // 12345.6.
        ws.rk(1, 2, (1001u << 2) | 2);    // an integer
        ws.rk(1, 3, (1234560u << 2) | 3); // an integer in hundredths
        ws.boolerr(1, 4, 1, false);
        ws.formula(1, 5, 3);
        ws.formulaText(1, 6, QStringLiteral("0101x"));
        ws.text(2, 0, QStringLiteral("0102"));
        ws.text(2, 1, longText);
        ws.number(2, 2, -7);
        ws.number(2, 3, 0.01);
        // The last argument separates errors from booleans: code 7 as an error reads as #DIV/0!,
        // whereas the value 1 in the row above is a boolean and reads as TRUE.
        ws.boolerr(2, 4, 0x07, true);
        ws.formula(2, 5, BiffWorkbook::serial(2024, 2, 29), BiffWorkbook::CustomDate);
        // One record holds three RK values for neighbouring columns, starting at column 2, so the
        // reader must advance the column itself to get 12, 13 and 14.
        ws.mulrk(3, 2, {(12u << 2) | 2, (13u << 2) | 2, (14u << 2) | 2});
        const QString file = path(c.name);
        writeFile(file, book.bytes());
        // Compound files keep streams shorter than 4,096 bytes in the mini stream. A whole file
        // below that size proves the book's stream is below it too; if the writer's output grew,
        // this case would no longer test what it is for.
        if (!c.padding) {
            ASSERT_LT(readFile(file).size(), 4096); // the book sits in the mini stream
        }
        EXPECT_EQ(dump(sheet::readFirstSheet(file)),
                  (QStringList{"编码|名称|数量|金额|标志|结果|文本", "0101|部门一|1001|12345.6|TRUE|3|0101x",
                               "0102|" + longText + "|-7|0.01|#DIV/0!|" + QString::fromLatin1(c.date) + "|∅",
                               "∅|∅|12|13|14|∅|∅"}));
    }
}

// Excel 5/95 books (BIFF5, texts in the book's code page) read as the same book saved by
// Excel 97 and later: plain and Chinese texts, numbers, dates, formula results.
TEST_F(Readers, Excel95BooksReadAsTheSameBookOfExcel97)
{
    // Fills whichever book it is given with the same cells, so dumps of different formats can be
    // compared directly. Format settings are made on the book before it is called.
    auto fill = [](BiffWorkbook& book) {
        BiffWorkbook::Sheet& ws = book.sheet(QStringLiteral("凭证"));
        const char* headers[] = {"日期", "科目编码", "摘要", "借方", "贷方", "结果"};
        for (int col = 0; col < 6; ++col)
            ws.text(0, col, QString::fromUtf8(headers[col]));
        for (int r = 1; r <= 300; ++r) {
            // Odd rows use the custom date format and even rows the built-in one, so both must be
            // recognised as dates in each file format.
            ws.date(r, 0, 2023, 1 + r % 12, 1 + r % 28, r % 2 ? BiffWorkbook::CustomDate : BiffWorkbook::BuiltInDate);
            ws.text(r, 1, QStringLiteral("1002%1").arg(r % 7, 2, 10, QLatin1Char('0')));
            ws.label(r, 2, QStringLiteral("第%1笔 收款").arg(r));
            ws.number(r, 3, r * 10.25);
            ws.rk(r, 4, (uint32_t(r) << 2) | 2);
            if (r % 3 == 0)
                ws.formulaText(r, 5, QStringLiteral("结果%1").arg(r));
        }
        book.sheet(QStringLiteral("其他")).text(0, 0, QStringLiteral("别的表"));
    };
    BiffWorkbook newer;
    fill(newer);
    writeFile(path("voucher97.xls"), newer.bytes());
    const sheet::DataTable expected = sheet::readFirstSheet(path("voucher97.xls"));
    ASSERT_EQ(expected.rowCount(), 300);
    // Checked against literals because the later comparison with this table would miss a mistake
    // common to both formats. Index 2 is r = 3: month and day are 1 + 3, the code ends in 03, 3 *
    // 10.25 is 30.75, and the formula text exists because 3 divides by 3.
    EXPECT_EQ(expected.row(2), (QStringList{QString(), "2023-04-04", "100203", "第3笔 收款", "30.75", "3", "结果3"}));

    BiffWorkbook chinese;
    // 936 is the Chinese code page, in which a character can take two bytes, so text lengths in
    // bytes and in characters differ.
    chinese.setExcel95(936);
    fill(chinese);
    writeFile(path("voucher95.xls"), chinese.bytes());
    EXPECT_EQ(dump(sheet::readFirstSheet(path("voucher95.xls"))), dump(expected));

    // A Western book: its code page is not the machine's, and é is one byte in it.
    BiffWorkbook western;
    western.setExcel95(1252);
    BiffWorkbook::Sheet& ws = western.sheet(QStringLiteral("Sheet1"));
    ws.text(0, 0, QStringLiteral("Code"));
    ws.text(0, 1, QStringLiteral("Désignation"));
    ws.text(1, 0, QStringLiteral("0101"));
    ws.label(1, 1, QStringLiteral("Crème brûlée"));
    // This column has no header text, yet it holds data, so it belongs to the table and is named
    // F3 by its position.
    ws.formulaText(1, 2, QStringLiteral("Résultat"));
    writeFile(path("western95.xls"), western.bytes());
    EXPECT_EQ(dump(sheet::readFirstSheet(path("western95.xls"))),
              (QStringList{"Code|Désignation|F3", "0101|Crème brûlée|Résultat"}));

    // A book saved for both versions is read from its newer stream.
    BiffWorkbook both;
    both.setExcel95(936, true);
    fill(both);
    writeFile(path("both.xls"), both.bytes());
    // The first header that fill writes is 日期, so finding Excel97 here shows which of the two
    // streams was read.
    EXPECT_EQ(sheet::readFirstSheet(path("both.xls")).columnName(1), QStringLiteral("Excel97"));

    // An Excel 5/95 book with an open password.
    BiffWorkbook locked;
    locked.setExcel95(936);
    locked.sheet(QStringLiteral("部门")).text(0, 0, QStringLiteral("部门编码"));
    locked.setProtected(true);
    writeFile(path("locked95.xls"), locked.bytes());
    try {
        sheet::readFirstSheet(path("locked95.xls"));
        // Without this line a locked book that loads would pass unnoticed, since the message is
        // checked only in the handler.
        ADD_FAILURE() << "read";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("文件“locked95.xls”设有打开密码（已加密），无法读取。请在Excel中取消密码后再导入。"));
    }
}

// Most cells repeat a few texts, and edits to one table must not show through in another. Data
// rows count from 0, so index 0 is r = 1 and even indexes hold 财务部.
TEST_F(Readers, ATableOfSharedTextsCopiesAndEditsLikeAnyOther)
{
    const QString file = path("repeat.xlsx");
    {
        XlsxWriter w(file);
        lxw_worksheet* ws = w.sheet("数据");
        w.row(ws, 0, {"部门", "备注"});
        for (int r = 1; r <= 50; ++r)
            w.row(ws, r, {r % 2 ? "财务部" : "销售部", "同一句备注"});
    }
    sheet::DataTable original = sheet::readFirstSheet(file);
    sheet::DataTable copy = original;
    copy.setCell(0, 1, QStringLiteral("总经办"));
    copy.setResult(1, QStringLiteral("成功"));
    EXPECT_EQ(original.cell(0, 1), QStringLiteral("财务部"));
    EXPECT_EQ(copy.cell(0, 1), QStringLiteral("总经办"));
    EXPECT_EQ(copy.cell(2, 1), QStringLiteral("财务部"));
    EXPECT_EQ(copy.cell(49, 2), QStringLiteral("同一句备注"));
    EXPECT_TRUE(original.result(1).isNull());
    // Replacing the original drops its hold on the texts before the copy is read again, so a copy
    // that merely pointed into the original would be exposed.
    original = sheet::DataTable();
    EXPECT_EQ(copy.cell(48, 1), QStringLiteral("财务部")); // the copy holds its own texts
}
