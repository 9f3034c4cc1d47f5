// Dates and amounts as accountants write them: each value read alone, a column's order told
// by its values, and a map's date and amount columns read in place.
#include <gtest/gtest.h>

#include "BalanceFiles.h"
#include "core/VexaError.h"
#include "import/accounting/AccountingFieldDefinitions.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/WrittenValues.h"

using engine::DateOrder;

TEST(WrittenValues, AmountsAsAccountantsWriteThem)
{
    // A closing minus or a pair of brackets, half or full width, becomes a leading minus, and
    // thousands commas are dropped: (1,234) gives -1234. The result stays text, so 1234.50 keeps
    // its last zero and .5 gains no leading one. Two signs at once, as in (-20), are not read.
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"(20.50)", "-20.50"},
        {"20.50-", "-20.50"},
        {"（20.50）", "-20.50"},
        {"1,234.50", "1234.50"},
        {"１，２３４．５０", "1234.50"},
        {"(1,234)", "-1234"},
        {"+5", "5"},
        {" -3.1 ", "-3.1"},
        {".5", ".5"},
        // Not amounts: left for the server to judge.
        {"abc", "abc"},
        {"(-20)", "(-20)"},
        {"20-30", "20-30"},
        {"()", "()"},
        {"1.2.3", "1.2.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::readAmount(QString::fromUtf8(c.written)), QString::fromUtf8(c.read)) << c.written;
}

