// T3 books shaped as real companies' books are: a vendor with a customer's code, a class and
// an item with one code, a second project category whose codes meet the first one's, classes
// of customers on two levels, a void voucher. The one-key run carries every record and every
// line's own counterparty and project, and the reconciliation says so; an account set changed
// afterwards is reported by code and account.

#include <QFile>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "RecordingSqlServer.h"
#include "RunProgram.h"
#include "T3Scripts.h"
#include "connections/PublicMethod.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "core/VexaError.h"
#include "sheet/DataTable.h"
#include "sheet/WorkbookReader.h"
#include "t3/T3AccountInfo.h"
#include "t3/T3CodeMap.h"
#include "t3/T3OneKeyRun.h"
#include "t3/T3OneKeySteps.h"
#include "t3/T3Output.h"
#include "t3/T3Reconcile.h"

namespace {

// Keeps what a one-key run reports through its callbacks, so that a test can examine it once
// runOneKey has returned. One object may serve several runs of a test: the reconciliation lines
// are replaced by each report, and the refusals by each report for the same step.
class Observer : public t3::OneKeyObserver {
public:
    QStringList reconciliation;
    // Keyed by the step's number, which starts at 1, while the labels and refused lists of
    // OneKeyOutcome are indexed from 0. Step 2 is therefore refused[2] here and outcome.refused[1]
    // there.
    std::map<int, std::vector<t3::RefusedRow>> refused;
    void stepRefused(int step, const std::vector<t3::RefusedRow>& rows) override { refused[step] = rows; }
    void reconciled(const QStringList& lines) override { reconciliation = lines; }
};

// The shapes, added to the demo's 2014 books.
const char* const kRealShapes[] = {
    // A vendor whose code is a customer's, in a class of its own list.
    "INSERT INTO Vendor(cVenCode,cVenName,cVenAbbName,cVCCode) "
    "VALUES('C001','北京百货供应链有限公司','百货供应链','01')",
    // Customer classes on two levels; a customer moves into the lower one.
    "INSERT INTO CustomerClass(cCCCode,cCCName,iCCGrade,bCCEnd) VALUES('0101','华北批发客户',2,1)",
    "UPDATE Customer SET cCCCode='0101' WHERE cCusCode='C002'",
    // An inventory item with the code of a class, and a project class with the code of an item.
    "INSERT INTO Inventory(cInvCode,cInvName,cInvCCode,cInvM_Unit) VALUES('0201','电脑整机安装服务','02','次')",
    "INSERT INTO fitemss00class(citemccode,citemcname,iitemcgrade,bitemcend) VALUES('003','软件项目',1,1)",
    // A second project category whose codes are those of the first.
    "INSERT INTO fitem(citem_class,citem_text,citem_name,ctable,cclasstable,bclose) "
    "VALUES('01','研发项目','研发项目','fitemss01','fitemss01class',0)",
    "CREATE TABLE fitemss01class(citemccode varchar(12) PRIMARY KEY,citemcname varchar(40),iitemcgrade tinyint,"
    "bitemcend bit)",
    "CREATE TABLE fitemss01(citemcode varchar(20) PRIMARY KEY,citemname varchar(60),bclose bit DEFAULT 0,"
    "citemccode varchar(12),iotherused int DEFAULT 0)",
    "INSERT INTO fitemss01class VALUES('01','自主研发',1,1)",
    "INSERT INTO fitemss01(citemcode,citemname,citemccode) VALUES('001','研发一期','01')",
    "INSERT INTO code(i_id,cclass,ccode,ccode_name,igrade,bproperty,cbook_type,chelp,bitem,cass_item,bend,bused) "
    "VALUES(9001,'成本','5302','研发项目支出',1,1,'金额式','',1,'01',1,1)",
    // The vendor's opening balance, and a voucher whose lines name the vendor, the customer of
    // the same code and a project of the second category.
    "UPDATE GL_accsum SET mb=mb+700 WHERE ccode='2202' AND iperiod=1",
    "INSERT INTO GL_accass(ccode,iperiod,cbegind_c,mb,csup_id) VALUES('2202',1,'贷',700,'C001')",
    "INSERT INTO GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,idoc,cbill,iflag,cdigest,ccode,md,mc,"
    "csup_id,ccus_id,citem_id,citem_class) VALUES"
    "(6,'转',3,900,1,'2014-06-30',0,'张会计',NULL,'研发领用','5302',500,0,NULL,NULL,'001','01'),"
    "(6,'转',3,900,2,'2014-06-30',0,'张会计',NULL,'研发领用','2202',0,500,'C001',NULL,NULL,NULL),"
    "(6,'转',3,900,3,'2014-06-30',0,'张会计',NULL,'代销收入','1122',300,0,NULL,'C001',NULL,NULL),"
    "(6,'转',3,900,4,'2014-06-30',0,'张会计',NULL,'代销收入','6001',0,300,NULL,NULL,NULL,NULL)",
    // A void voucher: it stays in T3.
    "INSERT INTO GL_accvouch(iperiod,csign,isignseq,ino_id,inid,dbill_date,idoc,cbill,iflag,cdigest,ccode,md,mc) "
    "VALUES(6,'收',1,900,1,'2014-06-30',0,'张会计',1,'作废','1001',100,0),"
    "(6,'收',1,900,2,'2014-06-30',0,'张会计',1,'作废','1122',0,100)",
};

// GoogleTest builds a new fixture object for each test, so SetUp prepares the demo books with the
// added shapes every time, and the tests may change either side's data without regard to one
// another.
class T3RealBooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scripts go into the fixture's home directory, and a test that needs another script
        // overwrites its file there before it starts the run.
        installT3Scripts(fx.home());
        EmbeddedFixture::linkT3(QStringLiteral("001"), 2014);
        auto t3 = fx.t3Db(chosenSets().DBT3Name);
        // The statements run in array order, which matters: class 0101 is inserted before the
        // customer is moved into it, and the fitemss01 tables are created before their rows. The
        // 700 added to GL_accsum and the vendor's 700 in GL_accass belong together, because the
        // first is the account's balance and the second its breakdown by vendor.
        for (const char* sql : kRealShapes)
            t3->exec(QString::fromUtf8(sql));
        // T3Check is true only during the call of IniT3ZTInfo and is put back afterwards, so every
        // test starts its run with it false.
        state.T3Check = true;
        t3::IniT3ZTInfo(chosenSets(), state, prompter);
        state.T3Check = false;
    }
    QString vexaText(const QString& sql) const { return fx.scalar(sql).toString(); }
    // The Vexa code of the unit, project, … a voucher line of the account points at.
    QString lineTarget(const QString& account, const QString& idColumn, const QString& table, const QString& codeColumn,
                       const QString& id = QStringLiteral("s_ID")) const
    {
        // The period and the two summaries narrow the search to the voucher added in kRealShapes,
        // where each account stands on one line. The target is an inner join, so a line that
        // points at nothing gives no row and cannot pass for the expected code. The key column is
        // a parameter because projects are keyed by ProjectID and units by s_ID.
        return vexaText(QStringLiteral("SELECT x.%4 FROM T_Voucher_TallyVoucherDetail d JOIN T_Accounts_Use a ON "
                                       "a.AccountID=d.CWAccountID JOIN %3 x ON x.%5=d.%2 JOIN T_Voucher_TallyVoucher v "
                                       "ON v.VoucherID=d.Voucher_ID WHERE a.AccountCode='%1' AND v.PeriodNO=6 AND "
                                       "d.summary IN ('研发领用','代销收入')")
                            .arg(account, idColumn, table, codeColumn, id));
    }

    // Declared first, so it is built before the other members and destroyed after them.
    EmbeddedFixture fx = EmbeddedFixture::demo();
    core::TMainState state;
    core::RecordingPrompter prompter;
    sheet::DataTable grid;
    Observer observer;
};

} // namespace

