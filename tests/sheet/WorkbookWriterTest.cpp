// The workbook writer, checked through our own readers (and FreeXL and LibreOffice for .xls):
// every text comes back exactly, in both formats and at the edges of the .xls layout (the
// mini stream, records continued, the row limit, a FAT long enough to need DIFAT sectors);
// what the formats cannot hold is refused with the file named; a failed or abandoned write
// leaves no file and keeps the old one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "SheetFiles.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"
#include "sheet/WorkbookWriter.h"

using sheet::WorkbookType;

namespace {

// A sheet as written: the header, then rows; a null text is an empty cell.
struct Grid {
    QStringList header;
    std::vector<QStringList> rows;
};

void write(const QString& path, WorkbookType type, const Grid& g)
{
    sheet::WorkbookWriter w(path, type);
    w.writeRow(g.header);
    for (const QStringList& r : g.rows)
        w.writeRow(r);
    w.finish();
}

// The reader's table must hold exactly the grid: the header as column names, each text as
// written, an empty text as an empty cell.
void expectSame(const sheet::DataTable& t, const Grid& g)
{
    ASSERT_EQ(t.columnCount(), g.header.size() + 1);
    for (int c = 0; c < g.header.size(); ++c)
        EXPECT_EQ(t.columnName(c + 1), g.header[c]);
    ASSERT_EQ(t.rowCount(), int(g.rows.size()));
    for (int r = 0; r < t.rowCount(); ++r) {
        EXPECT_TRUE(t.result(r).isEmpty());
        for (int c = 0; c < g.header.size(); ++c) {
            const QString want = c < g.rows[size_t(r)].size() ? g.rows[size_t(r)][c] : QString();
            if (want.isEmpty())
                EXPECT_TRUE(t.cell(r, c + 1).isEmpty()) << "row " << r << " col " << c;
            else
                EXPECT_EQ(t.cell(r, c + 1), want) << "row " << r << " col " << c;
        }
    }
}

QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const core::VexaError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

QString repeated(const QString& piece, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += piece;
    return s;
}

// Texts that a careless writer changes: codes with leading zeros, Chinese, texts that look
// like numbers, dates, booleans or formulas, blanks at the ends, line breaks, Latin-1 and
// characters outside the BMP, and texts longer than one record of the .xls (8,224 bytes),
// in one and two bytes per character, one of them as long as a cell may be.
Grid awkwardTexts()
{
    Grid g;
    g.header = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("备注"), QStringLiteral("Amount"),
                QStringLiteral("空列")};
    g.rows = {
        {QStringLiteral("0101"), QStringLiteral("财务部"), QStringLiteral("第一行"), QStringLiteral("001.50"), {}},
        {QStringLiteral("00000000000000000001"), QStringLiteral("销售一部（华东）"), {}, QStringLiteral("1e5"), {}},
        {{}, QStringLiteral("无编码"), QStringLiteral("TRUE"), QStringLiteral("=1+2"), {}},
        {QStringLiteral(" 空格 "),
         QStringLiteral("两行\n文本"),
         QStringLiteral("回车\r\n换行"),
         QStringLiteral("2014-01-31"),
         {}},
        {QStringLiteral("café"),
         QStringLiteral("Ångström ÿ"),
         QStringLiteral("表情😀符号"),
         QStringLiteral("tab\there"),
         {}},
        {QStringLiteral("L1"),
         repeated(QStringLiteral("长"), 9000),
         repeated(QStringLiteral("x"), 9000),
         QStringLiteral("O'Brien \"quoted\""),
         {}},
        {QStringLiteral("L2"),
         repeated(QStringLiteral("字a"), 16383) + QStringLiteral("b"),
         QStringLiteral("0101"),
         {},
         {}},
        {}, // a blank row inside the data
        {QStringLiteral("0101"), QStringLiteral("财务部"), QStringLiteral("重复的文本"), {}, {}},
    };
    return g;
}

class WriterRoundTrip : public ::testing::TestWithParam<WorkbookType> {
protected:
    QString path(const QString& base) const
    {
        return QDir(m_dir.path()).filePath(base + (GetParam() == WorkbookType::Xls ? ".xls" : ".xlsx"));
    }
    QTemporaryDir m_dir;
};

