// The embedded backend on a real server folder: logins, databases, attached catalogues,
// batches, procedures and the T-SQL forms that statements share with SQL Server.

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>

#include "DbFixture.h"
#include "connections/AccountSetList.h"
#include "core/VexaError.h"
#include "db/Quote.h"
#include "embedded/Procedures.h"

using namespace connections;

namespace {

// Turns a throw into a value: the text of the VexaError that f throws, or a null string when f
// returns normally. One EXPECT_EQ can then check both that an error came and its exact words, and
// isEmpty() on the result means that nothing was thrown. Other exception types are not caught here
// and pass on to the test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const core::VexaError& e) {
        return e.message();
    }
    return {};
}

} // namespace

using EmbeddedConnection = DbServerFixture;

TEST_F(EmbeddedConnection, LoginIsCheckedLikeTheServerDoes)
{
    const QString address = embedded::Server(folder).address();
    EXPECT_TRUE(TestConnect(address, QStringLiteral("sa"), kPassword));
    EXPECT_TRUE(TestConnect(address, QStringLiteral("SA"), kPassword)) << "login names ignore letter case";
    EXPECT_TRUE(TestConnect(QStringLiteral("embedded:server"), QStringLiteral("sa"), kPassword))
        << "a relative folder is taken from the program's folder";
    EXPECT_FALSE(TestConnect(address, QStringLiteral("sa"), QStringLiteral("wrong")));
    EXPECT_FALSE(TestConnect(address, QStringLiteral("sa"), QString()));
    EXPECT_FALSE(TestConnect(address, QStringLiteral("nobody"), kPassword));
    // A folder that does not exist has to come back as false like a wrong password; an exception
    // would end the test here.
    EXPECT_FALSE(TestConnect(QStringLiteral("embedded:") + home->file(QStringLiteral("nothing-here")),
                             QStringLiteral("sa"), kPassword));

    // TestConnect reduces a refusal to false, so the wording is checked through open, which
    // throws. A wrong password and a missing database must stay distinguishable by their messages.
    EXPECT_EQ(errorOf([&] { open(kAccountSet, QStringLiteral("wrong")); }), QStringLiteral("用户 'sa' 登录失败。"));
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("NoSuchDB")); }),
              QStringLiteral("无法打开登录所请求的数据库 \"NoSuchDB\"。登录失败。"));
    // A name that would leave the server folder is just another missing database.
    QFile::copy(folder + QStringLiteral("/ZT001.db"), home->file(QStringLiteral("outside.db")));
    // The copy made just above is a real database, so this error has to come from the way the name
    // is treated and not from an absent file.
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("../outside")); }),
              QStringLiteral("无法打开登录所请求的数据库 \"../outside\"。登录失败。"));
}

