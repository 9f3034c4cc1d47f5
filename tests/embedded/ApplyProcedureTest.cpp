// The embedded P_ExcelInPutData on staging rows written by hand: which rows of a key it
// applies, what it makes of the placeholders, and the reasons it gives.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSysInfo>

#include "EmbeddedFixture.h"
#include "db/Quote.h"

namespace {

class ApplyProcedureTest : public ::testing::Test {
protected:
    void stage(int key, int record, const QString& statement, const QString& references = {},
               const QString& result = {})
    {
        fx.vexaDb()->exec(
            QStringLiteral("INSERT INTO T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL,Result) "
                           "VALUES(%1,%2,%3,%4,%5)")
                .arg(key)
                .arg(record)
                .arg(db::quoted(statement), db::quoted(references),
                     result.isEmpty() ? QStringLiteral("NULL") : db::quoted(result)));
    }
    void apply(int key, const QString& table = QStringLiteral("Department"))
    {
        fx.vexaDb()->call(QStringLiteral("P_ExcelInPutData"), {table, key, 1});
    }
    QStringList verdicts(int key) const
    {
        const db::QueryResult r = fx.vexaDb()->query(
            QStringLiteral("SELECT Result FROM T_ExcelInPutTemTable WHERE KeyID=%1 ORDER BY iRecordID").arg(key));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.text(i, QStringLiteral("Result"));
        return out;
    }
    int count(const QString& where) const
    {
        return fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Department WHERE ") + where).toInt();
    }
    static QString dept(const QString& code, const QString& parent = {})
    {
        return QStringLiteral(" Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  "
                              "Values(@Department@,1,'%1','部门%1',%2)")
            .arg(code, parent.isEmpty() ? QStringLiteral("'00000'") : QStringLiteral("@s_ParentID@"));
    }
    static QString parentRef(const QString& code) { return QStringLiteral("@s_ParentID@=%1|").arg(code); }