TEST_P(WriterRoundTrip, EveryTextComesBackExactly)
{
    const Grid g = awkwardTexts();
    const QString file = path(QStringLiteral("文本"));
    write(file, GetParam(), g);
    expectSame(sheet::readFirstSheet(file), g);
}

// Characters XML cannot carry as they are, and a text that looks like the escape used for
// them.
TEST_P(WriterRoundTrip, ControlCharactersAndEscapeLookalikes)
{
    const Grid g{{QStringLiteral("文本")},
                 {{QStringLiteral("a\x01b\x1F")},
                  {QStringLiteral("_x0041_")},
                  {QStringLiteral("_x000D_")},
                  {QStringLiteral("x\ry")},
                  {QStringLiteral("<&>\"'")},
                  // A NUL, as a T3 text may hold one: kept, not cut off where it stands.
                  {QStringLiteral("前") + QChar(u'\0') + QStringLiteral("后")},
                  {QString(QChar(u'\0')) + QStringLiteral("_x0000_")}}};
    const QString file = path(QStringLiteral("control"));
    write(file, GetParam(), g);
    expectSame(sheet::readFirstSheet(file), g);
}

TEST_P(WriterRoundTrip, AHeaderAloneIsASheetWithoutRows)
{
    const Grid g{{QStringLiteral("部门编码"), QStringLiteral("部门名称")}, {}};
    const QString file = path(QStringLiteral("header"));
    write(file, GetParam(), g);
    expectSame(sheet::readFirstSheet(file), g);
}

// The table's own columns go out under their names; its result column does not.
TEST_P(WriterRoundTrip, ATableIsWrittenWithoutItsResultColumn)
{
    sheet::DataTable t({QStringLiteral("部门编码"), QStringLiteral("部门名称"), QStringLiteral("上级编码")});
    t.appendRow({QStringLiteral("01"), QStringLiteral("总部"), {}});
    t.appendRow({QStringLiteral("0101"), QStringLiteral("财务部"), QStringLiteral("01")});
    t.setResult(1, QStringLiteral("成功"));
    const QString file = path(QStringLiteral("table"));
    sheet::writeTable(t, file, GetParam());
    expectSame(sheet::readFirstSheet(file),
               Grid{{QStringLiteral("部门编码"), QStringLiteral("部门名称"), QStringLiteral("上级编码")},
                    {{QStringLiteral("01"), QStringLiteral("总部"), {}},
                     {QStringLiteral("0101"), QStringLiteral("财务部"), QStringLiteral("01")}}});
}

