// Workbooks made to take the machine down: headers that claim gigabytes, row numbers far
// beyond any sheet, packages that inflate a thousandfold, repeats of repeats, tags and
// nesting without end. Each is refused with the bound it breaks and the file's name, or
// read, in a few seconds and a few hundred megabytes at most.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "SheetFiles.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"

using namespace sheettest;

namespace {

QByteArray n(qint64 v) { return QByteArray::number(v); }

const QByteArray kSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray kSheetTail = "</sheetData></worksheet>";

// An .xlsx whose first sheet is added by the caller (under xl/worksheets/sheet1.xml), with a
// shared string table when one is given.
QByteArray xlsxWith(const std::function<void(ZipWriter&)>& addSheet,
                    const std::function<void(ZipWriter&)>& addStrings = {})
{
    ZipWriter z;
    addBareXlsxScaffold(z, "<Relationship Id=\"rId2\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                           "Target=\"sharedStrings.xml\"/>");
    if (addStrings)
        addStrings(z);
    addSheet(z);
    return z.bytes();
}

QByteArray xlsxRows(const QByteArray& rows)
{
    return xlsxWith([&](ZipWriter& z) { z.addDeflated("xl/worksheets/sheet1.xml", kSheetHead + rows + kSheetTail); });
}

// A sheet part whose middle is one piece repeated, deflated as it is made.
QByteArray xlsxRepeated(const QByteArray& before, const QByteArray& piece, qint64 times, const QByteArray& after)
{
    return xlsxWith([&](ZipWriter& z) {
        uint32_t crc = 0;
        uint64_t size = 0;
        const QByteArray packed = deflateRepeated(kSheetHead + before, piece, times, after + kSheetTail, &crc, &size);
        z.addRaw("xl/worksheets/sheet1.xml", packed, 8, crc, size);
    });
}

// The content of an .ods package's first table, deflated, its directory telling the truth
// unless claimedSize is given.
QByteArray odsWith(const QByteArray& before, const QByteArray& piece, qint64 times, const QByteArray& after,
                   uint64_t claimedSize = 0)
{
    ZipWriter z;
    z.add("mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    uint32_t crc = 0;
    uint64_t size = 0;
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
        "<office:body><office:spreadsheet><table:table table:name=\"数据\">";
    const QByteArray tail = "</table:table></office:spreadsheet></office:body></office:document-content>";
    const QByteArray packed = deflateRepeated(head + before, piece, times, after + tail, &crc, &size);
    z.addRaw("content.xml", packed, 8, crc, claimedSize ? claimedSize : size);
    return z.bytes();
}

const QByteArray kHeaderRow = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编码</t></is></c></row>";

QString limitMessage(const char* file, const QString& what)
{
    return QStringLiteral("文件“%1”超出读取上限：%2，无法载入。").arg(QString::fromLatin1(file), what);
}

class Hostile : public ::testing::Test {
protected:
    QString path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromLatin1(name)); }
    QString refusal(const char* name, const QByteArray& bytes)
    {
        writeFile(path(name), bytes);
        try {
            const sheet::DataTable t = sheet::readFirstSheet(path(name));
            return QStringLiteral("<read %1 rows>").arg(t.rowCount());
        } catch (const core::VexaError& e) {
            return e.message();
        }
    }
    QTemporaryDir m_dir;
};

} // namespace