    EmbeddedFixture fx = EmbeddedFixture::vexa();
};

TEST_F(ApplyProcedureTest, ASecondCallForTheKeyAppliesOnlyTheRowsNotYetApplied)
{
    stage(7, 0, dept(QStringLiteral("01")));
    stage(7, 1, dept(QStringLiteral("0101"), QStringLiteral("01")), parentRef(QStringLiteral("01")));
    apply(7);
    stage(7, 2, dept(QStringLiteral("02")));
    apply(7);
    EXPECT_EQ(verdicts(7), (QStringList{QStringLiteral("成功"), QStringLiteral("成功"), QStringLiteral("成功")}));
    EXPECT_EQ(count(QStringLiteral("u_Code='01'")), 1);
    EXPECT_EQ(count(QStringLiteral("u_Code='02'")), 1);
    // Another key's rows are none of its business.
    stage(8, 0, dept(QStringLiteral("03")));
    apply(7);
    EXPECT_EQ(count(QStringLiteral("u_Code='03'")), 0);
    EXPECT_TRUE(verdicts(8).value(0).isEmpty());
}

// A call starts after the rows the key's earlier calls applied; whatever was staged since,
// whatever its record number, is applied, also after the key's rows were removed and staged
// anew or when a call was undone with its transaction.
TEST_F(ApplyProcedureTest, ALaterCallFindsEveryRowStagedSinceItsKeysLastCall)
{
    stage(7, 5, dept(QStringLiteral("05")));
    apply(7);
    stage(7, 1, dept(QStringLiteral("01"))); // a lower record number than the applied row
    stage(7, 6, dept(QStringLiteral("0101"), QStringLiteral("01")), parentRef(QStringLiteral("01")));
    apply(7);
    EXPECT_EQ(verdicts(7), (QStringList{QStringLiteral("成功"), QStringLiteral("成功"), QStringLiteral("成功")}));

    // Removed and staged anew: the new rows may take the numbers of the removed ones.
    fx.vexaDb()->exec(QStringLiteral("DELETE FROM T_ExcelInPutTemTable WHERE KeyID=7"));
    stage(7, 0, dept(QStringLiteral("02")));
    apply(7);
    EXPECT_EQ(verdicts(7), QStringList{QStringLiteral("成功")});
    EXPECT_EQ(count(QStringLiteral("u_Code='02'")), 1);

    // A call undone with its transaction leaves its rows to the next one.
    stage(7, 1, dept(QStringLiteral("03")));
    {
        auto c = fx.vexaDb();
        c->beginTransaction();
        c->call(QStringLiteral("P_ExcelInPutData"), {QStringLiteral("Department"), 7, 1});
        c->rollbackTransaction();
    }
    EXPECT_EQ(count(QStringLiteral("u_Code='03'")), 0);
    apply(7);
    EXPECT_EQ(verdicts(7), (QStringList{QStringLiteral("成功"), QStringLiteral("成功")}));
    EXPECT_EQ(count(QStringLiteral("u_Code='03'")), 1);
}

TEST_F(ApplyProcedureTest, ARowThatFailedInAnEarlierPassKeepsItsVerdictAndIsNotApplied)
{
    stage(7, 0, dept(QStringLiteral("01")), {}, QStringLiteral("成功"));
    stage(7, 1, dept(QStringLiteral("02")), {}, QStringLiteral("科目[1001]不存在"));
    apply(7);
    EXPECT_EQ(verdicts(7), (QStringList{QStringLiteral("成功"), QStringLiteral("科目[1001]不存在")}));
    EXPECT_EQ(count(QStringLiteral("u_Code='01'")), 1);
    EXPECT_EQ(count(QStringLiteral("u_Code='02'")), 0);
}

// Year and period come from the account set's settings, whatever table the row writes.
TEST_F(ApplyProcedureTest, YearAndPeriodPlaceholdersTakeTheAccountSetsValues)
{
    fx.vexaDb()->exec(QStringLiteral("DELETE FROM T_Account_Period"));
    stage(7, 0, QStringLiteral(" Insert into T_Account_Period(YearNO,PeriodNO,Days)  Values(@YearNO@,@PeriodNO@,31)"));
    apply(7, QStringLiteral("T_Account_Period"));
    EXPECT_EQ(verdicts(7), QStringList{QStringLiteral("成功")});
    const db::QueryResult r = fx.vexaDb()->query(QStringLiteral("SELECT YearNO,PeriodNO FROM T_Account_Period"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toInt(), 2014);
    EXPECT_EQ(r.value(0, 1).toInt(), 1);
}

// Each failing row gets its own reason and the rows after it still go in.
TEST_F(ApplyProcedureTest, ReasonsPerRowAndTheOthersGoOn)
{
    struct Case {
        QString statement, references, verdict;
    };
    const std::vector<Case> cases = {
        {dept(QStringLiteral("01")), {}, QStringLiteral("成功")},
        {QStringLiteral(" Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  "
                        "Values(@Department@,1,'09','x',@Dept_ID@)"),
         QStringLiteral("@Dept_ID@=1|"), QStringLiteral("无法识别的占位符[@Dept_ID@]")},
        {QStringLiteral("delete from Department"), {}, QStringLiteral("导入语句无法识别")},
        {dept(QStringLiteral("0101"), QStringLiteral("01")), parentRef(QStringLiteral("01")), QStringLiteral("成功")},
        {dept(QStringLiteral("01")), {}, QStringLiteral("编码[01]已存在")},
        {dept(QStringLiteral("0901"), QStringLiteral("09")), parentRef(QStringLiteral("09")),
         QStringLiteral("上级编码[09]不存在")},
        {dept(QStringLiteral("02")), {}, QStringLiteral("成功")},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        stage(7, int(i), cases[i].statement, cases[i].references);
    apply(7);
    const QStringList got = verdicts(7);
    ASSERT_EQ(got.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(got[qsizetype(i)], cases[i].verdict) << i;
    EXPECT_EQ(count(QStringLiteral("s_ID>0")), 3);
}

// A column the table lacks is the row's failure, worded by the server; the row after it and
// the children of a parent written later still go in.
TEST_F(ApplyProcedureTest, AWriteFailureIsTheRowsVerdictAndChildrenWaitForTheirParent)
{
    stage(7, 0, dept(QStringLiteral("020101"), QStringLiteral("0201")), parentRef(QStringLiteral("0201")));
    stage(7, 1, dept(QStringLiteral("0201"), QStringLiteral("02")), parentRef(QStringLiteral("02")));
    stage(7, 2,
          QStringLiteral(" Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID,NoSuchColumn)  "
                         "Values(@Department@,1,'03','x','00000','y')"));
    stage(7, 3, dept(QStringLiteral("02")));
    apply(7);
    const QStringList got = verdicts(7);
    EXPECT_EQ(got[0], QStringLiteral("成功"));
    EXPECT_EQ(got[1], QStringLiteral("成功"));
    EXPECT_TRUE(got[2].startsWith(QStringLiteral("写入失败："))) << got[2].toStdString();
    EXPECT_TRUE(got[2].contains(QStringLiteral("NoSuchColumn"))) << got[2].toStdString();
    EXPECT_EQ(got[3], QStringLiteral("成功"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT s_Layer FROM Department WHERE u_Code='020101'")).toInt(), 3);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT SonCount FROM Department WHERE u_Code='02'")).toInt(), 1);
}

// A staged name is only ever a name: one holding SQL of its own is a column that does not
// exist, and the table stays as it was.
TEST_F(ApplyProcedureTest, ANameHoldingSqlStaysAName)
{
    stage(7, 0,
          QStringLiteral(
              " Insert into Department(s_ID,s_Syb,u_Code,[u_Name) VALUES(1,1,'x','y'); DELETE FROM Department; --])  "
              "Values(@Department@,1,'05','z')"));
    apply(7);
    const QStringList got = verdicts(7);
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].startsWith(QStringLiteral("写入失败："))) << got[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("s_ID=0")), 1);
    EXPECT_EQ(count(QStringLiteral("1=1")), 1);
}

} // namespace

