// What each kind's sheets may call their columns, and what the pre-selection makes of it
// for every kind through the core.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "ButtonImport.h"
#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "TestHome.h"
#include "core/IniFile.h"
#include "core/VexaError.h"
#include "import/ImportRun.h"
#include "import/MapChoices.h"
#include "import/engine/FieldDefinitions.h"
#include "import/engine/StagedImport.h"

namespace {

// Gives the system column names of a kind in the order its definition text declares them. The text
// is parsed by the import engine's own parser, so the tests compare against the same fields an
// import would use.
QStringList sysNamesOf(const imports::ImportKind& kind)
{
    QStringList out;
    for (const engine::FieldDefinitionEntry& f : engine::parseFieldDefinition(QString::fromUtf8(kind.definition)))
        out << f.sysfield;
    return out;
}

} // namespace

// Guards the synonym tables against ambiguity: within one kind, a normalized header may lead to a
// single system field. Two fields claiming the same word would leave the pre-selection without a
// clear answer for that header.
TEST(HeaderSynonyms, EveryNameStandsForOneFieldOfItsKind)
{
    for (const imports::ImportKind& kind : imports::importKinds()) {
        SCOPED_TRACE(kind.name.toStdString());
        const QStringList sysNames = sysNamesOf(kind);
        // Starts with the system names themselves, so a synonym that equals another field's own
        // name is caught as well as one listed under two fields.
        QHash<QString, QString> owner; // headerKey -> system name
        for (const QString& s : sysNames)
            owner.insert(engine::headerKey(s), s);
        for (auto it = kind.synonyms.cbegin(); it != kind.synonyms.cend(); ++it) {
            EXPECT_TRUE(sysNames.contains(it.key()))
                << "synonyms for a field the kind lacks: " << it.key().toStdString();
            // Synonyms are compared by headerKey and not by their raw text, so two spellings that
            // normalize alike count as the same name. Repeating a name under its own field is
            // allowed; claiming it for a second field is not.
            for (const QString& other : it.value()) {
                const QString key = engine::headerKey(other);
                const auto known = owner.constFind(key);
                // The message dereferences known, which is fine because gtest evaluates the
                // streamed part on failure alone, and a failure here means that an owner was
                // found.
                EXPECT_TRUE(known == owner.cend() || *known == it.key())
                    << other.toStdString() << " stands for " << it.key().toStdString() << " and "
                    << known->toStdString();
                // Recorded after the check, so that later synonyms of this kind are held against
                // this one too.
                owner.insert(key, it.key());
            }
        }
    }
}

// Samples the swaps of common words: 父级 for 上级, 代码 for 编码 and 名字 for 名称. A missing field gives an
// empty list from value(), so it shows up as a failed expectation and not as a crash.
TEST(HeaderSynonyms, TheCommonWordSwapsReachEveryKind)
{
    const imports::ImportKind& dept = imports::importKind(imports::KindId::Dept);
    EXPECT_TRUE(dept.synonyms.value(QStringLiteral("上级编码")).contains(QStringLiteral("父级编码")));
    EXPECT_TRUE(dept.synonyms.value(QStringLiteral("部门编码")).contains(QStringLiteral("部门代码")));
    EXPECT_TRUE(dept.synonyms.value(QStringLiteral("部门名称")).contains(QStringLiteral("部门名字")));
    const imports::ImportKind& voucher = imports::importKind(imports::KindId::Voucher);
    EXPECT_TRUE(voucher.synonyms.value(QStringLiteral("客户编码")).contains(QStringLiteral("客户代码")));
    // A bare "编码" would be any code of a voucher line: it is nobody's there.
    for (const QStringList& others : voucher.synonyms)
        EXPECT_FALSE(others.contains(QStringLiteral("编码")));
}

