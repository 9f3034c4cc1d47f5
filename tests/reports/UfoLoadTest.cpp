/*
 * Sends report files, most of them put together from blocks by the fixture, through T3UFOXMLOpen
 * and checks what a load leaves behind: the sheet, the report name in the state and the message
 * shown. Blocks are handled in file order, and a fault in one ends the load with false while the
 * settings made before it stay on the sheet. A file that cannot be read at all leaves the earlier
 * report untouched. The first line of a failure message gives the number of child elements and the
 * index, from 0, of the block that failed, or 0 and 0 when the file was not read.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestHome.h"
#include "UfoFixture.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "core/VexaError.h"
#include "reports/ReportSheet.h"
#include "reports/UfoReport.h"

using reports::ReportSheet;
using ufotest::block;
using ufotest::Block;

namespace {

// One load of a report file through the page's operation, with a recorded prompter and a
// chart in which 1001 is a debit account.
struct Load {
    TestHome home;
    ReportSheet sheet;
    core::TMainState state;
    core::RecordingPrompter prompter;
    // Account codes in the order they were asked for. Unlike the messages, they are not cleared by
    // run(), so they add up over several loads.
    QStringList looked;

    // Writes the bytes to a file and loads it into the members. The sheet and the state are not
    // reset here, so whatever a second run replaces is replaced by the load itself. Any code but
    // 1001 gets an empty direction, as an unknown account would.
    bool run(const QByteArray& bytes, const QString& name = QStringLiteral("report.xml"))
    {
        home.write(name, bytes);
        prompter.clear();
        return reports::T3UFOXMLOpen(home.file(name), sheet, state, prompter, [this](const QString& code) {
            looked << code;
            return code == QLatin1String("1001") ? QStringLiteral("D") : QString();
        });
    }
    bool run(const std::vector<Block>& blocks, const QString& repname = QStringLiteral("资产负债表"))
    {
        return run(ufotest::ufoGb2312(repname, blocks));
    }
    // The first line of the message shown, the fixed text of the product.
    QString firstLine() const { return prompter.lastText().section(QLatin1Char('\n'), 0, 0); }
};

} // namespace

// The number of blocks read is the number of children less one. The argument false leaves out the
// closing child that the fixture otherwise adds after the blocks, so here the last real block
// takes its place and is lost.
TEST(UfoLoad, TheLastChildIsNotABlock)
{
    Load load;
    // Three children: two blocks are read, the third is the closing element's place.
    ASSERT_TRUE(load.run(
        ufotest::ufoGb2312(QStringLiteral("利润表"),
                           {block(2, 1, QStringLiteral("营业收入")), block(3, 1, QStringLiteral("营业成本")),
                            block(4, 1, QStringLiteral("不会读入"))},
                           false)));
    EXPECT_EQ(load.prompter.texts(), QStringList{QStringLiteral("完成！")});
    EXPECT_EQ(load.state.sReportName, QStringLiteral("利润表"));
    EXPECT_EQ(load.sheet.GetCellString(1, 2, 0), QStringLiteral("营业收入"));
    EXPECT_EQ(load.sheet.GetCellString(1, 3, 0), QStringLiteral("营业成本"));
    EXPECT_EQ(load.sheet.GetCellString(1, 4, 0), QString());
    // Grid lines from A1 to the first block's end column and the child count as row.
    ASSERT_EQ(load.sheet.page(0).gridLines.size(), 1u);
    // The range runs from column 1, row 1 to column 1, row 3: the first block ends in column 1,
    // and 3 is the child count, which includes the child that is not read.
    EXPECT_EQ(load.sheet.page(0).gridLines[0], (reports::GridLines{{1, 1, 1, 3}, 0, 2, -1}));

    // A single child reads nothing and still leaves the two labelled sheets.
    ASSERT_TRUE(load.run(ufotest::ufoGb2312(QStringLiteral("空表"), {block(2, 1, QStringLiteral("x"))}, false)));
    EXPECT_EQ(load.prompter.texts(), QStringList{QStringLiteral("完成！")});
    EXPECT_EQ(load.state.sReportName, QStringLiteral("空表"));
    EXPECT_TRUE(load.sheet.page(0).cells.empty());
    ASSERT_EQ(load.sheet.GetTotalSheets(), 2);
    EXPECT_EQ(load.sheet.GetSheetLabel(0), QStringLiteral("模板"));
    EXPECT_EQ(load.sheet.GetSheetLabel(1), QStringLiteral("数据"));
    EXPECT_EQ(load.sheet.GetCurSheet(), 0);
}

TEST(UfoLoad, BuildsTheCellsOfEachBlock)
{
    Load load;
    ASSERT_TRUE(load.run(
        {block(1, 1, QStringLiteral("资产负债表"),
               {{"end_col", "8"},
                {"Height", "30"},
                {"width", "200"},
                {"font_size", "16"},
                {"font_style", "BOLD"},
                {"horizontal_alignment", "center"},
                {"font_name_index", "黑体_134"}}),
         block(3, 2, QStringLiteral("  其中：应收票据"), {{"end_row", "4"}})}));
    const ReportSheet& s = load.sheet;
    EXPECT_EQ(s.GetCellString(1, 1, 0), QStringLiteral("资产负债表"));
    EXPECT_EQ(s.GetCellFontSize(1, 1, 0), 16.0f);
    EXPECT_EQ(s.GetCellFontStyle(1, 1, 0), 2);
    // Alignment is the sum of a horizontal code (left 1, right 2, center 4) and a vertical one
    // (bottom 16, middle 32), so center and middle give 36.
    EXPECT_EQ(s.GetCellAlign(1, 1, 0), 4 + 32);
    // The file says 黑体_134; the part from the underscore on is cut off before the font is looked
    // up.
    EXPECT_EQ(s.GetFontName(s.GetCellFont(1, 1, 0)), QStringLiteral("黑体"));
    EXPECT_EQ(s.GetColWidth(1, 1, 0), 200);
    EXPECT_EQ(s.GetRowHeight(1, 1, 0), 35); // height + 5
    // Each block here ends away from its start and so becomes a merge: end_col 8 stretches the
    // first over columns 1 to 8, and end_row 4 stretches the second over rows 3 and 4.
    EXPECT_EQ(s.page(0).merges.list(), (std::vector<reports::CellRange>{{1, 1, 8, 1}, {2, 3, 2, 4}}));
    EXPECT_EQ(s.GetCellString(2, 3, 0), QStringLiteral("  其中：应收票据"));  // indentation kept
    EXPECT_EQ(s.GetFontName(s.GetCellFont(2, 3, 0)), QStringLiteral("宋体")); // 宋体_134
    // Column 8 is the end column of the first block. Row 3 is the child count, two blocks and the
    // closing child, and not the last row used, which is 4.
    EXPECT_EQ(s.page(0).gridLines[0].range, (reports::CellRange{1, 1, 8, 3}));
}

// Values read from one block serve the next block that lacks the element, so the order of blocks
// matters. The formula is the exception and is emptied for each block; if it were carried over,
// plain cells after a formula cell would turn into formula cells.
TEST(UfoLoad, MissingElementsKeepThePreviousBlocksValuesButNotItsFormula)
{
    Load load;
    // Gives only its place and its text, so size, width, height, style and alignment must come
    // from the block before.
    const Block second{{"start_row", "6"}, {"start_col", "3"}, {"end_row", "6"}, {"end_col", "3"}, {"cell_value", "x"}};
    ASSERT_TRUE(load.run(
        {block(5, 3, QString(),
               {{"formula", "C4+C3"},
                {"font_size", "12"},
                {"width", "91"},
                {"Height", "17"},
                {"font_style", "ITALIC"},
                {"horizontal_alignment", "right"},
                {"vertical_alignment", "bottom"}}),
         second}));
    const ReportSheet& s = load.sheet;
    EXPECT_EQ(s.GetFormula(3, 5, 0), QStringLiteral("C4+C3"));
    EXPECT_EQ(s.GetFormula(3, 6, 0), QString());
    // -1 means that no display expression is attached, which goes with the empty formula.
    EXPECT_EQ(s.GetCellShowExpr(3, 6, 0), -1);
    EXPECT_EQ(s.GetCellFontSize(3, 6, 0), 12.0f);
    // The height carried over is the 17 from the file, and 5 is added again for this row: 17 + 5 =
    // 22. Carrying the finished 22 would give 27.
    EXPECT_EQ(s.GetRowHeight(1, 6, 0), 22);
    EXPECT_EQ(s.GetCellFontStyle(3, 6, 0), 4);
    EXPECT_EQ(s.GetCellAlign(3, 6, 0), 2 + 16);
}

TEST(UfoLoad, TheSheetGrowsToHoldTheStartRow)
{
    Load load;
    ASSERT_TRUE(load.run({block(3, 1, QStringLiteral("a"))}));
    EXPECT_EQ(load.sheet.GetRows(0), ReportSheet::kDefaultRows);
    ASSERT_TRUE(load.run({block(40, 1, QStringLiteral("a"))}));
    // Row 0 counts as a row, so holding row 40 takes 41 rows. Row 3 above fits into the default
    // size and changes nothing.
    EXPECT_EQ(load.sheet.GetRows(0), 41);
    EXPECT_EQ(load.sheet.GetCellString(1, 40, 0), QStringLiteral("a"));

    // The sheet grows before anything else of the block is set: a block that fails at its
    // column has still made room for its row.
    EXPECT_FALSE(load.run({block(60, 1, QStringLiteral("a"), {{"start_col", "甲"}})}));
    EXPECT_EQ(load.firstLine(), QStringLiteral("当前单元格个数：2---出错行数：0"));
    EXPECT_EQ(load.sheet.GetRows(0), 61);
    // The cell that the load before put in row 40 is gone as well: the old report is cleared
    // before the first block is read, and a later fault does not bring it back.
    EXPECT_TRUE(load.sheet.page(0).cells.empty());
}

TEST(UfoLoad, ABlockCutShortKeepsTheSettingsMadeBeforeItsFault)
{
    // The settings of a block in the order they are made; a fault in one element ends the
    // load there, so exactly the settings before it are on the sheet.
    const QStringList steps{"size", "formula", "merge", "width", "height", "text", "font", "style", "align"};
    struct Case {
        const char* element; // element given a bad value; empty: none
        const char* value;
        int done; // how many of the steps were made
    };
    // A fault shows at the step that first needs the value. Bad end columns and end rows both stop
    // at the merge, after 2 steps, and both alignments stop at the last step, after 8. A bad start
    // column stops everything, since each cell setting needs it.
    const std::vector<Case> cases{
        {"", "", 9},
        {"start_col", "x", 0},
        {"font_size", "x", 0},
        {"end_col", "x", 2},
        {"end_row", "x", 2},
        {"width", "x", 3},
        {"Height", "x", 4},
        {"font_style", "bold", 7},
        {"horizontal_alignment", "top", 8},
        {"vertical_alignment", "top", 8},
    };
    for (const Case& c : cases) {
        Load load;
        // Values that differ from what an untouched cell has, so that each step leaves a visible
        // trace. end_col 3 makes the block two columns wide, without which there would be no merge
        // to look for.
        Block extra{{"end_col", "3"},
                    {"width", "77"},
                    {"formula", "C5"},
                    {"font_style", "BOLD"},
                    {"font_name_index", "黑体_134"}};
        if (*c.element)
            extra.emplace_back(QString::fromLatin1(c.element), QString::fromUtf8(c.value));
        const bool ok = load.run({block(2, 1, QStringLiteral("a")), block(3, 2, QStringLiteral("b"), extra)});
        EXPECT_EQ(ok, c.done == steps.size()) << c.element;
        if (!ok) {
            EXPECT_EQ(load.firstLine(), QStringLiteral("当前单元格个数：3---出错行数：1")) << c.element;
        }

        const ReportSheet& s = load.sheet;
        // Looks at column 2 and row 3, which the first block, in column 1 and row 2, does not
        // touch. Whatever is found there was therefore set by the second block.
        const bool made[] = {
            s.GetCellFontSize(2, 3, 0) != 0,
            s.GetFormula(2, 3, 0) == QLatin1String("C5") && s.GetCellShowExpr(2, 3, 0) == 1,
            s.page(0).mergeAt(3, 3) != nullptr,
            s.GetColWidth(1, 2, 0) == 77,
            s.GetRowHeight(1, 3, 0) == 25,
            s.GetCellString(2, 3, 0) == QLatin1String("b"),
            s.GetFontName(s.GetCellFont(2, 3, 0)) == QStringLiteral("黑体"),
            s.GetCellFontStyle(2, 3, 0) == ReportSheet::Bold,
            s.GetCellAlign(2, 3, 0) == ReportSheet::AlignLeft + ReportSheet::AlignMiddle,
        };
        // Checks both directions: steps before the fault must be made and those after it must not.
        // With a bad width, done is 3, so size, formula and merge are expected, and width, height,
        // text, font, style and alignment are not.
        for (int k = 0; k < int(steps.size()); ++k)
            EXPECT_EQ(made[k], k < c.done) << c.element << ": " << steps[k].toStdString();
    }
}

TEST(UfoLoad, FontStylesAndAlignments)
{
    struct Case {
        const char* style;
        const char* horizontal;
        const char* vertical;
        int expectedStyle; // -1: the load ends with the error message
        int expectedAlign;
    };
    // Style words are joined by underscores and their codes added: BOLD 2, ITALIC 4, UNDERLINE 8,
    // so all three give 14. At most three parts are split off, so in the four-word case the third
    // part is UNDERLINE_STRIKEOUT, which is unknown and counts 0, leaving 2 + 4 = 6. STRIKEOUT
    // alone gives 16, and the number 18 is taken as it stands.
    const std::vector<Case> cases{
        {"BOLD_ITALIC", "center", "middle", 6, 36},
        {"BOLD_ITALIC_UNDERLINE", "left", "bottom", 14, 17},
        {"NORMAL", "right", "middle", 0, 34},
        {"STRIKEOUT", "4", "16", 16, 20},                             // codes as numbers
        {"18", "left", "middle", 18, 33},                             // a style number
        {"BOLD_ITALIC_UNDERLINE_STRIKEOUT", "left", "middle", 6, 33}, // fourth word stays on the third
        {"BOLD_bold", "left", "middle", 2, 33},                       // an unknown word among several counts 0
        {"bold", "left", "middle", -1, 0},                            // a single unknown word must be a number
        {"BOLD", "Center", "middle", -1, 0},                          // names are exact
        {"BOLD", "left", "top", -1, 0},
    };
    for (const Case& c : cases) {
        Load load;
        const bool ok = load.run(
            {block(2, 1, QStringLiteral("a")),
             block(3, 2, QStringLiteral("b"),
                   {{"font_style", c.style},
                    {"horizontal_alignment", c.horizontal},
                    {"vertical_alignment", c.vertical}})});
        if (c.expectedStyle < 0) {
            EXPECT_FALSE(ok) << c.style << " " << c.horizontal << " " << c.vertical;
            // Index 1 is the second block, the one with the bad word; the first uses the fixture's
            // own values and passes.
            EXPECT_EQ(load.firstLine(), QStringLiteral("当前单元格个数：3---出错行数：1")) << c.style;
            EXPECT_EQ(load.prompter.entries().back().title, QStringLiteral("提示"));
            // What was built before the bad word stays.
            EXPECT_EQ(load.sheet.GetCellString(2, 3, 0), QStringLiteral("b"));
            continue;
        }
        ASSERT_TRUE(ok) << c.style << ": " << load.prompter.lastText().toStdString();
        EXPECT_EQ(load.sheet.GetCellFontStyle(2, 3, 0), c.expectedStyle) << c.style;
        EXPECT_EQ(load.sheet.GetCellAlign(2, 3, 0), c.expectedAlign) << c.horizontal << " " << c.vertical;
    }
}

TEST(UfoLoad, FormulasAreConvertedOrMarkedMissing)
{
    Load load;
    // One block for each outcome: a converted account term, a formula with question marks, a
    // function that cannot be converted, a leading minus, and no formula. In -C5 the split at the
    // minus leaves an empty first term, which counts as missing, and one missing term is enough to
    // mark the whole formula as missing.
    ASSERT_TRUE(load.run(
        {block(5, 3, QStringLiteral("12.00"), {{"formula", "QM(\"1001\",月,,,年,,)"}, {"font_size", "12"}}),
         block(6, 3, QString(), {{"formula", "?C5+?C6"}}),
         block(7, 3, QString(), {{"formula", "XJLL(,,\"流入\",\"01\",,,,)"}, {"font_size", "14"}}),
         block(8, 3, QString(), {{"formula", "-C5"}}), block(9, 3, QString())}));
    const ReportSheet& s = load.sheet;
    EXPECT_EQ(s.GetShowExpr(0), QString());
    EXPECT_EQ(s.GetShowExpr(1), QStringLiteral("\"单元格公式\""));
    EXPECT_EQ(s.GetShowExpr(2), QStringLiteral("\"公式不存在\""));

    EXPECT_EQ(s.GetFormula(3, 5, 0), QStringLiteral("QM(\"\",\"\",\"\",\"\",\"1001\",\"D\",\"\",\"\",\"\",\"\",\"\")"));
    EXPECT_EQ(s.GetCellShowExpr(3, 5, 0), 1);
    // The file asks for 12 here, but a cell with a formula is shown in 9 all the same.
    EXPECT_EQ(s.GetCellFontSize(3, 5, 0), 9.0f); // formula cells in 9 pt
    EXPECT_EQ(s.GetCellString(3, 5, 0), QStringLiteral("12.00"));

    EXPECT_EQ(s.GetFormula(3, 6, 0), QStringLiteral("C5+C6")); // question marks removed

    for (int row : {7, 8}) {
        EXPECT_EQ(s.GetFormula(3, row, 0), QString()) << row;
        // Expression 2 is the text saying that the formula does not exist. The formula itself
        // stays empty, so the cell shows the notice and has nothing to calculate.
        EXPECT_EQ(s.GetCellShowExpr(3, row, 0), 2) << row;
        EXPECT_EQ(s.GetCellFontSize(3, row, 0), 9.0f) << row;
    }
    EXPECT_EQ(load.looked, QStringList{QStringLiteral("1001")}); // one lookup per account term
}

TEST(UfoLoad, BadFilesEndWithTheCountAndIndexMessage)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString firstLine;
        QString reason = {}; // what the line under it says, when it matters
    };
    // Used for files that fail before any child is counted, so both numbers are 0. It also marks,
    // further down, the cases in which the earlier report has to survive.
    const QString nameOnly = QStringLiteral("当前单元格个数：0---出错行数：0");
    std::vector<Case> cases{
        {"malformed", QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?><report repname=\"a\"><cell>"), nameOnly,
         QStringLiteral("：文件在此处意外结束，内容不完整）")},
        {"not xml", QByteArray("PK\x03\x04 this is a workbook"), nameOnly, QStringLiteral("：格式不正确）")},
        {"empty", QByteArray(), nameOnly},
        {"bad gb2312 bytes", QByteArray("<?xml version=\"1.0\" encoding=\"GB2312\"?><report repname=\"\xff\xff\"/>"),
         nameOnly},
        {"non-numeric row",
         ufotest::ufoGb2312(QStringLiteral("r"), {block(2, 1, QStringLiteral("a")), block(3, 1, QStringLiteral("b")),
                                                  block(4, 1, QStringLiteral("c"), {{"start_row", "四"}})}),
         QStringLiteral("当前单元格个数：4---出错行数：2")},
        {"missing number in the first block",
         ufotest::ufoGb2312(QStringLiteral("r"), {{{"start_row", "2"}, {"start_col", "1"}}}),
         QStringLiteral("当前单元格个数：2---出错行数：0")},
        {"row beyond any sheet",
         ufotest::ufoGb2312(QStringLiteral("r"), {block(2, 1, QStringLiteral("a"), {{"start_row", "999999999"}})}),
         QStringLiteral("当前单元格个数：2---出错行数：0")},
        {"negative column",
         ufotest::ufoGb2312(QStringLiteral("r"), {block(2, 1, QStringLiteral("a"), {{"start_col", "-3"}})}),
         QStringLiteral("当前单元格个数：2---出错行数：0")},
    };
    // A file far larger than any report is refused before it is parsed.
    QByteArray big = ufotest::ufoGb2312(QStringLiteral("大"), {block(2, 1, QStringLiteral("a"))});
    // Spaces between elements are well-formed XML, so nothing but the size can be the reason for
    // the refusal.
    big.insert(big.indexOf("<cell>"), QByteArray(20 * 1024 * 1024, ' '));
    cases.push_back({"20 MB", big, nameOnly});

    for (const Case& c : cases) {
        Load load;
        // A report already loaded stays when the new file cannot even be read.
        ASSERT_TRUE(
            load.run({block(2, 1, QStringLiteral("旧")), block(3, 1, QStringLiteral("旧"))}, QStringLiteral("旧报表")));
        // Taken after the first load succeeded, so it holds a real report; comparing with an empty
        // sheet would not show whether something was lost.
        const ReportSheet before = load.sheet;
        EXPECT_FALSE(load.run(c.bytes)) << c.what;
        ASSERT_EQ(load.prompter.entries().size(), 1u) << c.what;
        EXPECT_EQ(load.firstLine(), c.firstLine) << c.what;
        // The line under it tells what was wrong.
        EXPECT_FALSE(load.prompter.lastText().section(QLatin1Char('\n'), 1).trimmed().isEmpty()) << c.what;
        if (!c.reason.isEmpty()) {
            const QString reason = load.prompter.lastText().section(QLatin1Char('\n'), 1);
            // The column number is left open between the two checks, so the test fixes the line
            // and the reason but not the exact place where the parser stopped.
            EXPECT_TRUE(reason.startsWith(QStringLiteral("报表文件不是有效的XML（第 1 行第 "))) << c.what;
            EXPECT_TRUE(reason.endsWith(c.reason)) << c.what << ": " << reason.toStdString();
        }
        // This divides the failures in two. If the file could not be read, sheet and name are
        // still the old ones. If a block was at fault, the load had already begun to replace the
        // report, so the new name is in the state.
        if (c.firstLine == nameOnly) {
            EXPECT_EQ(load.sheet, before) << c.what;
            EXPECT_EQ(load.state.sReportName, QStringLiteral("旧报表")) << c.what;
        } else {
            EXPECT_EQ(load.state.sReportName, QStringLiteral("r")) << c.what;
        }
    }
}

TEST(UfoLoad, AFileThatCannotBeOpenedIsNamedWithItsReasonInChinese)
{
    Load load;
    ASSERT_TRUE(load.run({block(2, 1, QStringLiteral("旧"))}, QStringLiteral("旧报表")));
    const ReportSheet before = load.sheet;
    ASSERT_TRUE(QDir(load.home.path()).mkdir(QStringLiteral("报表夹")));
    // These paths go straight to T3UFOXMLOpen, because run() writes a file first and could show
    // neither a missing file nor a folder.
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {load.home.file(QStringLiteral("没有的报表.xml")),
         QStringLiteral("找不到报表文件 ") + load.home.file(QStringLiteral("没有的报表.xml"))},
        {load.home.file(QStringLiteral("报表夹")),
         load.home.file(QStringLiteral("报表夹")) + QStringLiteral(" 是文件夹，不是T3 UFO报表文件")},
    };
    for (const auto& c : cases) {
        load.prompter.clear();
        EXPECT_FALSE(reports::T3UFOXMLOpen(c.path, load.sheet, load.state, load.prompter, [](const QString&) {
            return QString();
        }));
        EXPECT_EQ(load.firstLine(), QStringLiteral("当前单元格个数：0---出错行数：0"));
        EXPECT_EQ(load.prompter.lastText().section(QLatin1Char('\n'), 1), c.reason);
        EXPECT_EQ(load.sheet, before);
    }
}

TEST(UfoLoad, ALookupFailureEndsTheLoadAtItsBlock)
{
    TestHome home;
    home.write(QStringLiteral("r.xml"),
               ufotest::ufoGb2312(QStringLiteral("r"),
                                  {block(2, 1, QStringLiteral("a")),
                                   block(3, 3, QString(), {{"formula", "QM(\"1001\",月,,,年,,)"}})}));
    ReportSheet sheet;
    core::TMainState state;
    core::RecordingPrompter prompter;
    // The lookup runs in the middle of a block, and its exception does not leave T3UFOXMLOpen: it
    // turns into false and a message, with the text of the exception on the second line.
    EXPECT_FALSE(reports::T3UFOXMLOpen(home.file(QStringLiteral("r.xml")), sheet, state, prompter,
                                       [](const QString&) -> QString {
                                           throw core::VexaError(QStringLiteral("请先选择需要导入的账套!"));
                                       }));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("当前单元格个数：3---出错行数：1\n请先选择需要导入的账套!"));
    EXPECT_EQ(sheet.GetCellString(1, 2, 0), QStringLiteral("a"));
}

TEST(UfoLoad, EncodingsAndDocumentShapes)
{
    const std::vector<Block> blocks{block(2, 1, QStringLiteral("货币资金")), block(3, 1, QStringLiteral("应收账款"))};
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QString utf8Text = ufotest::ufoText(QStringLiteral("资产负债表"), blocks, true, QStringLiteral("UTF-8"));
    QString noDeclaration = utf8Text;
    // Cuts the text up to and including the first line break, which removes the XML declaration.
    // The bytes then carry no hint of their encoding, and the load has to find it out.
    noDeclaration.remove(0, noDeclaration.indexOf(QLatin1Char('\n')) + 1);
    // GB18030 contains GBK, which in turn contains GB2312 with the same bytes, so one wider
    // decoder can read all three. The last case puts a comment and an instruction first, so the
    // report element cannot be taken to be the first node.
    const std::vector<Case> cases{
        {"GB2312", ufotest::ufoGb2312(QStringLiteral("资产负债表"), blocks)},
        {"GBK characters in a file declared GB2312",
         reports::encodeText(ufotest::ufoText(QStringLiteral("资产负债表"), blocks), "GB18030")},
        {"UTF-8", utf8Text.toUtf8()},
        {"UTF-8 with a byte-order mark", QByteArray("\xEF\xBB\xBF") + utf8Text.toUtf8()},
        {"no declaration, GB18030 bytes", reports::encodeText(noDeclaration, "GB18030")},
        {"comment and instruction before the report element",
         reports::encodeText(ufotest::ufoText(QStringLiteral("资产负债表"), blocks)
                                 .replace(QStringLiteral("<report "), QStringLiteral("<!-- UFO -->\n<?ufo "
                                                                                     "x?>\n<report ")),
                             "GB2312")},
    };
    for (const Case& c : cases) {
        Load load;
        ASSERT_TRUE(load.run(c.bytes)) << c.what << ": " << load.prompter.lastText().toStdString();
        EXPECT_EQ(load.state.sReportName, QStringLiteral("资产负债表")) << c.what;
        EXPECT_EQ(load.sheet.GetCellString(1, 3, 0), QStringLiteral("应收账款")) << c.what;
    }
}

TEST(UfoLoad, ElementNamesIgnoreLetterCase)
{
    Load load;
    // Mixes upper and mixed case over the elements a block has. The font name comes without an
    // underscore part, and remark is not an element the load uses; neither may stop it.
    const Block upper{{"START_ROW", "2"},
                      {"Start_Col", "1"},
                      {"END_ROW", "2"},
                      {"END_COL", "1"},
                      {"HEIGHT", "20"},
                      {"WIDTH", "80"},
                      {"CELL_VALUE", "大写"},
                      {"FONT_NAME_INDEX", "宋体"},
                      {"FONT_STYLE", "NORMAL"},
                      {"FONT_SIZE", "10"},
                      {"HORIZONTAL_ALIGNMENT", "left"},
                      {"VERTICAL_ALIGNMENT", "middle"},
                      {"remark", "ignored"}};
    ASSERT_TRUE(load.run({upper})) << load.prompter.lastText().toStdString();
    EXPECT_EQ(load.sheet.GetCellString(1, 2, 0), QStringLiteral("大写"));
}

TEST(UfoLoad, ALoadReplacesTheReportBefore)
{
    Load load;
    ASSERT_TRUE(load.run({block(2, 1, QStringLiteral("第一")), block(9, 5, QStringLiteral("只在第一张"))},
                         QStringLiteral("一")));
    ASSERT_TRUE(load.run({block(2, 1, QStringLiteral("第二"))}, QStringLiteral("二")));
    // Still two and not four: a load sets up its sheets anew and does not add them to those
    // already there.
    EXPECT_EQ(load.sheet.GetTotalSheets(), 2);
    EXPECT_EQ(load.sheet.GetCellString(1, 2, 0), QStringLiteral("第二"));
    // Only the first report wrote to column 5, row 9, so a text found here would be left over from
    // it.
    EXPECT_EQ(load.sheet.GetCellString(5, 9, 0), QString());
    EXPECT_TRUE(load.sheet.page(1).cells.empty());
    EXPECT_EQ(load.state.sReportName, QStringLiteral("二"));
}
