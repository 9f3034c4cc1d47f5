// The map a kind's sheet gets on the command line: the forgiving match, map files written by
// `map --save` and taken by `import --map`, and the choices remembered beside the program.
#include <QFileInfo>
#include <gtest/gtest.h>

#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "core/IniFile.h"

namespace {

// GoogleTest builds a new object for each TEST_F, so each test has its own fx and departments
// imported by one are not carried into the next.
class MapChoicesVerb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running; fx, being a member, has already
        // been constructed by then.
        if (!QFileInfo::exists(builtProgram("vexa-import")))
            GTEST_SKIP() << "the command line is not built";
    }

    // An import on the fixture's account set.
    ProgramRun run(QStringList args) const
    {
        // The verb must come first in args, and args must not be empty. Only import is given an
        // account; map runs without one. The list is taken by value, so appending leaves the
        // caller's copy alone.
        if (args.first() == QStringLiteral("import"))
            args << QStringLiteral("--account") << EmbeddedFixture::kAccountSetName;
        return runProgram(builtProgram("vexa-import"), args, fx.home().path(), {}, fx.home().path());
    }

    // Writes a workbook into the fixture's home and returns its full path. With no rows given it
    // holds just the headers, which is enough for map.
    QString book(const QString& name, const QStringList& headers, const std::vector<QStringList>& rows = {}) const
    {
        const QString path = fx.home().file(name);
        // ASSERT_TRUE needs a function returning void, so a failed write is recorded here and the
        // path is still returned.
        EXPECT_TRUE(deptfiles::writeXlsx(path, rows, headers));
        return path;
    }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
};

} // namespace

TEST_F(MapChoicesVerb, ForgivingHeadersMapEveryDepartmentField)
{
    // Each header strays in its own way: spaces around it, a （必填） suffix, and 父级编码 in place of
    // 上级编码.
    const ProgramRun r = run({QStringLiteral("map"), QStringLiteral("dept"),
                              book(QStringLiteral("部门.xlsx"), {" 部门编码 ", "部门名称（必填）", "父级编码"})});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The whole output is compared, so column order and row order count too. The second column
    // shows the header exactly as the sheet has it, with its spaces and suffix.
    EXPECT_EQ(r.out, QStringLiteral("系统列名\t文档列名\t数据库字段\t必填\n"
                                    "部门编码\t 部门编码 \tu_Code\t是\n"
                                    "部门名称\t部门名称（必填）\tu_Name\t是\n"
                                    "上级编码\t父级编码\ts_ParentID\t是\n"));
}

TEST_F(MapChoicesVerb, MapSaveWritesAFileThatImportMapRunsWith)
{
    // 号 and 名 match no field by themselves, while 上级编码 does, so two of the three fields need the
    // map file.
    const QString workbook = book(QStringLiteral("部门.xlsx"), {"号", "名", "上级编码"}, {{"81", "仓储部", ""}});
    const QString mapFile = fx.home().file(QStringLiteral("部门对应.ini"));

    // Without a map the required 部门编码 has no column: the map says so and import refuses.
    ProgramRun r = run({QStringLiteral("map"), QStringLiteral("dept"), workbook, QStringLiteral("--save"), mapFile});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("缺少必须的列——部门编码"))) << r.err.toStdString();
    // The file has to be written even though the command ended with 1, because the steps below
    // read and edit it.
    ASSERT_TRUE(QFileInfo::exists(mapFile));

    // The user fills in the file the map wrote, and the scripted run takes it.
    QString text = core::IniFile::decode(fx.home().read(QStringLiteral("部门对应.ini")));
    // QString::replace does nothing when the text is not found, so the empty entries are confirmed
    // first; otherwise a changed file format would surface only as a puzzling mapping failure
    // later.
    ASSERT_TRUE(text.contains(QStringLiteral("部门编码=\"\""))) << text.toStdString();
    ASSERT_TRUE(text.contains(QStringLiteral("部门名称=\"\""))) << text.toStdString();
    text.replace(QStringLiteral("部门编码=\"\""), QStringLiteral("部门编码=\"号\""));
    text.replace(QStringLiteral("部门名称=\"\""), QStringLiteral("部门名称=\"名\""));
    fx.home().write(QStringLiteral("部门对应.ini"), text.toUtf8());
    // The edited file is tried with map first, so a fault in reading it shows up before the import
    // adds its own causes.
    r = run({QStringLiteral("map"), QStringLiteral("dept"), workbook, QStringLiteral("--map"), mapFile});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("部门编码\t号\tu_Code\t是"))) << r.out.toStdString();

    r = run({QStringLiteral("import"), QStringLiteral("dept"), workbook, QStringLiteral("--map"), mapFile});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("2\t81\t成功"))) << r.out.toStdString();
    // The name is read back from the table to show that 名 really fed u_Name, which the printed
    // row, holding only the code, cannot tell.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='81'")).toString(),
              QStringLiteral("仓储部"));

    // The run remembered its choices beside the program: the next map needs no file.
    r = run({QStringLiteral("map"), QStringLiteral("dept"), workbook});
    // The same command without --map ended with 1 at the start of this test, so success here has
    // to come from the remembered choices.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("部门名称\t名\tu_Name\t是"))) << r.out.toStdString();
}

TEST_F(MapChoicesVerb, AMapFileThatDoesNotFitIsRefusedBeforeAnythingIsImported)
{
    const QString workbook = book(QStringLiteral("部门.xlsx"), {"号", "名", "上级编码"}, {{"82", "质检部", ""}});
    // The file is readable but has only an [emp] section, so it offers nothing for the dept
    // import.
    fx.home().write(QStringLiteral("m.ini"), "[emp]\n职员编码=号\n");
    ProgramRun r = run({QStringLiteral("import"), QStringLiteral("dept"), workbook, QStringLiteral("--map"),
                        fx.home().file(QStringLiteral("m.ini"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("中没有部门的字段对应"))) << r.err.toStdString();
    // The second refusal is a path where no file exists, which has its own message.
    r = run({QStringLiteral("import"), QStringLiteral("dept"), workbook, QStringLiteral("--map"),
             fx.home().file(QStringLiteral("没有.ini"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("找不到字段对应文件"))) << r.err.toStdString();
    // One count covers both runs: had either gone on to import, code 82 would be in the table.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code='82'")).toInt(), 0);
    // A refused map must not be remembered either, or it would affect later runs that give no
    // --map.
    EXPECT_FALSE(QFileInfo::exists(fx.home().file(QStringLiteral("FieldMaps.ini"))));
}
