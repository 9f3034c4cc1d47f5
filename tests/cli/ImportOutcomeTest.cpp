// Voucher imports in processes of their own, as people run them: two at once into one
// account set, one killed part-way, one kept waiting by another writer, one meeting a full
// disk. Whatever happens, what a run reports is what the account set holds: a row told
// 成功 is stored with its whole voucher, a voucher not told is whole or absent, nothing is
// left staged.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sqlite3.h>
#ifndef Q_OS_WIN
#include <csignal>
#endif

#include "DeptFiles.h"
#include "EmbeddedFixture.h"
#include "OwnMounts.h"
#include "RunProgram.h"
#include "export/FailedRows.h"
#include "sheet/WorkbookReader.h"

namespace {

const QStringList kHeaders = {QStringLiteral("日期"),     QStringLiteral("类别"), QStringLiteral("凭证号"),
                              QStringLiteral("科目编码"), QStringLiteral("借方"), QStringLiteral("贷方"),
                              QStringLiteral("主键")};

// Balanced vouchers of two lines, numbered from first, each with its 主键 so that they go to
// the server thirty at a time; voucher v moves v yuan.
std::vector<QStringList> vouchers(int first, int count)
{
    std::vector<QStringList> rows;
    for (int v = first; v < first + count; ++v) {
        const QString n = QString::number(v), amount = QString::number(v);
        rows.push_back(
            {QStringLiteral("2014-03-05"), QStringLiteral("记"), n, QStringLiteral("1001"), amount, QString(), n});
        rows.push_back(
            {QStringLiteral("2014-03-05"), QStringLiteral("记"), n, QStringLiteral("6001"), QString(), amount, n});
    }
    return rows;
}

QString program() { return builtProgram("vexa-import"); }

QStringList importArgs(const QString& file)
{
    return {QStringLiteral("import"), QStringLiteral("voucher"), file, QStringLiteral("--account"),
            EmbeddedFixture::kAccountSetName};
}

void startImport(QProcess& p, const QString& home, const QString& file, int busyMs = -1, const QStringList& more = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VEXA_IMPORT_HOME"), home);
    if (busyMs >= 0)
        env.insert(QStringLiteral("VEXA_BUSY_TIMEOUT_MS"), QString::number(busyMs));
    p.setProcessEnvironment(env);
    p.start(program(), importArgs(file) + more);
}

// The verdicts a run printed, by voucher number (a voucher's two rows), and its summary.
struct Report {
    std::map<int, QStringList> verdicts;
    QString summary;
};

Report reportOf(const QString& out, int first)
{
    Report r;
    QStringList lines = out.split(QLatin1Char('\n'));
    // What follows the last line end is a line a killed run was cut off in (mid-character, as
    // seen under Wine): it was never told.
    lines.removeLast();
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() == 3) {
            const int row = f[0].toInt(); // the sheet's row; the header is row 1
            r.verdicts[first + (row - 2) / 2] << f[2];
        } else if (line.startsWith(QStringLiteral("导入完成"))) {
            r.summary = line;
        }
    }
    return r;
}

struct Stored {
    int lines = 0;
    double debit = 0, credit = 0, totalDebit = 0, totalCredit = 0;
};

// The vouchers of the account set numbered first … first+count-1, with their lines.
std::map<int, Stored> storedVouchers(const EmbeddedFixture& fx, int first, int count)
{
    const db::QueryResult r = fx.vexaDb()->query(
        QStringLiteral("SELECT CAST(v.VoucherNo AS INTEGER), COUNT(d.s_ID), COALESCE(SUM(d.debit),0), "
                       "COALESCE(SUM(d.credit),0), v.DebitTotal, v.CreditTotal FROM T_Voucher_TallyVoucher v "
                       "LEFT JOIN T_Voucher_TallyVoucherDetail d ON d.Voucher_ID=v.VoucherID WHERE "
                       "CAST(v.VoucherNo AS INTEGER) BETWEEN %1 AND %2 GROUP BY v.VoucherID")
            .arg(first)
            .arg(first + count - 1));
    std::map<int, Stored> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        Stored& s = out[r.value(i, 0).toInt()];
        s.lines += r.value(i, 1).toInt();
        s.debit += r.value(i, 2).toDouble();
        s.credit += r.value(i, 3).toDouble();
        s.totalDebit += r.value(i, 4).toDouble();
        s.totalCredit += r.value(i, 5).toDouble();
    }
    return out;
}

