// vexa-import import dept FILE [--account NAME] [--clear], run as a program on an embedded
// server: what it prints per row, its summary and its exit code.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>

#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"

namespace {

// Shared by the cases, which put it in extra, and by the test body, which looks for it there. Both
// must spell the option the same way, or a second account would be appended.
const QString kAccount = QStringLiteral("--account");

// The cases fill this by position, so a field added or moved here has to be added or moved in
// every VerbCase below.
struct VerbCase {
    const char* name;
    std::vector<QStringList> rows;
    // Left empty, the sheet gets deptfiles::kHeaders; only the missing-column case sets its own.
    QStringList headers;
    QStringList extra; // arguments after FILE
    int exitCode;
    QStringList lines; // lines the output must hold, in this order
    int departments;   // user departments afterwards (the fixture starts with code 09)
};

class ImportVerbTest : public ::testing::TestWithParam<VerbCase> {};

TEST_P(ImportVerbTest, PrintsEachRowAndTheSummary)
{
    // The two macros are joined to the path at compile time, so both must expand to string
    // literals.
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
    // Checked before the fixture is built, so a tree without the program skips each case without
    // setting up a server.
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the command line is not built: " << program.toStdString();
    const VerbCase& c = GetParam();
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    embedded::VexaAccountSetOptions bare;
    bare.prepared = false;
    // Every case gets this second, unprepared account set, but only the last one names it.
    fx.addAccountSet(QStringLiteral("未准备账套"), QStringLiteral("VexaBare"), bare);
    fx.vexaDb()->exec(QStringLiteral(
        "INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID) VALUES(60,1,'09','旧部门','00000')"));
    // Row 60 went in by plain SQL, so the DEPARTMENT entry is moved past it by hand as well.
    fx.vexaDb()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=61 WHERE Class_Name='DEPARTMENT'"));
    const QString file = fx.home().file(QStringLiteral("部门.xlsx"));
    // Fatal on failure, since running the import without its workbook would only give misleading
    // errors.
    ASSERT_TRUE(deptfiles::writeXlsx(file, c.rows, c.headers.isEmpty() ? deptfiles::kHeaders : c.headers));

    QStringList extra = c.extra;
    // A case that names its own account keeps it; the others run on the fixture's prepared set.
    if (!extra.contains(kAccount))
        extra << kAccount << EmbeddedFixture::kAccountSetName;
    const ProgramRun r = runProgram(program,
                                    QStringList{QStringLiteral("import"), QStringLiteral("dept"), file} + extra,
                                    fx.home().path());
    // Standard output comes first and errors after it, so a case may expect text from either
    // stream, but must list error lines last.
    const QString out = r.out + r.err;
    EXPECT_EQ(r.exitCode, c.exitCode) << out.toStdString();
    // Each search starts where the last match ended, so a line that appears only earlier in the
    // output counts as missing. A miss leaves the position alone, and the remaining lines are
    // still checked.
    qsizetype at = 0;
    for (const QString& line : c.lines) {
        const qsizetype found = out.indexOf(line, at);
        EXPECT_GE(found, 0) << "missing: " << line.toStdString() << "\n" << out.toStdString();
        if (found >= 0)
            at = found + line.size();
    }
    // The seeded 09 has s_Syb 1 and s_ID 60, so it is counted: two imported rows give 3, a run
    // that imports nothing gives 1, and --clear with one row also gives 1 because 09 is gone.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE s_Syb<>0 AND s_ID>0")).toInt(),
              c.departments);
}

// Printed row numbers count the header as row 1, so the first data row is 2. In the all-failed
// case 0101 fails because its parent 01 is neither in the sheet nor in the table, and 09 clashes
// with the seeded department. The lambda turns name into part of the test's name, so names must be
// unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportVerbTest,
    ::testing::Values(
        VerbCase{"AllRowsImported",
                 {{"01", QStringLiteral("销售部"), ""}, {"0101", QStringLiteral("一部"), "01"}},
                 {},
                 {kAccount, QStringLiteral("演示账套")},
                 0,
                 {QStringLiteral("2\t01\t成功"), QStringLiteral("3\t0101\t成功"),
                  QStringLiteral("导入完成(总计：2行;成功导入：2行;失败：0行)")},
                 3},
        VerbCase{"AFailedRowMakesTheExitCodeNonZero",
                 {{"0101", QStringLiteral("一部"), "01"},
                  {"", QStringLiteral("空行"), ""},
                  {"09", QStringLiteral("重复"), ""}},
                 {},
                 {},
                 1,
                 {QStringLiteral("2\t0101\t上级编码[01]不存在"), QStringLiteral("3\t\t部门编码为空"),
                  QStringLiteral("4\t09\t编码[09]已存在"),
                  QStringLiteral("导入完成(总计：3行;成功导入：0行;失败：3行)")},
                 1},
        VerbCase{"ARowLeftOutForItsBlankCodeMakesTheExitCodeNonZero",
                 {{"01", QStringLiteral("销售部"), ""}, {"", QStringLiteral("无编码部门"), ""}},
                 {},
                 {},
                 1,
                 {QStringLiteral("2\t01\t成功"), QStringLiteral("3\t\t部门编码为空"),
                  QStringLiteral("导入完成(总计：2行;成功导入：1行;失败：1行)")},
                 2},
        VerbCase{"ClearReplacesTheDepartments",
                 {{"01", QStringLiteral("销售部"), ""}},
                 {},
                 {QStringLiteral("--clear")},
                 0,
                 {QStringLiteral("2\t01\t成功"), QStringLiteral("导入完成(总计：1行;成功导入：1行;失败：0行)")},
                 1},
        VerbCase{"AMissingColumnStopsBeforeAnything",
                 {{"01", ""}},
                 {QStringLiteral("部门编码"), QStringLiteral("上级编码")},
                 {},
                 1,
                 {QStringLiteral("缺少必须的列——部门名称")},
                 1},
        VerbCase{"AnUnpreparedAccountSetIsRefused",
                 {{"01", QStringLiteral("销售部"), ""}},
                 {},
                 {kAccount, QStringLiteral("未准备账套")},
                 1,
                 {QStringLiteral("内置服务器上的账套请在命令行运行：vexa-import prepare \"未准备账套\"")},
                 1}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
