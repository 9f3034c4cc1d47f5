// How the embedded apply procedure reads what the tool stages: the row statement and the
// reference list.
#include <gtest/gtest.h>

#include "embedded/ExcelInPutData.h"

namespace {

using embedded::RowInsert;
using Kind = RowInsert::Value::Kind;

// Pins the shape the import tool stages: a leading space and a double space before Values are
// accepted, a placeholder comes back without its @ signs, and a quoted text comes back without its
// quotes. 'O''Brien, 一部' covers two rules at once: the doubled quote becomes one, and the comma
// inside the quotes does not start a new value.
TEST(ApplyParsing, RowStatementOfTheProtocol)
{
    const auto row = embedded::parseRowInsert(QStringLiteral(
        " Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  "
        "Values(@Department@,1,'0101','O''Brien, 一部',@s_ParentID@)"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->table, QStringLiteral("Department"));
    EXPECT_EQ(row->columns, (QStringList{"s_ID", "s_Syb", "u_Code", "u_Name", "s_ParentID"}));
    // Must stop the test on a mismatch, because the loop below indexes values by the length of the
    // expected list.
    ASSERT_EQ(row->values.size(), 5u);
    const std::vector<std::pair<Kind, QString>> want = {{Kind::Placeholder, "Department"},
                                                        {Kind::Number, "1"},
                                                        {Kind::Text, "0101"},
                                                        {Kind::Text, QStringLiteral("O'Brien, 一部")},
                                                        {Kind::Placeholder, "s_ParentID"}};
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(row->values[i].kind, want[i].first) << i;
        EXPECT_EQ(row->values[i].text, want[i].second) << i;
    }
}

TEST(ApplyParsing, ExpressionsAndOddSpellingsKept)
{
    // The dbo. prefix and the brackets are dropped from the table name, and spaces around names
    // and values are trimmed.
    const auto row = embedded::parseRowInsert(QStringLiteral(
        "INSERT INTO dbo.[T_Voucher_TallyVoucher] ( Oper_ID , Oper_Date,X,Y,Z ) VALUES "
        "( @Oper_ID@ , CONVERT(NVARCHAR(30),GetDate(),25), -1.5, NULL, N'甲' ) "));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->table, QStringLiteral("T_Voucher_TallyVoucher"));
    EXPECT_EQ(row->columns, (QStringList{"Oper_ID", "Oper_Date", "X", "Y", "Z"}));
    EXPECT_EQ(row->values[0].kind, Kind::Placeholder);
    EXPECT_EQ(row->values[1].kind, Kind::Expression);
    // The commas inside the parentheses do not split the value: CONVERT(NVARCHAR(30),GetDate(),25)
    // stays one expression with its text unchanged, so NULL is still found at index 3.
    EXPECT_EQ(row->values[1].text, QStringLiteral("CONVERT(NVARCHAR(30),GetDate(),25)"));
    EXPECT_EQ(row->values[2].kind, Kind::Number);
    EXPECT_EQ(row->values[3].kind, Kind::Null);
    EXPECT_EQ(row->values[4].kind, Kind::Text);
    EXPECT_EQ(row->values[4].text, QStringLiteral("甲"));
}

TEST(ApplyParsing, OtherShapesRefused)
{
    // Among the refused shapes are two columns against one value, a quote that is never closed,
    // and a second statement after the closing parenthesis.
    for (const QString& text :
         {QStringLiteral("delete from Department"), QStringLiteral("Insert into Department(a,b) Values(1)"),
          QStringLiteral("Insert into Department(a) Values('open)"),
          QStringLiteral("Insert into Department(a) Values(1) ; drop table x"), QStringLiteral("")})
        EXPECT_FALSE(embedded::parseRowInsert(text)) << text.toStdString();
}

struct RefCase {
    // Becomes the suffix of the generated test's name, so it must be unique and made of characters
    // GoogleTest accepts there.
    const char* name;
    QString list;
    QStringList names;
    std::vector<std::pair<QString, QString>> values; // name (lower case) -> raw value
};

class References : public ::testing::TestWithParam<RefCase> {};

TEST_P(References, SplitByTheStatementsNames)
{
    const RefCase& c = GetParam();
    const auto got = embedded::parseReferences(c.list, c.names);
    // The loop below looks only for expected names, so this count is what catches an extra entry.
    EXPECT_EQ(got.size(), qsizetype(c.values.size()));
    for (const auto& [name, value] : c.values) {
        // Checked before the value, since value() on a missing name gives an empty string, which
        // would pass for the EmptyValue case.
        ASSERT_TRUE(got.contains(name)) << name.toStdString();
        EXPECT_EQ(got.value(name), value) << name.toStdString();
    }
}

// A bar ends a value only before the next known name or at the end of the list. In
// "@s_ParentID@=01|x|@Dept_ID@=销|售|" the bar after 01 is therefore text, and the values are "01|x"
// and "销|售".
INSTANTIATE_TEST_SUITE_P(
    Cases, References,
    ::testing::Values(
        RefCase{"One", "@s_ParentID@=01|", {"s_ParentID"}, {{"s_parentid", "01"}}},
        RefCase{"Empty", "", {"s_ParentID"}, {}}, RefCase{"EmptyValue", "@Dept_ID@=|", {"Dept_ID"}, {{"dept_id", ""}}},
        RefCase{"BarAndEqualsInAValue", "@s_ParentID@=A|B=C|", {"s_ParentID"}, {{"s_parentid", "A|B=C"}}},
        RefCase{"TwoEntriesOneWithABar",
                "@s_ParentID@=01|x|@Dept_ID@=销|售|",
                {"s_ParentID", "Dept_ID"},
                {{"s_parentid", "01|x"}, {"dept_id", QStringLiteral("销|售")}}},
        // An entry for a name the statement does not know stays part of the value before it.
        RefCase{"UnknownNameIsValueText", "@a@=1|@b@=2|", {"a"}, {{"a", "1|@b@=2"}}},
        RefCase{"NamesWithoutCase", "@S_PARENTID@=7|", {"s_ParentID"}, {{"s_parentid", "7"}}}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