// Both checks succeed before anything is changed, so each later failure can be put down to the one
// settings file rewritten just before it.
TEST_F(EmbeddedConnection, StoredSettingsAreTestedForBothServers)
{
    EXPECT_TRUE(TestConDBfig());
    EXPECT_TRUE(TestConDBT3fig());
    // This password is properly enciphered but wrong, so the check gets as far as the login and is
    // refused there. The value saved further down cannot even be deciphered, which is a different
    // way to fail.
    SaveConfig(kT3SettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"),
               EncryptPWD(toAnsi(QStringLiteral("nope"))));
    EXPECT_FALSE(TestConDBT3fig());
    // A stored password that does not decipher is a failed test, not an error.
    SaveConfig(kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"), QStringLiteral("12x"));
    EXPECT_FALSE(TestConDBfig());
}

TEST_F(EmbeddedConnection, MasterAndUFSystemStatementsReachTheAttachedCatalogues)
{
    auto c = open(kAccountSet);
    const db::QueryResult list = c->query(vexaZTListSql());
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.text(0, QStringLiteral("ztname")), QStringLiteral("演示账套"));
    EXPECT_EQ(list.text(0, QStringLiteral("DBName")), kAccountSet);

    // The plain and the bracketed three-part names stand in one statement, so both spellings must
    // be understood side by side. The single account joins to its three periods, which gives one
    // group with n = 3.
    const db::QueryResult t3 = c->query(QStringLiteral(
        "SELECT a.cAcc_Name,COUNT(*) AS n FROM UFSystem.dbo.UA_Account a JOIN [UFSystem].[dbo].[UA_Period] p"
        " ON p.cAcc_Id=a.cAcc_Id GROUP BY a.cAcc_Name"));
    ASSERT_EQ(t3.rowCount(), 1);
    EXPECT_EQ(t3.text(0, QStringLiteral("cAcc_Name")), QStringLiteral("演示单位"));
    EXPECT_EQ(t3.value(0, QStringLiteral("n")).toInt(), 3);

    // The connection's own database by its three-part name, and master's catalogue from master.
    EXPECT_EQ(c->query(QStringLiteral("SELECT COUNT(*) AS n FROM ZT001.dbo.Department")).value(0, 0).toInt(), 2);
    auto m = open(QStringLiteral("Master"));
    EXPECT_EQ(m->query(vexaZTListSql()).rowCount(), 1);
    // The two dots leave the schema out, which T-SQL reads as the default schema. The same three
    // periods must be found as with dbo spelled out above.
    EXPECT_EQ(m->query(QStringLiteral("SELECT COUNT(*) FROM UFSystem..UA_Period")).value(0, 0).toInt(), 3);

    // The account-set lists of both dialogs, through the stored settings.
    const auto vexa = IniZTList(ZTServer::Vexa);
    // An ASSERT, because the next line indexes the list and would read past its end if it were
    // empty.
    ASSERT_EQ(vexa.size(), 1u);
    EXPECT_EQ(vexa[0].DBName, kAccountSet);
    const auto years = IniZTList(ZTServer::T3);
    // Two entries are needed before index 1 may be read. The checks after it also fix the order,
    // with the 2014 books in second place.
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(years[1].ZTName, QStringLiteral("001_2014演示单位"));
    EXPECT_EQ(years[1].DBName, QStringLiteral("UFDATA_001_2014"));
}

TEST_F(EmbeddedConnection, ADroppedDatabaseLeavesNoJournalForTheNextOfItsName)
{
    embedded::Server server(folder);
    const QString file = server.createDatabase(QStringLiteral("ZT_TEMP"));
    // The connection is a temporary that goes at the end of this statement, so the database is
    // closed again before it is dropped. Kept in a variable, it would still hold the file open
    // during dropDatabase.
    open(QStringLiteral("ZT_TEMP"))->exec(QStringLiteral("CREATE TABLE t (x int); INSERT INTO t VALUES (1)"));
    server.dropDatabase(QStringLiteral("ZT_TEMP"));
    EXPECT_FALSE(QFile::exists(file));
    // SQLite names its rollback journal after the database file with this suffix. One left behind
    // could be taken for the journal of a new database with the same name and be rolled back into
    // it.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-journal")));
}