// Sizes, rows and columns that a file states but that no sheet can have.
TEST_F(Hostile, ClaimsBeyondAnySheetAreRefused)
{
    // The sheet's directory entry claims 4 GB; what it holds inflates to a few hundred bytes.
    const QByteArray claims = xlsxWith([](ZipWriter& z) {
        uint32_t crc = 0;
        uint64_t size = 0;
        const QByteArray packed = deflateRepeated(kSheetHead + kHeaderRow + kSheetTail, {}, 0, {}, &crc, &size);
        z.addRaw("xl/worksheets/sheet1.xml", packed, 8, crc, 0xFFFFFFF0u);
    });
    // A shared string table claiming a billion strings and 4 GB.
    const QByteArray strings = xlsxWith(
        [](ZipWriter& z) {
            z.addDeflated("xl/worksheets/sheet1.xml",
                          kSheetHead + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" + kSheetTail);
        },
        [](ZipWriter& z) {
            uint32_t crc = 0;
            uint64_t size = 0;
            const QByteArray packed =
                deflateRepeated("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                                "count=\"1000000000\" uniqueCount=\"1000000000\"><si><t>编码</t></si></sst>",
                                {}, 0, {}, &crc, &size);
            z.addRaw("xl/sharedStrings.xml", packed, 8, crc, 0xFFFFFFF0u);
        });
    const QString broken = QStringLiteral("已损坏，无法读取（压缩包结构不完整）。");
    const QString rows = QStringLiteral("工作表的行数超过1,048,576行");
    const QString columns = QStringLiteral("工作表的列数超过16,384列");
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"claims.xlsx", claims, QStringLiteral("文件“claims.xlsx”") + broken},
        {"strings.xlsx", strings, QStringLiteral("文件“strings.xlsx”") + broken},
        {"claims.ods",
         odsWith("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>编码</text:p>"
                 "</table:table-cell></table:table-row>",
                 {}, 0, {}, 0xFFFFFFF0u),
         QStringLiteral("文件“claims.ods”") + broken},
        {"row-2^31.xlsx", xlsxRows(kHeaderRow + "<row r=\"2147483647\"><c t=\"inlineStr\"><is><t>x</t></is></c></row>"),
         limitMessage("row-2^31.xlsx", rows)},
        {"row-1e15.xlsx", xlsxRows(kHeaderRow + "<row r=\"1000000000000000\"><c><v>1</v></c></row>"),
         limitMessage("row-1e15.xlsx", rows)},
        // Past what 64 bits hold: still past the sheet, never "the next row".
        {"row-1e25.xlsx", xlsxRows(kHeaderRow + "<row r=\"10000000000000000000000000\"><c><v>1</v></c></row>"),
         limitMessage("row-1e25.xlsx", rows)},
        {"cell-1e25.xlsx", xlsxRows(kHeaderRow + "<row><c r=\"A10000000000000000000000000\"><v>1</v></c></row>"),
         limitMessage("cell-1e25.xlsx", rows)},
        {"cell-row.xlsx", xlsxRows(kHeaderRow + "<row><c r=\"B1048577\"><v>1</v></c></row>"),
         limitMessage("cell-row.xlsx", rows)},
        {"column.xlsx", xlsxRows(kHeaderRow + "<row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row>"),
         limitMessage("column.xlsx", columns)},
        // Cells without places: the 16,385th of a row lies beyond the last column.
        {"wide.xlsx", xlsxRepeated("<row r=\"1\">", "<c><v>1</v></c>", 16385, "</row>"),
         limitMessage("wide.xlsx", columns)},
        {"wide.ods",
         odsWith("<table:table-row><table:table-cell table:number-columns-repeated=\"16385\" "
                 "office:value-type=\"float\" office:value=\"1\"/></table:table-row>",
                 {}, 0, {}),
         limitMessage("wide.ods", columns)},
        {"rows.ods",
         odsWith("<table:table-row table:number-rows-repeated=\"1048576\"><table:table-cell/></table:table-row>"
                 "<table:table-row><table:table-cell "
                 "office:value-type=\"string\"><text:p>末行</text:p></table:table-cell>"
                 "</table:table-row>",
                 {}, 0, {}),
         limitMessage("rows.ods", rows)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.name, c.bytes), c.message);
    }
}

