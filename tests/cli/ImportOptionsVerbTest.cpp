// vexa-import import with the choices a sheet from another program needs, run as a program
// on an embedded server: the sheet and header row.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>

#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "SheetFiles.h"
#include "SqliteDump.h"

namespace {

// Drives the built program through import, show, history and undo on an embedded account set, and
// checks each run by its exit code, its printed lines and the data stored. Each test makes its own
// EmbeddedFixture, writes a sheet into that fixture's home, runs the program there and queries the
// database through the fixture. What a run leaves behind (the sheet, header row and date order
// chosen, the history, the undo point) outlives its process and steers the next one, so the runs
// within a test depend on their order.
const QString kAccount = QStringLiteral("--account");

// The arguments start with the kind and the file; the account set is added after them. The two
// output streams stay apart, since the tests expect row verdicts on out and refusals on err.
ProgramRun runImport(EmbeddedFixture& fx, const QStringList& args)
{
    return runProgram(builtProgram("vexa-import"),
                      QStringList{QStringLiteral("import")} + args
                          + QStringList{kAccount, EmbeddedFixture::kAccountSetName},
                      fx.home().path());
}

// Rows with s_Syb or s_ID at 0 are left out, so an account set without imported departments counts
// 0 and the tests can expect exact numbers.
int departments(EmbeddedFixture& fx)
{
    return fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE s_Syb<>0 AND s_ID>0")).toInt();
}

class ImportOptionsVerb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps gtest from running the test body, so no test needs this check
        // itself and no fixture is made in vain.
        if (!QFileInfo::exists(builtProgram("vexa-import")))
            GTEST_SKIP() << "the command line is not built";
    }
};

} // namespace