// A voucher told 成功 is stored whole, once; one told otherwise, or not told, is whole or
// absent; nothing is left in the staging table; the file is sound. Returns how many of the
// vouchers are stored.
int expectReportAgrees(const EmbeddedFixture& fx, const Report& report, int first, int count, const char* what)
{
    SCOPED_TRACE(what);
    const std::map<int, Stored> stored = storedVouchers(fx, first, count);
    for (int v = first; v < first + count; ++v) {
        const auto told = report.verdicts.find(v);
        const auto it = stored.find(v);
        // A killed run may have printed one of a voucher's rows.
        if (told != report.verdicts.end()) {
            const bool ok = told->second.count(QStringLiteral("成功")) == told->second.size();
            if (ok)
                EXPECT_NE(it, stored.end()) << "voucher " << v << " was told stored and is missing";
            else if (it != stored.end())
                ADD_FAILURE() << "voucher " << v << " was told " << told->second.join(QLatin1Char('/')).toStdString()
                              << " and is stored";
        }
        if (it == stored.end())
            continue;
        EXPECT_EQ(it->second.lines, 2) << "voucher " << v;
        EXPECT_DOUBLE_EQ(it->second.debit, v) << "voucher " << v;
        EXPECT_DOUBLE_EQ(it->second.credit, v) << "voucher " << v;
        EXPECT_DOUBLE_EQ(it->second.totalDebit, v) << "voucher " << v;
        EXPECT_DOUBLE_EQ(it->second.totalCredit, v) << "voucher " << v;
    }
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")).toInt(), 0);
    EXPECT_EQ(fx.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    if (!report.summary.isEmpty()) {
        int ok = 0;
        for (const auto& [v, verdicts] : report.verdicts)
            ok += int(verdicts.count(QStringLiteral("成功")));
        EXPECT_TRUE(report.summary.contains(QStringLiteral("成功导入：%1行").arg(ok))) << report.summary.toStdString();
    }
    return int(stored.size());
}

class ImportOutcome : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(program()))
            GTEST_SKIP() << "the command line is not built: " << program().toStdString();
    }
    QString sheet(const QString& name, int first, int count)
    {
        const QString file = fx.home().file(name);
        EXPECT_TRUE(deptfiles::writeXlsx(file, vouchers(first, count), kHeaders));
        return file;
    }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
};

// Two imports started together, again and again: each waits for the other's run instead of
// failing, both end with every row stored, and each report agrees with the account set.
TEST_F(ImportOutcome, TwoImportsAtOnceBothFinishAndTellWhatIsStored)
{
    const int count = 300;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const int firstA = 1000 + round * 2000, firstB = firstA + 1000;
        const QString a = sheet(QStringLiteral("a%1.xlsx").arg(round), firstA, count);
        const QString b = sheet(QStringLiteral("b%1.xlsx").arg(round), firstB, count);
        QProcess pa, pb;
        startImport(pa, fx.home().path(), a);
        startImport(pb, fx.home().path(), b);
        ASSERT_TRUE(pa.waitForFinished(120000));
        ASSERT_TRUE(pb.waitForFinished(120000));
        const QString outA = QString::fromUtf8(pa.readAllStandardOutput()),
                      errA = QString::fromUtf8(pa.readAllStandardError());
        const QString outB = QString::fromUtf8(pb.readAllStandardOutput()),
                      errB = QString::fromUtf8(pb.readAllStandardError());
        EXPECT_EQ(pa.exitCode(), 0) << errA.toStdString();
        EXPECT_EQ(pb.exitCode(), 0) << errB.toStdString();
        EXPECT_EQ(expectReportAgrees(fx, reportOf(outA, firstA), firstA, count, "first"), count);
        EXPECT_EQ(expectReportAgrees(fx, reportOf(outB, firstB), firstB, count, "second"), count);
        EXPECT_TRUE(outA.contains(QStringLiteral("导入完成(总计：600行;成功导入：600行;失败：0行)")));
        EXPECT_TRUE(outB.contains(QStringLiteral("导入完成(总计：600行;成功导入：600行;失败：0行)")));
    }
}