// The last row of a sheet is a row like any other; the rows between stay blank, and rows
// that only their format fills (the unused rest of a sheet) are not made at all.
TEST_F(Hostile, TheLastRowsOfASheetAreReadAndItsEmptyRestIsNotMade)
{
    writeFile(path("last.xlsx"), xlsxRows(kHeaderRow + "<row r=\"1048576\"><c r=\"A1048576\"><v>7</v></c></row>"));
    const sheet::DataTable last = sheet::readFirstSheet(path("last.xlsx"));
    ASSERT_EQ(last.rowCount(), 1048575);
    EXPECT_EQ(last.cell(1048574, 1), QStringLiteral("7"));
    EXPECT_TRUE(last.isNull(0, 1));

    // A million rows of styled but empty cells after the data, as a spreadsheet program
    // writes a sheet formatted to its end.
    QByteArray styled = kHeaderRow + "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>";
    for (int r = 3; r <= 1000000; ++r)
        styled += "<row r=\"" + n(r) + "\" spans=\"1:2\"><c r=\"A" + n(r) + "\" s=\"1\"/><c r=\"B" + n(r)
                  + "\" s=\"1\" t=\"s\"/></row>";
    writeFile(path("styled.xlsx"), xlsxRows(styled));
    EXPECT_EQ(dump(sheet::readFirstSheet(path("styled.xlsx"))), (QStringList{"编码", "1"}));

    // An .ods written to the end of the sheet with repeated empty rows and columns.
    writeFile(path("rest.ods"),
              odsWith("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>编码</text:p>"
                      "</table:table-cell><table:table-cell table:number-columns-repeated=\"16383\"/></table:table-row>"
                      "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell office:value-type=\"float\" "
                      "office:value=\"5\"/><table:table-cell "
                      "table:number-columns-repeated=\"16383\"/></table:table-row>"
                      "<table:table-row table:number-rows-repeated=\"1048573\"><table:table-cell "
                      "table:number-columns-repeated=\"16384\"/></table:table-row>",
                      {}, 0, {}));
    EXPECT_EQ(dump(sheet::readFirstSheet(path("rest.ods"))), (QStringList{"编码", "5", "5"}));
}

// Packages that inflate a thousandfold, and repeats that multiply into billions of cells.
TEST_F(Hostile, BombsAreRefusedBeforeTheyGoOff)
{
    const QString ratio = QStringLiteral("压缩包中的内容解压后超过压缩大小的200倍");
    const QString cells = QStringLiteral("工作表的单元格超过67,108,864个");
    const QString text = QStringLiteral("工作表的单元格文字超过268,435,456个字符");
    const QByteArray mb(1 << 20, 'A');
    const QByteArray blanks(1 << 20, ' ');
    // The bombs below are smaller than they could be (64 MB of blanks rather than a
    // gigabyte) only to keep the test quick: they are refused after the first few megabytes.
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        // 256 MB of cell text in 256 KB.
        {"text.xlsx",
         xlsxRepeated(kHeaderRow + "<row r=\"2\"><c t=\"inlineStr\"><is><t>", mb, 256, "</t></is></c></row>"),
         limitMessage("text.xlsx", ratio)},
        // Many cells of text instead of one.
        {"cells.xlsx",
         xlsxRepeated(kHeaderRow, "<row><c t=\"inlineStr\"><is><t>" + QByteArray(1000, 'A') + "</t></is></c></row>",
                      50000, {}),
         limitMessage("cells.xlsx", ratio)},
        // Blanks between the rows, and a comment that is never closed.
        {"blanks.xlsx", xlsxRepeated(kHeaderRow, blanks, 64, {}), limitMessage("blanks.xlsx", ratio)},
        {"comment.xlsx", xlsxRepeated(kHeaderRow + "<!--", blanks, 64, {}), limitMessage("comment.xlsx", ratio)},
        {"blanks.ods", odsWith({}, blanks, 64, {}), limitMessage("blanks.ods", ratio)},
        // A row repeated to the end of the sheet with 1,024 repeated cells of content: a
        // thousand million cells from a few hundred bytes.
        {"repeat.ods",
         odsWith("<table:table-row><table:table-cell "
                 "office:value-type=\"string\"><text:p>编码</text:p></table:table-cell>"
                 "</table:table-row><table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell "
                 "table:number-columns-repeated=\"1024\" office:value-type=\"string\"><text:p>部门</text:p>"
                 "</table:table-cell></table:table-row>",
                 {}, 0, {}),
         limitMessage("repeat.ods", cells)},
        // One shared text of 30,000 characters in 9,000 cells: 270 million characters.
        {"shared.xlsx",
         xlsxWith(
             [](ZipWriter& z) {
                 uint32_t crc = 0;
                 uint64_t size = 0;
                 const QByteArray packed = deflateRepeated(kSheetHead + "<row r=\"1\"><c t=\"s\"><v>0</v></c></row>",
                                                           "<row><c t=\"s\"><v>0</v></c></row>", 9000, kSheetTail, &crc,
                                                           &size);
                 z.addRaw("xl/worksheets/sheet1.xml", packed, 8, crc, size);
             },
             [](ZipWriter& z) {
                 z.addDeflated("xl/sharedStrings.xml",
                               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>"
                                   + QByteArray(30000, 'A') + "</t></si></sst>");
             }),
         limitMessage("shared.xlsx", text)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.bytes.size(), 4 << 20);
        EXPECT_EQ(refusal(c.name, c.bytes), c.message);
    }

    // Rows in falling order under a header as wide as a sheet: each row met after the one
    // below it is widened to the whole table, 16,385 cells for one cell of text.
    QByteArray falling = "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"XFD1\"><v>2</v></c></row>";
    for (int r = 6000; r >= 2; --r)
        falling += "<row r=\"" + n(r) + "\"><c r=\"A" + n(r) + "\"><v>" + n(r) + "</v></c></row>";
    EXPECT_EQ(refusal("falling.xlsx", xlsxRows(falling)), limitMessage("falling.xlsx", cells));
}

