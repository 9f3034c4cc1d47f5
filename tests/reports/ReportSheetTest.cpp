/*
 * Drives the in-memory workbook through its setters and checks the result by comparing whole
 * workbooks with ==, by reading single properties back, or by looking into page(n). One helper
 * builds a workbook with many features set, and the round-trip, bad-text and sheet-removal tests
 * start from it. Cell calls take column, row and sheet in that order, the sheet counted from 0,
 * and merges take two corners as column and row pairs. Input that is refused is expected to
 * surface as core::VexaError.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/VexaError.h"
#include "reports/ReportSheet.h"

using reports::ReportSheet;

namespace {

// A workbook that uses every part of the document: two labelled sheets, fonts, display
// expressions, merges, grid lines, sizes and cells with every property.
ReportSheet richWorkbook()
{
    ReportSheet wb;
    wb.SetRows(41, 0);
    wb.DrawGridLine(1, 1, 8, 40, 0, 2, -1);
    wb.SetShowExpr(0, QString());
    wb.SetShowExpr(1, QStringLiteral("\"单元格公式\""));
    wb.SetShowExpr(2, QStringLiteral("\"公式不存在\""));
    wb.MergeCells(1, 1, 8, 1);
    wb.SetColWidth(1, 180, 1, 0);
    wb.SetRowHeight(1, 35, 1, 0);
    wb.S(1, 1, 0, QStringLiteral("资产负债表"));
    // The second argument 1 adds a font that is not in the table yet, so the cell gets a real
    // index; with 0 an unknown name would give -1.
    wb.SetCellFont(1, 1, 0, wb.FindFontIndex(QStringLiteral("黑体"), 1));
    wb.SetCellFontSize(1, 1, 0, 16.5f);
    wb.SetCellFontStyle(1, 1, 0, ReportSheet::Bold | ReportSheet::Underline);
    wb.SetCellAlign(1, 1, 0, ReportSheet::AlignCenter + ReportSheet::AlignMiddle);
    // Quotes, a backslash and a line break must be escaped in JSON, so a slip in the escaping
    // shows when the document is read back.
    wb.S(3, 6, 0, QStringLiteral("\"引号\" 与 \\ 反斜杠\n换行"));
    wb.SetFormula(3, 6, 0, QStringLiteral("QM(\"\",\"\",\"\",\"\",\"1001\",\"D\",\"\",\"\",\"\",\"\",\"\")"));
    wb.SetCellShowExpr(3, 6, 0, 1);
    wb.SetCellFont(3, 6, 0, wb.FindFontIndex(QStringLiteral("宋体"), 1));
    wb.InsertSheet(1, 1);
    wb.SetSheetLabel(0, QStringLiteral("模板"));
    wb.SetSheetLabel(1, QStringLiteral("数据"));
    wb.S(2, 2, 1, QStringLiteral("data"));
    // Showing sheet 1 and not 0 makes the round trip prove that the current sheet is stored, and
    // lets the removal test see the index drop.
    wb.SetCurSheet(1);
    return wb;
}

} // namespace

TEST(ReportSheet, DocumentReadsBackExactly)
{
    const ReportSheet wb = richWorkbook();
    const QString text = wb.SaveToBase64Str();
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));

    ReportSheet back;
    back.LoadFromBase64Str(text);
    EXPECT_EQ(back, wb);
    EXPECT_EQ(back.SaveToBase64Str(), text);
    EXPECT_EQ(back.GetCellFontSize(1, 1, 0), 16.5f);
    EXPECT_EQ(back.GetCellString(3, 6, 0), wb.GetCellString(3, 6, 0));
    EXPECT_EQ(back.GetCurSheet(), 1);
    EXPECT_EQ(back.GetFontName(back.GetCellFont(1, 1, 0)), QStringLiteral("黑体"));

    // The document is zlib-compressed JSON, so any zlib reader gets at it.
    const QByteArray raw = QByteArray::fromBase64(text.toLatin1());
    // A zlib stream with the usual 32 KB window begins with 0x78. qCompress puts four length bytes
    // before the stream, so a document stored with them left in fails here.
    EXPECT_EQ(quint8(raw.at(0)), 0x78);
}

TEST(ReportSheet, TextsThatAreNotDocumentsLeaveTheWorkbookAlone)
{
    const ReportSheet wb = richWorkbook();
    const QString good = wb.SaveToBase64Str();
    const QStringList bad{
        QString(),
        QStringLiteral("不是Base64"),
        QStringLiteral("AAAA"),                                  // not zlib
        QString::fromLatin1(QByteArray("{\"a\":1}").toBase64()), // not compressed
        good.left(good.size() / 2),                              // cut short
    };
    for (const QString& text : bad) {
        // Every text gets its own copy, so damage done by one failed load cannot be mistaken for
        // that of another. Equality after the throw means that decoding must succeed before
        // anything is replaced.
        ReportSheet target = wb;
        EXPECT_THROW(target.LoadFromBase64Str(text), core::VexaError) << text.toStdString();
        EXPECT_EQ(target, wb);
    }
    // A well-formed document that is not ours is refused too.
    const QStringList notOurs{
        QStringLiteral("{\"format\":\"other\"}"),
        QStringLiteral("{\"format\":\"vexa-report\",\"version\":1,\"cur\":0,\"sheets\":[]}"),
        QStringLiteral("{\"format\":\"vexa-report\",\"version\":1,\"cur\":3,\"sheets\":[{\"rows\":5,\"cols\":5}]}"),
        QStringLiteral("{\"format\":\"vexa-report\",\"version\":1,\"cur\":0,\"sheets\":[{\"rows\":5,\"cols\":5,"
                       "\"cells\":[{\"r\":9,\"c\":1,\"t\":\"x\"}]}]}"),
    };
    // fromJson is called directly, so the refusals come from the content and not from Base64 or
    // zlib. They are, in turn, a foreign format name, an empty sheet list, current sheet 3 where
    // only sheet 0 exists, and a cell in row 9 of a sheet with 5 rows.
    for (const QString& json : notOurs)
        EXPECT_THROW(ReportSheet::fromJson(json.toUtf8()), core::VexaError) << json.toStdString();
}

// An empty text and font size 0 are the defaults. A cell left with nothing but defaults must lose
// its entry, otherwise a workbook edited and put back would differ from an untouched one.
TEST(ReportSheet, CellsBackToDefaultsAreNotKept)
{
    ReportSheet a;
    ReportSheet b;
    a.S(2, 3, 0, QStringLiteral("x"));
    a.SetCellFontSize(2, 3, 0, 12);
    a.S(2, 3, 0, QString());
    a.SetCellFontSize(2, 3, 0, 0);
    EXPECT_EQ(a.page(0).cells.size(), 0u);
    EXPECT_EQ(a, b);
}

TEST(ReportSheet, SheetsAreRemovedInsertedAndLabelled)
{
    ReportSheet wb = richWorkbook();
    ASSERT_EQ(wb.GetTotalSheets(), 2);
    wb.DeleteSheet(0, 1);
    EXPECT_EQ(wb.GetTotalSheets(), 1);
    EXPECT_EQ(wb.GetSheetLabel(0), QStringLiteral("数据"));
    EXPECT_EQ(wb.GetCurSheet(), 0); // the shown sheet moved up
    // Removing the last sheet leaves a fresh empty one.
    wb.DeleteSheet(0, 1);
    EXPECT_EQ(wb.GetTotalSheets(), 1);
    EXPECT_TRUE(wb.page(0).cells.empty());
    EXPECT_EQ(wb.GetRows(0), ReportSheet::kDefaultRows);
    // With one sheet present, position 1 is just past the end, so this insert appends. Position 5
    // below would leave a gap and is refused.
    wb.InsertSheet(1, 1);
    EXPECT_EQ(wb.GetTotalSheets(), 2);
    EXPECT_THROW(wb.SetSheetLabel(2, QStringLiteral("x")), core::VexaError);
    EXPECT_THROW(wb.SetCurSheet(-1), core::VexaError);
    EXPECT_THROW(wb.InsertSheet(5, 1), core::VexaError);
}

TEST(ReportSheet, MergesReplaceTheBlocksTheyOverlap)
{
    ReportSheet wb;
    wb.MergeCells(1, 1, 3, 1);
    wb.MergeCells(5, 5, 4, 4); // corners in either order
    EXPECT_EQ(wb.page(0).merges.size(), 2u);
    EXPECT_EQ(wb.page(0).merges.list()[1], (reports::CellRange{4, 4, 5, 5}));
    // Column 3, row 1 belongs to both blocks. The old one is dropped whole and not trimmed, so the
    // count stays 2 and column 1, row 1 is no longer merged.
    wb.MergeCells(3, 1, 3, 2); // overlaps the first block
    ASSERT_EQ(wb.page(0).merges.size(), 2u);
    EXPECT_EQ(wb.page(0).mergeAt(1, 1), nullptr);
    EXPECT_NE(wb.page(0).mergeAt(3, 2), nullptr);
    wb.MergeCells(4, 4, 4, 4); // a single cell undoes the block it lies in, merges nothing
    EXPECT_EQ(wb.page(0).mergeAt(5, 5), nullptr);
}

// The merged blocks are looked up by size and place; the answers must be those of looking
// through every block. Random blocks of all sizes, merged over each other.
TEST(ReportSheet, MergesFoundByPlaceAreTheSameAsByLookingThroughAll)
{
    ReportSheet wb;
    std::vector<reports::CellRange> all;
    uint32_t seed = 12345;
    auto next = [&](uint32_t bound) {
        // The fixed seed repeats the same blocks in every run, so a failing round can be
        // reproduced. The low bits of such a generator repeat quickly, hence the shift before the
        // remainder; unsigned overflow wraps by definition.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % bound);
    };
    for (int round = 0; round < 3000; ++round) {
        const int extentRows[] = {1, 2, 3, 7, 60, 700, 5000};
        const int extentCols[] = {1, 2, 5, 40, 300};
        const int row = 1 + next(3000), col = 1 + next(400);
        // The inner next() picks a size class and the outer one adds 0 to extent - 1, so extent 1
        // leaves start and end equal. A braced list is evaluated left to right, which keeps the
        // sequence the same on every compiler.
        const reports::CellRange r{col, row, col + next(uint32_t(extentCols[next(5)])),
                                   row + next(uint32_t(extentRows[next(7)]))};
        wb.MergeCells(r.col1, r.row1, r.col2, r.row2);
        std::erase_if(all, [&](const reports::CellRange& m) { return m.intersects(r); });
        if (!(r.col1 == r.col2 && r.row1 == r.row2))
            all.push_back(r);
        ASSERT_EQ(wb.page(0).merges.size(), all.size()) << round;
        for (int probe = 0; probe < 5; ++probe) {
            const int pc = 1 + next(700), pr = 1 + next(9000);
            const reports::CellRange* found = wb.page(0).mergeAt(pc, pr);
            // Blocks left in the model never overlap, so at most one holds the probed place and
            // the first hit is the one to compare.
            const auto it = std::find_if(all.begin(), all.end(), [&](const reports::CellRange& m) {
                return m.contains(pc, pr);
            });
            ASSERT_EQ(found != nullptr, it != all.end()) << round;
            if (found) {
                ASSERT_EQ(*found, *it) << round;
            }
        }
    }
    // This is the order list() returns: by top row, then by left column. Two blocks cannot share a
    // top left corner, so the order has no ties.
    std::sort(all.begin(), all.end(), [](const reports::CellRange& a, const reports::CellRange& b) {
        return a.row1 != b.row1 ? a.row1 < b.row1 : a.col1 < b.col1;
    });
    EXPECT_EQ(wb.page(0).merges.list(), all);
    // Written and read back, the blocks are the same.
    ReportSheet back;
    back.LoadFromBase64Str(wb.SaveToBase64Str());
    EXPECT_EQ(back, wb);
}

// Fills rows 1 to kMaxMerges with blocks two columns wide. Row 0 is still free, so the next block
// overlaps nothing and is refused for the count alone, while repeating an existing block is
// accepted even on a full sheet.
TEST(ReportSheet, ASheetHoldsABoundedNumberOfMergedBlocks)
{
    ReportSheet wb;
    for (int i = 0; i < int(ReportSheet::kMaxMerges); ++i)
        wb.MergeCells(1, i + 1, 2, i + 1);
    EXPECT_THROW(wb.MergeCells(1, 0, 2, 0), core::VexaError);
    wb.MergeCells(1, 1, 2, 1); // the same block again adds nothing
    EXPECT_EQ(wb.page(0).merges.size(), ReportSheet::kMaxMerges);
}

TEST(ReportSheet, SizeFollowsWhatIsPutInIt)
{
    ReportSheet wb;
    EXPECT_EQ(wb.GetRows(0), ReportSheet::kDefaultRows);
    EXPECT_EQ(wb.GetCols(0), ReportSheet::kDefaultCols);
    wb.S(14, 3, 0, QStringLiteral("x"));
    EXPECT_EQ(wb.GetCols(0), 15);
    wb.MergeCells(1, 30, 2, 32);
    EXPECT_EQ(wb.GetRows(0), 33);
    // Shrinking drops what lies beyond and cuts merges at the edge.
    wb.SetRows(31, 0);
    // 31 rows are rows 0 to 30, so the block over rows 30 to 32 is cut to row 30 and stays a merge
    // because it is two columns wide. With 30 rows the last is row 29 and the block is gone.
    EXPECT_EQ(wb.page(0).merges.front(), (reports::CellRange{1, 30, 2, 30}));
    wb.SetRows(30, 0);
    EXPECT_TRUE(wb.page(0).merges.empty());

    // Positions no sheet can have are refused, not allocated.
    EXPECT_THROW(wb.SetRows(ReportSheet::kMaxRows + 1, 0), core::VexaError);
    EXPECT_THROW(wb.S(-1, 2, 0, QStringLiteral("x")), core::VexaError);
    // Counting starts at 0, so kMaxRows is allowed as a number of rows but is one too high as a
    // row index.
    EXPECT_THROW(wb.S(2, ReportSheet::kMaxRows, 0, QStringLiteral("x")), core::VexaError);
    EXPECT_THROW(wb.MergeCells(1, 1, ReportSheet::kMaxCols, 1), core::VexaError);
    EXPECT_THROW(wb.S(1, 1, 3, QStringLiteral("x")), core::VexaError);
}

TEST(ReportSheet, FontsAndDisplayExpressions)
{
    ReportSheet wb;
    EXPECT_EQ(wb.FindFontIndex(QStringLiteral("宋体"), 0), -1);
    EXPECT_EQ(wb.FindFontIndex(QStringLiteral("宋体"), 1), 0);
    EXPECT_EQ(wb.FindFontIndex(QStringLiteral("黑体"), 1), 1);
    EXPECT_EQ(wb.FindFontIndex(QStringLiteral("宋体"), 1), 0);
    // An empty name is not added even when adding is asked for, so the table still holds two
    // fonts.
    EXPECT_EQ(wb.FindFontIndex(QString(), 1), -1);
    EXPECT_EQ(wb.fonts().size(), 2);

    EXPECT_EQ(ReportSheet::ShowExprText(QStringLiteral("\"公式不存在\"")), QStringLiteral("公式不存在"));
    EXPECT_EQ(ReportSheet::ShowExprText(QString()), QString());
    EXPECT_EQ(ReportSheet::ShowExprText(QStringLiteral("\"a\"\"b\"")), QStringLiteral("a\"b"));
}