// An import while the one-key migration runs into the same account set, again and again:
// neither fails for the other, the migration's vouchers are all there each time, and the
// import's are whole — or all gone, when the migration's voucher step, which clears the
// vouchers first, came after it.
TEST(ImportOutcomeBesideOneKey, AnImportWhileOneKeyRunsLeavesBothWhole)
{
    if (!QFileInfo::exists(program()))
        GTEST_SKIP() << "the command line is not built: " << program().toStdString();
    EmbeddedFixture fx = EmbeddedFixture::demo();
    for (const QStringList& use :
         {QStringList{QStringLiteral("use"), QStringLiteral("vexa"), demo::kDemoAccountSet},
          QStringList{QStringLiteral("use"), QStringLiteral("t3"), QStringLiteral("001_2014")}}) {
        const ProgramRun r = runProgram(program(), use, fx.home().path());
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    }
    const QStringList onekey = {QStringLiteral("onekey"), QStringLiteral("--yes")};
    const ProgramRun alone = runProgram(program(), onekey, fx.home().path());
    ASSERT_EQ(alone.exitCode, 0) << alone.out.toStdString() << alone.err.toStdString();
    const QString others = QStringLiteral(
        "SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE VoucherNo NOT LIKE '8____'");
    const int migrated = fx.scalar(others).toInt();
    ASSERT_GT(migrated, 0);
    const int count = 1500;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const int first = 80000 + round * 3000;
        const QString file = fx.home().file(QStringLiteral("o%1.xlsx").arg(round));
        ASSERT_TRUE(deptfiles::writeXlsx(file, vouchers(first, count), kHeaders));
        QProcess migration, import;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VEXA_IMPORT_HOME"), fx.home().path());
        migration.setProcessEnvironment(env);
        migration.start(program(), onekey);
        startImport(import, fx.home().path(), file);
        ASSERT_TRUE(migration.waitForFinished(120000));
        ASSERT_TRUE(import.waitForFinished(120000));
        const QString out = QString::fromUtf8(import.readAllStandardOutput());
        const QString told = QString::fromUtf8(migration.readAllStandardOutput() + migration.readAllStandardError());
        const std::map<int, Stored> stored = storedVouchers(fx, first, count);
        // The migration ends by reconciling the account set with T3: the import's vouchers, kept
        // when they came after the voucher step and before that check, are a true difference
        // the migration must tell (exit 1), never a failure of either run.
        if (stored.empty())
            EXPECT_EQ(migration.exitCode(), 0) << told.toStdString();
        else
            EXPECT_TRUE(migration.exitCode() == 0
                        || (migration.exitCode() == 1 && told.contains(QStringLiteral("不一致"))))
                << migration.exitCode() << told.toStdString();
        EXPECT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("导入完成(总计：3000行;成功导入：3000行;失败：0行)")));
        EXPECT_EQ(fx.scalar(others).toInt(), migrated);
        EXPECT_TRUE(stored.empty() || int(stored.size()) == count) << stored.size();
        for (const auto& [v, s] : stored) {
            EXPECT_EQ(s.lines, 2) << v;
            EXPECT_DOUBLE_EQ(s.totalDebit, v) << v;
        }
    }
}

