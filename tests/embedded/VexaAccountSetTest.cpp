// The Vexa account set of the embedded server: what the settings, the chart, the staging
// table and the system rows give the statements and procedures that run on it.

#include <QSet>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "core/VexaError.h"
#include "db/Batch.h"
#include "embedded/Server.h"
#include "embedded/VexaAccountSet.h"

namespace {

// Reads the first value of the first row as text, which lets counts and names be compared in one
// line. No row and a stored null both come out as empty text, so a query that has to tell them
// apart needs the full result.
QString text(db::Connection& c, const QString& sql)
{
    const db::QueryResult r = c.query(sql);
    return r.isEmpty() ? QString() : r.value(0, 0).toString();
}

} // namespace

TEST(VexaAccountSet, ParticularsReadAsTheAccountSetPageReadsThem)
{
    // The options go into creation, and the texts after them are what the settings must then read
    // back as.
    struct Case {
        embedded::VexaAccountSetOptions options;
        QString year, period, configuration, standardName, codeRule, version;
    };
    // This case moves year, first period, standard and version off their defaults, so a value that
    // is ignored on creation shows up. The code rule stays untouched and must still read 42222.
    embedded::VexaAccountSetOptions small;
    small.year = 2024;
    small.firstPeriod = 3;
    small.standard = QStringLiteral("2013小企业会计准则");
    small.version = QStringLiteral("15.0.0.7");
    small.withChart = false;
    embedded::VexaAccountSetOptions building;
    building.standard = QStringLiteral("建设单位");
    building.codeRule = QStringLiteral("3222");
    // The empty options of the first case pin down the defaults. The configuration text pairs each
    // account category with its direction, 0 for debit and 1 for credit, and depends on the
    // standard: 共同 appears only under the 2007 one, and 建设单位 has just two categories of its own.
    const Case cases[] = {
        {{}, "2014", "1", "资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;", "2007新会计准则", "42222", "15.0.1.8"},
        {small, "2024", "3", "资产=0;负债=1;权益=1;成本=0;损益=1;", "2013小企业会计准则", "42222", "15.0.0.7"},
        {building, "2014", "1", "占用=0;来源=1;", "建设单位", "3222", "15.0.1.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standardName.toStdString());
        auto fx = EmbeddedFixture::vexa(c.options);
        auto db = fx.vexaDb();
        // The row 0005000002 holds two things: the standard's code in IfAllow and the category
        // text in IfZero. The readable name takes a second step through T_SysAccountInfo, for
        // example from Enterprise2007 to 2007新会计准则. As the outer SELECT has no FROM, it gives one
        // row in any case, and a missing setting appears as a null that fails its comparison
        // below.
        const db::QueryResult r = db->query(QStringLiteral(
            "SELECT (SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000003') AS YearNO,"
            "(SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000005') AS PeriodNO,"
            "(SELECT IfZero FROM SetSystemInformation WHERE s_FullID='0005000002') AS Accouns,"
            "(SELECT uAllName FROM T_SysAccountInfo WHERE uFastCode=(SELECT IfAllow FROM SetSystemInformation "
            "WHERE s_FullID='0005000002')) AS VexaAccountKind,"
            "(SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000004') AS VexaCodeRule,"
            "(SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000051') AS Version"));
        ASSERT_EQ(r.rowCount(), 1);
        EXPECT_EQ(r.text(0, QStringLiteral("YearNO")), c.year);
        EXPECT_EQ(r.text(0, QStringLiteral("PeriodNO")), c.period);
        EXPECT_EQ(r.text(0, QStringLiteral("Accouns")), c.configuration);
        EXPECT_EQ(r.text(0, QStringLiteral("VexaAccountKind")), c.standardName);
        EXPECT_EQ(r.text(0, QStringLiteral("VexaCodeRule")), c.codeRule);
        EXPECT_EQ(r.text(0, QStringLiteral("Version")), c.version);
    }
}

TEST(VexaAccountSet, EveryStandardOfThePageAndOfTheCreationTableIsKnown)
{
    // The chart is left out here, as in the other tests that do not read its accounts; the list of
    // standards has to be complete without it.
    auto fx = EmbeddedFixture::vexa({.withChart = false});
    auto db = fx.vexaDb();
    // name on the chart page or in T3 → code in T_SysAccountInfo
    const std::pair<const char*, const char*> standards[] = {
        {"2013小企业会计准则", "Small2013"},
        {"2007新会计准则", "Enterprise2007"},
        {"小企业会计制度", "Enterprise"},
        {"新会计制度科目", "新会计制度行业"},
        {"建设单位", "建设单位"},
        {"新会计准则（含明细）", "新会计准则"},
        {"2013事业单位会计制度", "2013事业单位会计制度"},
        {"2011年医院会计制度", "2011年医院会计制度"},
        {"医院", "医院"},
        {"行政", "行政"},
        {"普通事业", "普通事业"},
        {"高校", "高校"},
        {"2014新高等院校会计准则", "2014新高等院校会计准则"},
        {"担保企业", "担保企业"},
        {"民间非营利组织", "民间非营利组织"},
        {"2014行政单位会计制度", "2014行政单位会计制度"},
        {"2014中小学会计制度", "2014中小学会计制度"},
        {"村集体经济组织会计制度", "村集体经济组织会计制度"},
    };
    // A name the table lacks gives empty text, which equals none of the codes, so a missing
    // standard and a wrong code both fail here under the name concerned.
    for (const auto& [name, code] : standards)
        EXPECT_EQ(text(*db, QStringLiteral("SELECT uFastCode FROM T_SysAccountInfo WHERE uAllName=")
                                + db::quoted(QString::fromUtf8(name))),
                  QString::fromUtf8(code))
            << name;
    // As many rows as there are pairs above: together with the loop this shows that the table
    // holds no further standard.
    EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(*) FROM T_SysAccountInfo")), QStringLiteral("18"));
}

TEST(VexaAccountSet, AStandardTheListLacksBecomesACustomOne)
{
    // The name is in no row of the standard list, so creation has to add one for it and must not
    // refuse the option.
    auto fx = EmbeddedFixture::vexa({.standard = QStringLiteral("某行业会计制度"), .withChart = false});
    auto db = fx.vexaDb();
    const db::QueryResult r = db->query(
        QStringLiteral("SELECT TypeID,uFastCode,bShow FROM T_SysAccountInfo WHERE uAllName='某行业会计制度'"));
    ASSERT_EQ(r.rowCount(), 1);
    // The added row has the fixed TypeID 99999 and uses the given name as its code too.
    EXPECT_EQ(r.value(0, 0).toInt(), 99999);
    EXPECT_EQ(r.text(0, QStringLiteral("uFastCode")), QStringLiteral("某行业会计制度"));
    // The settings must point to the added row by its code; otherwise the lookup from code to
    // name, as the account set page does it, would find nothing.
    EXPECT_EQ(text(*db, QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000002'")),
              QStringLiteral("某行业会计制度"));
}

TEST(VexaAccountSet, PreparedAndUnpreparedSetsDifferByTheStagingTable)
{
    // Both variants go through the same steps. For the prepared one both later calls find the
    // table in place; for the other the first call creates it and the second finds it.
    for (const bool prepared : {true, false}) {
        SCOPED_TRACE(prepared);
        auto fx = EmbeddedFixture::vexa({.prepared = prepared, .withChart = false});
        auto db = fx.vexaDb();
        EXPECT_EQ(db->hasTable(QStringLiteral("T_ExcelInPutTemTable")), prepared);
        QStringList others = db->userTables();
        // The staging table is the one permitted difference, so it is taken out of the list, and
        // the ordinary tables are then looked for in both variants.
        others.removeIf([](const QString& t) {
            return t.compare(QLatin1String("T_ExcelInPutTemTable"), Qt::CaseInsensitive) == 0;
        });
        EXPECT_TRUE(others.contains(QStringLiteral("SetSystemInformation"), Qt::CaseInsensitive));
        EXPECT_TRUE(others.contains(QStringLiteral("T_Accounts_Use"), Qt::CaseInsensitive));

        // Preparing later gives the same table, and preparing twice changes nothing.
        embedded::prepareForImports(*db);
        // The second call must neither fail on the existing table nor need a check by the caller
        // first.
        embedded::prepareForImports(*db);
        EXPECT_TRUE(db->hasTable(QStringLiteral("T_ExcelInPutTemTable")));
        // Fills the columns the import names and leaves bApplied out, so the insert also shows
        // that this column may be omitted.
        db->exec(QStringLiteral(
            "insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL,Result,V_id,vE_id,VouchTable) "
            " Values(7,0,'x','','',1,'1','T_Voucher_TallyVoucher')"));
        // A fresh row must count as not yet applied. COALESCE accepts a stored 0 as well as a
        // null, since readers of the flag treat both alike.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT COALESCE(bApplied,0) FROM T_ExcelInPutTemTable WHERE KeyID=7")),
                  QStringLiteral("0"));
    }
}

TEST(VexaAccountSet, TwelvePeriodsOfTheYear)
{
    // 2024 is a leap year, so February shows whether the days come from the calendar: it has to
    // have 29 and end on 2024-02-29.
    auto fx = EmbeddedFixture::vexa({.year = 2024, .withChart = false});
    auto db = fx.vexaDb();
    const db::QueryResult r = db->query(
        QStringLiteral("SELECT * FROM T_Account_Period WHERE YearNO='2024' ORDER BY YearNo,PeriodNO"));
    ASSERT_EQ(r.rowCount(), 12);
    const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Row i must be period i + 1, which also checks that PeriodNO sorts as a number; sorted as
    // text, 10 would follow 1.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(r.value(i, QStringLiteral("PeriodNO")).toInt(), i + 1);
        EXPECT_EQ(r.value(i, QStringLiteral("Days")).toInt(), days[i]);
    }
    EXPECT_EQ(r.text(1, QStringLiteral("BeginDate")), QStringLiteral("2024-02-01"));
    EXPECT_EQ(r.text(1, QStringLiteral("EndDate")), QStringLiteral("2024-02-29"));
    // The check of the T3 pages compares periods from the first period in use on.
    EXPECT_EQ(text(*db,
                   QStringLiteral(
                       "SELECT COUNT(*) FROM T_Account_Period WHERE YearNo=(SELECT IfAllow FROM SetSystemInformation "
                       "WHERE s_FullID='0005000003') AND PeriodNo>=(SELECT IfAllow FROM SetSystemInformation WHERE "
                       "s_FullID IN ('0005000005'))")),
              QStringLiteral("12"));
}

