// vexa-import import --rehearse: every line and the summary of the import, marked as a
// rehearsal, the server's files as they were; the import after it prints the same.
#include <QFileInfo>
#include <gtest/gtest.h>

#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "FolderDigest.h"
#include "RunProgram.h"

TEST(RehearseVerb, PrintsWhatTheImportPrintsAndChangesNothing)
{
    if (!QFileInfo::exists(builtProgram("vexa-import")))
        GTEST_SKIP() << "the command line is not built";
    const EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QString book = fx.home().file(QStringLiteral("部门.xlsx"));
    ASSERT_TRUE(deptfiles::writeXlsx(book, {{"61", "市场部", ""}, {"6102", "市场二部", "69"}}));
    const QStringList line{QStringLiteral("import"),    QStringLiteral("dept"),           book,
                           QStringLiteral("--account"), EmbeddedFixture::kAccountSetName, QStringLiteral("--clear")};
    const auto before = folderDigest(fx.vexaFolder());

    const ProgramRun rehearsal = runProgram(builtProgram("vexa-import"),
                                            line + QStringList{QStringLiteral("--rehearse")}, fx.home().path());
    EXPECT_EQ(rehearsal.exitCode, 1) << rehearsal.err.toStdString(); // a row fails, as it will for real
    EXPECT_EQ(rehearsal.out, QStringLiteral("2\t61\t成功\n3\t6102\t上级编码[69]不存在\n"
                                            "试导入：未保存任何数据(总计：2行;可成功导入：1行;失败：1行)\n"));
    EXPECT_EQ(folderDigest(fx.vexaFolder()), before);

    const ProgramRun real = runProgram(builtProgram("vexa-import"), line, fx.home().path());
    EXPECT_EQ(real.exitCode, 1);
    EXPECT_EQ(QStringLiteral("2\t61\t成功\n3\t6102\t上级编码[69]不存在\n")
                  + QStringLiteral("导入完成(总计：2行;成功导入：1行;失败：1行)\n"),
              real.out);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code='61'")).toInt(), 1);
}