// Killed at several moments of its run: the account set holds each voucher whole or not at
// all, whatever the run had printed is stored, and nothing stays staged; the next run of a
// sheet completes.
TEST_F(ImportOutcome, AKilledRunLeavesEveryVoucherWholeOrAbsent)
{
    const int count = 10000;
    int round = 0;
    for (const int ms : {50, 150, 300, 450, 600, 800, 1200}) {
        SCOPED_TRACE(ms);
        const int first = 10000 + round * 10000;
        const QString file = sheet(QStringLiteral("k%1.xlsx").arg(round++), first, count);
        QProcess p;
        startImport(p, fx.home().path(), file);
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(ulong(ms));
        p.kill(); // SIGKILL
        p.waitForFinished();
        expectReportAgrees(fx, reportOf(QString::fromUtf8(p.readAllStandardOutput()), first), first, count, "killed");
    }
    const QString file = sheet(QStringLiteral("after.xlsx"), 90000, 200);
    const ProgramRun r = runProgram(program(), importArgs(file), fx.home().path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(expectReportAgrees(fx, reportOf(r.out, 90000), 90000, 200, "after"), 200);
}

// Another program keeps writing longer than the run waits: the run stores nothing, and says
// who writes and that nothing was written; once the other is done the same run completes.
TEST_F(ImportOutcome, AWriterThatDoesNotFinishIsNamedAndNothingIsStored)
{
    const QString file = sheet(QStringLiteral("w.xlsx"), 500, 40);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(fx.vexaServer().databaseFile(EmbeddedFixture::kDatabase)).constData(),
                           &other),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    QProcess p;
    startImport(p, fx.home().path(), file, 300);
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("正由另一个程序写入"))) << err.toStdString();
#ifdef Q_OS_WIN
    // Windows does not say which process holds a file's lock: the message says so.
    EXPECT_TRUE(err.contains(QStringLiteral("程序未知"))) << err.toStdString();
#else
    EXPECT_TRUE(err.contains(QStringLiteral("进程 %1").arg(QCoreApplication::applicationPid()))) << err.toStdString();
#endif
    EXPECT_TRUE(err.contains(QStringLiteral("本次没有写入任何数据"))) << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("成功"))) << out.toStdString();
    EXPECT_EQ(expectReportAgrees(fx, reportOf(out, 500), 500, 40, "refused"), 0);

    const ProgramRun again = runProgram(program(), importArgs(file), fx.home().path());
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(expectReportAgrees(fx, reportOf(again.out, 500), 500, 40, "again"), 40);
}

