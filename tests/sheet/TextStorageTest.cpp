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
        {"empty strings first, between and last", {QString(), QString(), QStringLiteral("甲"), QString(), QStringLiteral("乙丙"), QString()}},
        {"only empty strings", {QString(), QString(), QString()}},
        {"a string that fills a new block, then more",
         {QStringLiteral("0101"), repeated(QChar(u'字'), 20000), QString(), QStringLiteral("1001"), repeated(QChar(u'x'), 40000),
          QStringLiteral("末")}},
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
        ASSERT_EQ(table.rowCount(), int(c.strings.size()));
        for (size_t i = 0; i < c.strings.size(); ++i) {
            EXPECT_EQ(table.cell(int(i), 1), c.strings[i]) << i;
            EXPECT_FALSE(table.isNull(int(i), 1)) << i;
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