namespace {

// More rows than the procedure takes at a time, each child before its parent and the parents
// in the last chunk: the children wait across the chunks and all are applied, with levels
// and son counts; the staging rows keep only what is theirs.
TEST_F(ApplyProcedureTest, ChildrenWaitForParentsThatComeSeveralChunksLater)
{
    auto db = fx.vexaDb();
    db::Batch batch;
    const int children = 4500;
    for (int i = 0; i < children; ++i)
        batch.sql(
            QStringLiteral("INSERT INTO T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL) "
                           "VALUES(77,%1,%2,%3)")
                .arg(i)
                .arg(db::quoted(dept(QStringLiteral("P%1C%2").arg(i % 3).arg(i), QStringLiteral("P%1").arg(i % 3))),
                     db::quoted(parentRef(QStringLiteral("P%1").arg(i % 3)))));
    for (int p = 0; p < 3; ++p)
        batch.sql(QStringLiteral("INSERT INTO T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL) "
                                 "VALUES(77,%1,%2,'')")
                      .arg(children + p)
                      .arg(db::quoted(dept(QStringLiteral("P%1").arg(p)))));
    db->execute(batch);
    apply(77);
    const QStringList results = verdicts(77);
    ASSERT_EQ(results.size(), children + 3);
    EXPECT_EQ(results.count(QStringLiteral("成功")), children + 3);
    EXPECT_EQ(count(QStringLiteral("s_Layer=2")), children);
    EXPECT_EQ(count(QStringLiteral("u_Code LIKE 'P_' AND SonCount=1500")), 3);
}

// The look-ups the procedures make per row go through an index, so their cost does not grow
// with the account set; an account set made before the indexes gets them at the first call.
TEST_F(ApplyProcedureTest, TheProceduresLookUpsUseTheAccountSetsIndexes)
{
    auto db = fx.vexaDb();
    const QStringList made = {QStringLiteral("IX_Department_Code"), QStringLiteral("IX_Voucher_Name"),
                              QStringLiteral("IX_VoucherDetail_Voucher"), QStringLiteral("IX_ExcelInPutTemTable_Key")};
    for (const QString& index : made)
        db->exec(QStringLiteral("DROP INDEX IF EXISTS ") + index);
    stage(5, 0, dept(QStringLiteral("01")));
    apply(5);
    EXPECT_EQ(verdicts(5), QStringList{QStringLiteral("成功")});
    for (const QString& index : made)
        EXPECT_EQ(
            fx.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name='%1'").arg(index))
                .toInt(),
            1)
            << index.toStdString();

    const struct {
        const char* lookUp;
        const char* index;
    } plans[] = {
        {"SELECT s_ID,s_Layer FROM Department WHERE u_Code='01' ORDER BY s_ID DESC LIMIT 1", "IX_Department_Code"},
        {"SELECT 1 FROM T_Voucher_TallyVoucher WHERE YearNO=2014 AND PeriodNO=3 AND VoucherTypeID=1 AND "
         "TRIM(VoucherNo)='1' LIMIT 1",
         "IX_Voucher_Name"},
        {"SELECT COUNT(*),COALESCE(SUM(debit),0),COALESCE(SUM(credit),0) FROM T_Voucher_TallyVoucherDetail WHERE "
         "Voucher_ID=7",
         "IX_VoucherDetail_Voucher"},
        {"SELECT AccountID,COALESCE(SonCount,0) FROM T_Accounts_Use WHERE AccountCode='1001' ORDER BY AccountID DESC "
         "LIMIT 1",
         "IX_Accounts_Code"},
        {"SELECT rowid FROM T_ExcelInPutTemTable WHERE KeyID=5 AND COALESCE(bApplied,0)=0 AND iRecordID>=0 AND "
         "(iRecordID>0 OR (iRecordID=0 AND rowid>0)) ORDER BY iRecordID,rowid LIMIT 2000",
         "IX_ExcelInPutTemTable_Key (KeyID=? AND iRecordID>?)"},
        {"SELECT MIN(iRecordID) FROM T_ExcelInPutTemTable NOT INDEXED WHERE rowid>7 AND KeyID=5",
         "INTEGER PRIMARY KEY (rowid>?)"},
        {"SELECT Result,NewID FROM T_ExcelInPutTemTable WHERE KeyID=5 AND V_id=3 LIMIT 1",
         "IX_ExcelInPutTemTable_Voucher"},
    };
    auto fresh = fx.vexaDb(); // one that reads the schema as it is now
    for (const auto& p : plans) {
        const db::QueryResult plan = fresh->query(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(p.lookUp));
        QStringList steps;
        for (int i = 0; i < plan.rowCount(); ++i)
            steps << plan.text(i, QStringLiteral("detail"));
        EXPECT_TRUE(steps.join(QLatin1Char('|')).contains(QString::fromLatin1(p.index)))
            << p.lookUp << " -> " << steps.join(QLatin1Char('|')).toStdString();
    }
}

// The rows a run left behind when its program was killed before removing them go when the
// next run on the account set starts; the rows a finished run keeps, those of a program that
// is still there and those of another machine's program stay.
TEST_F(ApplyProcedureTest, TheRowsOfAKilledRunGoWhenTheNextRunStarts)
{
    // A process that has ended and one that lives on: the system's shell, told to end at
    // once or to wait a minute.
#ifdef Q_OS_WIN
    const QString shell = QStringLiteral("cmd");
    const QStringList ends{QStringLiteral("/c"), QStringLiteral("exit 0")};
    const QStringList waits{QStringLiteral("/c"), QStringLiteral("ping -n 61 127.0.0.1 >nul")};
#else
    const QString shell = QStringLiteral("sh");
    const QStringList ends{QStringLiteral("-c"), QStringLiteral("exit 0")};
    const QStringList waits{QStringLiteral("-c"), QStringLiteral("exec sleep 60")};
#endif
    QProcess gone;
    gone.start(shell, ends);
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QProcess there;
    there.start(shell, waits);
    ASSERT_TRUE(there.waitForStarted());
    const qint64 livePid = there.processId();

    stage(5, 0, dept(QStringLiteral("01")));
    apply(5); // the first run notes itself, and is finished when its connection closes
    const QString host = QSysInfo::machineHostName();
    const struct {
        int key;
        QString host;
        qint64 pid;
        int finished;
        bool stays;
    } runs[] = {
        {900, host, deadPid, 0, false},                        // killed
        {901, host, deadPid, 1, true},                         // finished, its rows kept on purpose
        {902, host, livePid, 0, true},                         // still there
        {903, QStringLiteral("另一台电脑"), deadPid, 0, true}, // cannot be asked
    };
    for (const auto& r : runs) {
        fx.vexaDb()->exec(QStringLiteral("INSERT INTO T_ExcelInPutRun(KeyID,Host,Pid,Finished) VALUES(%1,%2,%3,%4)")
                              .arg(r.key)
                              .arg(db::quoted(r.host))
                              .arg(r.pid)
                              .arg(r.finished));
        stage(r.key, 0, dept(QStringLiteral("K%1").arg(r.key)));
        stage(r.key, 1, dept(QStringLiteral("L%1").arg(r.key)));
    }
    stage(6, 0, dept(QStringLiteral("02")));
    apply(6);
    EXPECT_EQ(verdicts(6), QStringList{QStringLiteral("成功")});
    for (const auto& r : runs)
        EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable WHERE KeyID=%1").arg(r.key))
                      .toInt(),
                  r.stays ? 2 : 0)
            << r.key;
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutRun WHERE KeyID=900")).toInt(), 0);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT Finished FROM T_ExcelInPutRun WHERE KeyID=5")).toInt(), 1);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT Finished FROM T_ExcelInPutRun WHERE KeyID=6")).toInt(), 1);
    there.kill();
    there.waitForFinished();
}

} // namespace