TEST_F(EmbeddedConnection, AnotherDatabaseIsReachedByItsThreePartName)
{
    embedded::Server(folder).createDatabase(QStringLiteral("UFDATA_001_2014"));
    {
        // The inner block closes this connection before the account set is opened, so the row
        // below is read from what was stored in the file by another connection.
        auto t3 = open(QStringLiteral("UFDATA_001_2014"));
        t3->exec(QStringLiteral("CREATE TABLE code (ccode varchar(20), ccode_name varchar(100));"
                                "INSERT INTO code VALUES ('1001','库存现金')"));
    }
    auto c = open(kAccountSet);
    const db::QueryResult r = c->query(
        QStringLiteral("SELECT ccode_name FROM UFDATA_001_2014.dbo.code WHERE ccode='1001'"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(0, QStringLiteral("ccode_name")), QStringLiteral("库存现金"));
    // An unknown database is reported as an invalid object, and the message keeps the database and
    // table names but drops the dbo between them.
    EXPECT_EQ(errorOf([&] { c->query(QStringLiteral("SELECT * FROM NoSuch.dbo.code")); }),
              QStringLiteral("对象名 'NoSuch.code' 无效。"));
}

TEST_F(EmbeddedConnection, ResultsHaveNamedColumnsAndUserTablesAreListed)
{
    auto c = open(kAccountSet);
    // The view gives the listing something it has to leave out: vDept is checked further down
    // against both userTables and hasTable.
    c->exec(QStringLiteral("CREATE VIEW vDept AS SELECT * FROM Department"));
    const db::QueryResult r = c->query(
        QStringLiteral("SELECT s_Code AS Code, s_Name, NULL AS Empty FROM Department ORDER BY s_ID"));
    EXPECT_EQ(r.columns, QStringList({QStringLiteral("Code"), QStringLiteral("s_Name"), QStringLiteral("Empty")}));
    ASSERT_EQ(r.rowCount(), 2);
    // Columns are looked up without regard to letter case: CODE finds the alias Code, and s_name
    // below finds s_Name.
    EXPECT_EQ(r.text(1, QStringLiteral("CODE")), QStringLiteral("02"));
    EXPECT_EQ(r.text(0, QStringLiteral("s_name")), QStringLiteral("财务部"));
    EXPECT_TRUE(r.value(0, QStringLiteral("Empty")).isNull());
    EXPECT_TRUE(r.text(0, QStringLiteral("Empty")).isEmpty());
    // Reading what is not there gives an invalid QVariant and no exception, both for an unknown
    // column and for row 5 of a two-row result. Callers have to test for it themselves.
    EXPECT_FALSE(r.value(0, QStringLiteral("NoSuchColumn")).isValid());
    EXPECT_FALSE(r.value(5, QStringLiteral("Code")).isValid());

    const QStringList tables = c->userTables();
    EXPECT_TRUE(tables.contains(QStringLiteral("Department")));
    EXPECT_TRUE(tables.contains(QStringLiteral("T_ExcelInPutTemTable")));
    EXPECT_FALSE(tables.contains(QStringLiteral("vDept"))) << "views are not user tables";
    EXPECT_TRUE(c->hasTable(QStringLiteral("t_excelinputtemtable")));
    EXPECT_FALSE(c->hasTable(QStringLiteral("vDept")));
    EXPECT_FALSE(c->hasTable(QStringLiteral("UA_Account"))) << "attached catalogues are not the database's tables";
}

TEST_F(EmbeddedConnection, ErrorsCarryTheServersWords)
{
    auto c = open(kAccountSet);
    // Each message must carry the name exactly as the statement spelled it. The last case matters
    // for imports: a text that is no date has to raise an error, since a silent null would pass as
    // a missing date.
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"SELECT * FROM NoTable", "对象名 'NoTable' 无效。"},
        {"SELECT NoColumn FROM Department", "列名 'NoColumn' 无效。"},
        {"SELECT FROM WHERE", "'FROM' 附近有语法错误。"},
        {"CREATE TABLE Department (x int)", "数据库中已存在名为 'Department' 的对象。"},
        {"EXEC P_NoSuchProcedure 1", "找不到存储过程 'P_NoSuchProcedure'。"},
        {"SELECT YEAR('2014年3月')", "从字符串转换日期和/或时间时，转换失败。"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(errorOf([&] { c->query(QString::fromUtf8(k.sql)); }), QString::fromUtf8(k.message)) << k.sql;
}

TEST_F(EmbeddedConnection, TsqlFormsShareTheStatement)
{
    auto c = open(kAccountSet);
    // LEN drops trailing blanks and counts characters, so 'ab  ' gives 2 and four Chinese
    // characters give 4. CHARINDEX counts from 1, ignores letter case and gives 0 for no match;
    // searching 'abcb' for 'B' from position 3 gives 4. DATEDIFF counts the boundaries crossed,
    // not the time elapsed: two minutes across midnight are 1 day, and 2013-11-30 to 2014-02-01 is
    // 3 months.
    const struct {
        const char* expr;
        // A QVariant lets numbers and texts share one table. Both sides are compared through
        // toString, so the test fixes the value and leaves its type open.
        QVariant expected;
    } cases[] = {
        {"ISNULL(NULL,'x')", QStringLiteral("x")},
        {"ISNULL('a','x')", QStringLiteral("a")},
        {"isnull(NULL,0)+1", 1},
        {"LEN('ab  ')", 2},
        {"LEN('会计科目')", 4},
        {"LEFT('1001001',4)", QStringLiteral("1001")},
        {"RIGHT('15.0.1.8',3)", QStringLiteral("1.8")},
        {"RIGHT(REPLACE('15.0.1.8','.',''),3)", QStringLiteral("018")},
        {"CHARINDEX('b','abcb')", 2},
        {"CHARINDEX('B','abcb',3)", 4},
        {"CHARINDEX('z','abc')", 0},
        {"N'中文'", QStringLiteral("中文")},
        {"(SELECT COUNT(*) FROM dbo.Department WITH (NOLOCK))", 2},
        {"(SELECT COUNT(*) FROM [dbo].[Department])", 2},
        {"CASE WHEN OBJECT_ID('dbo.T_ExcelInPutTemTable','U') IS NOT NULL THEN 1 ELSE 0 END", 1},
        {"CASE WHEN OBJECT_ID('[dbo].[NoTable]') IS NULL THEN 1 ELSE 0 END", 1},
        {"(SELECT COUNT(*) FROM sysobjects WHERE name='Department' AND xtype='U')", 1},
        {"LENGTH(GETDATE())", 23},
        {"YEAR('2014-03-05')", 2014},
        {"MONTH('2014-03-05 10:11:12')", 3},
        {"DAY('2014-03-05T10:11:12')", 5},
        {"YEAR(NULL) IS NULL", 1},
        {"REPLICATE('0',3)+0", 0},
        {"REPLICATE('ab',2)", QStringLiteral("abab")},
        {"LEN('x'||SPACE(3)||'y')", 5},
        {"DATEDIFF(DAY,'2014-02-01','2014-02-28')+1", 28},
        {"DATEDIFF(day,'2014-12-31 23:59:00','2015-01-01 00:01:00')", 1},
        {"DATEDIFF(MONTH,'2013-11-30','2014-02-01')", 3},
        {"DATEDIFF(YEAR,'2013-12-31','2014-01-01')", 1},
    };
    for (const auto& k : cases) {
        const QString sql = QStringLiteral("SELECT ") + QString::fromUtf8(k.expr) + QStringLiteral(" AS v");
        db::QueryResult r;
        // An ASSERT ends the test at the first form the server refuses, since there would be no
        // row to compare; the streamed expression tells which form it was.
        ASSERT_NO_THROW(r = c->query(sql)) << k.expr;
        EXPECT_EQ(r.value(0, 0).toString(), k.expected.toString()) << k.expr;
    }
    // T-SQL allows INSERT without INTO and DELETE without FROM, while SQLite's own grammar does
    // not. The count of 2 at the end shows that the DELETE took the added row out again; otherwise
    // it would be 3.
    c->exec(QStringLiteral("INSERT dbo.Department (s_ID,s_Code,s_Name) VALUES (3,N'03','人事部')"));
    c->exec(QStringLiteral("DELETE dbo.Department WHERE s_ID=3"));
    c->exec(QStringLiteral("TRUNCATE TABLE T_ExcelInPutTemTable"));
    EXPECT_EQ(c->query(QStringLiteral("SELECT COUNT(*) FROM Department")).value(0, 0).toInt(), 2);
}

// The dialect only returns pieces of SQL text, so each piece is set into a full statement and
// judged by what the server makes of it.
TEST_F(EmbeddedConnection, DialectFormsRunOnTheEmbeddedServer)
{
    auto c = open(kAccountSet);
    const db::Dialect& d = c->dialect();
    EXPECT_EQ(c->query(QStringLiteral("SELECT CASE WHEN ") + d.tableExistsCondition(QStringLiteral("Department"))
                       + QStringLiteral(" THEN 1 ELSE 0 END"))
                  .value(0, 0)
                  .toInt(),
              1);
    // UA_Account belongs to the attached UFSystem catalogue. The condition must look at the
    // connection's own tables only, or code that creates missing tables would be misled.
    EXPECT_EQ(c->query(QStringLiteral("SELECT CASE WHEN ") + d.tableExistsCondition(QStringLiteral("UA_Account"))
                       + QStringLiteral(" THEN 1 ELSE 0 END"))
                  .value(0, 0)
                  .toInt(),
              0);
    // 31 days of January and 28 of February 2014 make 59, with the end day itself not counted.
    EXPECT_EQ(c->query(QStringLiteral("SELECT ")
                       + d.dayDiff(QStringLiteral("'2014-01-01'"), QStringLiteral("'2014-03-01'")))
                  .value(0, 0)
                  .toInt(),
              59);
    // A null part has to count as empty text: '01', '-', nothing and 1 give 01-1. Joined with a
    // bare || the whole result would be null.
    EXPECT_EQ(c->query(QStringLiteral("SELECT ")
                       + d.concat({QStringLiteral("s_Code"), QStringLiteral("'-'"), QStringLiteral("NULL"),
                                   QStringLiteral("s_ID")})
                       + QStringLiteral(" FROM Department WHERE s_ID=1"))
                  .value(0, 0)
                  .toString(),
              QStringLiteral("01-1"));
    EXPECT_EQ(c->query(d.selectTop(1, QStringLiteral("s_Name"), QStringLiteral("FROM Department ORDER BY s_ID DESC")))
                  .rowCount(),
              1);
    EXPECT_EQ(c->query(QStringLiteral("SELECT ") + d.toInt(QStringLiteral("'42'")) + QStringLiteral("+1"))
                  .value(0, 0)
                  .toInt(),
              43);
    EXPECT_EQ(c->query(QStringLiteral("SELECT ") + d.toText(QStringLiteral("7")) + QStringLiteral("||'x'"))
                  .value(0, 0)
                  .toString(),
              QStringLiteral("7x"));
    EXPECT_EQ(c->query(QStringLiteral("SELECT COUNT(*) FROM ")
                       + d.crossDatabase(QStringLiteral("UFSystem"), QStringLiteral("UA_Period")))
                  .value(0, 0)
                  .toInt(),
              3);
    // 19 characters are a date and time down to the second, such as 2014-03-05 10:11:12, without
    // the fraction that brings GETDATE() to 23.
    EXPECT_EQ(c->query(QStringLiteral("SELECT LENGTH(") + d.nowText() + QStringLiteral(")")).value(0, 0).toInt(), 19);
    // Grouped texts keep the inner order, skip nulls, and are null without rows.
    c->exec(QStringLiteral("INSERT INTO Department VALUES (3,'03',NULL),(4,'04','A&B<C>')"));
    // The inner query refers to x.n of the outer row, so the piece must work as a correlated
    // subquery. For n = 1 it walks ids 4, 3, 2, 1, skips the null name of 3 and joins the other
    // three; for n = 9 no row qualifies. The name A&B<C> must come back with its markup characters
    // unchanged.
    const db::QueryResult grouped = c->query(
        QStringLiteral("SELECT x.n, ")
        + d.groupConcat(QStringLiteral("s_Name"), QStringLiteral("、"),
                        QStringLiteral("FROM Department WHERE s_ID>=x.n ORDER BY s_ID DESC"))
        + QStringLiteral(" AS names FROM (SELECT 1 AS n UNION ALL SELECT 9) x ORDER BY x.n"));
    ASSERT_EQ(grouped.rowCount(), 2);
    EXPECT_EQ(grouped.text(0, QStringLiteral("names")), QStringLiteral("A&B<C>、销售部、财务部"));
    EXPECT_TRUE(grouped.value(1, QStringLiteral("names")).isNull());
    // Comes last because it empties the table that the checks above read.
    c->exec(d.truncate(QStringLiteral("Department")));
    EXPECT_EQ(c->query(QStringLiteral("SELECT COUNT(*) FROM Department")).value(0, 0).toInt(), 0);
}

TEST_F(EmbeddedConnection, AFailedOpenLeavesNoConnectionBehind)
{
    // The number of connections registered with Qt serves as a baseline, so the test does not
    // depend on how many exist when it starts.
    const qsizetype before = QSqlDatabase::connectionNames().size();
    {
        auto c = open(kAccountSet);
        EXPECT_EQ(QSqlDatabase::connectionNames().size(), before + 1);
    }
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
    // A damaged UFSystem file fails the attachment after the database itself was opened.
    QFile uf(folder + QStringLiteral("/UFSystem.db"));
    // 4096 bytes of 'x' lack the SQLite file header, so the file exists and can be opened but is
    // no database.
    ASSERT_TRUE(uf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    uf.write(QByteArray(4096, 'x'));
    uf.close();
    EXPECT_FALSE(errorOf([&] { open(kAccountSet); }).isEmpty());
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
    // An address without the embedded: prefix takes the other way of connecting. Three failures in
    // a row would make a connection lost on each attempt add up in the count below.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(TestConnect(QStringLiteral("127.0.0.1,1"), QStringLiteral("sa"), QString()));
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), before);
}