TEST(WrittenValues, DatesInEachOrder)
{
    // The order settles which of the first two parts is the day: 01/09/2014 is 1 September as DMY
    // and 9 January as MDY. Day and month are padded to two digits, and a time after the date is
    // kept.
    const struct {
        const char* written;
        DateOrder order;
        const char* read;
    } cases[] = {
        {"25.03.2014", DateOrder::DMY, "2014-03-25"},
        {"03/25/2014", DateOrder::MDY, "2014-03-25"},
        {"01/09/2014", DateOrder::DMY, "2014-09-01"},
        {"01/09/2014", DateOrder::MDY, "2014-01-09"},
        {"１/９/２０１４", DateOrder::MDY, "2014-01-09"},
        {"5.3.2014 10:30", DateOrder::DMY, "2014-03-05 10:30"},
        // A year first reads whatever the order.
        {"2014/3/25", DateOrder::DMY, "2014-03-25"},
        {"2014.03.25", DateOrder::None, "2014-03-25"},
        {"2014-03-25", DateOrder::MDY, "2014-03-25"},
        // Left as written: no order, a day that does not exist, two separators, a short year.
        {"01/09/2014", DateOrder::None, "01/09/2014"},
        {"31.02.2014", DateOrder::DMY, "31.02.2014"},
        {"25.03/2014", DateOrder::DMY, "25.03/2014"},
        {"25.03.14", DateOrder::DMY, "25.03.14"},
        {"三月", DateOrder::DMY, "三月"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::readDate(QString::fromUtf8(c.written), c.order), QString::fromUtf8(c.read)) << c.written;
}

TEST(WrittenValues, AColumnTellsItsOrderByADayOrMonthAboveTwelve)
{
    // One value can decide for the column: 25 in first place can only be a day, so 01.09.2014
    // beside it is DMY as well. An order of None has three meanings, told apart by the flags:
    // ambiguous, conflicting or, with neither set, no dates at all.
    const struct {
        const char* name;
        QStringList values;
        DateOrder order;
        bool ambiguous, conflicting;
    } cases[] = {
        {"DayAboveTwelve", {"01.09.2014", "25.03.2014"}, DateOrder::DMY, false, false},
        {"MonthSecondAboveTwelve", {"01/09/2014", "03/25/2014"}, DateOrder::MDY, false, false},
        {"EitherWay", {"01/09/2014", "02/03/2014", ""}, DateOrder::None, true, false},
        {"Both", {"25.03.2014", "03/25/2014"}, DateOrder::None, false, true},
        {"YearFirst", {"2014/3/25", "2014-01-02"}, DateOrder::YMD, false, false},
        {"NoDates", {"", "x"}, DateOrder::None, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheet::DataTable grid(QStringList{QStringLiteral("日期")});
        for (const QString& v : c.values)
            grid.appendRow(QStringList{v});
        const engine::DateEvidence e = engine::dateEvidence(grid, 1);
        EXPECT_EQ(e.order, c.order);
        EXPECT_EQ(e.ambiguous, c.ambiguous);
        EXPECT_EQ(e.conflicting, c.conflicting);
    }
}

TEST(WrittenValues, AVoucherSheetIsReadInPlaceAndAnUndecidedColumnRefused)
{
    const QStringList headers{"日期", "类别", "凭证号", "科目编码", "借方", "贷方", "摘要"};
    sheet::DataTable grid = balancefiles::table(headers, {{"01/09/2014", "记", "1", "1001", "(20.50)", "", "(备注)"},
                                                          {"02/03/2014", "记", "1", "6001", "", "20.50-", "20-"}});
    engine::FieldMapTable map;
    accounting::InitVoucherFieldMapGrid(map);
    engine::loadMapGridData(map, grid);

    const QList<engine::UndecidedDates> undecided = engine::undecidedDates(map, grid);
    // Neither 01/09/2014 nor 02/03/2014 has a day or month part above 12, so the values cannot
    // settle the order and the user has to.
    ASSERT_EQ(undecided.size(), 1);
    EXPECT_EQ(undecided[0].sysfield, QStringLiteral("日期"));
    EXPECT_EQ(engine::undecidedText(undecided[0]),
              QStringLiteral("列“日期”的日期（如“01/09/2014”）可按日.月.年读，也可按月/日/年读，请指定日期顺序。"));
    try {
        engine::readWrittenValues(map, grid);
        ADD_FAILURE() << "an undecided column was read";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(), engine::undecidedText(undecided[0]));
    }
    EXPECT_EQ(grid.cell(0, 5), QStringLiteral("(20.50)")); // nothing read before the refusal

    // The choice is stored under the field name reported as sysfield above; once it is there, the
    // column no longer counts as undecided.
    map.dateOrders.insert(QStringLiteral("日期"), QStringLiteral("DMY"));
    EXPECT_TRUE(engine::undecidedDates(map, grid).isEmpty());
    const QHash<QString, QString> used = engine::readWrittenValues(map, grid);
    EXPECT_EQ(used.value(QStringLiteral("日期")), QStringLiteral("DMY"));
    // mid(1) leaves out column 0, since the sheet's own columns count from 1. With DMY, 01/09/2014
    // becomes 2014-09-01 and (20.50) becomes -20.50, while (备注) stays as written.
    EXPECT_EQ(grid.row(0).mid(1), (QStringList{"2014-09-01", "记", "1", "1001", "-20.50", "", "(备注)"}));
    // A text field keeps what looks like an amount.
    EXPECT_EQ(grid.row(1).mid(1), (QStringList{"2014-03-02", "记", "1", "6001", "", "-20.50", "20-"}));

    // Dates that tell both orders are refused, whatever order the map names.
    grid.setCell(0, 1, QStringLiteral("25.03.2014"));
    // Both cells have to be written again, because the read above left them in year-first form,
    // which cannot conflict. Now 25 stands first in one value and second in the other.
    grid.setCell(1, 1, QStringLiteral("03/25/2014"));
    try {
        // Here undecidedDates throws instead of returning an entry: a single order would fit only
        // one of the two values, so the DMY still in the map does not help.
        engine::undecidedDates(map, grid);
        ADD_FAILURE() << "conflicting dates were taken";
    } catch (const core::VexaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("列“日期”的日期有的日在前、有的月在前（25.03.2014、03/25/2014），"
                                              "无法确定日期顺序，请改正后再导入。"));
    }
}
