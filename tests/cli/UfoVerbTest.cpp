// vexa-import ufo: the command line's conversion of a report file and its --store, run as the
// program itself over an embedded Vexa server.

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "UfoFixture.h"
#include "demo/DemoReports.h"

using ufotest::block;

namespace {

using Outcome = ProgramRun;

// Each test gets its own embedded Vexa server and a fresh set of demo report files in the
// fixture's home folder. The tests pass a report to the ufo verb through run, then look at the
// printed cells and count the stored templates with a query of their own. That count is the
// measure of whether a run was allowed to store anything: 0 after a plain conversion or a failure,
// 1 after a store and its repetition.
class UfoVerbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = QStringLiteral(VEXA_BUILD_DIR "/vexa-import" VEXA_EXE_SUFFIX);
        if (!QFileInfo::exists(program))
            GTEST_SKIP() << "the command line is not built: " << program.toStdString();
        reportFiles = demo::writeDemoReports(fx.home().file(QStringLiteral("UFO")));
    }
    // The list is taken by value, so putting the verb in front leaves the caller's arguments as
    // they were; StoresOnceWithStore passes the same list twice.
    Outcome run(QStringList args) const
    {
        args.prepend(QStringLiteral("ufo"));
        return runProgram(program, args, fx.home().path());
    }
    // Counts the whole table, whatever the name or category, so a template stored under an
    // unexpected name is noticed too.
    int templates() const { return fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Report_Mould")).toInt(); }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
    QString program;
    QStringList reportFiles; // 资产负债表, 现金流量表, 利润表
    const QString account = QStringLiteral("--account");
};

TEST_F(UfoVerbTest, PrintsTheCellsWithTheirConvertedFormulas)
{
    const Outcome r = run(
        {reportFiles[1], QStringLiteral("--kind"), QStringLiteral("2"), account, EmbeddedFixture::kAccountSetName});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Searching the split list asks for a whole line, so extra text after a formula would fail.
    // The C18 check searches the full output instead, because its formula goes on after the plus
    // sign.
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("报表名称：现金流量表"))) << r.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("完成！")));
    EXPECT_TRUE(lines.contains(QStringLiteral("A1\t现金流量表")));
    // a sum, a cash-flow item without Vexa counterpart, the month opening balance of cash
    EXPECT_TRUE(lines.contains(QStringLiteral("C8\t\t公式：SUM(C5:C7)")));
    // A printed cell is its address, its value and its formula with tabs between; an empty value
    // leaves two tabs in a row. A formula that cannot be converted gets a note in its place, and
    // the run still ends with exit code 0.
    EXPECT_TRUE(lines.contains(QStringLiteral("C5\t\t公式不存在")));
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("C18\t\t公式：QC(\"\",\"\",\"\",\"\",\"1001\",\"D\",\"\",\"\",\"\",\"\",\"\")+")))
        << r.out.toStdString();
    EXPECT_EQ(templates(), 0); // nothing stored without --store
}

TEST_F(UfoVerbTest, StoresOnceWithStore)
{
    const QStringList
        args{reportFiles[2], QStringLiteral("--kind"),        QStringLiteral("3"), QStringLiteral("--store"),
             account,        EmbeddedFixture::kAccountSetName};
    Outcome r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("导入完成！")));
    // The category stored with the template is the number given after --kind.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT CategoryID FROM T_Report_Mould WHERE Name='利润表'")).toInt(), 3);

    // The same line again meets the template the first run stored under the name 利润表. It has to
    // end with exit code 1 and leave the single stored template alone. The refusal is read from
    // standard output, not from the error stream.
    r = run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("当前Vexa通用财务账套已存在名为 利润表 的财务报表模板，请先修改账套财务模板名称！")))
        << r.out.toStdString();
    EXPECT_EQ(templates(), 1);
}

TEST_F(UfoVerbTest, BadArgumentsAndBadFiles)
{
    // The first block is sound and the second has a width that is not a number, so reading fails
    // after some of the report has been taken in. The expected message names 3 and 1, the numbers
    // given to the failing block.
    fx.home().write(QStringLiteral("坏.xml"),
                    ufotest::ufoGb2312(QStringLiteral("坏"), {block(2, 1, QStringLiteral("a")),
                                                              block(3, 1, QStringLiteral("b"), {{"width", "宽"}})}));
    // The text in what only labels a failure, and inErr is a part of the error output, not all of
    // it.
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        QString inErr;
    };
    const QString name = EmbeddedFixture::kAccountSetName;
    // Exit code 2 stands for arguments that cannot be used, a missing file among them; 1 stands
    // for a file that was opened but could not be converted. The value "1 OR 1=1" starts with a
    // valid kind and must still be refused as a whole.
    const std::vector<Case> cases{
        {"no kind", {reportFiles[0], account, name}, 2, QStringLiteral("用法: vexa-import ufo FILE --kind 1|2|3")},
        {"kind 4",
         {reportFiles[0], QStringLiteral("--kind"), QStringLiteral("4"), account, name},
         2,
         QStringLiteral("报表种类“4”无效。")},
        {"kind with SQL",
         {reportFiles[0], QStringLiteral("--kind"), QStringLiteral("1 OR 1=1"), account, name},
         2,
         QStringLiteral("无效")},
        {"missing file",
         {fx.home().file(QStringLiteral("无.xml")), QStringLiteral("--kind"), QStringLiteral("1"), account, name},
         2,
         QStringLiteral("找不到文件：")},
        {"non-numeric width",
         {fx.home().file(QStringLiteral("坏.xml")), QStringLiteral("--kind"), QStringLiteral("1"),
          QStringLiteral("--store"), account, name},
         1,
         QStringLiteral("当前单元格个数：3---出错行数：1")},
    };
    // EXPECT lets the loop go on after a failure, so one broken case does not hide the others.
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.inErr)) << c.what << ": " << r.err.toStdString();
    }
    // Only the width case passes --store, so it is the one that could have raised this count.
    EXPECT_EQ(templates(), 0); // a report cut short is not stored
}

} // namespace
