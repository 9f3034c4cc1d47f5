/*
 * Drives the path from a field definition to a finished column map. A FieldMapTable holds one row
 * per field; loadMapGridData pre-selects a sheet column for each row, and buildFieldMap then turns
 * rows and headers into positions (szMap) and per-field details (aFieldInfos). The two steps meet
 * only in column 1 of the table, the chosen column name, so many tests check that cell after the
 * first step or set it by hand before the second. Failures arrive as core::VexaError, and their
 * text is part of what is checked.
 */
#include <gtest/gtest.h>

#include "core/VexaError.h"
#include "import/accounting/AccountingFieldDefinitions.h"
#include "import/basic/BasicFieldDefinitions.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/FieldMap.h"

using namespace engine;

namespace {

// Turns a throw into a comparable string. A run without an error yields the marker "<no error>",
// so one comparison covers both outcomes. Exceptions of other types are not caught here and fail
// the calling test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const core::VexaError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// Takes one of the Init…FieldMapGrid functions and returns a fresh table, so no test sees rows or
// choices left by another.
FieldMapTable filled(void (*fill)(FieldMapTable&))
{
    FieldMapTable t;
    fill(t);
    return t;
}

} // namespace

// ---- the lenient reader ---------------------------------------------------------------------

TEST(DefinitionReader, AcceptsTheLeniencies)
{
    const auto fields = parseFieldDefinition(QStringLiteral(
        R"({"Fields":[ {"sysfield":"甲","DBField":"a","required":FALSE,"DataType":2}
                       {"sysfield":"乙\"\u4e19","DBField":"b","required":True,"DataLength":7},
                       {"sysfield":"丁","required":"True","Extra":{"x":[1,2,]}},
                     ],})"));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].sysfield, QStringLiteral("甲"));
    // Values are kept as text: a bare boolean becomes lower case and a number keeps its digits. An
    // absent DataLength reads "-1", while an absent DataType reads "0".
    EXPECT_EQ(fields[0].required, QStringLiteral("false"));
    EXPECT_EQ(fields[0].DataType, QStringLiteral("2"));
    EXPECT_EQ(fields[0].DataLength, QStringLiteral("-1"));
    EXPECT_EQ(fields[1].sysfield, QStringLiteral("乙\"丙"));
    EXPECT_EQ(fields[1].required, QStringLiteral("true"));
    EXPECT_EQ(fields[1].DataType, QStringLiteral("0"));
    EXPECT_EQ(fields[1].DataLength, QStringLiteral("7"));
    EXPECT_EQ(fields[2].DBField, QString());
    EXPECT_EQ(fields[2].required, QStringLiteral("True")); // a string stays as written
}

TEST(DefinitionReader, RefusesWhatIsNotADefinitionAndLeavesTheGridAlone)
{
    // In order: empty text, an array at the top, unclosed brackets, a bare word as a value, no
    // Fields key, text after the closing brace, and an unclosed string.
    for (const char* text : {"", "[]", R"({"Fields":[{"sysfield":"a"})", R"({"Fields":[{"sysfield":abc}]})",
                             R"({"Other":1})", R"({"Fields":[]} x)", "{\"Fields\":[{\"sysfield\":\"a}]}"}) {
        // The table starts with the three department rows, so a count of 3 after the failure shows
        // that parsing fails before any row is cleared or added.
        FieldMapTable t = filled(basic::InitDeptFieldMapGrid);
        const QString msg = errorOf([&] { fillFieldMapGrid(t, QString::fromUtf8(text)); });
        EXPECT_TRUE(msg.startsWith(QStringLiteral("字段定义格式不正确："))) << text << " -> " << msg.toStdString();
        EXPECT_EQ(t.rowCount(), 3) << text;
    }
}

// ---- the map step ---------------------------------------------------------------------------

struct MapCase {
    // Also becomes the generated test's name, so it must be unique and consist of letters, digits
    // or underscores.
    const char* name;
    QStringList sheetColumns;
    // Rows count from 0. A row not listed keeps an empty choice and is looked up under its system
    // name.
    QList<QPair<int, QString>> choices; // map row -> chosen column
    QString error;                      // empty: the map builds
    // Positions count from 1 in sheet order; 0 is the result column. Entries follow the order of
    // the map's rows, not that of the sheet.
    QStringList szMap;                  // "DBField=position"
};