// The XML of a part: nesting, attributes and tags without end, cells too long for a cell.
TEST_F(Hostile, MarkupWithoutEndIsRefused)
{
    QByteArray manyAttributes = "<row r=\"2\"><c";
    for (int i = 0; i < 2000; ++i)
        manyAttributes += " a" + n(i) + "=\"1\"";
    manyAttributes += "><v>1</v></c></row>";
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"deep.xlsx", xlsxRepeated(kHeaderRow, "<x>", 60000, {}),
         limitMessage("deep.xlsx", QStringLiteral("XML元素嵌套超过256层"))},
        {"deep.ods", odsWith({}, "<text:span>", 60000, {}),
         limitMessage("deep.ods", QStringLiteral("XML元素嵌套超过256层"))},
        {"attributes.xlsx", xlsxRows(kHeaderRow + manyAttributes),
         limitMessage("attributes.xlsx", QStringLiteral("XML元素的属性超过1,000个"))},
        {"tag.xlsx", xlsxRepeated(kHeaderRow + "<row r=\"2\" x=\"", "y", 2 << 20, "\"/>"),
         limitMessage("tag.xlsx", QStringLiteral("XML标记超过1 MB"))},
        {"cell.xlsx",
         xlsxRepeated(kHeaderRow + "<row r=\"2\"><c t=\"inlineStr\"><is><t>", "账", 1000001, "</t></is></c></row>"),
         limitMessage("cell.xlsx", QStringLiteral("单元格的文字超过1,000,000个字符"))},
        {"cell.ods",
         odsWith("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>", "账", 1000001,
                 "</text:p></table:table-cell></table:table-row>"),
         limitMessage("cell.ods", QStringLiteral("单元格的文字超过1,000,000个字符"))},
        {"spaces.ods",
         odsWith("<table:table-row><table:table-cell office:value-type=\"string\"><text:p><text:s "
                 "text:c=\"2000000000\"/><text:s text:c=\"2000000000\"/>"
                 "</text:p></table:table-cell></table:table-row>",
                 {}, 0, {}),
         limitMessage("spaces.ods", QStringLiteral("单元格的文字超过1,000,000个字符"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.name, c.bytes), c.message);
    }
}

