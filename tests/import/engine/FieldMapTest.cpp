#include <gtest/gtest.h>

#include <QSet>
#include <string>

#include "core/VexaError.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/FieldMap.h"

using namespace engine;

namespace {

QStringList rowOf(const FieldMapTable& t, int r)
{
    QStringList out;
    for (int c = 0; c < FieldMapTable::ColumnCount; ++c)
        out << t.cell(r, c);
    return out;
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

FieldMapTable filled(ImportKind kind)
{
    FieldMapTable t;
    importKindInfo(kind).init(t);
    return t;
}

} // namespace

// ---- the ten built-in definitions ---------------------------------------------------------

struct DefinitionCase {
    ImportKind kind;
    int rows;
    int probeRow;
    QStringList probe; // the six texts of that row
};

class BuiltInDefinition : public ::testing::TestWithParam<DefinitionCase> {};

// The kind and the probed field: AllKinds/BuiltInDefinition.…/Account_CurrencyTypeID.
static std::string definitionCaseName(const ::testing::TestParamInfo<DefinitionCase>& info)
{
    static const char* const kinds[] = {"", "Dept", "Emp", "Units", "Product", "Project", "Currency", "Account",
                                        "AccountsTotal", "AccountsAssinTotal", "Voucher"};
    return std::string(kinds[static_cast<int>(info.param.kind)]) + "_" + info.param.probe.value(2).toStdString();
}

TEST_P(BuiltInDefinition, FillsTheGridWithEveryFieldAsText)
{
    const auto& c = GetParam();
    const FieldMapTable t = filled(c.kind);
    ASSERT_EQ(t.rowCount(), c.rows);
    EXPECT_EQ(rowOf(t, c.probeRow), c.probe);

    QSet<QString> dbFields;
    for (int r = 0; r < t.rowCount(); ++r) {
        EXPECT_FALSE(t.cell(r, 0).isEmpty()) << r;
        EXPECT_TRUE(t.cell(r, 1).isEmpty()) << r;
        EXPECT_TRUE(t.cell(r, 3) == QLatin1String("true") || t.cell(r, 3) == QLatin1String("false")) << r;
        const int type = t.cell(r, 4).toInt();
        EXPECT_TRUE(type == 0 || type == 2 || type == 5 || type == 6) << r;
        EXPECT_FALSE(dbFields.contains(t.cell(r, 2))) << "DBField repeats: " << t.cell(r, 2).toStdString();
        dbFields.insert(t.cell(r, 2));
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, BuiltInDefinition,
    ::testing::Values(
        DefinitionCase{ImportKind::Dept, 3, 0, {"部门编码", "", "u_Code", "true", "5", "50"}},
        DefinitionCase{ImportKind::Emp, 4, 3, {"部门名称", "", "cDepName", "false", "5", "50"}},
        DefinitionCase{ImportKind::Units, 14, 2, {"别名", "", "u_Alias", "false", "5", "60"}},
        DefinitionCase{ImportKind::Product, 12, 11, {"换算率2", "", "ACourseOfEexchange2", "false", "5", "50"}},
        DefinitionCase{ImportKind::Project, 4, 3, {"是否结算", "", "bAccounts", "false", "5", "50"}},
        DefinitionCase{ImportKind::Currency, 7, 6, {"汇率设置方式", "", "iRateType", "false", "5", "50"}},
        // 助记码 is written without a length; the joined last four entries all arrive.
        DefinitionCase{ImportKind::Account, 15, 4, {"助记码", "", "assistcode", "true", "0", "-1"}},
        DefinitionCase{ImportKind::Account, 15, 14, {"币种", "", "CurrencyTypeID", "false", "6", "50"}},
        DefinitionCase{ImportKind::AccountsTotal, 14, 8, {"期初金额", "", "BalanceTTL00", "true", "2", "1"}},
        DefinitionCase{ImportKind::AccountsAssinTotal, 21, 8, {"期初余额", "", "BalanceTTL00", "true", "2", "1"}},
        DefinitionCase{ImportKind::AccountsAssinTotal, 21, 16, {"币种", "", "CurrencyTypeID", "false", "0", "50"}},
        DefinitionCase{ImportKind::Voucher, 33, 32, {"业务日期", "", "SalesDate", "false", "0", "10"}}),
    definitionCaseName);

TEST(ImportKinds, KeysStepsAndFillOperationsAgree)
{
    const QStringList keys = importKindKeys();
    EXPECT_EQ(keys, (QStringList{"dept", "emp", "units", "product", "project", "currency", "account",
                                 "accounttotal", "assintotal", "voucher"}));
    for (int step = 1; step <= 10; ++step) {
        const ImportKindInfo* k = importKindOfStep(step);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->oneKeyStep(), step);
        EXPECT_EQ(importKindByKey(k->key.toUpper()), k);
    }
    EXPECT_EQ(importKindOfStep(0), nullptr);
    EXPECT_EQ(importKindOfStep(11), nullptr);
    EXPECT_EQ(importKindByKey("nosuch"), nullptr);
    QStringList hiding;
    for (const auto& k : importKinds())
        if (k.hidesSGroup)
            hiding << k.key;
    EXPECT_EQ(hiding, (QStringList{"emp", "units", "product"}));
}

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
    for (const char* text : {"", "[]", R"({"Fields":[{"sysfield":"a"})", R"({"Fields":[{"sysfield":abc}]})",
                             R"({"Other":1})", R"({"Fields":[]} x)", "{\"Fields\":[{\"sysfield\":\"a}]}"}) {
        FieldMapTable t = filled(ImportKind::Dept);
        const QString msg = errorOf([&] { fillFieldMapGrid(t, QString::fromUtf8(text)); });
        EXPECT_TRUE(msg.startsWith(QStringLiteral("字段定义格式不正确："))) << text << " -> " << msg.toStdString();
        EXPECT_EQ(t.rowCount(), 3) << text;
    }
}

