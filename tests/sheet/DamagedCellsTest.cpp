// Files whose cells claim what they cannot be: a string index past the table or below zero,
// a number that is no number, a date after 9999-12-31, a boolean of 7, text that is not
// text, two parts of one name, a quote never closed. Each is refused with the file, the cell
// and the sheet named, never read as an empty, wrapped or substituted value. A sheet whose
// far corner holds a cell with nothing in it reads as the cells it has.
//
// The files live under tests/data/hostile. They are made by the disabled test at the end;
// run it with --gtest_also_run_disabled_tests --gtest_filter='*MakeTheFiles' to make them
// again after changing one.
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>
#include <functional>
#include <limits>

#include "BiffWriter.h"
#include "RunProgram.h"
#include "SheetFiles.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"

using namespace sheettest;

namespace {

QString hostileDir() { return QStringLiteral(VEXA_TEST_DATA "/hostile"); }
QString hostile(const char* name) { return QDir(hostileDir()).filePath(QString::fromLatin1(name)); }

// What reading the file gives: the refusal, or the table's lines.
QString readOrRefusal(const QString& path)
{
    try {
        return dump(sheet::readFirstSheet(path)).join(u'\n');
    } catch (const core::VexaError& e) {
        return e.message();
    }
}

QString cell(const char* file, const char* where, const QString& why, const char* sheet = "数据")
{
    const QString place = *sheet ? QStringLiteral("（工作表“%1”）").arg(QString::fromUtf8(sheet)) : QString();
    return QStringLiteral("文件“%1”%2已损坏：%3%4。")
        .arg(QString::fromLatin1(file), QString::fromUtf8(where), why, place);
}

QString part(const char* file, const QString& why)
{
    return QStringLiteral("文件“%1”已损坏，无法读取（%2）。").arg(QString::fromLatin1(file), why);
}

const char* const kHeader = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";
const char* const kStrings = "<si><t>部门编码</t></si><si><t>部门名称</t></si><si><t>01</t></si><si><t>财务部</t></si>";

// An .xlsx with the sheet "数据", four shared strings (unless others are given) and two cell
// formats: 0 general, 1 a date.
QByteArray book(const QByteArray& rows, const QByteArray& strings = kStrings,
                const std::function<void(ZipWriter&)>& more = {}, const QByteArray& stringsProlog = {})
{
    ZipWriter z;
    addBareXlsxScaffold(z);
    z.add("xl/styles.xml", "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                           "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>");
    z.add("xl/sharedStrings.xml",
          stringsProlog + "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + strings
              + "</sst>");
    z.add("xl/worksheets/sheet1.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
              + QByteArray(kHeader) + rows + "</sheetData></worksheet>");
    if (more)
        more(z);
    return z.bytes();
}

// A second row: A2 the code "01", B2 as given.
QByteArray secondRow(const QByteArray& b2) { return "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c>" + b2 + "</row>"; }

// An .xls with the sheet "数据": the header 部门编码, 部门名称 and A2 "01", then what the
// case adds.
QByteArray xls(const std::function<void(BiffWorkbook&, BiffWorkbook::Sheet&)>& add)
{
    BiffWorkbook b;
    BiffWorkbook::Sheet& ws = b.sheet(QStringLiteral("数据"));
    ws.text(0, 0, QStringLiteral("部门编码"));
    ws.text(0, 1, QStringLiteral("部门名称"));
    ws.text(1, 0, QStringLiteral("01"));
    add(b, ws);
    return b.bytes();
}

QByteArray utf16le(const std::u16string& s)
{
    QByteArray b("\xFF\xFE", 2);
    for (const char16_t c : s) {
        b.append(char(c & 0xFF));
        b.append(char(c >> 8));
    }
    return b;
}

QByteArray odsCell(const QByteArray& cellXml)
{
    return odsPackage("<table:table table:name=\"数据\"><table:table-row>"
                      "<table:table-cell office:value-type=\"string\"><text:p>编码</text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"string\"><text:p>名称</text:p></table:table-cell>"
                      "</table:table-row><table:table-row>"
                      "<table:table-cell office:value-type=\"string\"><text:p>01</text:p></table:table-cell>"
                      + cellXml + "</table:table-row></table:table>");
}

struct HostileFile {
    const char* name;
    std::function<QByteArray()> make;
    QString expected; // the refusal, or the table's lines joined by line breaks
};

std::vector<HostileFile> hostileFiles()
{
    const QString range = QStringLiteral("日期超出可表示的范围（0至9999-12-31）：");
    const QString surrogate = QStringLiteral("文字中有不成对的UTF-16代理项，不是有效的文字");
    return {
        // Shared-string indexes that are no index, or name no string.
        {"sst-minus-one.xlsx", [] { return book(secondRow("<c r=\"B2\" t=\"s\"><v>-1</v></c>")); },
         cell("sst-minus-one.xlsx", "第2行B列", QStringLiteral("共享字符串序号无效：“-1”"))},
        {"sst-fraction.xlsx", [] { return book(secondRow("<c r=\"B2\" t=\"s\"><v>1.5</v></c>")); },
         cell("sst-fraction.xlsx", "第2行B列", QStringLiteral("共享字符串序号无效：“1.5”"))},
        {"sst-2^64+1.xlsx", [] { return book(secondRow("<c r=\"B2\" t=\"s\"><v>18446744073709551617</v></c>")); },
         cell("sst-2^64+1.xlsx", "第2行B列",
              QStringLiteral("共享字符串序号“18446744073709551617”超出共享字符串表（共4项）"))},
        {"sst-past-end.xlsx", [] { return book(secondRow("<c r=\"B2\" t=\"s\"><v>999</v></c>")); },
         cell("sst-past-end.xlsx", "第2行B列", QStringLiteral("共享字符串序号“999”超出共享字符串表（共4项）"))},
        {"sst-2^32+3.xlsx", [] { return book(secondRow("<c r=\"B2\" t=\"s\"><v>4294967299</v></c>")); },
         cell("sst-2^32+3.xlsx", "第2行B列", QStringLiteral("共享字符串序号“4294967299”超出共享字符串表（共4项）"))},
        // Text that is not text.
        {"utf8-cell.xlsx", [] { return book(secondRow("<c r=\"B2\" t=\"inlineStr\"><is><t>财\xE5\x8A</t></is></c>")); },
         cell("utf8-cell.xlsx", "第2行B列", QStringLiteral("文字不是有效的UTF-8编码"))},
        {"utf8-strings.xlsx",
         [] {
             return book(secondRow("<c r=\"B2\" t=\"s\"><v>3</v></c>"),
                         "<si><t>部门编码</t></si><si><t>部门名称</t></si><si><t>01</t></si><si><t>\xFF\xFE财务部</t></"
                         "si>");
         },
         part("utf8-strings.xlsx", QStringLiteral("共享字符串表第4项不是有效的UTF-8文字"))},
        {"entity.xlsx", [] { return book(secondRow("<c r=\"B2\" t=\"inlineStr\"><is><t>&lol9;</t></is></c>")); },
         cell("entity.xlsx", "第2行B列", QStringLiteral("文字中含有无法解析的字符引用"))},
        {"escape-half.xlsx",
         [] { return book(secondRow("<c r=\"B2\" t=\"inlineStr\"><is><t>财_xD800_</t></is></c>")); },
         cell("escape-half.xlsx", "第2行B列", QStringLiteral("文字中含有无法解析的字符引用"))},
        {"reference-half.xlsx",
         [] { return book(secondRow("<c r=\"B2\" t=\"inlineStr\"><is><t>&#xDC00;</t></is></c>")); },
         cell("reference-half.xlsx", "第2行B列", QStringLiteral("文字中含有无法解析的字符引用"))},
        // The escapes a workbook writes for what XML cannot hold are read back exactly.
        {"escapes.xlsx",
         [] { return book(secondRow("<c r=\"B2\" t=\"inlineStr\"><is><t>财_x0000_务_xD83D__xDE00_</t></is></c>")); },
         QStringLiteral("部门编码|部门名称\n01|财") + QChar(u'\0') + QStringLiteral("务\U0001F600")},
        // Entities declared for the shared strings: never expanded, never kept as names.
        {"doctype.xlsx",
         [] {
             return book(secondRow("<c r=\"B2\" t=\"s\"><v>3</v></c>"),
                         "<si><t>部门编码</t></si><si><t>部门名称</t></si><si><t>01</t></si><si><t>&lol9;</t></si>", {},
                         "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY lol \"lol\"><!ENTITY lol9 "
                         "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>");
         },
         part("doctype.xlsx", QStringLiteral("工作簿内容中含有文档类型声明（DOCTYPE），Excel工作簿不会有"))},
        // Numbers and dates that are none.
        {"number-nan.xlsx", [] { return book(secondRow("<c r=\"B2\"><v>NaN</v></c>")); },
         cell("number-nan.xlsx", "第2行B列", QStringLiteral("数值无效：“NaN”"))},
        {"number-text.xlsx", [] { return book(secondRow("<c r=\"B2\"><v>12abc</v></c>")); },
         cell("number-text.xlsx", "第2行B列", QStringLiteral("数值无效：“12abc”"))},
        {"date-inf.xlsx", [] { return book(secondRow("<c r=\"B2\" s=\"1\"><v>inf</v></c>")); },
         cell("date-inf.xlsx", "第2行B列", QStringLiteral("数值无效：“inf”"))},
        {"date-10000.xlsx", [] { return book(secondRow("<c r=\"B2\" s=\"1\"><v>2958466</v></c>")); },
         cell("date-10000.xlsx", "第2行B列", range + QStringLiteral("“2958466”"))},
        {"date-1e308.xlsx", [] { return book(secondRow("<c r=\"B2\" s=\"1\"><v>1e308</v></c>")); },
         cell("date-1e308.xlsx", "第2行B列", range + QStringLiteral("“1e308”"))},
        {"date-last.xlsx", [] { return book(secondRow("<c r=\"B2\" s=\"1\"><v>2958465</v></c>")); },
         QStringLiteral("部门编码|部门名称\n01|9999-12-31")},
        {"style-missing.xlsx", [] { return book(secondRow("<c r=\"B2\" s=\"9\"><v>5</v></c>")); },
         cell("style-missing.xlsx", "第2行B列", QStringLiteral("单元格格式序号不存在：“9”"))},
        {"bool-7.xlsx", [] { return book(secondRow("<c r=\"B2\" t=\"b\"><v>7</v></c>")); },
         cell("bool-7.xlsx", "第2行B列", QStringLiteral("逻辑值无效：“7”"))},
        {"type-unknown.xlsx", [] { return book(secondRow("<c r=\"B2\" t=\"x\"><v>7</v></c>")); },
         cell("type-unknown.xlsx", "第2行B列", QStringLiteral("单元格类型无效：“x”"))},
        {"reference-bad.xlsx", [] { return book(secondRow("<c r=\"B0\"><v>7</v></c>")); },
         cell("reference-bad.xlsx", "第2行B列", QStringLiteral("单元格位置无效：“B0”"))},
        // Two sheet parts of one name: which one a reader takes is its own choice.
        {"duplicate-part.xlsx",
         [] {
             return book(secondRow("<c r=\"B2\" t=\"s\"><v>3</v></c>"), kStrings, [](ZipWriter& z) {
                 z.add("xl/worksheets/sheet1.xml",
                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                       "<row r=\"1\"><c r=\"A1\" "
                       "t=\"inlineStr\"><is><t>别的</t></is></c></row></sheetData></worksheet>");
             });
         },
         part("duplicate-part.xlsx", QStringLiteral("压缩包中有两个同名的部分“xl/worksheets/sheet1.xml”"))},
        // Five cells, one of them at the far corner of the sheet with nothing in it.
        {"far-corner.xlsx",
         [] {
             return book(secondRow("<c r=\"B2\" t=\"s\"><v>3</v></c>")
                         + "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t></t></is></c></row>");
         },
         QStringLiteral("部门编码|部门名称\n01|财务部")},
        {"far-column.xlsx",
         [] {
             return book("<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\" t=\"s\"><v>3</v></c>"
                         "<c r=\"XFD2\" t=\"str\"><v></v></c></row>"
                         "<row r=\"900000\"><c r=\"A900000\" t=\"s\"/></row>");
         },
         QStringLiteral("部门编码|部门名称\n01|财务部")},

        // .xls
        {"column-16383.xls", [] { return xls([](BiffWorkbook&, BiffWorkbook::Sheet& ws) { ws.number(1, 16383, 5); }); },
         cell("column-16383.xls", "第2行XFD列", QStringLiteral("列号16384超出工作表的256列"))},
        {"sst-past-end.xls",
         [] { return xls([](BiffWorkbook&, BiffWorkbook::Sheet& ws) { ws.sharedIndex(1, 1, 999); }); },
         cell("sst-past-end.xls", "第2行B列", QStringLiteral("共享字符串序号“999”超出共享字符串表（共3项）"))},
        {"sst-claims.xls",
         [] {
             return xls([](BiffWorkbook& b, BiffWorkbook::Sheet& ws) {
                 ws.text(1, 1, QStringLiteral("财务部"));
                 b.setClaimedStrings(10);
             });
         },
         part("sst-claims.xls", QStringLiteral("共享字符串表声明有10项，实际只有4项"))},
        {"number-nan.xls",
         [] {
             return xls([](BiffWorkbook&, BiffWorkbook::Sheet& ws) {
                 ws.number(1, 1, std::numeric_limits<double>::quiet_NaN());
             });
         },
         cell("number-nan.xls", "第2行B列", QStringLiteral("数值无效（不是有限的数）"))},
        {"date-10000.xls",
         [] {
             return xls([](BiffWorkbook&, BiffWorkbook::Sheet& ws) {
                 ws.number(1, 1, 2958466, BiffWorkbook::BuiltInDate);
             });
         },
         cell("date-10000.xls", "第2行B列", range + QStringLiteral("“2958466”"))},
        {"bool-7.xls", [] { return xls([](BiffWorkbook&, BiffWorkbook::Sheet& ws) { ws.boolerr(1, 1, 7, false); }); },
         cell("bool-7.xls", "第2行B列", QStringLiteral("逻辑值无效：“7”"))},
        {"error-code.xls",
         [] { return xls([](BiffWorkbook&, BiffWorkbook::Sheet& ws) { ws.boolerr(1, 1, 0x55, true); }); },
         cell("error-code.xls", "第2行B列", QStringLiteral("错误值代码0x55无效"))},
        {"surrogate.xls",
         [] {
             return xls([](BiffWorkbook&, BiffWorkbook::Sheet& ws) {
                 ws.label(1, 1, QStringLiteral("财") + QChar(char16_t(0xD800)));
             });
         },
         cell("surrogate.xls", "第2行B列", surrogate)},

        // An Excel 95 book in the Chinese code page, a label holding bytes that are no
        // character of it.
        {"codepage-95.xls",
         [] {
             BiffWorkbook b;
             b.setExcel95(936);
             BiffWorkbook::Sheet& ws = b.sheet(QStringLiteral("数据"));
             ws.label(0, 0, QStringLiteral("部门编码"));
             ws.label(0, 1, QStringLiteral("部门名称"));
             ws.label(1, 0, QStringLiteral("01"));
             ws.label(1, 1, QStringLiteral("QZQZ"));
             QByteArray bytes = b.bytes();
             const qsizetype at = bytes.indexOf("QZQZ");
             if (at >= 0)
                 bytes.replace(at, 4, QByteArray("\x81\x20\x81\x20", 4));
             return bytes;
         },
         cell("codepage-95.xls", "第2行B列", QStringLiteral("文字不是该工作簿代码页的有效编码"))},

        // .csv
        {"quote-unclosed.csv", [] { return QByteArray("部门编码,部门名称\n01,\"财务部\n02,销售部\n03,人事部\n"); },
         cell("quote-unclosed.csv", "第2行B列", QStringLiteral("引号没有闭合，其后的各行都成了这一格的内容"), "")},
        {"bytes-gb18030.csv", [] { return QByteArray("\xB1\xE0\xC2\xEB,\xC3\xFB\xB3\xC6\n01,\x81\x20x\n"); },
         cell("bytes-gb18030.csv", "第2行B列", QStringLiteral("文字不是有效的GB18030编码"), "")},
        {"surrogate-utf16.csv", [] { return utf16le(u"部门编码,部门名称\n01,财\xD800务部\n"); },
         cell("surrogate-utf16.csv", "第2行B列", surrogate, "")},

        // .ods
        {"bool-7.ods",
         [] { return odsCell("<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"7\"/>"); },
         cell("bool-7.ods", "第2行B列", QStringLiteral("逻辑值无效：“7”"))},
        {"number-nan.ods",
         [] {
             return odsCell("<table:table-cell office:value-type=\"float\" office:value=\"NaN\">"
                            "<text:p>0</text:p></table:table-cell>");
         },
         cell("number-nan.ods", "第2行B列", QStringLiteral("数值无效：“NaN”"))},
    };
}

} // namespace

TEST(DamagedCells, EachHostileFileIsRefusedWithItsCellNamedOrReadExactly)
{
    for (const HostileFile& f : hostileFiles()) {
        SCOPED_TRACE(f.name);
        const QString path = hostile(f.name);
        ASSERT_TRUE(QFileInfo::exists(path)) << "make the files again (see the top of this file)";
        EXPECT_EQ(readOrRefusal(path), f.expected);
    }
}

// `vexa-import show` of the five-cell file prints its header and its one row, not the
// million-row grid the far corner would span.
TEST(DamagedCells, ShowPrintsTheCellsOfASparseSheetOnly)
{
    QTemporaryDir home;
    const ProgramRun run = runProgram(builtProgram("vexa-import"), {QStringLiteral("show"), hostile("far-corner.xlsx")},
                                      home.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("导入结果\t部门编码\t部门名称\n\t01\t财务部\n"));
    EXPECT_EQ(run.err.trimmed(), QStringLiteral("共1行。"));
}

TEST(DamagedCells, DISABLED_MakeTheFiles)
{
    QDir().mkpath(hostileDir());
    for (const HostileFile& f : hostileFiles())
        writeFile(hostile(f.name), f.make());
}
