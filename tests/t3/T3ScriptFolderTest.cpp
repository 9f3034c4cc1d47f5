// The T3 scripts of a program folder that has none: the ones beside the executable, so a new
// program folder (VEXA_IMPORT_HOME) runs the T3 checks at once; a folder of its own wins.
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "t3/T3DataVer.h"
#include "t3/T3Verification.h"

namespace {

class T3ScriptFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(builtProgram("vexa-import"))
            || !QFileInfo(QStringLiteral(VEXA_BUILD_DIR "/T3SQL")).isDir())
            GTEST_SKIP() << "the command line and its T3SQL folder are not built";
        ASSERT_FALSE(QFileInfo::exists(fx.home().file(QStringLiteral("T3SQL"))));
    }

    ProgramRun t3check() const
    {
        const QString program = builtProgram("vexa-import");
        const ProgramRun use = runProgram(program,
                                          {QStringLiteral("use"), QStringLiteral("t3"), QStringLiteral("001_2014")},
                                          fx.home().path());
        EXPECT_EQ(use.exitCode, 0) << use.err.toStdString();
        return runProgram(program, {QStringLiteral("t3check")}, fx.home().path());
    }

    EmbeddedFixture fx = EmbeddedFixture::demo();
};

} // namespace

TEST_F(T3ScriptFolder, ANewProgramFolderUsesTheScriptsBesideTheProgram)
{
    const ProgramRun r = t3check();
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // Every check ran and passed: the page's lines and the two balance queries.
    EXPECT_EQ(r.out.count(QStringLiteral("【通过】 ")), 12) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("【不通过】"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("配置脚本不存在"))) << r.out.toStdString();
}

TEST_F(T3ScriptFolder, AProgramFolderWithItsOwnScriptsKeepsThemWhole)
{
    // Its own folder holds one script only: that one is run, and the others are missing there
    // rather than taken from beside the program.
    const QString own = QStringLiteral("T3SQL/embedded/") + t3::t3CheckScript(QStringLiteral("制单人"));
    fx.home().write(own, "SELECT '赵出纳' AS UserName");
    const ProgramRun r = t3check();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("【不通过】 ") + t3::t3VerdictCaption(QStringLiteral("制单人"))
                               + QStringLiteral("凭证制单人 赵出纳 在当前用户表不存在")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("T3部门查询配置脚本不存在"))) << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("【不通过】 ") + t3::t3VerdictCaption(QStringLiteral("部门")) + t3::kNotChecked))
        << r.out.toStdString();
}