// ---- the map step ---------------------------------------------------------------------------

struct MapCase {
    const char* name;
    QStringList sheetColumns;
    QList<QPair<int, QString>> choices; // map row -> chosen column
    QString error;                      // empty: the map builds
    QStringList szMap;                  // "DBField=position"
};

class MapStep : public ::testing::TestWithParam<MapCase> {};

TEST_P(MapStep, BuildsTheMapOrRaisesTheExactText)
{
    const auto& c = GetParam();
    FieldMapTable map = filled(ImportKind::Emp);
    for (const auto& [row, name] : c.choices)
        map.setCell(row, 1, name);
    const sheet::DataTable grid(c.sheetColumns);
    FieldMap fm;
    const QString msg = errorOf([&] { fm = buildFieldMap(map, grid); });
    if (!c.error.isEmpty()) {
        EXPECT_EQ(msg, c.error);
        return;
    }
    ASSERT_EQ(msg, QStringLiteral("<no error>"));
    QStringList got;
    for (const auto& [db, pos] : fm.szMap)
        got << QStringLiteral("%1=%2").arg(db).arg(pos);
    EXPECT_EQ(got, c.szMap);
    EXPECT_EQ(fm.aFieldInfos.size(), got.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapStep,
    ::testing::Values(
        MapCase{"SystemNamesAsHeaders", {"职员编码", "职员名称", "大类", "部门名称"}, {}, {},
                {"u_Code=1", "u_Name=2", "s_ParentID=3", "cDepName=4"}},
        MapCase{"OptionalMissingIsLeftOut", {"职员编码", "职员名称", "大类"}, {}, {},
                {"u_Code=1", "u_Name=2", "s_ParentID=3"}},
        MapCase{"ChosenColumnsInAnyOrder", {"备注", "名字", "编号", "类"}, {{0, "编号"}, {1, "名字"}, {2, "类"}}, {},
                {"u_Code=3", "u_Name=2", "s_ParentID=4"}},
        MapCase{"LetterCaseIgnored", {"emp_code", "职员名称", "大类"}, {{0, "EMP_CODE"}}, {},
                {"u_Code=1", "u_Name=2", "s_ParentID=3"}},
        MapCase{"RequiredMissingNamesTheSystemName", {"职员名称", "大类"}, {}, "缺少必须的列——职员编码", {}},
        // A chosen name that is not a column is looked up under that name, not the system name.
        MapCase{"ChosenButAbsentNamesTheChoice", {"职员编码", "职员名称", "大类"}, {{0, "工号"}},
                "缺少必须的列——工号", {}},
        MapCase{"ResultColumnCanBeChosen", {"职员编码", "职员名称", "大类"}, {{3, "importresult"}}, {},
                {"u_Code=1", "u_Name=2", "s_ParentID=3", "cDepName=0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapStep, ReadsTypesLengthsAndFlagsOfTheRows)
{
    FieldMapTable map;
    map.appendRow({"编码", "", "u_Code", "TRUE", "5", "50"});
    map.appendRow({"名称", "Name", "u_Name", "False", "x", "abc"});
    map.appendRow({"备注", "", "memo", "true", "2", " 12 "});
    const sheet::DataTable grid({"name", "编码", "备注"});
    const FieldMap fm = buildFieldMap(map, grid);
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
    EXPECT_EQ(name.ExcelField(), QStringLiteral("Name"));
    EXPECT_EQ(fm.aFieldInfos["memo"].DataLength(), 12);
}

TEST(MapStep, RefusesADataTypeOutsideTheEnumerationBeforeLookingForTheColumn)
{
    for (const char* type : {"8", "-1", "255"}) {
        FieldMapTable map;
        map.appendRow({"编码", "", "u_Code", "false", "5", "50"});
        map.appendRow({"名称", "", "u_Name", "true", type, "50"});
        EXPECT_EQ(errorOf([&] { buildFieldMap(map, sheet::DataTable({"编码"})); }),
                  QStringLiteral("数据类型不正确。"))
            << type;
    }
}

// ---- pre-selection ---------------------------------------------------------------------------

TEST(LoadMapGridData, DepartmentHeadersMapCompletely)
{
    FieldMapTable map = filled(ImportKind::Dept);
    const sheet::DataTable grid({"部门编码", "部门名称", "上级编码"});
    loadMapGridData(map, grid);
    EXPECT_EQ(map.choices, (QStringList{"importresult", "部门编码", "部门名称", "上级编码"}));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(map.cell(r, 1), map.cell(r, 0));
    EXPECT_EQ(buildFieldMap(map, grid).szMap.size(), 3);
}

TEST(LoadMapGridData, NoMatchLeavesEveryChoiceEmptyButOffersEveryColumn)
{
    FieldMapTable map = filled(ImportKind::Voucher);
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
    EXPECT_EQ(map.cell(0, 1), QStringLiteral("Email邮箱"));
}

TEST(LoadMapGridData, ReopeningThePageDiscardsTheChoices)
{
    FieldMapTable map = filled(ImportKind::Dept);
    loadMapGridData(map, sheet::DataTable({"部门编码", "x"}));
    map.setCell(1, 1, "x");
    InitDeptFieldMapGrid(map);
    ASSERT_EQ(map.rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(map.cell(r, 1).isEmpty());
}