// The disk fills during the run (a small disk of the test's own, in a mount namespace; skipped
// where none can be made): the run says so and stores nothing; with room made, the same run
// completes.
TEST_F(ImportOutcome, AFullDiskStoresNothingAndTheRerunCompletes)
{
    const int count = 4000;
    const QString file = sheet(QStringLiteral("full.xlsx"), 70000, count);
    const QString disk = fx.home().file(QStringLiteral("disk"));
    const QString kept = fx.home().file(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(kept));
    // The account set goes onto the small disk, and the disk is filled but for a little room.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=16m tmpfs \"$DISK\" || exit 77\n"
        "cp -r \"$VEXA\" \"$DISK/vexa\" || exit 78\n"
        "sed -i \"s|$VEXA|$DISK/vexa|\" \"$HOME_DIR/ConfDBIni.ini\" || exit 78\n"
        "dd if=/dev/zero of=\"$DISK/fill\" bs=64k 2>/dev/null\n"
        "truncate -s -256K \"$DISK/fill\"\n"
        "VEXA_IMPORT_HOME=\"$HOME_DIR\" \"$PROGRAM\" import voucher \"$FILE\" --account \"$ACCOUNT\" "
        ">\"$KEPT/out1\" 2>\"$KEPT/err1\"\n"
        "echo $? >\"$KEPT/rc1\"\n"
        "cp \"$DISK/vexa/$DB.db\" \"$KEPT/after1.db\"\n"
        "rm \"$DISK/fill\"\n"
        "VEXA_IMPORT_HOME=\"$HOME_DIR\" \"$PROGRAM\" import voucher \"$FILE\" --account \"$ACCOUNT\" "
        ">\"$KEPT/out2\" 2>\"$KEPT/err2\"\n"
        "echo $? >\"$KEPT/rc2\"\n"
        "cp \"$DISK/vexa/$DB.db\" \"$KEPT/after2.db\"\n"
        "sed -i \"s|$DISK/vexa|$VEXA|\" \"$HOME_DIR/ConfDBIni.ini\"\n");
    const OwnMountsRun r = runWithOwnMounts(
        disk, script,
        {{QStringLiteral("KEPT"), kept},
         {QStringLiteral("VEXA"), fx.vexaFolder()},
         {QStringLiteral("HOME_DIR"), fx.home().path()},
         {QStringLiteral("PROGRAM"), program()},
         {QStringLiteral("FILE"), file},
         {QStringLiteral("ACCOUNT"), EmbeddedFixture::kAccountSetName},
         {QStringLiteral("DB"), EmbeddedFixture::kDatabase},
         {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}},
        180000);
    if (!r.available)
        GTEST_SKIP() << r.why.toStdString();
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    auto text = [&](const char* name) {
        QFile f(QDir(kept).filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    auto storedIn = [&](const char* name) {
        sqlite3* db = nullptr;
        int n = -1;
        if (sqlite3_open(QFile::encodeName(QDir(kept).filePath(QString::fromLatin1(name))).constData(), &db)
            == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM T_Voucher_TallyVoucher WHERE VoucherNo>='70000'", -1, &s,
                               nullptr);
            if (s && sqlite3_step(s) == SQLITE_ROW)
                n = sqlite3_column_int(s, 0);
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return n;
    };
    EXPECT_EQ(text("rc1").trimmed(), QStringLiteral("1")) << text("out1").left(400).toStdString();
    EXPECT_TRUE(text("err1").contains(QStringLiteral("磁盘空间不足"))
                || text("err1").contains(QStringLiteral("读写数据库文件时出错")))
        << text("err1").toStdString();
    EXPECT_TRUE(text("err1").contains(QStringLiteral("本次导入没有保存任何数据"))) << text("err1").toStdString();
    EXPECT_FALSE(text("out1").contains(QStringLiteral("成功")));
    EXPECT_EQ(storedIn("after1.db"), 0);
    EXPECT_EQ(text("rc2").trimmed(), QStringLiteral("0")) << text("err2").toStdString();
    EXPECT_TRUE(text("out2").contains(QStringLiteral("导入完成(总计：8000行;成功导入：8000行;失败：0行)")))
        << text("out2").right(400).toStdString();
    EXPECT_EQ(storedIn("after2.db"), count);
}

// Ctrl-C during a long voucher import (200,000 lines): the run stops after the batch it is in,
// says 已取消 and exits 130 within seconds; what it reports — row by row, in the summary and in
// the failed-rows file — is what the account set holds, and every stored voucher is whole.
// The moment is tried later and later until the stop falls inside the import, past reading the
// sheet and before its end.
TEST_F(ImportOutcome, CtrlCStopsAfterABatchAndTellsWhatIsStored)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "SIGINT is a POSIX signal";
#else
    const int count = 100000; // vouchers of two lines
    const QString file = sheet(QStringLiteral("long.xlsx"), 1, count);
    bool inside = false;
    for (const int ms : {500, 1000, 2000, 4000, 8000, 16000, 30000}) {
        if (inside)
            break;
        SCOPED_TRACE(ms);
        EmbeddedFixture run = EmbeddedFixture::vexa();
        const QString failedFile = run.home().file(QStringLiteral("failed.xlsx"));
        QProcess p;
        startImport(p, run.home().path(), file, -1, {QStringLiteral("--failed"), failedFile});
        ASSERT_TRUE(p.waitForStarted());
        if (p.waitForFinished(ms))
            FAIL() << "the import ended before it was stopped: " << p.readAllStandardError().toStdString();
        ASSERT_EQ(::kill(pid_t(p.processId()), SIGINT), 0);
        ASSERT_TRUE(p.waitForFinished(30000)) << "the run did not stop within 30 s of Ctrl-C";
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // Still reading the sheet: before the run, Ctrl-C ends the program as it always does.
        if (p.exitStatus() == QProcess::CrashExit) {
            EXPECT_TRUE(out.isEmpty());
            EXPECT_EQ(run.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucher")).toInt(), 0);
            continue;
        }
        ASSERT_EQ(p.exitCode(), 130) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("已取消"))) << err.toStdString();

        const Report report = reportOf(out, 1);
        const int stored = expectReportAgrees(run, report, 1, count, "stopped");
        const std::map<int, Stored> vouchers = storedVouchers(run, 1, count);
        // Every row is told: both lines of a stored voucher 成功, both of every other 未导入.
        ASSERT_EQ(report.verdicts.size(), size_t(count));
        std::set<int> notStored;
        for (const auto& [v, verdicts] : report.verdicts) {
            const QString expected = vouchers.count(v) ? QStringLiteral("成功") : QStringLiteral("未导入");
            EXPECT_EQ(verdicts, QStringList({expected, expected})) << "voucher " << v;
            if (!vouchers.count(v))
                notStored.insert(v);
        }
        EXPECT_TRUE(report.summary.contains(QStringLiteral("导入完成(总计：%1行;成功导入：%2行;失败：%3行)")
                                                .arg(2 * count)
                                                .arg(2 * stored)
                                                .arg(2 * (count - stored))))
            << report.summary.toStdString();
        // The failed-rows file holds exactly the vouchers not stored, each line 未导入.
        sheet::DataTable failed = sheet::readSheet(failedFile, {});
        const QStringList verdicts = exporting::takePreviousVerdicts(failed);
        EXPECT_EQ(failed.rowCount(), 2 * (count - stored));
        std::set<int> inFile;
        for (int r = 0; r < failed.rowCount(); ++r) {
            inFile.insert(failed.cell(r, 3).toInt());
            EXPECT_EQ(verdicts.value(r), QStringLiteral("未导入")) << "row " << r;
        }
        EXPECT_EQ(inFile, notStored);
        inside = stored > 0 && stored < count;
    }
    EXPECT_TRUE(inside) << "no stop fell inside the import";