TEST_P(WriterRoundTrip, ALongTextIsRefusedWithItsPlace)
{
    const QString file = path(QStringLiteral("long"));
    const QString tooLong(sheet::kMaxCellText + 1, u'x');
    sheet::WorkbookWriter w(file, GetParam());
    w.writeRow({QStringLiteral("A"), QStringLiteral("B")});
    const QString message = errorOf([&] { w.writeRow({QStringLiteral("1"), tooLong}); });
    EXPECT_TRUE(message.contains(QStringLiteral("第2行第2列"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QFileInfo(file).fileName())) << message.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_P(WriterRoundTrip, AFailedWriteNamesTheFileAndLeavesNothing)
{
    const QString missingFolder = QDir(m_dir.path())
                                      .filePath(QStringLiteral("没有的文件夹/导出")
                                                + (GetParam() == WorkbookType::Xls ? ".xls" : ".xlsx"));
    const QString message = errorOf([&] { write(missingFolder, GetParam(), awkwardTexts()); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法写入文件“导出."))) << message.toStdString();

    // A folder in the way of the name: the rename fails, the folder and the rest stay.
    const QString folder = path(QStringLiteral("是文件夹"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString replace = errorOf([&] { write(folder, GetParam(), awkwardTexts()); });
    EXPECT_TRUE(replace.contains(QStringLiteral("不能替换原有文件"))) << replace.toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// The old file stays until the new one is complete; a writer given up leaves it untouched.
TEST_P(WriterRoundTrip, AnExistingFileIsReplacedOnlyWhenTheNewOneIsDone)
{
    const QString file = path(QStringLiteral("导出"));
    const Grid old{{QStringLiteral("旧")}, {{QStringLiteral("1")}}};
    write(file, GetParam(), old);
    {
        sheet::WorkbookWriter w(file, GetParam());
        w.writeRow({QStringLiteral("新")});
        expectSame(sheet::readFirstSheet(file), old);
    }
    expectSame(sheet::readFirstSheet(file), old);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    const Grid fresh{{QStringLiteral("新")}, {{QStringLiteral("2")}}};
    write(file, GetParam(), fresh);
    expectSame(sheet::readFirstSheet(file), fresh);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A stop asked for while a table is written, at its start, part-way or after the last row:
// no file under the name and nothing beside it, the existing file as it was; a stop never asked
// for writes the whole table.
TEST_P(WriterRoundTrip, AStoppedTableLeavesTheExistingFileAsItWas)
{
    const QString file = path(QStringLiteral("停止"));
    const Grid old{{QStringLiteral("旧")}, {{QStringLiteral("1")}}};
    write(file, GetParam(), old);
    sheet::DataTable t({QStringLiteral("编码")});
    for (int r = 0; r < 10000; ++r)
        t.appendRow({QString::number(r)});
    for (const int stopAt : {1, 2, 4}) {
        SCOPED_TRACE(stopAt);
        int asked = 0;
        EXPECT_FALSE(sheet::writeTable(t, file, GetParam(), [&] { return ++asked >= stopAt; }));
        EXPECT_EQ(asked, stopAt);
        expectSame(sheet::readFirstSheet(file), old);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    EXPECT_TRUE(sheet::writeTable(t, file, GetParam(), [] { return false; }));
    EXPECT_EQ(sheet::readFirstSheet(file).rowCount(), 10000);
}

INSTANTIATE_TEST_SUITE_P(Formats, WriterRoundTrip, ::testing::Values(WorkbookType::Xls, WorkbookType::Xlsx),
                         [](const auto& c) { return c.param == WorkbookType::Xls ? "Xls" : "Xlsx"; });

// ---- the .xls layout ------------------------------------------------------------------
// FreeXL reads these books too, as a second opinion on the container and the records (it
// cuts two-byte texts that run on into a third record, so the longest texts are left to
// our reader and LibreOffice).

class XlsLayout : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

// A book below 4,096 bytes lives in the compound file's mini stream, one above in its
// regular sectors; texts of growing length walk a book across that line.
TEST_F(XlsLayout, BooksAroundTheMiniStreamCutoffReadBack)
{
    for (int length = 1400; length <= 3200; length += 61) {
        const Grid g{{QStringLiteral("文本")}, {{QString(length, u'a')}, {QStringLiteral("二")}}};
        const QString file = path(QStringLiteral("cut-%1.xls").arg(length));
        write(file, WorkbookType::Xls, g);
        expectSame(sheet::readFirstSheet(file), g);
    }
}

// Many short texts fill the shared string table's first record and go on in CONTINUE
// records, strings split between two records in both widths.
TEST_F(XlsLayout, SharedStringsAcrossManyRecords)
{
    Grid g{{QStringLiteral("编码"), QStringLiteral("名称")}, {}};
    for (int i = 0; i < 5000; ++i)
        g.rows.push_back({QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                          QStringLiteral("名称%1").arg(i) + QString(i % 23, u'称')});
    const QString file = path(QStringLiteral("continue.xls"));
    write(file, WorkbookType::Xls, g);
    expectSame(sheet::readFirstSheet(file), g);
}

std::vector<QStringList> manyRows(int rows, int columns)
{
    std::vector<QStringList> out;
    out.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row << (c % 3 == 0   ? QStringLiteral("%1").arg(r, 6, 10, QLatin1Char('0'))
                    : c % 3 == 1 ? QStringLiteral("部门%1").arg(r % 97)
                                 : QStringLiteral("摘要%1-%2").arg(r).arg(c));
        out.push_back(row);
    }
    return out;
}

// The most rows a sheet has, twelve columns: the compound file needs more FAT sectors than
// its header lists, so DIFAT sectors list the rest.
TEST_F(XlsLayout, TheLastRowOfTheFormat)
{
    Grid g;
    for (int c = 0; c < 12; ++c)
        g.header << QStringLiteral("列%1").arg(c + 1);
    g.rows = manyRows(sheet::maxRows(WorkbookType::Xls) - 1, 12);
    const QString file = path(QStringLiteral("65536.xls"));
    write(file, WorkbookType::Xls, g);
    EXPECT_GT(QFileInfo(file).size(), 109LL * 128 * 512);
    expectSame(sheet::readFirstSheet(file), g);
}

TEST_F(XlsLayout, OneRowMoreIsRefused)
{
    const QString file = path(QStringLiteral("凭证.xls"));
    const QString old = QStringLiteral("旧文件");
    write(file, WorkbookType::Xls, Grid{{old}, {}});

    // Row by row: the row past the limit stops the writer and nothing is written.
    {
        sheet::WorkbookWriter w(file, WorkbookType::Xls);
        for (int r = 0; r < sheet::maxRows(WorkbookType::Xls); ++r)
            w.writeRow({QStringLiteral("%1").arg(r)});
        const QString message = errorOf([&] { w.writeRow({QStringLiteral("多一行")}); });
        EXPECT_EQ(message, QStringLiteral("数据超过Excel "
                                          "97-2003工作簿（.xls）最多65536行（含标题行）的限制，未写入文件“凭证.xls”。"
                                          "请另存为.xlsx格式。"));
        EXPECT_EQ(errorOf([&] { w.finish(); }).left(6), QStringLiteral("无法写入文件"));
    }
    // A table is measured first.
    sheet::DataTable t({QStringLiteral("行")});
    for (int r = 0; r < sheet::maxRows(WorkbookType::Xls); ++r)
        t.appendRow({QString::number(r)});
    EXPECT_EQ(errorOf([&] { sheet::writeTable(t, file); }),
              QStringLiteral(
                  "数据共65537行（含标题行），超过Excel 97-2003工作簿（.xls）最多65536行的限制，未写入文件“凭证.xls”。"
                  "请另存为.xlsx格式。"));
    expectSame(sheet::readFirstSheet(file), Grid{{old}, {}});
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // The same table fits an .xlsx.
    const QString xlsx = path(QStringLiteral("凭证.xlsx"));
    sheet::writeTable(t, xlsx);
    const sheet::DataTable back = sheet::readFirstSheet(xlsx);
    ASSERT_EQ(back.rowCount(), t.rowCount());
    EXPECT_EQ(back.cell(back.rowCount() - 1, 1), QStringLiteral("65535"));
}

TEST_F(XlsLayout, ColumnsPastTheFormatAreRefused)
{
    QStringList wide;
    for (int c = 0; c < 257; ++c)
        wide << QStringLiteral("C%1").arg(c);
    const QString file = path(QStringLiteral("宽.xls"));
    sheet::WorkbookWriter w(file, WorkbookType::Xls);
    EXPECT_EQ(errorOf([&] { w.writeRow(wide); }),
              QStringLiteral("数据共257列，超过Excel "
                             "97-2003工作簿（.xls）最多256列的限制，未写入文件“宽.xls”。请另存为.xlsx格式。"));
    // Empty cells past the last column do not count.
    sheet::WorkbookWriter fits(file, WorkbookType::Xls);
    QStringList row = wide.mid(0, 256);
    row << QString() << QString();
    fits.writeRow(row);
    fits.finish();
    EXPECT_EQ(sheet::readFirstSheet(file).columnCount(), 257);
    // An .xlsx takes them.
    const QString xlsx = path(QStringLiteral("宽.xlsx"));
    write(xlsx, WorkbookType::Xlsx, Grid{wide, {wide}});
    expectSame(sheet::readFirstSheet(xlsx), Grid{wide, {wide}});
}

// A form's header row: texts as given (the notes and bold are looked at with the templates).
TEST(HeaderWorkbook, TheHeaderTextsComeBack)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("表头.xlsx"));
    sheet::writeHeaderWorkbook(file, {{QStringLiteral("编码"), true, QStringLiteral("必填")},
                                      {QStringLiteral("_x0041_"), false, {}},
                                      {QStringLiteral("0101"), false, QStringLiteral("<&>")}});
    expectSame(sheet::readFirstSheet(file),
               Grid{{QStringLiteral("编码"), QStringLiteral("_x0041_"), QStringLiteral("0101")}, {}});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("表头.xlsx")});
}

TEST(WorkbookTypes, TheNameDecides)
{
    EXPECT_EQ(sheet::workbookTypeOf(QStringLiteral("a/凭证.XLSX")), WorkbookType::Xlsx);
    EXPECT_EQ(sheet::workbookTypeOf(QStringLiteral("凭证.xls")), WorkbookType::Xls);
    EXPECT_EQ(sheet::workbookTypeOf(QStringLiteral("凭证")), WorkbookType::Xls);
    EXPECT_EQ(sheet::workbookTypeOf(QStringLiteral("凭证.xlsx.bak")), WorkbookType::Xls);
}

// ---- LibreOffice ----------------------------------------------------------------------

// The spreadsheet program's own reading of our .xls: LibreOffice converts it to CSV
// (UTF-8), which must hold the same cells. Skipped where LibreOffice is not installed.
class LibreOfficeReads : public XlsLayout {
protected:
    void SetUp() override
    {
        for (const char* name : {"soffice", "libreoffice"}) {
            m_office = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!m_office.isEmpty())
                break;
        }
        if (m_office.isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }

    // The CSV rows LibreOffice makes of the file.
    std::optional<std::vector<QStringList>> convert(const QString& file)
    {
        const QString out = path(QStringLiteral("csv"));
        QDir().mkpath(out);
        QProcess p;
        p.start(m_office,
                {QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("profile")),
                 QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                 QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"), QStringLiteral("--outdir"), out, file});
        if (!p.waitForFinished(240000) || p.exitCode() != 0) {
            p.kill();
            ADD_FAILURE() << "soffice: " << p.readAllStandardError().toStdString();
            return std::nullopt;
        }
        QFile csv(QDir(out).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".csv")));
        if (!csv.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no CSV written: " << p.readAllStandardOutput().toStdString();
            return std::nullopt;
        }
        return parseCsv(QString::fromUtf8(csv.readAll()));
    }

    static std::vector<QStringList> parseCsv(const QString& text)
    {
        std::vector<QStringList> rows;
        QStringList row;
        QString field;
        bool quoted = false, any = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (quoted) {
                if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else if (c == u'"') {
                    quoted = false;
                } else {
                    field += c;
                }
            } else if (c == u'"') {
                quoted = true;
                any = true;
            } else if (c == u',') {
                row << field;
                field.clear();
                any = true;
            } else if (c == u'\n' || c == u'\r') {
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                row << field;
                rows.push_back(row);
                row.clear();
                field.clear();
                any = false;
            } else {
                field += c;
                any = true;
            }
        }
        if (any)
            rows.push_back(row << field);
        return rows;
    }

    static void expectCsv(const std::vector<QStringList>& csv, const Grid& g)
    {
        std::vector<QStringList> want{g.header};
        want.insert(want.end(), g.rows.begin(), g.rows.end());
        ASSERT_EQ(csv.size(), want.size());
        for (size_t r = 0; r < want.size(); ++r)
            for (int c = 0; c < g.header.size(); ++c) {
                const QString w = c < want[r].size() ? want[r][c] : QString();
                EXPECT_EQ(csv[r].value(c), w.isNull() ? QStringLiteral("") : w) << "row " << r << " col " << c;
            }
    }

    QString m_office;
};

TEST_F(LibreOfficeReads, TheSameCells)
{
    // Line breaks inside cells are left out here: the CSV export turns a carriage return
    // into a line feed, which says nothing about our file.
    Grid g = awkwardTexts();
    g.rows[3][2] = QStringLiteral("回车换行");
    const QString small = path(QStringLiteral("文本.xls"));
    write(small, WorkbookType::Xls, g);
    if (const auto csv = convert(small))
        expectCsv(*csv, g);

    const Grid one{{QStringLiteral("编码")}, {{QStringLiteral("0101")}}};
    const QString mini = path(QStringLiteral("mini.xls"));
    write(mini, WorkbookType::Xls, one);
    ASSERT_LT(QFileInfo(mini).size(), 8 * 512);
    if (const auto csv = convert(mini))
        expectCsv(*csv, one);
}

TEST_F(LibreOfficeReads, TheLastRowOfTheFormat)
{
    Grid g;
    for (int c = 0; c < 12; ++c)
        g.header << QStringLiteral("列%1").arg(c + 1);
    g.rows = manyRows(sheet::maxRows(WorkbookType::Xls) - 1, 12);
    const QString file = path(QStringLiteral("65536.xls"));
    write(file, WorkbookType::Xls, g);
    if (const auto csv = convert(file))
        expectCsv(*csv, g);
}

} // namespace