TEST(VexaAccountSet, ChartHoldsParentsLevelsSonCountsAndDirections)
{
    auto fx = EmbeddedFixture::vexa();
    auto db = fx.vexaDb();
    // The table is joined to itself for the parent's code, and a subquery counts the rows that
    // name the account as their parent. It is a LEFT JOIN because top-level accounts have no
    // parent and would otherwise drop out of the result.
    const db::QueryResult r = db->query(QStringLiteral(
        "SELECT a.AccountCode,a.AccountLevel,a.SonCount,a.AccountDirection,a.AccountType,"
        "COALESCE(p.AccountCode,'') AS ParentCode,"
        "(SELECT COUNT(*) FROM T_Accounts_Use c WHERE c.ParentID=a.AccountID) AS Children "
        "FROM T_Accounts_Use a LEFT JOIN T_Accounts_Use p ON p.AccountID=a.ParentID ORDER BY a.AccountCode"));
    // One row for each account of the built-in chart: none lost on creation, and none doubled by
    // the join to the parent.
    ASSERT_EQ(r.rowCount(), int(embedded::chartOf2007().size()));
    QSet<QString> codes;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString code = r.text(i, QStringLiteral("AccountCode"));
        const QString parent = r.text(i, QStringLiteral("ParentCode"));
        SCOPED_TRACE(code.toStdString());
        EXPECT_FALSE(codes.contains(code));
        codes.insert(code);
        // A top account has four digits and each level adds two, so 22210101 gives (8 - 4) / 2 + 1
        // = 3.
        EXPECT_EQ(r.value(i, QStringLiteral("AccountLevel")).toInt(), (code.size() - 4) / 2 + 1);
        // SonCount is a stored figure that the leaf queries rely on, so it must agree with the
        // children actually counted.
        EXPECT_EQ(r.value(i, QStringLiteral("SonCount")).toInt(), r.value(i, QStringLiteral("Children")).toInt());
        // The parent's code is the account's own code without its last two digits, as 222101 is
        // for 22210101. Four-digit accounts are the roots and must have none.
        if (code.size() == 4)
            EXPECT_TRUE(parent.isEmpty());
        else
            EXPECT_EQ(parent, code.left(code.size() - 2));
    }
    // Spot checks by code: direction 0 debit / 1 credit, the category by the first digit.
    const struct {
        const char* code;
        int direction;
        const char* category;
        int sons;
    } spots[] = {{"1001", 0, "资产", 0},     {"1002", 0, "资产", 3}, {"1602", 1, "资产", 0}, {"2221", 1, "负债", 6},
                 {"22210101", 0, "负债", 0}, {"4104", 1, "权益", 2}, {"6001", 1, "损益", 0}, {"6602", 0, "损益", 5}};
    // The picked accounts show that the direction follows neither the category nor the parent:
    // 1602 is an asset on the credit side, 22210101 is debit below the credit account 2221, and
    // 6001 and 6602 share a category but not a direction.
    for (const auto& s : spots) {
        const db::QueryResult a = db->query(
            QStringLiteral("SELECT AccountDirection,AccountType,SonCount FROM T_Accounts_Use WHERE AccountCode=")
            + db::quoted(QString::fromLatin1(s.code)));
        ASSERT_EQ(a.rowCount(), 1) << s.code;
        EXPECT_EQ(a.value(0, 0).toInt(), s.direction) << s.code;
        EXPECT_EQ(a.text(0, QStringLiteral("AccountType")), QString::fromUtf8(s.category)) << s.code;
        EXPECT_EQ(a.value(0, 2).toInt(), s.sons) << s.code;
    }
    // The leaf list of the opening-balance imports.
    EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use WHERE COALESCE(SonCount,0)=0 AND "
                                       "AccountCode='1002'")),
              QStringLiteral("0"));
    // 1002 has three accounts below it and must stay out of the leaf list, while its child 100201
    // has none and belongs there. Opening balances entered on a parent would count beside those of
    // its children.
    EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use WHERE COALESCE(SonCount,0)=0 AND "
                                       "AccountCode='100201'")),
              QStringLiteral("1"));
    // A new account set has no foreign currency and no unit yet: the accounts do not point at any.
    EXPECT_EQ(text(*db,
                   QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Use WHERE bForeignCurrency<>0 OR CurrencyTypeID "
                                  "IS NOT NULL OR bNumAccount<>0 OR ProdDWID IS NOT NULL")),
              QStringLiteral("0"));
}

