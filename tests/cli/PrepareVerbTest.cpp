// vexa-import prepare: an account set of the embedded server made ready for imports, as the
// product's setup script makes one on SQL Server; on SQL Server the verb refuses.
#include <QFileInfo>
#include <gtest/gtest.h>

#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "import/ImportRun.h"

namespace {

// Each test starts the built vexa-import program as a separate process and checks its exit code,
// its output and the database it leaves behind. SetUp writes a two-row department workbook into
// the fixture's home folder, and run passes that folder to the program, so settings, servers and
// workbook are shared between the runs of one test. What one run changes is there for the next, so
// the order of the runs inside a test matters. The query in staged goes straight to the database
// and does not rely on what the program prints.
class PrepareVerb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping inside SetUp also keeps the test body from running, so no test sees an empty
        // book.
        if (!QFileInfo::exists(builtProgram("vexa-import")))
            GTEST_SKIP() << "the command line is not built";
        book = fx.home().file(QStringLiteral("部门.xlsx"));
        ASSERT_TRUE(deptfiles::writeXlsx(book, {{"01", QStringLiteral("综合办公室"), ""},
                                                {"02", QStringLiteral("财务部"), ""}}));
    }

    ProgramRun run(const QStringList& args) const
    {
        return runProgram(builtProgram("vexa-import"), args, fx.home().path());
    }

    // True when exactly one table of that name exists. SQLite holds a table name once per
    // database, so the count is 0 before preparation and 1 after it.
    bool staged(const QString& database) const
    {
        return fx.vexaDb(database)
                   ->query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                                          "name='T_ExcelInPutTemTable'"))
                   .value(0, 0)
                   .toInt()
               == 1;
    }

    // GoogleTest builds a new fixture object for each test, so an account set prepared in one test
    // is unprepared again in the next.
    EmbeddedFixture fx = EmbeddedFixture::demo();
    QString book;
};

} // namespace

TEST_F(PrepareVerb, AnUnpreparedAccountSetImportsOncePrepared)
{
    const QString unprepared = demo::kDemoUnpreparedAccountSet;
    const QStringList import = {QStringLiteral("import"), QStringLiteral("dept"), book, QStringLiteral("--account"),
                                unprepared};
    // This run has to come before prepare: it shows that the import is refused, and that the later
    // success is owed to the preparation.
    ProgramRun r = run(import);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("提示: ") + imports::embeddedNotPreparedText(unprepared) + QLatin1Char('\n'));
    // The SQL Server script is no help on the embedded server, so the message must not send the
    // user to it.
    EXPECT_FALSE(r.err.contains(QStringLiteral("Excel导入脚本.sql"))) << r.err.toStdString();
    // A refused import must not create the staging table itself, or prepare would find its work
    // already done.
    EXPECT_FALSE(staged(demo::kDemoUnpreparedDatabase));

    r = run({QStringLiteral("prepare"), unprepared});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("账套[演示账套（未准备）]（VexaDemoUnprepared）已做好导入准备：已建立导入暂存表 "
                                    "T_ExcelInPutTemTable。\n"));
    EXPECT_TRUE(staged(demo::kDemoUnpreparedDatabase));

    r = run(import);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // Lines carry the sheet's row number. The header is row 1, so departments 01 and 02 are
    // reported as rows 2 and 3.
    EXPECT_EQ(r.out, QStringLiteral("2\t01\t成功\n3\t02\t成功\n导入完成(总计：2行;成功导入：2行;失败：0行)\n"));

    // Again, and by database name: nothing to do, the imported rows stay.
    r = run({QStringLiteral("prepare"), demo::kDemoUnpreparedDatabase});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("账套[演示账套（未准备）]（VexaDemoUnprepared）已做过导入准备，未做改动。\n"));
    // A count of 2 rules out both ways the second prepare could go wrong here: lost rows would
    // give less, doubled rows more.
    EXPECT_EQ(fx.vexaDb(demo::kDemoUnpreparedDatabase)
                  ->query(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code IN ('01','02')"))
                  .value(0, 0)
                  .toInt(),
              2);
}

TEST_F(PrepareVerb, WithoutANameItPreparesTheChosenAccountSet)
{
    ProgramRun r = run({QStringLiteral("prepare")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(imports::kNoAccountSetChosen)) << r.err.toStdString();

    // The choice is made in one process and used in the next, so it has to outlast the program
    // that made it.
    ASSERT_EQ(run({QStringLiteral("use"), QStringLiteral("vexa"), demo::kDemoUnpreparedAccountSet}).exitCode, 0);
    r = run({QStringLiteral("prepare")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(staged(demo::kDemoUnpreparedDatabase));
}

TEST_F(PrepareVerb, OnSqlServerItRefusesWithTheProductsMessage)
{
    // A SQL Server that is not there: the refusal needs no answer from it.
    fx.home().write(connections::kVexaSettingsFile, "[SYS]\nSQLIP=127.0.0.1,1\nSQLSa=sa\n");
    // With an account set already chosen, the bare prepare gets past the "none chosen" message and
    // reaches the refusal, just like the line that names the set.
    fx.home().write(QStringLiteral("vexa-import.ini"), "[Chosen]\nDBName=ZT001\nZTName=公司账套\n");
    for (const QStringList& line :
         {QStringList{QStringLiteral("prepare")}, QStringList{QStringLiteral("prepare"), QStringLiteral("公司账套")}}) {
        const ProgramRun r = run(line);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, QStringLiteral("提示: ") + imports::kAccountSetNotPrepared
                             + QStringLiteral(
                                 "\n（SQL Server "
                                 "上的账套由Vexa通用财务系统提供的“Excel导入脚本.sql”做导入准备，本工具不带此脚本；"
                                 "prepare 只准备内置服务器上的账套。）\n"));
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}
