// How the loader holds cell texts: shared strings kept once, by where they start, and the
// table's own pages. The cases are the boundaries where a length or a place is worked out
// rather than stored.

#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "sheet/DataTable.h"
#include "sheet/SheetBuilder.h"

namespace {

QString repeated(QChar c, int n) { return QString(n, c); }

struct SharedCase {
    const char* what;
    std::vector<QString> strings;
};

std::vector<SharedCase> sharedCases()
{
    return {
        {"empty strings first, between and last",
         {QString(), QString(), QStringLiteral("甲"), QString(), QStringLiteral("乙丙"), QString()}},
        {"only empty strings", {QString(), QString(), QString()}},
        {"a string that fills a new block, then more",
         {QStringLiteral("0101"), repeated(QChar(u'字'), 20000), QString(), QStringLiteral("1001"),
          repeated(QChar(u'x'), 40000), QStringLiteral("末")}},
        {"an empty string at the end of a full block",
         {repeated(QChar(u'a'), 16384), QString(), repeated(QChar(u'b'), 10), QString()}},
        {"a cell of 32,000 characters", {repeated(QChar(u'长'), 32000), QStringLiteral("短")}},
    };
}

TEST(SharedTexts, EveryStringReadsBackWholeBeforeAndAfterTheTableTakesTheBlocks)
{
    for (const SharedCase& c : sharedCases()) {
        SCOPED_TRACE(c.what);
        sheet::SharedTexts texts;
        texts.reserve(c.strings.size(), 1000);
        for (size_t i = 0; i < c.strings.size(); ++i)
            EXPECT_EQ(texts.add(c.strings[i]), i);
        ASSERT_EQ(texts.size(), c.strings.size());
        for (size_t i = 0; i < c.strings.size(); ++i) {
            EXPECT_EQ(texts.at(i).toString(), c.strings[i]) << i;
            EXPECT_FALSE(texts.at(i).isNull()) << i;
        }
        EXPECT_TRUE(texts.at(c.strings.size()).isNull());

        // A header row, then one row per string, each cell referring to the shared text.
        sheet::SheetBuilder builder;
        texts.handOver(builder);
        builder.setCell(0, 0, QStringLiteral("名称"));
        for (size_t i = 0; i < c.strings.size(); ++i)
            builder.setCellShared(long(i) + 1, 0, texts.at(i));
        const sheet::DataTable table = builder.finish();
        // An empty string is an empty cell, and rows after the last text are not made.
        int rows = int(c.strings.size());
        while (rows > 0 && c.strings[size_t(rows) - 1].isEmpty())
            --rows;
        ASSERT_EQ(table.rowCount(), rows);
        for (int i = 0; i < rows; ++i) {
            EXPECT_EQ(table.cell(i, 1), c.strings[size_t(i)]) << i;
            EXPECT_EQ(table.isNull(i, 1), c.strings[size_t(i)].isEmpty()) << i;
        }
    }
}

TEST(SharedTexts, ABogusCountReservesNoMoreThanTheFileCanHold)
{
    sheet::SharedTexts texts;
    texts.reserve(size_t(1) << 40, 10); // would be terabytes if believed
    texts.add(QStringLiteral("0101"));
    EXPECT_EQ(texts.at(0).toString(), QStringLiteral("0101"));
}

} // namespace

namespace {

// The table's own pages: null and empty cells, lengths that take two units, repeats that
// share a text, and changes that must never reach another cell holding the same text.
TEST(DataTableText, CellsKeepTheirOwnTextThroughRepeatsChangesCopiesAndClearing)
{
    const QString wide = repeated(QChar(u'长'), 32768);  // the first length of two units
    const QString longer = repeated(QChar(u'x'), 70000); // longer than 16 bits
    const QStringList rows[] = {
        {QStringLiteral("2024-01-31"), QString(), QStringLiteral(""), QStringLiteral("0")},
        {QStringLiteral("2024-01-31"), QStringLiteral("0101"), wide, QStringLiteral("0")},
        {QStringLiteral("2024-01-31"), longer, QStringLiteral("12345.6"), QStringLiteral("0")},
    };
    sheet::DataTable table(
        QStringList{QStringLiteral("日期"), QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("金额")});
    for (const QStringList& r : rows)
        table.appendRow(r);

    auto expectRows = [&](const sheet::DataTable& t, const QString& firstDate) {
        ASSERT_EQ(t.rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                const QString want = (r == 0 && c == 0) ? firstDate : rows[r][c];
                EXPECT_EQ(t.cell(r, c + 1), want) << r << "," << c;
                EXPECT_EQ(t.isNull(r, c + 1), want.isNull()) << r << "," << c;
            }
    };
    expectRows(table, rows[0][0]);
    EXPECT_EQ(table.textSize(), 3 * 10 + 4 + wide.size() + longer.size() + 7 + 3);

    // A repeated text is held once; changing one cell leaves the others as they were.
    table.setCell(0, 1, QStringLiteral("2025-12-01"));
    expectRows(table, QStringLiteral("2025-12-01"));

    // A copy keeps every text; changing it leaves the original alone.
    sheet::DataTable copy = table;
    copy.setCell(1, 1, QStringLiteral("2000-01-01"));
    expectRows(table, QStringLiteral("2025-12-01"));
    EXPECT_EQ(copy.cell(1, 1), QStringLiteral("2000-01-01"));
    EXPECT_EQ(copy.cell(2, 1), QStringLiteral("2024-01-31"));
    EXPECT_EQ(copy.cell(2, 2), longer);

    // After clearing, texts that were held before are stored afresh.
    table.clear();
    table.addColumn(QStringLiteral("日期"));
    table.appendRow(QStringList{QStringLiteral("2024-01-31")});
    table.appendRow(QStringList{QStringLiteral("0")});
    EXPECT_EQ(table.cell(0, 1), QStringLiteral("2024-01-31"));
    EXPECT_EQ(table.cell(1, 1), QStringLiteral("0"));
}

TEST(DataTableText, APartOfASharedStringIsCopiedNotTakenForTheWhole)
{
    sheet::SharedTexts texts;
    texts.add(QStringLiteral("北京市客户有限公司"));
    texts.add(QStringLiteral("abc"));
    // U+8000 (耀) followed by '1' (49) reads like the two-unit length of a 49-character text.
    const QString lookalike = QStringLiteral("耀1") + repeated(QChar(u'x'), 48);
    texts.add(lookalike);
    texts.add(QStringLiteral("甲"));
    sheet::SheetBuilder builder;
    texts.handOver(builder);
    builder.setCell(0, 0, QStringLiteral("名称"));
    builder.setCell(0, 1, QStringLiteral("简称"));
    // Whole strings and views inside the shared block that are not one of its strings.
    const struct {
        long row, col;
        QStringView view;
    } cells[] = {
        {1, 0, texts.at(0)},        {1, 1, texts.at(0).mid(3, 2)}, {2, 0, texts.at(0).left(2)},
        {2, 1, texts.at(1).mid(1)}, {3, 0, texts.at(2).mid(1)},    {3, 1, texts.at(3)},
    };
    for (const auto& c : cells)
        builder.setCellShared(c.row, c.col, c.view);
    const sheet::DataTable table = builder.finish();
    ASSERT_EQ(table.rowCount(), 3);
    for (const auto& c : cells)
        EXPECT_EQ(table.cell(int(c.row) - 1, int(c.col) + 1), c.view.toString()) << c.row << "," << c.col;
}

} // namespace