TEST(VexaAccountSet, ClearFirstStatementsKeepTheSystemRows)
{
    auto fx = EmbeddedFixture::vexa({.withChart = false});
    auto db = fx.vexaDb();
    // Each table gets one ordinary row with an id of 5, and s_Syb 1 where the clearing statement
    // looks at it. That row meets the condition of the statement, so each DELETE below has
    // something to remove.
    db->exec(QStringLiteral(
        "INSERT INTO Department(s_ID,s_Syb,s_ParentID,u_Code,u_Name) VALUES(5,1,'00000','01','财务部');"
        "INSERT INTO Employee(s_ID,s_Syb,s_ParentID,u_Code,u_Name) VALUES(5,1,'00000','001','张三');"
        "INSERT INTO Users(s_ID,s_Syb,u_Code,u_Name) VALUES(5,1,'001','张三');"
        "INSERT INTO Units(s_ID,s_Syb,s_ParentID,u_Code,u_Name,UnitClass) VALUES(5,1,'00000','C01','华联商厦',1);"
        "INSERT INTO Product(s_ID,s_Syb,s_ParentID,u_Code,u_Name) VALUES(5,1,'00000','P01','打印纸');"
        "INSERT INTO T_Accounts_Project(ProjectID,s_ParentID,ProjectCode,ProjectName) VALUES(5,'00000','01','新厂房');"
        "INSERT INTO T_CN_CurrencyType(s_ID,s_Syb,s_ParentID,u_Code,u_Name) VALUES(5,1,'00000','HKD','港币');"));
    // The statements leave out FROM, which T-SQL permits. group_concat puts all remaining keys
    // into one text, so "0" means exactly one row is left; had the added row survived, the text
    // would name 5 as well. Users are cleared only above id 1, because the administrator has that
    // id.
    const struct {
        const char* clear;
        const char* remaining; // the rows that must stay
        const char* expected;
    } cases[] = {
        {" delete Department WHERE s_ID>0 and s_Syb<>0 ", "SELECT group_concat(s_ID) FROM Department", "0"},
        {" delete Employee WHERE s_ID>0 and s_Syb<>0 ", "SELECT group_concat(s_ID) FROM Employee", "0"},
        {" delete Users WHERE s_ID>1 and s_Syb<>0 ", "SELECT group_concat(u_Code) FROM Users", "admin"},
        {" delete Units WHERE s_ID>0 and s_Syb<>0 ", "SELECT group_concat(s_ID) FROM Units", "0"},
        {" delete Product WHERE s_ID>0 and s_Syb<>0 ", "SELECT group_concat(s_ID) FROM Product", "0"},
        {" delete T_Accounts_Project WHERE ProjectID>0 ", "SELECT group_concat(ProjectID) FROM T_Accounts_Project",
         "0"},
        {" delete T_CN_CurrencyType WHERE s_ID>0 and s_Syb<>0 ", "SELECT group_concat(u_Name) FROM T_CN_CurrencyType",
         "人民币"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clear);
        db->exec(QString::fromUtf8(c.clear));
        EXPECT_EQ(text(*db, QString::fromUtf8(c.remaining)), QString::fromUtf8(c.expected));
    }
}