TEST_F(ImportOptionsVerb, ASecondSheetUnderTwoTitleLinesImportsAndIsRemembered)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QString file = fx.home().file(QStringLiteral("导出.xlsx"));
    {
        // The block ends the writer before the first run: libxlsxwriter writes the workbook out
        // when it is closed.
        sheettest::XlsxWriter w(file);
        lxw_worksheet* notes = w.sheet("说明");
        lxw_worksheet* depts = w.sheet("部门");
        w.row(notes, 0, {"部门编码", "部门名称", "上级编码"}); // the right names on the wrong sheet
        w.row(depts, 0, {"部门资料"});
        w.row(depts, 1, {"单位：某公司", nullptr, "2014年"});
        w.row(depts, 2, {"部门编码", "部门名称", "上级编码"});
        w.row(depts, 3, {"01", "销售部", nullptr});
        // The parent 01 stands on the row above, so it is stored by the time this row names it.
        w.row(depts, 4, {"0101", "一部", "01"});
    }
    // The first sheet has no rows; the second without its header row maps nothing.
    ProgramRun r = runImport(fx, {QStringLiteral("dept"), file});
    // A sheet with headers and no rows is no error: the run says so and still exits 0.
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("没有可导入的行"))) << r.out.toStdString();
    r = runImport(fx, {QStringLiteral("dept"), file, QStringLiteral("--sheet"), QStringLiteral("2")});
    EXPECT_EQ(r.exitCode, 1);
    // Sheets count from 1, so 2 is 部门. With no --header-row, its title 部门资料 is taken for the
    // header, and the required column is not found.
    EXPECT_TRUE(r.err.contains(QStringLiteral("缺少必须的列——部门编码"))) << r.err.toStdString();
    EXPECT_EQ(departments(fx), 0);

    // Row numbers are those of the sheet: the header stands on row 3.
    r = runImport(fx, {QStringLiteral("dept"), file, QStringLiteral("--sheet"), QStringLiteral("部门"),
                       QStringLiteral("--header-row"), QStringLiteral("3")});
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    // Each result line holds the sheet row, the code and the verdict; with the header on row 3,
    // the first department is row 4.
    EXPECT_TRUE(r.out.contains(QStringLiteral("4\t01\t成功\n5\t0101\t成功"))) << r.out.toStdString();
    EXPECT_EQ(departments(fx), 2);

    // The same workbook name loads the same way next time; the codes now exist.
    r = runImport(fx, {QStringLiteral("dept"), file});
    // Neither option is given here, yet row 4 is reported: on the first sheet the run would have
    // found no rows, as it did at the start.
    EXPECT_TRUE(r.out.contains(QStringLiteral("4\t01\t编码[01]已存在"))) << r.out.toStdString();
    // A sheet the workbook lacks and a header row that is no number are refused before anything.
    r = runImport(fx, {QStringLiteral("dept"), file, QStringLiteral("--sheet"), QStringLiteral("职员")});
    // The option is well formed and only the workbook lacks the sheet, hence 1; a header row of 0
    // below is a bad value in itself, hence 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("文件“导出.xlsx”中没有工作表“职员”（有：说明、部门）。")))
        << r.err.toStdString();
    r = runImport(fx, {QStringLiteral("dept"), file, QStringLiteral("--header-row"), QStringLiteral("0")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(departments(fx), 2);

    // show lists the sheets and shows the one chosen.
    r = runProgram(builtProgram("vexa-import"), {QStringLiteral("show"), file, QStringLiteral("--sheets")},
                   fx.home().path());
    // The number before each name is the one --sheet takes.
    EXPECT_EQ(r.out, QStringLiteral("1\t说明\n2\t部门\n"));
    r = runProgram(builtProgram("vexa-import"),
                   {QStringLiteral("show"), file, QStringLiteral("--sheet"), QStringLiteral("部门"),
                    QStringLiteral("--header-row"), QStringLiteral("3")},
                   fx.home().path());
    // show puts the column 导入结果 in front. It is empty here, so the data row starts with a tab, and
    // the missing parent code leaves another at its end.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("导入结果\t部门编码\t部门名称\t上级编码\n\t01\t销售部\t\n")))
        << r.out.toStdString();
}

TEST_F(ImportOptionsVerb, DatesAndNegativesAsAccountantsWriteThemLandAsTheyMean)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QString file = fx.home().file(QStringLiteral("凭证.csv"));
    // (20.50) and 20.50- both mean -20.50, and the full-width １，２００ means 1200, so both vouchers
    // balance: -20.50 on each side, then 1200 on each side.
    sheettest::writeFile(file, QStringLiteral("日期,类别,凭证号,科目编码,借方,贷方\n"
                                              "25.03.2014,记,1,1001,(20.50),\n"
                                              "25.03.2014,记,1,6001,,20.50-\n"
                                              "01.04.2014,记,2,1001,\"１，２００\",\n"
                                              "01.04.2014,记,2,6001,,1200\n")
                                   .toUtf8());
    ProgramRun r = runImport(fx, {QStringLiteral("voucher"), file});
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    const auto vouchers = fx.vexaDb()->query(
        QStringLiteral("SELECT VoucherDate,DebitTotal FROM T_Voucher_TallyVoucher ORDER BY VoucherNo"));
    ASSERT_EQ(vouchers.rowCount(), 2);
    EXPECT_EQ(vouchers.value(0, 0).toString().left(10), QStringLiteral("2014-03-25"));
    EXPECT_DOUBLE_EQ(vouchers.value(0, 1).toDouble(), -20.50);
    // 01.04.2014 alone could be read either way; 25.03.2014 in the same column can only be day
    // first, which makes this 1 April and not 4 January.
    EXPECT_EQ(vouchers.value(1, 0).toString().left(10), QStringLiteral("2014-04-01"));
    EXPECT_DOUBLE_EQ(vouchers.value(1, 1).toDouble(), 1200);
    // One debit line and one credit line: a negative amount stays on the side it was written on
    // and is not moved to the other as a positive one.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail WHERE debit=-20.5 OR "
                                       "credit=-20.5"))
                  .toInt(),
              2);

    // Dates that read either way are refused before anything, unless the order is given. (The
    // order read from the first file is remembered for its headers: these are others.)
    const QString either = fx.home().file(QStringLiteral("凭证2.csv"));
    // No row has a day above 12, so nothing in the column settles the order. The added 摘要 column
    // makes the headers differ from those of the first file.
    sheettest::writeFile(either, QStringLiteral("日期,类别,凭证号,科目编码,借方,贷方,摘要\n"
                                                "01/09/2014,记,3,1001,5,,x\n"
                                                "01/09/2014,记,3,6001,,5,x\n")
                                     .toUtf8());
    r = runImport(fx, {QStringLiteral("voucher"), either});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("列“日期”的日期（如“01/09/2014”）可按日.月.年读，也可按月/日/年读，请指定日期顺序。")))
        << r.err.toStdString();
    // Still the two vouchers of the first file: the refused run stored nothing.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")).toInt(), 2);
    r = runImport(fx, {QStringLiteral("voucher"), either, QStringLiteral("--date-order"), QStringLiteral("DMY")});
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    // DMY makes 01/09/2014 the first of September; month first would give 9 January.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT VoucherDate FROM T_Voucher_TallyVoucher WHERE VoucherNo='3'"))
                  .toString()
                  .left(10),
              QStringLiteral("2014-09-01"));
    // The order told is remembered with the column choices for these headers.
    const QString again = fx.home().file(QStringLiteral("凭证3.csv"));
    // Just as ambiguous as the file before, with the same headers under another file name. Month
    // first would store 9 February, so 2014-09-02 below shows that the remembered order was used.
    sheettest::writeFile(again, QStringLiteral("日期,类别,凭证号,科目编码,借方,贷方,摘要\n"
                                               "02/09/2014,记,4,1001,5,,y\n"
                                               "02/09/2014,记,4,6001,,5,y\n")
                                    .toUtf8());
    r = runImport(fx, {QStringLiteral("voucher"), again});
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT VoucherDate FROM T_Voucher_TallyVoucher WHERE VoucherNo='4'"))
                  .toString()
                  .left(10),
              QStringLiteral("2014-09-02"));
    r = runImport(fx, {QStringLiteral("voucher"), again, QStringLiteral("--date-order"), QStringLiteral("DM")});
    // DM leaves out the year, so the value is refused as a usage error even though an order is
    // remembered for these headers.
    EXPECT_EQ(r.exitCode, 2);
}

