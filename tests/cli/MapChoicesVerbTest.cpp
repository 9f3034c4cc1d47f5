// The map a kind's sheet gets on the command line: the forgiving match, map files written by
// `map --save` and taken by `import --map`, and the choices remembered beside the program.
#include <QFileInfo>
#include <gtest/gtest.h>

#include "../import/DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"

namespace {

class MapChoicesVerb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(builtProgram("vexa-import")))
            GTEST_SKIP() << "the command line is not built";
    }

    ProgramRun run(const QStringList& args) const
    {
        return runProgram(builtProgram("vexa-import"), args, fx.home().path(), {}, fx.home().path());
    }

    QString book(const QString& name, const QStringList& headers, const std::vector<QStringList>& rows = {}) const
    {
        const QString path = fx.home().file(name);
        EXPECT_TRUE(deptfiles::writeXlsx(path, rows, headers));
        return path;
    }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
};

} // namespace

TEST_F(MapChoicesVerb, ForgivingHeadersMapEveryDepartmentField)
{
    const ProgramRun r = run({QStringLiteral("map"), QStringLiteral("dept"),
                              book(QStringLiteral("部门.xlsx"), {" 部门编码 ", "部门名称（必填）", "父级编码"})});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("系统列名\t文档列名\t数据库字段\t必填\n"
                                    "部门编码\t 部门编码 \tu_Code\t是\n"
                                    "部门名称\t部门名称（必填）\tu_Name\t是\n"
                                    "上级编码\t父级编码\ts_ParentID\t是\n"));
}