TEST(VexaAccountSet, IdsHandedOutStartAboveTheSystemRows)
{
    auto fx = EmbeddedFixture::vexa({.withChart = false});
    const struct {
        const char* table;
        // One more than the highest id of a system row: Department has only row 0 and starts at 1,
        // while Users has the administrator at 1 and starts at 2. Without the chart T_Accounts_Use
        // starts at 1 too.
        int firstId;
    } cases[] =
        {{"Department", 1}, {"Users", 2}, {"T_CN_CurrencyType", 2}, {"T_voucher_Type", 2}, {"T_Accounts_Use", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const int a = connections::GetSysID(chosenSets().DBName, QString::fromLatin1(c.table));
        // Nothing is inserted between the two calls, yet the second must give the next number. An
        // id counts as used once it is handed out, so callers may collect several before they
        // write any row.
        const int b = connections::GetSysID(chosenSets().DBName, QString::fromLatin1(c.table));
        EXPECT_EQ(a, c.firstId);
        EXPECT_EQ(b, a + 1);
    }
}

TEST(VexaAccountSet, DepartmentsApplyThroughTheStagingTable)
{
    auto fx = EmbeddedFixture::vexa({.withChart = false});
    auto db = fx.vexaDb();
    // The key marks the staging rows of this one import. The procedure gets the same key and the
    // verdicts are read back by it, so rows of other imports stay apart.
    const int key = connections::GetSysID(chosenSets().DBName, QStringLiteral("T_ExcelInPutTemTable"));
    // The child comes first in the sheet; the procedure applies it once its parent is in.
    db::Batch batch;
    // Each row holds the record number, the insert with its placeholders, and the text that says
    // how to resolve them. @Department@ stands where the new id goes, and "@s_ParentID@=01|" ties
    // the parent placeholder to the code 01. The second row needs no such text because its parent
    // is the fixed root '00000'.
    const QString rows[][3] = {
        {"0",
         " Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  "
         "Values(@Department@,1,'0101','销售一部',@s_ParentID@)",
         "@s_ParentID@=01|"},
        {"1",
         " Insert into Department(s_ID,s_Syb,u_Code,u_Name,s_ParentID)  Values(@Department@,1,'01','销售部','00000')",
         ""},
    };
    for (const auto& r : rows)
        batch.sql(QStringLiteral("insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL)  "
                                 "Values(%1,%2,%3,%4)")
                      .arg(key)
                      .arg(r[0], db::quoted(r[1]), db::quoted(r[2])));
    // Queued after the inserts, since the procedure works on the staging rows that carry this key
    // and has to find them there.
    batch.call(QStringLiteral("P_ExcelInPutData"), {QStringLiteral("Department"), key, 1});
    db->execute(batch);
    // Sorted by record number, so the child's verdict comes first although it can only be applied
    // after its parent.
    const db::QueryResult verdicts = db->query(
        QStringLiteral("SELECT Result FROM T_ExcelInPutTemTable WHERE KeyID=%1 ORDER BY iRecordID").arg(key));
    ASSERT_EQ(verdicts.rowCount(), 2);
    EXPECT_EQ(verdicts.text(0, QStringLiteral("Result")), QStringLiteral("成功"));
    EXPECT_EQ(verdicts.text(1, QStringLiteral("Result")), QStringLiteral("成功"));
    // Shows that the child was linked to the parent's real id and not just inserted. s_ParentID
    // holds text that may be padded, as in '00000', hence the cast before it is compared with the
    // numeric s_ID. The layer 2 has to be worked out on the way, because the insert does not set
    // it.
    EXPECT_EQ(text(*db, QStringLiteral("SELECT p.u_Code||'/'||c.s_Layer FROM Department c JOIN Department p ON "
                                       "p.s_ID=CAST(c.s_ParentID AS int) WHERE c.u_Code='0101'")),
              QStringLiteral("01/2"));
}

TEST(VexaAccountSet, BadOptionsAndTakenNamesLeaveTheServerAsItWas)
{
    auto fx = EmbeddedFixture::vexa({.withChart = false});
    auto server = fx.vexaServer();
    // Taken before the failing calls, so a database file left by any of them shows up as a
    // difference at the end.
    const QStringList before = server.databases();

    // Each case spoils one option and leaves the others at values that are accepted: period 13
    // lies just past the limit of 12, and the year 20140 has a digit too many.
    const struct {
        const char* db;
        embedded::VexaAccountSetOptions options;
        const char* message;
    } cases[] = {
        {"VexaBad1", {.firstPeriod = 13}, "启用期间[13]不正确，应为1到12。"},
        {"VexaBad2", {.year = 20140}, "会计年度[20140]不正确。"},
    };
    for (const auto& c : cases) {
        try {
            embedded::createVexaAccountSet(server, QStringLiteral("坏账套"), QString::fromLatin1(c.db), c.options);
            // Without this line a creation that wrongly succeeds would skip the catch and pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.db;
        } catch (const core::VexaError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // The chosen account set's database name is taken; its data stays.
    EXPECT_THROW(embedded::createVexaAccountSet(server, QStringLiteral("又一个"), EmbeddedFixture::kDatabase),
                 core::VexaError);
    EXPECT_EQ(server.databases(), before);
    // The twelve periods are still there, so the attempt to create a second account set under the
    // taken name did not replace or empty the existing database.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_Account_Period")).toInt(), 12);
    // The catalogue must still list the one original account set. An entry left by a failed
    // creation would offer users a set that cannot be opened.
    auto master = fx.vexaMaster();
    EXPECT_EQ(text(*master, QStringLiteral("SELECT COUNT(*) FROM Sub_List")), QStringLiteral("1"));
}

// The tables and columns the statements of the tool name, and the settings rows they update:
// a missing one would only show as a database error in the middle of an import.
TEST(VexaAccountSet, HoldsEveryTableColumnAndSettingTheStatementsName)
{
    auto fx = EmbeddedFixture::vexa({.withChart = false});
    auto db = fx.vexaDb();
    // Each table is paired with the columns that statements use, separated by commas and in
    // whatever letter case the statements have, since SQL ignores it. A prefix before a dot names
    // the attached catalogue the table is in.
    const std::pair<const char*, const char*> tables[] = {
        {"Department", "s_ID,s_Syb,u_Code,u_Name,s_ParentID,s_Layer,SonCount"},
        {"Employee", "s_ID,s_Syb,u_Code,u_Name,s_ParentID,Dept_ID"},
        {"Users", "s_ID,s_Syb,Password,u_Code,Emp_ID"},
        {"Units", "s_ID,s_Syb,u_Code,u_Name,u_Alias,s_ParentID,UnitClass,TaxNO,BankNO,LinkMan,LinkTel,MobileTel,"
                  "Address,Fax,EMail,Postcode"},
        {"T_ProductUnit", "s_ID,s_Syb,s_Layer,s_ParentID,u_Code,u_Name"},
        {"Product", "s_ID,s_Syb,u_Code,u_Name,s_ParentID,ProdDW,u_FastCode,ProdSpec,ProdType,ProdArea,Prod_DW2,"
                    "ACourseOfEexchange2"},
        {"ProductPrice", "SerialNum,Prod_DW,ACourseOfEexchange,Product_ID"},
        {"T_Accounts_Project", "ProjectID,ProjectCode,ProjectName,s_ParentID,bAccounts"},
        {"T_CN_CurrencyType", "s_ID,s_Syb,s_ParentID,u_Code,u_Name,u_symbol,bStandard,MaxDeviationValue,ConvertStyle,"
                              "iRateType,iTypeStyle"},
        {"T_CN_CurrencyTypeRateList", "CurrencyID,iRateType,RateYearNO,RateMonthNO,RateDate,CurrencyRate"},
        {"MoneyAccount", "s_ID,CNCurrencyTypeID"},
        {"T_CN_CashInventoryDetailBill", "s_ID,TicketID"},
        {"T_Accounts_Use", "AccountID,accounttype,accountcode,accountname,accountdirection,assistcode,cashorbank,"
                           "AccountingSuppliers,AccountingClients,AccountingDepartments,AccountingEmployees,"
                           "AccountingGoods,AccountingProjects,ProjectID,sProjectName,ProdDWID,bNumAccount,"
                           "bForeignCurrency,CurrencyTypeID,SonCount,ParentID,AccountLevel"},
        {"T_Accounts_Total", "YearNO,AccountID,YearTTL00,YearProdQty,DebitTTL00,DebitProdQty,CreditTTL00,CreditProdQty,"
                             "BalanceTTL00,IniProdQty,ForeignYearTTL00,ForeignDebitTTL00,ForeignCreditTTL00,"
                             "ForeignBalanceTTL00"},
        {"T_Accounts_AssinTotal",
         "YearNO,AccountID,YearTTL00,YearProdQty,DebitTTL00,DebitProdQty,CreditTTL00,"
         "CreditProdQty,BalanceTTL00,IniProdQty,C_ID,S_ID,E_ID,D_ID,Goods_ID,Pr_ID,"
         "CurrencyTypeID,ForeignYearTTL00,ForeignDebitTTL00,ForeignCreditTTL00,"
         "ForeignBalanceTTL00"},
        {"T_Voucher_TallyVoucher",
         "YearNO,PeriodNO,VoucherID,VoucherTypeID,Oper_ID,Oper_Date,VoucherDate,Audit_ID,"
         "Audit_Date,Tally_ID,Tally_Date,ErrorMark,MakeVoucherflag,VoucherNo,AttachBillCount"},
        {"T_Voucher_TallyVoucherDetail",
         "s_ID,Voucher_ID,InsRow,CWAccountID,debit,credit,BaseProNum,BaseProPrice,"
         "ForeignCurRate,ForeignCurMoney,CurrencyTypeID,AccountingClientID,"
         "AccountingSupplierID,AccountingEmployeeID,AccountingDepartmentID,"
         "AccountingProjectID,AccountingGoodsID,SalesmanID,summary,SettleType,"
         "SettleDate,SettleNo,SalesBillNo,SalesDate"},
        {"T_voucher_Type", "s_ID,TypeWord,TypeName,TypeOrder,isDefault,isSys,Oper_ID,Oper_Date,Ver"},
        {"T_Report_Mould", "Name,Mould,CategoryID,Type,Ver,GetType,Year,PeriodNo,Season,Voucher"},
        {"T_SysAccountInfo", "TypeID,uFastCode,uAllName,AccountTypeStr,AccountLevel,NowMaxLevel,TypeBeginCodeStr,"
                             "TypeSYName,bShow"},
        {"T_Tarn_CashAccPrjUse", "CashAccountProjectDebitAccounts,CashAccountProjectCreditAccounts"},
        {"T3_ZTListInfo", "ListId,YearNO,ZTName,DBName,ZTRemark,bMainDB"},
        {"T_Account_Period", "YearNo,PeriodNO,BeginDate,EndDate,Days,Ver"},
        {"SetSystemInformation", "s_FullID,IfAllow,IfZero,s_IFAllow,s_IFZero"},
        {"BuildID", "Class_Name,ClassCurID"},
        {"T_ExcelInPutTemTable", "KeyID,iRecordID,InserSQL,rferValueSQL,Result,V_id,vE_id,VouchTable,bApplied"},
        // The server catalogue, reached from the account set as master.
        {"master.Sub_List", "ID,ZTName,DBName,ZTRemark,flgUse,flgVer"},
        {"master.SysDatabases", "dbID,Name"},
        {"master.sysdevices", "name,phyname"},
    };
    for (const auto& [table, columns] : tables) {
        // "master.Sub_List" splits into the schema master and the table Sub_List. A name without a
        // dot is looked up in main, which is SQLite's name for the connection's own database.
        const QStringList name = QString::fromLatin1(table).split(QLatin1Char('.'));
        const QString schema = name.size() == 2 ? name.first() : QStringLiteral("main");
        // The function form of SQLite's table_info takes the schema as its second argument. An
        // unknown table gives no rows and no error, so the empty list has to be checked separately
        // below. Names are lowered here and in the comparison, so only the spelling counts.
        const db::QueryResult r = db->query(QStringLiteral("SELECT lower(name) AS name FROM pragma_table_info(%1,%2)")
                                                .arg(db::quoted(name.last()), db::quoted(schema)));
        QStringList present;
        for (int i = 0; i < r.rowCount(); ++i)
            present << r.text(i, QStringLiteral("name"));
        EXPECT_FALSE(present.isEmpty()) << "no table " << table;
        for (const QString& column : QString::fromLatin1(columns).split(QLatin1Char(',')))
            EXPECT_TRUE(present.contains(column.toLower())) << table << "." << column.toStdString();
    }
    // Exactly one row for each code: none would make an update of that setting do nothing, and two
    // would break the subqueries that read a setting as a single value.
    for (const char* code :
         {"0000600001", "0000600002", "0004800007", "0005000001", "0005000002", "0005000003", "0005000004",
          "0005000005", "0005000013", "0005000050", "0005000051", "000500002200001", "000500002200002",
          "000500002200003", "000500002200004", "000500002200005", "000500002200006"})
        EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(*) FROM SetSystemInformation WHERE s_FullID='%1'")
                                .arg(QLatin1String(code))),
                  QStringLiteral("1"))
            << code;
    EXPECT_GT(text(*db, QStringLiteral("SELECT COUNT(*) FROM SetSystemInformation WHERE s_FullID LIKE '0005000022%'"))
                  .toInt(),
              0);
    // The voucher options the one-key run switches on before anything else: an update that
    // meets no row would pass unnoticed.
    db->exec(QStringLiteral(
        "update setsysteminformation set ifallow=1 where s_fullid in ('000500002200006',"
        "'000500002200001','000500002200002','000500002200003','000500002200004','000500002200005')"));
    // Six is the number of codes in the update, so each of them met a row. It also shows that no
    // other option below this prefix is switched on, because that would raise the count.
    EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(*) FROM SetSystemInformation WHERE s_FullID LIKE '0005000022%' "
                                       "AND IfAllow='1'")),
              QStringLiteral("6"));
    // The administrator kept by the users' clear-first statement has the stored empty password,
    // as the users the employee import creates.
    EXPECT_EQ(text(*db, QStringLiteral("SELECT Password FROM Users WHERE s_ID=1")), connections::kEmptyPasswordMarker);
}