// Per kind, a sheet headed the way people write them maps every field named, nothing chosen
// by hand.
TEST(PreselectMap, SheetsHeadedAsPeopleWriteThemMapWithoutAChoice)
{
    using K = imports::KindId;
    // headers and fields run in parallel: headers[i] must end up on the row of fields[i]. The
    // spellings cover blanks at the ends, a required mark in full-width or plain brackets,
    // full-width letters and digits, and everyday synonyms. A new case needs at least as many
    // headers as fields.
    const struct {
        K kind;
        QStringList headers;
        QStringList fields; // system names that must be mapped, in header order
    } cases[] = {
        {K::Dept, {" 部门编码 ", "部门名称（必填）", "父级编码"}, {"部门编码", "部门名称", "上级编码"}},
        {K::Dept, {"代码", "名称", "上级代码"}, {"部门编码", "部门名称", "上级编码"}},
        {K::Emp, {"工号", "姓名", "职员类别", "所属部门"}, {"职员编码", "职员名称", "大类", "部门名称"}},
        {K::Units,
         {"单位编码", "单位名称", "父级编码", "单位类别", "手机", "邮编", "Ｅｍａｉｌ"},
         {"编码", "名称", "上级编码", "往来类别", "移动电话", "邮政编码", "Email邮箱"}},
        {K::Product,
         {"存货编码", "存货名称", "上级编码", "计量单位", "换算率２"},
         {"编码", "名称", "上级编码", "基本单位", "换算率2"}},
        {K::Project, {"项目代码", "项目名称(必填)", "项目大类"}, {"项目编码", "项目名称", "大类"}},
        {K::Currency, {"币种编码", "币种名称", "币种符号"}, {"币种代码", "币种名称", "币符"}},
        {K::Account,
         {"科目类别", "科目代码", "科目名称", "方向", "拼音码"},
         {"类型", "科目编码", "科目名称", "余额方向", "助记码"}},
        {K::AccountsTotal,
         {"科目代码", "年初余额", "借方累计", "贷方累计", "期初余额"},
         {"科目编码", "年初金额", "借方金额", "贷方金额", "期初金额"}},
        {K::AccountsAssinTotal, {"科目代码", "期初金额", "存货编码"}, {"科目编码", "期初余额", "商品编码"}},
        {K::Voucher,
         {"凭证日期", "凭证字", "凭证编号", "科目代码", "借方金额", "贷方金额"},
         {"日期", "类别", "凭证号", "科目编码", "借方", "贷方"}},
    };
    for (const auto& c : cases) {
        const imports::ImportKind& kind = imports::importKind(c.kind);
        // Several cases share the Dept kind, so the trace carries the headers too; a failure can
        // then be tied to its case.
        SCOPED_TRACE(kind.name.toStdString() + " " + c.headers.join(QLatin1Char(',')).toStdString());
        engine::FieldMapTable map;
        // fill lays out one row per system field with the name in column 0. The pre-selection then
        // writes the chosen sheet header into column 1, so the order of these two calls matters.
        kind.fill(map);
        imports::preselectMap(kind, map, sheet::DataTable(c.headers));
        for (int i = 0; i < c.fields.size(); ++i) {
            // The row is looked up by its system name, since the cases list fields in header
            // order, which need not be the order of the map's rows.
            int row = -1;
            for (int r = 0; r < map.rowCount(); ++r)
                if (map.cell(r, 0) == c.fields[i])
                    row = r;
            // Must be an ASSERT: with row still at -1 the next line would read a cell outside the
            // map.
            ASSERT_GE(row, 0) << c.fields[i].toStdString();
            // The map holds the header exactly as the sheet spells it, not its normalized form: "
            // 部门编码 " keeps its blanks and 部门名称（必填） keeps its mark.
            EXPECT_EQ(map.cell(row, 1), c.headers[i]) << c.fields[i].toStdString();
        }
    }
}

// Three kinds of given choice are tried at once: a column that exists, an empty string, and a
// column the sheet does not have.
TEST(PreselectMap, GivenChoicesComeFirstAndAChoiceOfNoColumnStands)
{
    const imports::ImportKind& dept = imports::importKind(imports::KindId::Dept);
    engine::FieldMapTable map;
    dept.fill(map);
    const sheet::DataTable grid({"部门编码", "部门名称", "上级编码", "备注"});
    // A choice goes from system name to sheet header. An entry with an empty header means "no
    // column" and differs from having no entry, which leaves the field to the automatic match.
    imports::preselectMap(dept, map, grid,
                          {{QStringLiteral("部门名称"), QStringLiteral("备注")},
                           {QStringLiteral("上级编码"), QString()},
                           {QStringLiteral("部门编码"), QStringLiteral("没有的列")}});
    EXPECT_EQ(map.cell(0, 1), QStringLiteral("部门编码")); // a column the sheet lacks is passed over
    // The given 备注 wins although the sheet has a column named exactly 部门名称.
    EXPECT_EQ(map.cell(1, 1), QStringLiteral("备注"));
    // Stays empty although 上级编码 is in the sheet, because the empty choice stops the automatic
    // match.
    EXPECT_EQ(map.cell(2, 1), QString());
}