TEST_F(ImportOptionsVerb, UpdateChangesExistingCodesAndAddsNewOnes)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    fx.vexaDb()->exec(QStringLiteral(
        "INSERT INTO Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer) VALUES(60,1,'03','销售部','00000',1)"));
    // Department 60 was inserted by hand, so the id counter is moved past it too; otherwise the
    // new code 04 could meet an id already in use.
    fx.vexaDb()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=61 WHERE Class_Name='DEPARTMENT'"));
    const QString file = fx.home().file(QStringLiteral("部门.csv"));
    sheettest::writeFile(file, QStringLiteral("部门编码,部门名称,上级编码\n03,市场部,\n04,财务部,\n").toUtf8());
    ProgramRun r = runImport(fx, {QStringLiteral("dept"), file, QStringLiteral("--update")});
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    // An updated row counts as a success like an added one, and only its verdict tells them apart.
    EXPECT_TRUE(r.out.contains(QStringLiteral("2\t03\t成功（更新）\n3\t04\t成功\n"
                                              "导入完成(总计：2行;成功导入：2行;失败：0行)")))
        << r.out.toStdString();
    // Looked up by the id and not by the code: the row must be changed in place, not deleted and
    // added anew.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE s_ID=60")).toString(),
              QStringLiteral("市场部"));
    EXPECT_EQ(departments(fx), 2);

    // Kinds without codes to go by, and --update with --clear, are refused before anything.
    r = runImport(fx, {QStringLiteral("voucher"), file, QStringLiteral("--update")});
    // The file is a department sheet, but the message names the kind and the option, not a missing
    // column: the pair is refused whatever the file holds.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("凭证不按编码更新，不能使用 --update。"))) << r.err.toStdString();
    r = runImport(fx, {QStringLiteral("dept"), file, QStringLiteral("--update"), QStringLiteral("--clear")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(departments(fx), 2);
}

TEST_F(ImportOptionsVerb, HistoryListsTheImportsWithTheirFiles)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    ProgramRun r = runProgram(builtProgram("vexa-import"), {QStringLiteral("history")}, fx.home().path());
    EXPECT_EQ(r.exitCode, 0);
    // An empty history is no failure; the notice goes to standard error, apart from the table that
    // is printed on standard output.
    EXPECT_TRUE(r.err.contains(QStringLiteral("还没有导入记录。")));

    const QString file = fx.home().file(QStringLiteral("部门.csv"));
    // The second row names a parent 09 that does not exist, so each run has one success and one
    // failure. The bytes are kept because the digest expected below is taken over exactly what is
    // written.
    const QByteArray bytes = QStringLiteral("部门编码,部门名称,上级编码\n01,销售部,\n0101,一部,09\n").toUtf8();
    sheettest::writeFile(file, bytes);
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QString failed = fx.home().file(QStringLiteral("失败.xlsx"));
    // The rehearsal stores nothing, so code 01 is still free for the real import after it. Exit
    // codes are not checked, as one row fails on purpose and only the history matters here.
    runImport(fx, {QStringLiteral("dept"), file, QStringLiteral("--rehearse")});
    runImport(fx, {QStringLiteral("dept"), file, QStringLiteral("--failed"), failed});

    r = runProgram(builtProgram("vexa-import"), {QStringLiteral("history")}, fx.home().path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The header line, the rehearsal, the import and the failed-rows file, oldest first.
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("时间\t操作员\t账套\t数据库\t类型\t导入类型\t文件\tSHA-"
                                       "256\t总计\t成功\t失败\t失败行文件\t说明"));
    // time, login | account set, database, kind of event, kind, file, digest, counts, failed-rows file, note
    const QString tail = QStringLiteral("\t演示账套\tVexaDemo\t%1\t部门\t") + file + QLatin1Char('\t') + sha
                         + QStringLiteral("\t2\t1\t1\t\t");
    EXPECT_TRUE(lines[1].endsWith(tail.arg(QStringLiteral("试导入")))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(tail.arg(QStringLiteral("导入")))) << lines[2].toStdString();
    // Writing the failed-rows file is an event of its own: kind, file and digest are empty, and
    // the counts are 2 rows, 0 stored, 1 failed.
    EXPECT_TRUE(lines[3].contains(QStringLiteral("\t失败行\t\t\t\t2\t0\t1\t") + failed)) << lines[3].toStdString();
    EXPECT_EQ(lines[1].section(u'\t', 0, 0).size(), 19); // yyyy-MM-dd HH:mm:ss
    // The login depends on the machine, so it need only be there.
    EXPECT_FALSE(lines[1].section(u'\t', 1, 1).isEmpty());

    r = runProgram(builtProgram("vexa-import"),
                   {QStringLiteral("history"), QStringLiteral("--last"), QStringLiteral("1")}, fx.home().path());
    // The header and one event; the name of the failed-rows file shows that it is the newest one.
    EXPECT_EQ(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 2);
    EXPECT_TRUE(r.out.contains(failed));
}

