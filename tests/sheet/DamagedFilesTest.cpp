// Workbooks cut short or with bytes overwritten: every one is either read or refused with a
// reason; none brings the program down.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "BiffWriter.h"
#include "SheetFiles.h"
#include "core/VexaError.h"
#include "sheet/WorkbookReader.h"

using namespace sheettest;

namespace {

// The inner block ends the writer's life before readFile runs, so the bytes are taken from the
// finished file rather than one still being written. Rows 1 to 39 mix texts, numbers and dates, so
// damage can land in different kinds of cell data.
QByteArray sampleXlsx(const QString& dir)
{
    const QString file = QDir(dir).filePath(QStringLiteral("sample.xlsx"));
    {
        XlsxWriter w(file);
        lxw_worksheet* ws = w.sheet("数据");
        w.row(ws, 0, {"编码", "名称", "金额", "日期"});
        for (int r = 1; r < 40; ++r) {
            w.text(ws, r, 0, "0" + std::to_string(100 + r));
            w.text(ws, r, 1, "部门" + std::to_string(r % 5));
            w.number(ws, r, 2, r * 1.5);
            w.date(ws, r, 3, 2023, 1 + r % 12, 1 + r % 28);
        }
    }
    return readFile(file);
}

// Small turns off both padding and split strings and stops after 7 data rows instead of 59, so the
// two forms differ in layout as well as length.
QByteArray sampleXls(bool small, bool excel95 = false)
{
    BiffWorkbook book;
    if (excel95)
        book.setExcel95(936);
    book.setPadding(!small);
    book.setSplitStrings(!small);
    BiffWorkbook::Sheet& ws = book.sheet(QStringLiteral("数据"));
    ws.text(0, 0, QStringLiteral("编码"));
    ws.text(0, 1, QStringLiteral("名称"));
    ws.text(0, 2, QStringLiteral("金额"));
    for (int r = 1; r < (small ? 8 : 60); ++r) {
        ws.text(r, 0, QStringLiteral("0%1").arg(100 + r));
        ws.label(r, 1, QStringLiteral("部门%1").arg(r % 5));
        ws.number(r, 2, r * 1.5);
        ws.formulaText(r, 3, QStringLiteral("x%1").arg(r));
    }
    return book.bytes();
}

// Reads and tells what happened; a crash ends the test run instead.
bool readOrRefused(const QString& file)
{
    // Only VexaError counts as a refusal. An exception of another type leaves this function and
    // fails the test.
    try {
        sheet::readFirstSheet(file);
        return true;
    } catch (const core::VexaError& e) {
        EXPECT_FALSE(e.message().isEmpty());
        return false;
    }
}

} // namespace

TEST(DamagedFiles, CutShortOrOverwrittenWorkbooksAreReadOrRefused)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
    } samples[] = {
        {"cut.xlsx", sampleXlsx(dir.path())},
        {"cut.xls", sampleXls(false)},
        {"small.xls", sampleXls(true)},
        {"cut95.xls", sampleXls(false, true)},
        {"small95.xls", sampleXls(true, true)},
        {"cut.ods",
         odsPackage(
             "<table:table table:name=\"数据\"><table:table-row>"
             "<table:table-cell office:value-type=\"string\"><text:p>编码</text:p></table:table-cell>"
             "<table:table-cell office:value-type=\"string\"><text:p>名称</text:p></table:table-cell>"
             "</table:table-row><table:table-row table:number-rows-repeated=\"3\">"
             "<table:table-cell office:value-type=\"float\" office:value=\"7\"><text:p>7</text:p></table:table-cell>"
             "<table:table-cell office:value-type=\"string\"><text:p>部门</text:p></table:table-cell>"
             "</table:table-row></table:table>")},
        {"cut.csv", QStringLiteral("编码,名称\n0101,\"财务,部\"\n0102,销售部\n").toUtf8()},
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.name);
        const QString file = QDir(dir.path()).filePath(QString::fromLatin1(sample.name));
        writeFile(file, sample.bytes);
        // The undamaged sample has to load first; otherwise the refusals counted below would prove
        // nothing about the damage.
        ASSERT_TRUE(readOrRefused(file));
        const qsizetype size = sample.bytes.size();
        int refused = 0;
        // About 97 cuts are spread over a large file, while max keeps the step from being 0 for a
        // short one. The CSV sample has 47 bytes, so 47 / 97 gives 0, the step becomes 1 and
        // lengths 1 to 46 are tried.
        for (qsizetype cut = 1; cut < size; cut += std::max<qsizetype>(1, size / 97)) {
            writeFile(file, sample.bytes.left(cut));
            refused += readOrRefused(file) ? 0 : 1;
        }
        if (!QString::fromLatin1(sample.name).endsWith(QLatin1String(".csv"))) {
            EXPECT_GT(refused, 0); // a text table cut short is still a text table
        }
        // Bytes overwritten at spread-out places, a few at a time.
        uint32_t seed = 7;
        for (int round = 0; round < 200; ++round) {
            // Each round starts from the undamaged bytes, so damage doesn't build up and at most
            // four bytes differ.
            QByteArray bytes = sample.bytes;
            for (int k = 0; k < 4; ++k) {
                // Unsigned arithmetic wraps at 32 bits, and the fixed start makes a failure
                // repeatable. From 7 the first value is 3429651764: in the 47-byte CSV that puts
                // 0xCC at offset 6, the first comma.
                seed = seed * 1103515245u + 12345u;
                bytes[qsizetype(seed % uint32_t(size))] = char(seed >> 24);
            }
            writeFile(file, bytes);
            // Either outcome is accepted, since a changed byte may hit nothing the reader checks.
            readOrRefused(file);
        }
    }
}