class MapStep : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapStep, BuildsTheMapOrRaisesTheExactText)
{
    const auto& c = GetParam();
    FieldMapTable map = filled(basic::InitEmpFieldMapGrid);
    for (const auto& [row, name] : c.choices)
        map.setCell(row, 1, name);
    // Only headers are given, as building the map needs no data rows.
    const sheet::DataTable grid(c.sheetColumns);
    FieldMap fm;
    const QString msg = errorOf([&] { fm = buildFieldMap(map, grid); });
    if (!c.error.isEmpty()) {
        EXPECT_EQ(msg, c.error);
        return;
    }
    // Stops here on an unexpected error, since fm would still be empty and the later checks would
    // only add noise.
    ASSERT_EQ(msg, QStringLiteral("<no error>"));
    QStringList got;
    for (const auto& [db, pos] : fm.szMap)
        got << QStringLiteral("%1=%2").arg(db).arg(pos);
    EXPECT_EQ(got, c.szMap);
    // A field left out of szMap must have no details either.
    EXPECT_EQ(fm.aFieldInfos.size(), got.size());
}

// In ChosenColumnsInAnyOrder, row 0 chooses 编号, the third header, giving u_Code=3, while cDepName
// has no matching column and is dropped because it is optional. In ResultColumnCanBeChosen,
// importresult is no sheet header, yet it resolves to position 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapStep,
    ::testing::Values(
        MapCase{"SystemNamesAsHeaders",
                {"职员编码", "职员名称", "大类", "部门名称"},
                {},
                {},
                {"u_Code=1", "u_Name=2", "s_ParentID=3", "cDepName=4"}},
        MapCase{"OptionalMissingIsLeftOut",
                {"职员编码", "职员名称", "大类"},
                {},
                {},
                {"u_Code=1", "u_Name=2", "s_ParentID=3"}},
        MapCase{"ChosenColumnsInAnyOrder",
                {"备注", "名字", "编号", "类"},
                {{0, "编号"}, {1, "名字"}, {2, "类"}},
                {},
                {"u_Code=3", "u_Name=2", "s_ParentID=4"}},
        MapCase{"LetterCaseIgnored",
                {"emp_code", "职员名称", "大类"},
                {{0, "EMP_CODE"}},
                {},
                {"u_Code=1", "u_Name=2", "s_ParentID=3"}},
        MapCase{"RequiredMissingNamesTheSystemName", {"职员名称", "大类"}, {}, "缺少必须的列——职员编码", {}},
        // A chosen name that is not a column is looked up under that name, not the system name.
        MapCase{
            "ChosenButAbsentNamesTheChoice", {"职员编码", "职员名称", "大类"}, {{0, "工号"}}, "缺少必须的列——工号", {}},
        MapCase{"ResultColumnCanBeChosen",
                {"职员编码", "职员名称", "大类"},
                {{3, "importresult"}},
                {},
                {"u_Code=1", "u_Name=2", "s_ParentID=3", "cDepName=0"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(MapStep, ReadsTypesLengthsAndFlagsOfTheRows)
{
    FieldMapTable map;
    // Cells run: system name, chosen column, database field, required, data type, length.
    map.appendRow({"编码", "", "u_Code", "TRUE", "5", "50"});
    map.appendRow({"名称", "Name", "u_Name", "False", "x", "abc"});
    map.appendRow({"备注", "", "memo", "true", "2", " 12 "});
    const sheet::DataTable grid({"name", "编码", "备注"});
    const FieldMap fm = buildFieldMap(map, grid);
    // The choice is empty, so 编码 is looked up by its system name and found as the second header.
    // columnOf ignores the case of the database field.
    EXPECT_EQ(fm.columnOf("u_code"), 2);
    EXPECT_EQ(fm.columnOf("U_NAME"), 1);
    EXPECT_FALSE(fm.has("other"));

    const TAccountFieldInfo& code = fm.aFieldInfos["u_Code"];
    EXPECT_TRUE(code.required());
    EXPECT_EQ(code.DataType(), TFieldDataType::fdtAccCode);
    EXPECT_EQ(code.DataLength(), 50);
    EXPECT_EQ(code.ExcelField(), QStringLiteral("编码"));
    EXPECT_EQ(code.DBField(), QStringLiteral("u_Code"));

    const TAccountFieldInfo& name = fm.aFieldInfos["u_Name"];
    EXPECT_FALSE(name.required());
    EXPECT_EQ(name.DataType(), TFieldDataType::fdtstring); // not a number counts as 0
    EXPECT_EQ(name.DataLength(), 0);
    EXPECT_EQ(name.sysfield(), QStringLiteral("名称"));
    // Keeps the spelling of the choice, although the sheet's header is "name".
    EXPECT_EQ(name.ExcelField(), QStringLiteral("Name"));
    // Blanks around the number are ignored.
    EXPECT_EQ(fm.aFieldInfos["memo"].DataLength(), 12);
}

TEST(MapStep, RefusesADataTypeOutsideTheEnumerationBeforeLookingForTheColumn)
{
    for (const char* type : {"8", "-1", "255"}) {
        FieldMapTable map;
        map.appendRow({"编码", "", "u_Code", "false", "5", "50"});
        // 名称 is required but absent from the sheet, so a column lookup made first would raise the
        // missing-column text. Getting the data type error instead fixes the order of the two
        // checks.
        map.appendRow({"名称", "", "u_Name", "true", type, "50"});
        EXPECT_EQ(errorOf([&] { buildFieldMap(map, sheet::DataTable({"编码"})); }), QStringLiteral("数据类型不正确。"))
            << type;
    }
}

// ---- pre-selection ---------------------------------------------------------------------------

TEST(LoadMapGridData, DepartmentHeadersMapCompletely)
{
    FieldMapTable map = filled(basic::InitDeptFieldMapGrid);
    const sheet::DataTable grid({"部门编码", "部门名称", "上级编码"});
    loadMapGridData(map, grid);
    // The result column is offered first, then the headers in sheet order.
    EXPECT_EQ(map.choices, (QStringList{"importresult", "部门编码", "部门名称", "上级编码"}));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(map.cell(r, 1), map.cell(r, 0));
    EXPECT_EQ(buildFieldMap(map, grid).szMap.size(), 3);
}

TEST(LoadMapGridData, NoMatchLeavesEveryChoiceEmptyButOffersEveryColumn)
{
    FieldMapTable map = filled(accounting::InitVoucherFieldMapGrid);
    map.setCell(0, 1, "旧的选择"); // overwritten by the pre-selection
    const sheet::DataTable grid({"A", "B"});
    loadMapGridData(map, grid);
    EXPECT_EQ(map.choices, (QStringList{"importresult", "A", "B"}));
    for (int r = 0; r < map.rowCount(); ++r)
        EXPECT_TRUE(map.cell(r, 1).isEmpty()) << r;
}

TEST(LoadMapGridData, MatchIgnoresCaseAndWritesTheSystemName)
{
    FieldMapTable map;
    map.appendRow({"Email邮箱", "", "EMail", "false", "5", "50"});
    loadMapGridData(map, sheet::DataTable({"EMAIL邮箱"}));
    // A match that differs only in case stores the system name, not the sheet's EMAIL邮箱.
    // buildFieldMap still finds the column, as its lookup ignores case.
    EXPECT_EQ(map.cell(0, 1), QStringLiteral("Email邮箱"));
}

TEST(LoadMapGridData, ReopeningThePageDiscardsTheChoices)
{
    FieldMapTable map = filled(basic::InitDeptFieldMapGrid);
    loadMapGridData(map, sheet::DataTable({"部门编码", "x"}));
    map.setCell(1, 1, "x");
    // Filling a table that already has rows replaces them: the count stays 3, and both the
    // pre-selected 部门编码 and the manual "x" are gone.
    basic::InitDeptFieldMapGrid(map);
    ASSERT_EQ(map.rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(map.cell(r, 1).isEmpty());
}

// ---- forgiving headers ----------------------------------------------------------------------

TEST(HeaderKey, ForgivesBlanksWidthsCaseAndTrailingNotes)
{
    // Blanks go wherever they stand, letters and digits are folded to half width and lower case,
    // and notes are cut only at the end. Brackets that remain keep their width, as the nested case
    // shows.
    const struct {
        const char* header;
        const char* key;
    } cases[] = {
        {" 部门编码 ", "部门编码"},
        {"部门\t编 码", "部门编码"},
        {"\u3000部门编码\u3000", "部门编码"}, // ideographic spaces
        {"部门编码\u00A0", "部门编码"},       // no-break space from a web page
        {"\uFEFF部门编码", "部门编码"},       // a byte-order mark pasted along
        {"Ｅｍａｉｌ邮箱", "email邮箱"},      // full-width letters
        {"辅助单位２", "辅助单位2"},          // full-width digit
        {"EMAIL邮箱", "email邮箱"},
        {"部门名称（必填）", "部门名称"},
        {"部门名称(必填)", "部门名称"},
        {"部门名称 （ 必填 ） ", "部门名称"},
        {"部门名称（必填)", "部门名称"},              // brackets of mixed widths
        {"编码（必填）(唯一)", "编码"},               // every trailing note
        {"（必填）", "（必填）"},                     // only a note: nothing to strip it from
        {"编码（必填(唯一)）", "编码（必填(唯一)）"}, // nested notes are left alone
        {"编码)", "编码)"},
        {"（注）编码", "（注）编码"}, // a leading note is part of the name
        {"Ｆ１", "f1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(headerKey(QString::fromUtf8(c.header)), QString::fromUtf8(c.key)) << c.header;
}

namespace {

// The choices of column 1 after pre-selecting the department map for these headers.
QStringList deptChoices(const QStringList& headers, const HeaderSynonyms& synonyms = {})
{
    // The result has one entry per map row, in the order 部门编码, 部门名称, 上级编码; an empty string means
    // nothing was chosen.
    FieldMapTable map = filled(basic::InitDeptFieldMapGrid);
    loadMapGridData(map, sheet::DataTable(headers), synonyms);
    QStringList out;
    for (int r = 0; r < map.rowCount(); ++r)
        out << map.cell(r, 1);
    return out;
}

} // namespace

TEST(LoadMapGridData, ForgivingHeadersAreChosenAsTheSheetSpellsThem)
{
    const QStringList headers{" 部门编码 ", "部门名称（必填）", "上 级 编 码"};
    // The header is stored untouched, blanks and note included, because buildFieldMap finds the
    // column by that text.
    EXPECT_EQ(deptChoices(headers), headers);
    FieldMapTable map = filled(basic::InitDeptFieldMapGrid);
    const sheet::DataTable grid(headers);
    loadMapGridData(map, grid);
    const FieldMap fm = buildFieldMap(map, grid);
    EXPECT_EQ(fm.columnOf("u_Code"), 1);
    EXPECT_EQ(fm.columnOf("u_Name"), 2);
    EXPECT_EQ(fm.columnOf("s_ParentID"), 3);
}

TEST(LoadMapGridData, WhichColumnWins)
{
    // 编码 is listed before 代码, yet LeftmostSynonym expects 代码: the position in the sheet decides,
    // not the order of the synonyms.
    const HeaderSynonyms synonyms{{QStringLiteral("部门编码"), {QStringLiteral("编码"), QStringLiteral("代码")}},
                                  {QStringLiteral("上级编码"), {QStringLiteral("父级编码")}}};
    const struct {
        const char* name;
        QStringList headers;
        QStringList choices; // 部门编码, 部门名称, 上级编码
    } cases[] = {
        // The exact name wins over a forgiving one, wherever it stands.
        {"ExactOverForgiving", {" 部门编码", "部门编码"}, {"部门编码", "", ""}},
        {"ExactOverSynonym", {"编码", "部门编码"}, {"部门编码", "", ""}},
        {"ForgivingOverSynonym", {"编码", "部门编码（必填）"}, {"部门编码（必填）", "", ""}},
        // Two columns that fit one field equally: the leftmost.
        {"LeftmostForgiving", {"部门编码(必填)", " 部门编码 "}, {"部门编码(必填)", "", ""}},
        {"LeftmostSynonym", {"代码", "编码"}, {"代码", "", ""}},
        // A column goes to one field only; the next field does not get it again.
        {"TakenColumnsStayTaken", {"部门名称 ", "父级编码"}, {"", "部门名称 ", "父级编码"}},
        // An exactly named column of another field is not taken by a forgiving match.
        {"ExactOfAnotherFieldIsNotForgiven", {"上级编码", "编码"}, {"编码", "", "上级编码"}},
        {"NothingFits", {"A", "部门"}, {"", "", ""}},
    };
    // Each row tries the exact name, then the forgiving key, then synonyms. For the headers 上级编码
    // and 编码, the first row takes 编码 as a synonym, the second finds nothing, and the third keeps
    // its exact column.
    for (const auto& c : cases)
        EXPECT_EQ(deptChoices(c.headers, synonyms), c.choices) << c.name;
    // The same lists give the same choices in any order of the synonyms' table.
    HeaderSynonyms reordered;
    reordered.insert(QStringLiteral("上级编码"), {QStringLiteral("父级编码")});
    // Both the insertion order and the list order are reversed here, so neither may influence the
    // choice.
    reordered.insert(QStringLiteral("部门编码"), {QStringLiteral("代码"), QStringLiteral("编码")});
    EXPECT_EQ(deptChoices({"编码", "代码"}, reordered), deptChoices({"编码", "代码"}, synonyms));
}

TEST(LoadMapGridData, TheResultColumnIsNeverAForgivingChoice)
{
    FieldMapTable map;
    map.appendRow({"结果", "", "memo", "false", "0", "50"});
    // Even a synonym that names importresult outright must not select it; it is reached only by
    // setting the choice explicitly, as in ResultColumnCanBeChosen.
    loadMapGridData(map, sheet::DataTable({"x"}), {{QStringLiteral("结果"), {QStringLiteral("importresult")}}});
    EXPECT_TRUE(map.cell(0, 1).isEmpty());
}