// The sheet headed as people write it, imported for real: every row goes in.
TEST(PreselectMap, AForgivinglyMappedDepartmentSheetImports)
{
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    const imports::ImportKind& dept = imports::importKind(imports::KindId::Dept);
    // The second department names the first as its parent, so the row succeeds only if the
    // forgiving header 父级编码 really reached 上级编码 and the codes were read from the blank-padded
    // column.
    sheet::DataTable grid = deptfiles::table({{"61", "市场部", ""}, {"6101", "市场一部", "61"}},
                                             {" 部门编码 ", "部门名称（必填）", "父级编码"});
    ButtonImport import(dept, grid);
    core::NullImportProgress progress;
    const imports::ImportOutcome outcome = imports::runImport(import.request, progress);
    EXPECT_EQ(outcome.okCount, 2);
    // The verdicts are written back into the grid handed to the import, one per row, which is why
    // grid is not const here.
    EXPECT_EQ(grid.result(0), engine::kSuccess);
    EXPECT_EQ(grid.result(1), engine::kSuccess);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code IN ('61','6101')")).toInt(), 2);
}

// ---- remembered choices ------------------------------------------------------------------------

namespace {

const imports::ImportKind& deptKind() { return imports::importKind(imports::KindId::Dept); }

// Builds the department map as an import would start with it: fill first, then pre-select. With
// chosen left empty the result is the plain pre-selection, the baseline that remembered choices
// are measured against.
engine::FieldMapTable deptMapFor(const sheet::DataTable& grid, const imports::MapChoices& chosen = {})
{
    engine::FieldMapTable map;
    deptKind().fill(map);
    imports::preselectMap(deptKind(), map, grid, chosen);
    return map;
}

// Takes the chosen headers in row order, which for departments is 部门编码, 部门名称, 上级编码. An empty
// string stands for a field without a column.
QStringList choicesOf(const engine::FieldMapTable& map)
{
    QStringList out;
    for (int r = 0; r < map.rowCount(); ++r)
        out << map.cell(r, 1);
    return out;
}

} // namespace

// The section name is the key under which choices are stored, so this pins down which header
// changes lead to the same stored choices and which do not.
TEST(RememberedMaps, TheSectionFollowsTheHeadersNotTheirOrderOrCase)
{
    const imports::ImportKind& emp = imports::importKind(imports::KindId::Emp);
    const QString section = imports::mapSection(deptKind(), sheet::DataTable({"号", "部门名称", "Up"}));
    // The name is the kind, an underscore and 16 lowercase hex digits computed from the headers.
    EXPECT_TRUE(section.contains(QRegularExpression(QStringLiteral("^dept_[0-9a-f]{16}$")))) << section.toStdString();
    // Same headers in another order, with "up" for "Up": the section must not change.
    EXPECT_EQ(imports::mapSection(deptKind(), sheet::DataTable({"up", "号", "部门名称"})), section);
    EXPECT_NE(imports::mapSection(deptKind(), sheet::DataTable({"号", "部门名称", "Up", "备注"})), section);
    // A trailing blank counts as a difference, unlike upper and lower case: "Up " leads to another
    // section than "Up".
    EXPECT_NE(imports::mapSection(deptKind(), sheet::DataTable({"号", "部门名称", "Up "})), section);
    // Another kind over the same headers has a section of its own.
    EXPECT_EQ(imports::mapSection(emp, sheet::DataTable({"号", "部门名称", "Up"})),
              QStringLiteral("emp") + section.mid(4));
}