// A style part with tens of thousands of number formats and cell formats: each cell format
// finds its number format by id, not by looking through all of them.
TEST_F(Hostile, ThousandsOfFormatsAreFoundByTheirIds)
{
    const int count = 60000;
    QByteArray styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>";
    for (int i = 0; i < count; ++i)
        styles += "<numFmt numFmtId=\"" + n(200 + i) + "\" formatCode=\"" + (i == count - 1 ? "yyyy-mm-dd" : "0.00")
                  + "\"/>";
    styles += "</numFmts><cellXfs>";
    for (int i = 0; i < count; ++i)
        styles += "<xf numFmtId=\"" + n(200 + i) + "\"/>";
    styles += "</cellXfs></styleSheet>";
    writeFile(path("formats.xlsx"), xlsxWith([&](ZipWriter& z) {
                  z.addDeflated("xl/worksheets/sheet1.xml",
                                kSheetHead + kHeaderRow + "<row r=\"2\"><c r=\"A2\" s=\"" + n(count - 1)
                                    + "\"><v>45000</v></c>"
                                      "<c r=\"B2\" s=\""
                                    + n(count - 2) + "\"><v>45000</v></c></row>" + kSheetTail);
                  z.addDeflated("xl/styles.xml", styles);
              }));
    // The package names its styles part by the usual name beside the workbook.
    EXPECT_EQ(dump(sheet::readFirstSheet(path("formats.xlsx"))), (QStringList{"编码|F2", "2023-03-15|45000"}));
}

// Text tables: one header repeated across the sheet, a sheet too long or too wide, a quote
// that is never closed.
TEST_F(Hostile, TextTablesAreHeldToTheSameBounds)
{
    QByteArray headers;
    for (int i = 0; i < 16384; ++i)
        headers += i ? ",名称" : "名称";
    writeFile(path("headers.csv"), headers + "\n1\n");
    const sheet::DataTable t = sheet::readFirstSheet(path("headers.csv"));
    ASSERT_EQ(t.columnCount(), 16385);
    EXPECT_EQ(t.columnName(1), QStringLiteral("名称"));
    EXPECT_EQ(t.columnName(2), QStringLiteral("名称1"));
    EXPECT_EQ(t.columnName(16384), QStringLiteral("名称16383"));
    EXPECT_EQ(QSet<QString>(t.columns().begin(), t.columns().end()).size(), t.columnCount());

    QByteArray lines = "编码\n";
    for (int i = 0; i < 1048576; ++i)
        lines += "1\n";
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"long.csv", lines, limitMessage("long.csv", QStringLiteral("工作表的行数超过1,048,576行"))},
        {"wide.csv", headers + ",x\n", limitMessage("wide.csv", QStringLiteral("工作表的列数超过16,384列"))},
        {"quote.csv", "编码\n\"" + QByteArray(1100000, 'a'),
         limitMessage("quote.csv", QStringLiteral("单元格的文字超过1,000,000个字符"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusal(c.name, c.bytes), c.message);
    }
}

// Out of memory while a workbook loads: the program says so with the file's name and ends
// cleanly, whichever allocation failed. The program runs in a process of its own, its
// address space bounded far below what the file needs.
TEST_F(Hostile, OutOfMemoryIsToldWithTheFileName)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows bounds a process's memory only through a job object, which this test does not make";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the bound leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the bound leaves";
#endif
#endif
    // 6 million different cells, some 160 MB once loaded.
    {
        QFile f(path("big.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray line;
        for (int c = 0; c < 20; ++c)
            line += (c ? ",c" : "c") + n(c);
        f.write(line + "\n");
        for (int r = 0; r < 300000; ++r) {
            line.clear();
            for (int c = 0; c < 20; ++c)
                line += (c ? "," : "") + QByteArray::number(r).rightJustified(7, '0') + "x" + n(c);
            f.write(line + "\n");
        }
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEXA_IMPORT_HOME"), m_dir.path());
    p.setProcessEnvironment(env);
#ifndef _WIN32
    p.setChildProcessModifier([] {
        const rlimit bound{100u << 20, 100u << 20};
        setrlimit(RLIMIT_AS, &bound);
    });
#endif
    p.start(QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX),
            {QStringLiteral("show"), path("big.csv"), QStringLiteral("--rows"), QStringLiteral("1")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()).trimmed(),
              QStringLiteral("错误信息: 内存不足，无法载入文件“big.csv”。"));
}