// Lists that T3 keeps apart share one table in Vexa: customers, vendors and their classes are all
// Units. The mapping keeps them distinct with a letter in front, and puts K before a code that
// already starts with such a letter.
TEST(T3CodeMap, EveryListKeepsItsOwnCodes)
{
    using t3::CodeList;
    struct Case {
        CodeList list;
        const char* t3;
        const char* vexa;
    };
    // Vendor 001 becomes G001, so a customer whose own code is G001 must give way and becomes
    // KG001. Customer k9 becomes Kk9, which shows that the first letter is tested without regard
    // to case, while C001 stays as it is. Item 0201 and class 0201 part as 0201 and L0201.
    // Department L01 is unchanged although item L1 is not, and an empty code stays empty, with no
    // prefix added.
    const Case cases[] = {
        {CodeList::Customer, "001", "001"},
        {CodeList::Customer, "G001", "KG001"},
        {CodeList::Customer, "k9", "Kk9"},
        {CodeList::Customer, "C001", "C001"},
        {CodeList::Vendor, "001", "G001"},
        {CodeList::CustomerClass, "01", "L01"},
        {CodeList::VendorClass, "01", "M01"},
        {CodeList::InventoryItem, "0201", "0201"},
        {CodeList::InventoryItem, "L1", "KL1"},
        {CodeList::InventoryClass, "0201", "L0201"},
        {CodeList::Department, "L01", "L01"},
        {CodeList::Account, "1122", "1122"},
        {CodeList::Vendor, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t3::vexaCode(c.list, QString::fromUtf8(c.t3)), QString::fromUtf8(c.vexa)) << c.t3;
    // Projects of category 00 keep their codes. Those of another category get P, the category and
    // the code, so P, 01 and 001 make P01001.
    EXPECT_EQ(t3::vexaProjectCode(QStringLiteral("00"), QStringLiteral("001")), QStringLiteral("001"));
    // Without a category the code is treated as one that is kept, and since P is a prefix in use,
    // P1 is moved out of the way to KP1.
    EXPECT_EQ(t3::vexaProjectCode(QString(), QStringLiteral("P1")), QStringLiteral("KP1"));
    EXPECT_EQ(t3::vexaProjectCode(QStringLiteral("01"), QStringLiteral("001")), QStringLiteral("P01001"));
    // A class code always carries its category, even for 00: L, 00 and 003 make L00003, which
    // cannot meet project 003 of the same category.
    EXPECT_EQ(t3::vexaProjectClassCode(QStringLiteral("00"), QStringLiteral("003")), QStringLiteral("L00003"));
    EXPECT_EQ(t3::vexaProjectClassCode(QStringLiteral("01"), QStringLiteral("01")), QStringLiteral("L0101"));
}

TEST_F(T3RealBooks, EveryRecordArrivesEveryLinePointsAtItsOwnAndTheBooksAreEqual)
{
    const t3::OneKeyOutcome outcome = t3::runOneKey(chosenSets(), {}, state, grid, prompter, observer);
    // Finished says only that the run came to its end. A run with a skipped step or with refused
    // rows ends the same way, so allDone and the refusals are checked separately below.
    ASSERT_EQ(outcome.end, t3::OneKeyEnd::Finished) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(outcome.allDone) << outcome.labels.join(QLatin1Char('\n')).toStdString();
    // Each refused row becomes a failure of its own, with step, code and reason, so a broken
    // mapping can be found from the test's output alone.
    for (const auto& [step, rows] : observer.refused)
        for (const t3::RefusedRow& r : rows)
            ADD_FAILURE() << "step " << step << " refused " << r.code.toStdString() << ": " << r.reason.toStdString();
    EXPECT_TRUE(outcome.reconciled);
    EXPECT_TRUE(outcome.equal) << observer.reconciliation.join(QLatin1Char('\n')).toStdString();
    // The fatal form is needed because last() on the next line requires a list that is not empty.
    ASSERT_FALSE(observer.reconciliation.isEmpty());
    EXPECT_EQ(observer.reconciliation.last(), QStringLiteral("核对结果：T3账套与Vexa账套一致。"));
    // Vouchers are counted, not lines: the void voucher 收 900 has two lines and counts as 1. It is
    // reported for information and does not make the books unequal.
    EXPECT_TRUE(observer.reconciliation.contains(QStringLiteral("T3作废凭证1张，不导入Vexa。")));

    // Both of code C001, the classes as the units' parents.
    EXPECT_EQ(vexaText(QStringLiteral("SELECT u_Name FROM Units WHERE u_Code='C001'")),
              QStringLiteral("北京百货大楼有限公司"));
    // The vendor C001 is stored as G followed by C001, which leaves the customer's C001 untouched
    // in the same table.
    EXPECT_EQ(vexaText(QStringLiteral("SELECT u_Name FROM Units WHERE u_Code='GC001'")),
              QStringLiteral("北京百货供应链有限公司"));
    // Joins the table to itself to get the code of a record's parent. The parent's id is cast to
    // text before it is compared with s_ParentID. A record without a parent gives no row.
    auto parentOf = [&](const QString& table, const QString& id, const QString& codeColumn, const QString& code) {
        return vexaText(QStringLiteral("SELECT p.%3 FROM %1 c JOIN %1 p ON CAST(p.%2 AS TEXT)=c.s_ParentID "
                                       "WHERE c.%3='%4'")
                            .arg(table, id, codeColumn, code));
    };
    // C002 was moved to class 0101 in T3, so its parent must be the unit L0101, made from that
    // class, and no longer the unit of the class it was in before.
    EXPECT_EQ(parentOf(QStringLiteral("Units"), QStringLiteral("s_ID"), QStringLiteral("u_Code"),
                       QStringLiteral("C002")),
              QStringLiteral("L0101"));
    // The inserted class row gives only the code 0101 and grade 2 and names no parent, yet its
    // unit must hang under L01, the unit of class 01.
    EXPECT_EQ(parentOf(QStringLiteral("Units"), QStringLiteral("s_ID"), QStringLiteral("u_Code"),
                       QStringLiteral("L0101")),
              QStringLiteral("L01"));
    // Customer class 01 and vendor class 01 are both rows of Units, as L01 and M01. A vendor found
    // under L01 would have been filed among the customers.
    EXPECT_EQ(parentOf(QStringLiteral("Units"), QStringLiteral("s_ID"), QStringLiteral("u_Code"),
                       QStringLiteral("GC001")),
              QStringLiteral("M01"));
    // Class and item of one code, in goods and in projects; the second category's own codes.
    EXPECT_EQ(vexaText(QStringLiteral("SELECT u_Name FROM Product WHERE u_Code='0201'")),
              QStringLiteral("电脑整机安装服务"));
    // The demo's class 0201 moves aside to L0201, because the added item of the same code keeps
    // 0201.
    EXPECT_EQ(vexaText(QStringLiteral("SELECT u_Name FROM Product WHERE u_Code='L0201'")), QStringLiteral("电脑整机"));
    EXPECT_EQ(vexaText(QStringLiteral("SELECT ProjectName FROM T_Accounts_Project WHERE ProjectCode='L00003'")),
              QStringLiteral("软件项目"));
    EXPECT_EQ(vexaText(QStringLiteral("SELECT ProjectName FROM T_Accounts_Project WHERE ProjectCode='003'")),
              QStringLiteral("财务软件实施"));
    // Project 001 of category 01 lies in class 01 of that category: L, 01 and 01 make L0101.
    // Projects have their own key column, hence ProjectID in place of s_ID.
    EXPECT_EQ(parentOf(QStringLiteral("T_Accounts_Project"), QStringLiteral("ProjectID"), QStringLiteral("ProjectCode"),
                       QStringLiteral("P01001")),
              QStringLiteral("L0101"));

    // Each line of the new voucher points at its own counterparty and project.
    EXPECT_EQ(lineTarget(QStringLiteral("2202"), QStringLiteral("AccountingSupplierID"), QStringLiteral("Units"),
                         QStringLiteral("u_Code")),
              QStringLiteral("GC001"));
    EXPECT_EQ(lineTarget(QStringLiteral("1122"), QStringLiteral("AccountingClientID"), QStringLiteral("Units"),
                         QStringLiteral("u_Code")),
              QStringLiteral("C001"));
    // T3 code 001 exists in both project categories, and only the line's citem_class of 01 tells
    // them apart. If it were ignored, the line would point at 001 instead of P01001.
    EXPECT_EQ(lineTarget(QStringLiteral("5302"), QStringLiteral("AccountingProjectID"),
                         QStringLiteral("T_Accounts_Project"), QStringLiteral("ProjectCode"),
                         QStringLiteral("ProjectID")),
              QStringLiteral("P01001"));
    // The vendor's opening balance is the vendor's.
    EXPECT_DOUBLE_EQ(fx.scalar(QStringLiteral("SELECT t.YearTTL00 FROM T_Accounts_AssinTotal t JOIN Units u ON "
                                              "u.s_ID=t.S_ID WHERE u.u_Code='GC001'"))
                         .toDouble(),
                     700.0);
    // The void voucher stayed out; the types keep T3's order.
    EXPECT_EQ(
        fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail WHERE summary='作废'")).toInt(), 0);
    // The subquery sorts by TypeOrder before the words are joined, so the expected text checks the
    // order as well as the presence of the three types. It agrees with isignseq in the added
    // vouchers, where 收 is 1 and 转 is 3.
    EXPECT_EQ(vexaText(QStringLiteral("SELECT GROUP_CONCAT(TypeWord,'') FROM (SELECT TypeWord FROM T_voucher_Type "
                                      "WHERE TypeWord IN ('收','付','转') ORDER BY TypeOrder)")),
              QStringLiteral("收付转"));

    // The code map shows where a Vexa code is not the T3 code.
    const t3::ReconcileReport report = t3::reconcileChosen(chosenSets());
    // Returns a null string when the map has no entry for the code, which is how the last check
    // below recognises a code that Vexa keeps unchanged.
    auto mappedTo = [&](const QString& list, const QString& code) {
        for (const t3::ReconcileCodeMapEntry& e : report.codeMap)
            if (e.list == list && e.t3Code == code)
                return e.vexaCode;
        return QString();
    };
    EXPECT_EQ(mappedTo(QStringLiteral("供应商"), QStringLiteral("C001")), QStringLiteral("GC001"));
    // Each project category is a list of its own in the map, with the category in brackets, since
    // code 001 alone would not say which project is meant.
    EXPECT_EQ(mappedTo(QStringLiteral("项目(01)"), QStringLiteral("001")), QStringLiteral("P01001"));
    EXPECT_EQ(mappedTo(QStringLiteral("客户"), QStringLiteral("C001")), QString()) << "a kept code is not listed";
}

// The account set changed after the migration: a department gone, a line's amount off by a
// cent. The command line names both, writes its workbook and exits with 1.
TEST_F(T3RealBooks, AChangedAccountSetIsReportedByCodeAndAccount)
{
    ASSERT_EQ(t3::runOneKey(chosenSets(), {}, state, grid, prompter, observer).end, t3::OneKeyEnd::Finished);
    // The books must be equal before anything is touched, otherwise the differences found below
    // could not be put down to the two changes.
    ASSERT_TRUE(t3::reconcileChosen(chosenSets()).equal());
    auto vexa = fx.vexaDb();
    vexa->exec(QStringLiteral("DELETE FROM Department WHERE u_Code='0302'"));
    // Account 5302 was added by kRealShapes together with a single voucher line, so the subquery
    // yields one id, and that line's debit goes from 500.00 to 500.01.
    vexa->exec(QStringLiteral("UPDATE T_Voucher_TallyVoucherDetail SET debit=debit+0.01 WHERE s_ID=(SELECT d.s_ID "
                              "FROM T_Voucher_TallyVoucherDetail d JOIN T_Accounts_Use a ON a.AccountID=d.CWAccountID "
                              "WHERE a.AccountCode='5302')"));

    const t3::ReconcileReport report = t3::reconcileChosen(chosenSets());
    EXPECT_FALSE(report.equal());
    // All five fields must match exactly. The amounts are compared as the report's text with two
    // decimals, so a change of format fails here too.
    auto has = [&](const QString& kind, const QString& code, const QString& item, const QString& t3v,
                   const QString& vexav) {
        for (const t3::ReconcileDifference& d : report.differences)
            if (d.kind == kind && d.code == code && d.item == item && d.t3 == t3v && d.vexa == vexav)
                return true;
        return false;
    };
    // For a record missing in Vexa the T3 side shows its name and the Vexa side is empty.
    EXPECT_TRUE(has(QStringLiteral("部门"), QStringLiteral("0302"), QStringLiteral("Vexa账套中没有"),
                    QStringLiteral("销售二部"), QString()));
    EXPECT_TRUE(has(QStringLiteral("科目余额"), QStringLiteral("5302"), QStringLiteral("2014年6期借方"),
                    QStringLiteral("500.00"), QStringLiteral("500.01")));
    // The voucher totals of that period and type are a cent apart as well.
    bool voucherCent = false;
    // The total also depends on the demo's own vouchers of that type, so only the gap is tested.
    // Both amounts are rounded to whole cents before they are subtracted, because 500.01 has no
    // exact binary value and a direct comparison with 0.01 could fail.
    for (const t3::ReconcileDifference& d : report.differences)
        if (d.kind == QStringLiteral("凭证") && d.code == QStringLiteral("2014年6期 转")
            && d.item == QStringLiteral("借方合计"))
            voucherCent = qRound64(d.vexa.toDouble() * 100) - qRound64(d.t3.toDouble() * 100) == 1;
    EXPECT_TRUE(voucherCent);

    const QString home = fx.home().path();
    // The program runs as a separate process on the same home directory. The Vexa account set has
    // to be selected first, because the reconcile command below names only the T3 side.
    ASSERT_EQ(runProgram(builtProgram("vexa-import"),
                         {QStringLiteral("use"), QStringLiteral("vexa"), demo::kDemoAccountSet}, home)
                  .exitCode,
              0);
    const QString book = fx.home().file(QStringLiteral("核对.xlsx"));
    const ProgramRun run = runProgram(builtProgram("vexa-import"),
                                      {QStringLiteral("reconcile"), QStringLiteral("--t3"), QStringLiteral("001_2014"),
                                       QStringLiteral("--out"), book},
                                      home);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    // The output is trimmed before it is split, so that the last element is the result line and
    // not the empty text after the final line break.
    const QStringList lines = run.out.trimmed().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("部门 0302 Vexa账套中没有：T3[销售二部] Vexa[]")))
        << run.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("科目余额 5302 2014年6期借方：T3[500.00] Vexa[500.01]")));
    // The expected number comes from the report computed in this process, which ties the command
    // line to the same comparison and leaves the count itself out of the test.
    EXPECT_EQ(lines.last(), QStringLiteral("核对结果：T3账套与Vexa账套有%1处不一致。").arg(report.differences.size()));
    // The workbook: the summary first, then one sheet per kind.
    const sheet::DataTable summary = sheet::readFirstSheet(book);
    ASSERT_GT(summary.rowCount(), 0);
    EXPECT_EQ(summary.columnName(1), QStringLiteral("类别"));

    // Put back, the command line says equal and exits with 0.
    const t3::OneKeyOutcome again = t3::runOneKey(chosenSets(), {}, state, grid, prompter, observer);
    EXPECT_TRUE(again.equal);
    const ProgramRun equal =
        runProgram(builtProgram("vexa-import"),
                   {QStringLiteral("reconcile"), QStringLiteral("--t3"), QStringLiteral("001_2014")}, home);
    EXPECT_EQ(equal.exitCode, 0) << equal.out.toStdString();
    EXPECT_EQ(equal.out.trimmed().split(QLatin1Char('\n')).last(), QStringLiteral("核对结果：T3账套与Vexa账套一致。"));
}