TEST(RememberedMaps, OnlyWhatDiffersFromThePreselectionIsKeptAndComesBackFirst)
{
    // Gives the test a home folder of its own, where the file of remembered choices is written and
    // read. It has to exist before the first call that remembers anything.
    TestHome home;
    const sheet::DataTable grid({" 号 ", "部门名称", "上级编码", "名称"});
    engine::FieldMapTable map = deptMapFor(grid);
    // Fixes the baseline: " 号 " is not recognized as a department code, while the two exact names
    // are. The three changes below differ from this, so if it moved, the expected keys would no
    // longer follow.
    ASSERT_EQ(choicesOf(map), (QStringList{"", "部门名称", "上级编码"}));
    map.setCell(0, 1, QStringLiteral(" 号 ")); // a header with blanks at both ends
    map.setCell(1, 1, QStringLiteral("名称")); // another column than the exact one
    map.setCell(2, 1, QString());              // no column where the sheet has one
    ASSERT_TRUE(imports::rememberChoices(deptKind(), map, grid));

    // The file is read directly, apart from rememberedChoices, so that the stored form itself is
    // checked.
    const core::IniFile ini(home.file(imports::kFieldMapsFile));
    const QString section = imports::mapSection(deptKind(), grid);
    EXPECT_EQ(ini.keys(section), (QStringList{"部门编码", "部门名称", "上级编码"}));
    // The blanks at both ends must survive the file, otherwise the remembered name would no longer
    // equal the sheet's header.
    EXPECT_EQ(ini.readString(section, QStringLiteral("部门编码")), QStringLiteral(" 号 "));
    // "No column" is written as an explicit empty value, so it can be told from a field that was
    // never changed and has no key at all.
    EXPECT_TRUE(home.read(imports::kFieldMapsFile).contains(platformText(QStringLiteral("上级编码=\"\""))));

    // Next time, the same headers in another order get the same choices before any match.
    const sheet::DataTable again({"名称", "上级编码", "部门名称", " 号 "});
    EXPECT_EQ(choicesOf(deptMapFor(again, imports::rememberedChoices(deptKind(), again))),
              (QStringList{" 号 ", "名称", ""}));
    // Other headers are not concerned.
    const sheet::DataTable other({" 号 ", "部门名称", "上级编码"});
    // Without the column 名称 the headers form a different set, hence another section with nothing
    // in it.
    EXPECT_TRUE(imports::rememberedChoices(deptKind(), other).isEmpty());

    // Going back to what the pre-selection gives by itself leaves nothing to remember.
    ASSERT_TRUE(imports::rememberChoices(deptKind(), deptMapFor(grid), grid));
    // The file is opened anew to see the latest write. The whole section must be gone, not just
    // its keys, so dropped choices leave no empty sections behind.
    EXPECT_FALSE(core::IniFile(home.file(imports::kFieldMapsFile)).hasSection(section));
}

// The two sheets differ in one header, 号 against 号码, which is enough to give them separate
// sections in the same file.
TEST(RememberedMaps, ForgettingOneKindAndHeadersKeepsTheRest)
{
    TestHome home;
    const sheet::DataTable a({"号", "部门名称", "上级编码"});
    const sheet::DataTable b({"号码", "部门名称", "上级编码"});
    engine::FieldMapTable mapA = deptMapFor(a);
    // Without a hand-made choice the map would equal the pre-selection and nothing would be
    // stored, so forgetting would have nothing to prove.
    mapA.setCell(0, 1, QStringLiteral("号"));
    engine::FieldMapTable mapB = deptMapFor(b);
    mapB.setCell(0, 1, QStringLiteral("号码"));
    ASSERT_TRUE(imports::rememberChoices(deptKind(), mapA, a));
    ASSERT_TRUE(imports::rememberChoices(deptKind(), mapB, b));
    ASSERT_TRUE(imports::forgetChoices(deptKind(), a));
    EXPECT_TRUE(imports::rememberedChoices(deptKind(), a).isEmpty());
    EXPECT_EQ(imports::rememberedChoices(deptKind(), b).value(QStringLiteral("部门编码")), QStringLiteral("号码"));
}