#endif
}

} // namespace

// An account set whose earlier imports left most of it free shrinks to about what it holds
// with the next import: a file made before incremental auto-vacuum (rebuilt once, and
// incremental from then on) as well as one made with it. What it holds stays whole.
TEST_F(ImportOutcome, FreePagesLeftByEarlierImportsAreGivenBackByTheNext)
{
    const QString database = fx.vexaServer().databaseFile(EmbeddedFixture::kDatabase);
    auto raw = [&](const char* sql) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    };
    auto pageCount = [&](const char* pragma) { return fx.scalar(QString::fromLatin1(pragma)).toLongLong(); };
    const struct {
        const char* what;
        const char* autoVacuum;
        qlonglong mode; // PRAGMA auto_vacuum afterwards: 2 incremental
    } cases[] = {{"a file made before incremental auto-vacuum", "PRAGMA auto_vacuum=NONE; VACUUM;", 2},
                 {"a file made with it", "PRAGMA auto_vacuum=INCREMENTAL; VACUUM;", 2}};
    int first = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        raw(c.autoVacuum);
        // What an older import left: its staged rows written into the file and removed.
        raw("BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20000) "
            "INSERT INTO T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL) SELECT 999,i,printf('%.600c','x') FROM n; "
            "DELETE FROM T_ExcelInPutTemTable WHERE KeyID=999; COMMIT;");
        const qlonglong pages = pageCount("PRAGMA page_count"), free = pageCount("PRAGMA freelist_count");
        ASSERT_GT(free * 10, pages * 8) << free << " of " << pages;
        const qlonglong held = pages - free;

        const ProgramRun r = runProgram(program(), importArgs(sheet(QStringLiteral("v%1.xlsx").arg(first), first, 60)),
                                        fx.home().path());
        ASSERT_EQ(r.exitCode, 0) << (r.out + r.err).toStdString();
        EXPECT_EQ(expectReportAgrees(fx, reportOf(r.out, first), first, 60, c.what), 60);
        EXPECT_LT(pageCount("PRAGMA freelist_count"), 16);
        EXPECT_LE(pageCount("PRAGMA page_count"), held + held / 10 + 64);
        EXPECT_EQ(QFileInfo(database).size(), pageCount("PRAGMA page_count") * pageCount("PRAGMA page_size"));
        EXPECT_EQ(pageCount("PRAGMA auto_vacuum"), c.mode);
        first += 1000;
    }
}