TEST_F(ImportOptionsVerb, UndoRestoresTheAccountSetAndIsRefusedAfterALaterChange)
{
    EmbeddedFixture fx = EmbeddedFixture::vexa();
    const QString database = fx.vexaServer().databaseFile(EmbeddedFixture::kDatabase);
    // Takes further arguments, so that the same call can be made with and without --yes.
    auto undo = [&](const QStringList& more = {}) {
        return runProgram(builtProgram("vexa-import"),
                          QStringList{QStringLiteral("undo"), kAccount, EmbeddedFixture::kAccountSetName} + more,
                          fx.home().path());
    };
    ProgramRun r = undo({QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("账套“演示账套”没有可撤销的导入"))) << r.err.toStdString();

    // Dumps of the whole database, taken before the import: the undo must bring back everything
    // the import touched, not just the departments.
    const QString before = sqliteDump(database);
    const QString beforeByProgram = sqliteProgramDump(database);
    const QString file = fx.home().file(QStringLiteral("部门.csv"));
    sheettest::writeFile(file, QStringLiteral("部门编码,部门名称,上级编码\n01,销售部,\n0101,一部,01\n").toUtf8());
    r = runImport(fx, {QStringLiteral("dept"), file});
    ASSERT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    const QString imported = sqliteDump(database);
    // Had the import changed nothing, a dump equal to the first one after the undo would prove
    // nothing.
    ASSERT_NE(imported, before);

    // Asked first; without --yes nothing changes.
    r = undo();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("请确认: 撤销"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("导入的部门（文件：") + QDir::toNativeSeparators(file)))
        << r.err.toStdString();
    EXPECT_EQ(sqliteDump(database), imported);
    r = undo({QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("账套“演示账套”已恢复到那次导入之前。"))) << r.out.toStdString();
    EXPECT_EQ(sqliteDump(database), before);
    EXPECT_EQ(sqliteProgramDump(database), beforeByProgram);
    // One undo per import.
    EXPECT_EQ(undo({QStringLiteral("--yes")}).exitCode, 1);

    // Imported again, then written by something else: the undo would lose that, and is refused.
    ASSERT_EQ(runImport(fx, {QStringLiteral("dept"), file}).exitCode, 0);
    // Written through the fixture's own connection, as another program would, so no import
    // accounts for this change.
    fx.vexaDb()->exec(QStringLiteral("UPDATE Department SET u_Name='改过' WHERE u_Code='01'"));
    const QString changed = sqliteDump(database);
    r = undo({QStringLiteral("--yes")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("在上次导入（"))
                && r.err.contains(QStringLiteral("之后已有改动，不能撤销")))
        << r.err.toStdString();
    // The refused undo must leave the later change in place.
    EXPECT_EQ(sqliteDump(database), changed);

    // A rehearsal writes nothing for good: it neither spoils nor replaces the undo point.
    fx.vexaDb()->exec(QStringLiteral("DELETE FROM Department WHERE u_Code IN ('01','0101')"));
    // With the codes deleted the file goes in again, and this import sets a new undo point that
    // lies after the change which blocked the last undo.
    ASSERT_EQ(runImport(fx, {QStringLiteral("dept"), file}).exitCode, 0);
    const QString second = sqliteDump(database);
    // The codes exist by now, so its rows can't succeed; the exit code is left unchecked and only
    // the unchanged dump counts.
    runImport(fx, {QStringLiteral("dept"), file, QStringLiteral("--rehearse")});
    EXPECT_EQ(sqliteDump(database), second);
    EXPECT_EQ(undo({QStringLiteral("--yes")}).exitCode, 0);
    EXPECT_NE(sqliteDump(database), second);
    // Back to the state after the DELETE above, when no department was left. Had the rehearsal
    // replaced the undo point, both would still be here.
    EXPECT_EQ(departments(fx), 0);

    r = runProgram(builtProgram("vexa-import"), {QStringLiteral("history")}, fx.home().path());
    // Two undos went through, the first one and the one after the rehearsal; the refused and the
    // unconfirmed ones leave no such entry.
    EXPECT_EQ(r.out.count(QStringLiteral("\t撤销\t部门\t")), 2) << r.out.toStdString();
}