TEST(RememberedMaps, AnImportRemembersTheMapItRanWithAndAFailedMapNothing)
{
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QStringList headers{"号", "部门名称", "上级编码"};
    // Runs a whole import with the given header for the department code. Each call builds its own
    // grid and map, because the request merely points to them and the run writes verdicts into the
    // grid; both outlive the call to runImport.
    auto importWith = [&](const QString& codeColumn) {
        sheet::DataTable grid = deptfiles::table({{"62", "客服部", ""}}, headers);
        engine::FieldMapTable map = deptMapFor(grid);
        map.setCell(0, 1, codeColumn);
        imports::ImportRequest request;
        request.sets = chosenSets();
        request.kind = &deptKind();
        request.map = &map;
        request.grid = &grid;
        request.rememberMap = true;
        core::NullImportProgress progress;
        imports::runImport(request, progress);
    };
    // A table of headers without rows is enough to look choices up, since the section depends on
    // the kind and the headers.
    const sheet::DataTable grid(headers);
    EXPECT_THROW(importWith(QStringLiteral("没有的列")), core::VexaError); // 缺少必须的列
    EXPECT_TRUE(imports::rememberedChoices(deptKind(), grid).isEmpty());
    // The failed run must not even create the file; an absent section would pass the line before
    // but not this one.
    EXPECT_FALSE(QFileInfo::exists(fx.home().file(imports::kFieldMapsFile)));

    importWith(QStringLiteral("号"));
    EXPECT_EQ(imports::rememberedChoices(deptKind(), grid).value(QStringLiteral("部门编码")), QStringLiteral("号"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code='62'")).toInt(), 1);
}

// ---- map files ---------------------------------------------------------------------------------

TEST(MapFiles, WrittenWithEveryRowAndReadBackForTheSameHeaders)
{
    TestHome home;
    const sheet::DataTable grid({"号", "名", "上级编码"});
    engine::FieldMapTable map = deptMapFor(grid);
    map.setCell(0, 1, QStringLiteral("号"));
    map.setCell(1, 1, QStringLiteral("名"));
    const QString file = home.file(QStringLiteral("maps/部门.ini"));
    // The map goes into a subfolder, so the folder is made before the file is written.
    QDir().mkpath(QFileInfo(file).path());
    // The file already has a section of another kind, to show that writing a map adds to a file
    // and does not replace it.
    home.write(QStringLiteral("maps/部门.ini"), "; 其他的节保留\n[emp]\n职员编码=\"工号\"\n");
    imports::writeMapFile(file, deptKind(), map, grid);

    const core::IniFile ini(file);
    // All three fields are written, also 上级编码, which the pre-selection finds by itself. This
    // differs from rememberChoices, which keeps the differences alone.
    EXPECT_EQ(ini.keys(imports::mapSection(deptKind(), grid)), (QStringList{"部门编码", "部门名称", "上级编码"}));
    EXPECT_EQ(ini.readString(QStringLiteral("emp"), QStringLiteral("职员编码")), QStringLiteral("工号"));
    EXPECT_EQ(choicesOf(deptMapFor(grid, imports::readMapFile(file, deptKind(), grid))),
              (QStringList{"号", "名", "上级编码"}));
}

TEST(MapFiles, AKindSectionServesAnyHeadersAndFaultsAreNamed)
{
    TestHome home;
    // The plain section [dept] is not bound to particular headers. One value is bare and one is
    // quoted with blanks around the equals sign; both forms must be read. The [emp] section holds
    // a department field on purpose, for the last check.
    home.write(QStringLiteral("m.ini"), "[dept]\n部门编码=号\n部门名称 = \"名\"\n[emp]\n部门编码=x\n");
    const sheet::DataTable grid({"号", "名", "上级编码"});
    const imports::MapChoices chosen = imports::readMapFile(home.file(QStringLiteral("m.ini")), deptKind(), grid);
    // 上级编码 is not in the file, so it comes from the automatic match, while the two listed fields
    // follow the file.
    EXPECT_EQ(choicesOf(deptMapFor(grid, chosen)), (QStringList{"号", "名", "上级编码"}));

    // Turns the outcome into text, so a call that fails to throw shows up as "<no error>" in the
    // comparison.
    auto errorOf = [&](const QString& file, const imports::ImportKind& kind) {
        try {
            imports::readMapFile(home.file(file), kind, grid);
        } catch (const core::VexaError& e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    };
    const QString missing = errorOf(QStringLiteral("none.ini"), deptKind());
    EXPECT_TRUE(missing.startsWith(QStringLiteral("找不到字段对应文件："))) << missing.toStdString();
    const QString noSection = errorOf(QStringLiteral("m.ini"), imports::importKind(imports::KindId::Units));
    // The message offers both sections that would have served: the one for exactly these headers
    // and the general [units]. The two-argument arg() fills both places in one step, so a path
    // containing "%2" would not be altered.
    EXPECT_EQ(noSection, QStringLiteral("字段对应文件%1中没有往来单位的字段对应：应有节[%2]（对应这些列名）或[units]"
                                        "（对应任何列名）。")
                             .arg(QDir::toNativeSeparators(home.file(QStringLiteral("m.ini"))),
                                  imports::mapSection(imports::importKind(imports::KindId::Units), grid)));
    // A field name foreign to the kind is an error and is not skipped; the message lists the names
    // that could be used instead.
    const QString unknown = errorOf(QStringLiteral("m.ini"), imports::importKind(imports::KindId::Emp));
    EXPECT_TRUE(
        unknown.contains(QStringLiteral("“部门编码”不是职员的系统列名（可用：职员编码、职员名称、大类、部门名称）")))
        << unknown.toStdString();
}