// A script left blank skips its own step with a clear message; the later steps still run.
TEST_F(T3RealBooks, ABlankScriptSkipsItsStepAndTheRunGoesOn)
{
    // Overwrites the script that SetUp installed for step 4. Spaces and line breaks are left in
    // it, so the step has to judge by content and not by file size. The file is closed before the
    // run so that the text is on disk when it is read.
    QFile f(fx.home().file(QStringLiteral("T3SQL/embedded/") + t3::t3QueryScript(4)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("   \n\n  \n");
    f.close();
    const t3::OneKeyOutcome outcome = t3::runOneKey(chosenSets(), {}, state, grid, prompter, observer);
    ASSERT_EQ(outcome.end, t3::OneKeyEnd::Finished);
    // Labels are indexed from 0, so labels[3] is step 4 and labels[9] is step 10. The latter shows
    // that the run went on past the skipped step.
    EXPECT_EQ(outcome.labels[3],
              t3::t3OneKeyStepPrefix(4) + QStringLiteral("脚本“T3商品查询.sql”没有内容，已跳过本步骤。"));
    EXPECT_EQ(outcome.labels[9], t3::t3OneKeyStepPrefix(10) + t3::kOneKeyStepDone);
    // The goods were not migrated, and the reconciliation says so.
    EXPECT_FALSE(outcome.equal);
    // Only rows with a positive s_ID are counted, the same limit the reconciliation sets when it
    // reads Product.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM Product WHERE s_ID>0")).toInt(), 0);
}

// A step whose rows were partly refused still ends in "完成。"; the refused rows come with
// their reasons, counted beside the label, and the reconciliation misses them.
TEST_F(T3RealBooks, APartlyRefusedStepEndsDoneAndNamesItsRows)
{
    // A code longer than Vexa keeps.
    const QString tooLong(60, QLatin1Char('9'));
    fx.t3Db(chosenSets().DBT3Name)
        ->exec(QStringLiteral("INSERT INTO Person(cPersonCode,cPersonName,cDepCode) VALUES('%1','长编码职员','01')")
                   .arg(tooLong));
    const t3::OneKeyOutcome outcome = t3::runOneKey(chosenSets(), {}, state, grid, prompter, observer);
    ASSERT_EQ(outcome.end, t3::OneKeyEnd::Finished);
    EXPECT_EQ(outcome.labels[1], t3::t3OneKeyStepPrefix(2) + t3::kOneKeyStepDone);
    ASSERT_EQ(outcome.refused[1].size(), 1u);
    EXPECT_EQ(outcome.refused[1][0].code, tooLong);
    // The wording is not fixed here. The command line's row is compared with this same text
    // further down, so the message can change without breaking the test.
    EXPECT_FALSE(outcome.refused[1][0].reason.isEmpty());
    EXPECT_EQ(observer.refused[2].size(), 1u);
    EXPECT_EQ(t3::labelWithRefusals(outcome.labels[1], 1),
              t3::t3OneKeyStepPrefix(2) + QStringLiteral("完成。（1行未导入）"));
    EXPECT_FALSE(outcome.equal);
    bool named = false;
    // Matches by kind and code alone and stops at no particular wording, since it only matters
    // that the refused person is named.
    for (const t3::ReconcileDifference& d : t3::reconcileChosen(chosenSets()).differences)
        named = named || (d.kind == QStringLiteral("职员") && d.code == tooLong);
    EXPECT_TRUE(named);

    // The command line prints the count beside the label and the row under it, and exits
    // with 1: the books are not equal.
    const QString home = fx.home().path();
    ASSERT_EQ(runProgram(builtProgram("vexa-import"),
                         {QStringLiteral("use"), QStringLiteral("vexa"), demo::kDemoAccountSet}, home)
                  .exitCode,
              0);
    // This repeats the run into the account set already filled above. The person is refused again,
    // for the same reason, and the other rows do not stop the step.
    const ProgramRun run = runProgram(builtProgram("vexa-import"),
                                      {QStringLiteral("onekey"), QStringLiteral("--t3"), QStringLiteral("001_2014")},
                                      home);
    EXPECT_EQ(run.exitCode, 1);
    // Not trimmed, unlike a plain look at the last line would need, so a final line break leaves
    // an empty last element, which the closing check allows for.
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    const int label = int(lines.indexOf(t3::t3OneKeyStepPrefix(2) + QStringLiteral("完成。（1行未导入）")));
    // indexOf gives -1 when the label is missing, and label + 1 would then point at the first line
    // of output, so the test must stop here.
    ASSERT_GE(label, 0) << run.out.toStdString();
    EXPECT_TRUE(lines.value(label + 1).startsWith(QStringLiteral("    第"))) << run.out.toStdString();
    EXPECT_TRUE(lines.value(label + 1).contains(tooLong));
    EXPECT_TRUE(lines.value(label + 1).endsWith(outcome.refused[1][0].reason));
    EXPECT_TRUE(lines.last().isEmpty() ? lines.value(lines.size() - 2).startsWith(QStringLiteral("核对结果："))
                                       : lines.last().startsWith(QStringLiteral("核对结果：")));
}

// The two statements the one-key run adds on the Vexa side, as SQL Server receives them.
TEST(T3OneKeyStatements, RenamesAndVoucherTypeOrder)
{
    // The step number picks the table: 1 is Department, 3 is Units and 5 is the projects, while
    // step 7 gives an empty statement. A quote inside a name is doubled, as SQL requires. A
    // voucher type without a name gets only its order, so that the existing TypeName is not
    // overwritten with nothing.
    const std::pair<QString, const char*> cases[] = {
        {t3::renameStatement(1, QStringLiteral("05"), QStringLiteral("仓储'物流部")),
         "UPDATE Department SET u_Name='仓储''物流部' WHERE u_Code='05'"},
        {t3::renameStatement(3, QStringLiteral("GC001"), QStringLiteral("供应链")),
         "UPDATE Units SET u_Name='供应链' WHERE u_Code='GC001'"},
        {t3::renameStatement(5, QStringLiteral("P01001"), QStringLiteral("研发")),
         "UPDATE T_Accounts_Project SET ProjectName='研发' WHERE ProjectCode='P01001'"},
        {t3::renameStatement(7, QStringLiteral("1001"), QStringLiteral("现金")), ""},
        {t3::voucherTypeOrderStatement(2, QStringLiteral("付"), QStringLiteral("付款凭证")),
         "UPDATE T_voucher_Type SET TypeOrder=2,TypeName='付款凭证' WHERE TypeWord='付'"},
        {t3::voucherTypeOrderStatement(3, QStringLiteral("转"), QString()),
         "UPDATE T_voucher_Type SET TypeOrder=3 WHERE TypeWord='转'"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(text, QString::fromUtf8(expected));
}

// What the reconciliation sends to SQL Server: plain SELECTs on both sides, one per project
// table of each category fitem lists (its name bracketed), nothing written.
TEST(T3ReconcileStatements, PlainSelectsOnBothSides)
{
    RecordingSqlServer t3Server, vexaServer;
    // Only the category list gets rows. The other queries come back empty, so both sides have no
    // records and must be reported as equal.
    t3Server.answer = [](const QString& sql) {
        db::QueryResult r;
        if (sql.startsWith(QStringLiteral("SELECT citem_class,ctable,cclasstable FROM fitem"))) {
            r.columns = {QStringLiteral("citem_class"), QStringLiteral("ctable"), QStringLiteral("cclasstable")};
            r.rows = {{QStringLiteral("01"), QStringLiteral("fitemss01"), QStringLiteral("fitemss01class")}};
        }
        return r;
    };
    auto t3 = t3Server.connector()();
    auto vexa = vexaServer.connector()();
    const t3::ReconcileReport report = t3::reconcileT3Year(*t3, *vexa, 2014);
    EXPECT_TRUE(report.equal());
    // The whole list is compared, in order, so one extra, missing or changed statement fails the
    // test. The category query has to come before the project tables, because their names are
    // taken from its answer.
    EXPECT_EQ(t3Server.sent,
              (QStringList{
                  QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID='GL' AND cName='dGLStartDate'"),
                  QStringLiteral("SELECT cDepCode,cDepName FROM Department"),
                  QStringLiteral("SELECT cPersonCode,cPersonName,cDepCode FROM Person"),
                  QStringLiteral("SELECT cCCCode,cCCName FROM CustomerClass"),
                  QStringLiteral("SELECT cVCCode,cVCName FROM VendorClass"),
                  QStringLiteral("SELECT cCusCode,cCusName,cCCCode FROM Customer"),
                  QStringLiteral("SELECT cVenCode,cVenName,cVCCode FROM Vendor"),
                  QStringLiteral("SELECT cInvCCode,cInvCName FROM InventoryClass"),
                  QStringLiteral("SELECT cInvCode,cInvName,cInvCCode FROM Inventory"),
                  QStringLiteral("SELECT citem_class,ctable,cclasstable FROM fitem ORDER BY citem_class"),
                  QStringLiteral("SELECT citemccode,citemcname FROM [fitemss01class]"),
                  QStringLiteral("SELECT citemcode,citemname,citemccode FROM [fitemss01]"),
                  QStringLiteral("SELECT cexch_code,cexch_name FROM foreigncurrency"),
                  QStringLiteral("SELECT ccode,ccode_name,bend,cass_item FROM code"),
                  QStringLiteral("SELECT ccode,iperiod,cbegind_c,mb,mb_f,nb_s FROM GL_accsum"),
                  QStringLiteral("SELECT ccode,iperiod,cbegind_c,mb,ccus_id,csup_id,cdept_id,cperson_id,citem_id,"
                                 "citem_class FROM GL_accass"),
                  QStringLiteral("SELECT iperiod,csign,ino_id,iflag,ccode,md,mc,md_f,mc_f,nd_s,nc_s,ccus_id,csup_id,"
                                 "cdept_id,cperson_id,citem_id,citem_class FROM GL_accvouch"),
              }));
    // Fewer tables are read here because Units holds customers, vendors and both kinds of class,
    // and Product holds items with their classes. The left joins keep vouchers without a known
    // type and lines without a known account in the comparison instead of dropping them.
    EXPECT_EQ(vexaServer.sent,
              (QStringList{
                  QStringLiteral("SELECT s_ID,u_Code,u_Name,s_ParentID FROM Department WHERE s_ID>0"),
                  QStringLiteral("SELECT s_ID,u_Code,u_Name,Dept_ID FROM Employee WHERE s_ID>0"),
                  QStringLiteral("SELECT s_ID,u_Code,u_Name,s_ParentID FROM Units WHERE s_ID>0"),
                  QStringLiteral("SELECT s_ID,u_Code,u_Name,s_ParentID FROM Product WHERE s_ID>0"),
                  QStringLiteral("SELECT ProjectID,ProjectCode,ProjectName,s_ParentID FROM T_Accounts_Project WHERE "
                                 "ProjectID>0"),
                  QStringLiteral("SELECT u_Code,u_Name FROM T_CN_CurrencyType WHERE bStandard=0"),
                  QStringLiteral("SELECT AccountID,ParentID,AccountCode,AccountName FROM T_Accounts_Use"),
                  QStringLiteral("SELECT a.AccountCode,a.AccountDirection,t.YearNO,t.BalanceTTL00,"
                                 "t.ForeignBalanceTTL00,t.IniProdQty FROM T_Accounts_Total t JOIN T_Accounts_Use a ON "
                                 "a.AccountID=t.AccountID"),
                  QStringLiteral("SELECT a.AccountCode,a.AccountDirection,t.YearNO,t.C_ID,t.S_ID,t.D_ID,t.E_ID,"
                                 "t.Pr_ID,t.BalanceTTL00 FROM T_Accounts_AssinTotal t JOIN T_Accounts_Use a ON "
                                 "a.AccountID=t.AccountID"),
                  QStringLiteral("SELECT v.VoucherID,v.YearNO,v.PeriodNO,t.TypeWord FROM T_Voucher_TallyVoucher v "
                                 "LEFT JOIN T_voucher_Type t ON t.s_ID=v.VoucherTypeID"),
                  QStringLiteral("SELECT d.Voucher_ID,a.AccountCode,d.debit,d.credit,d.ForeignCurMoney,d.BaseProNum,"
                                 "d.AccountingClientID,d.AccountingSupplierID,d.AccountingDepartmentID,"
                                 "d.AccountingEmployeeID,d.AccountingProjectID FROM T_Voucher_TallyVoucherDetail d "
                                 "LEFT JOIN T_Accounts_Use a ON a.AccountID=d.CWAccountID"),
              }));
    // A table name in fitem that is not a plain name is refused before it is read.
    RecordingSqlServer hostile;
    hostile.answer = [](const QString& sql) {
        db::QueryResult r;
        if (sql.contains(QStringLiteral("FROM fitem "))) {
            r.columns = {QStringLiteral("citem_class"), QStringLiteral("ctable"), QStringLiteral("cclasstable")};
            // The bracket inside the name would close the bracketed identifier early, and the text
            // after it would be sent as a statement of its own.
            r.rows = {{QStringLiteral("01"), QStringLiteral("fitemss01];DROP TABLE code--"),
                       QStringLiteral("fitemss01class")}};
        }
        return r;
    };
    auto bad = hostile.connector()();
    EXPECT_THROW(t3::reconcileT3Year(*bad, *vexa, 2014), core::VexaError);
    // The exception alone would not show when the name was rejected. No statement sent may contain
    // the word, so the check has to happen before the query is issued.
    EXPECT_TRUE(hostile.sent.filter(QStringLiteral("DROP")).isEmpty());
}
