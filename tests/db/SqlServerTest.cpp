// The SQL Server backend: the texts it sends (pinned without a server), the ODBC connection
// text, an unreachable server, and live tests that run only when VEXA_TEST_SQLSERVER names
// a server as "address;login;password" (for example "127.0.0.1,1433;sa;Secret1").

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <optional>

#include "ChosenSets.h"
#include "TestHome.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Dialects.h"
#include "db/Quote.h"
#include "db/SqlServerConnection.h"
#include "db/SqlServerText.h"

using namespace db;

TEST(SqlServerText, CallsAreWrittenWithLiteralArguments)
{
    // Texts are quoted with inner quotes doubled, true becomes 1 and an empty QVariant becomes
    // NULL. A null QString still counts as text and gives ''. In the last case the three leading
    // quotes are the opening one and a doubled one, so the rest stays inside the literal.
    const struct {
        QString procedure;
        QVariantList args;
        const char* text;
    } cases[] = {
        {QStringLiteral("P_ExcelInPutData"),
         {QStringLiteral("Department"), 42, 1},
         "exec P_ExcelInPutData 'Department',42,1"},
        {QStringLiteral("P_ExcelInPutData"), {QString(), qlonglong(7), 3}, "exec P_ExcelInPutData '',7,3"},
        {QStringLiteral("P_T3_voucherRed"), {}, "exec P_T3_voucherRed"},
        {QStringLiteral("dbo.P_GetSysID"),
         {QStringLiteral("T_Accounts_Use"), 0},
         "exec dbo.P_GetSysID 'T_Accounts_Use',0"},
        {QStringLiteral("P_X"),
         {QStringLiteral("O'Brien"), QVariant(), true, 2.5, QStringLiteral("中文")},
         "exec P_X 'O''Brien',NULL,1,2.5,'中文'"},
        {QStringLiteral("P_X"),
         {QStringLiteral("'); DROP TABLE Department;--")},
         "exec P_X '''); DROP TABLE Department;--'"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(sqlserver::callText(k.procedure, k.args), QString::fromUtf8(k.text));
}

TEST(SqlServerText, OnlyPlainProcedureNamesAreCalled)
{
    // The name goes into the command text without quoting, so anything but a plain identifier is
    // refused. One schema prefix is accepted, as in dbo.P_GetSysID above, but a.b.c has one part
    // too many.
    for (const char* name : {"", "P_X;DROP TABLE T", "P_X 'a'", "[P_X]", "a.b.c", "P-X", "1P"})
        EXPECT_THROW(sqlserver::callText(QString::fromUtf8(name), {}), core::VexaError) << name;
}

TEST(SqlServerText, BatchesAreOneCommandText)
{
    Batch batch;
    batch.sql(QStringLiteral("DELETE FROM Department WHERE s_ID>1"))
        .call(QStringLiteral("P_ExcelInPutData"), {QStringLiteral("Department"), 42, 1})
        .sql(QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result='成功' WHERE KeyID=42;"));
    // Steps keep the order in which they were added, each closed by a semicolon and a line break.
    // The last one brings its own semicolon, which is not doubled.
    const QString steps = QStringLiteral(
        "DELETE FROM Department WHERE s_ID>1;\n"
        "exec P_ExcelInPutData 'Department',42,1;\n"
        "UPDATE T_ExcelInPutTemTable SET Result='成功' WHERE KeyID=42;\n");
    // The CATCH part rolls back only if a transaction is still open, since a called procedure may
    // have ended it. RAISERROR raises an error number of its own, so 266 and 3930 are put in front
    // of the message as "#266# ", where errorText finds them. The message is passed as an argument
    // to '%s' so that a percent sign in it is not taken as a format.
    const QString atomic = QStringLiteral("SET NOCOUNT ON;\nBEGIN TRY BEGIN TRAN;\n") + steps
                           + QStringLiteral("COMMIT; END TRY BEGIN CATCH IF @@TRANCOUNT>0 ROLLBACK;"
                                            " DECLARE @VexaError NVARCHAR(2048); SET @VexaError=ERROR_MESSAGE();"
                                            " IF ERROR_NUMBER() IN (266,3930)"
                                            " SET @VexaError='#'+CONVERT(VARCHAR(10),ERROR_NUMBER())+'# '+@VexaError;"
                                            " RAISERROR('%s',16,1,@VexaError); END CATCH");
    const QString plain = QStringLiteral("SET NOCOUNT ON;\n") + steps;
    EXPECT_EQ(sqlserver::batchText(batch), atomic);
    // Only a batch whose procedure may manage transactions of its own leaves the tool's
    // transaction when the settings ask for it.
    EXPECT_EQ(sqlserver::batchText(batch, false), atomic);
    // Both conditions are needed: with this flag set, true still gives the atomic text, and only
    // false gives the plain one.
    batch.setCallsOwnTransactions(true);
    EXPECT_EQ(sqlserver::batchText(batch, true), atomic);
    EXPECT_EQ(sqlserver::batchText(batch, false), plain);
    // Turns the transaction off by itself, without the second argument.
    batch.setAtomic(false);
    EXPECT_EQ(sqlserver::batchText(batch), plain);

    // A step ending in a line comment, and an empty step.
    Batch commented;
    // The first step's semicolon goes on a new line, because on the same line it would be part of
    // the comment. That matters here: SQL Server wants the statement before a WITH closed by a
    // semicolon. The blank step leaves no trace in the text, not even an empty statement.
    commented.setAtomic(false)
        .sql(QStringLiteral("DELETE FROM T -- all of it"))
        .sql(QStringLiteral("  "))
        .sql(QStringLiteral("WITH x AS (SELECT 1 AS n) SELECT n FROM x"));
    EXPECT_EQ(sqlserver::batchText(commented), QStringLiteral("SET NOCOUNT ON;\nDELETE FROM T -- all of it\n;\nWITH x "
                                                              "AS (SELECT 1 AS n) SELECT n FROM x;\n"));
}

// A procedure that ends the tool's transaction itself (266) or leaves it unable to commit
// (3930): the user reads what happened, that nothing of the batch was kept, and which
// setting sends such batches outside the transaction. Every other error stays as it came.
TEST(SqlServerText, ErrorsOfATransactionACalledProcedureBroke)
{
    // Two calls of the same procedure: the expected messages name P_ExcelInPutData once, not
    // twice.
    Batch apply;
    apply.sql(QStringLiteral("DELETE FROM Department WHERE s_ID>1"))
        .call(QStringLiteral("P_ExcelInPutData"), {QStringLiteral("Department"), 42, 1})
        .call(QStringLiteral("P_ExcelInPutData"), {QStringLiteral("Users"), 42, 1});
    const QString tail = QStringLiteral(
        "SQL Server 已撤销这一批的全部写入，本批没有保存任何数据。若该账套的存储过程须在本工具的事务之外运行，"
        "请在 SysTem.ini 的 [DB] 中写入 ApplyInTransaction=0 后重新导入。");
    // For 266 and 3930 the "#number# " prefix is cut off and the server's own words are kept in
    // brackets at the end. Other messages come back unchanged, and so does the one that starts
    // with #242#, prefix included.
    const struct {
        const char* server;
        QString user;
    } cases[] = {
        {"#266# Transaction count after EXECUTE indicates a mismatching number of BEGIN and COMMIT statements.",
         QStringLiteral("SQL Server 报告错误 266：本批调用的存储过程 P_ExcelInPutData "
                        "自行回滚了本工具为这一批开启的事务。")
             + tail
             + QStringLiteral("（服务器原文：Transaction count after EXECUTE indicates a mismatching number of BEGIN "
                              "and COMMIT statements.）")},
        {"#3930# The current transaction cannot be committed and cannot support operations that write to the log "
         "file. Roll back the transaction.",
         QStringLiteral("SQL Server 报告错误 3930：本批调用的存储过程 P_ExcelInPutData 执行中出错，本工具为这一批开启的"
                        "事务已无法提交，也无法再写下各行的结果。")
             + tail
             + QStringLiteral("（服务器原文：The current transaction cannot be committed and cannot support "
                              "operations that write to the log file. Roll back the transaction.）")},
        {"Violation of PRIMARY KEY constraint 'PK_Department'.",
         QStringLiteral("Violation of PRIMARY KEY constraint 'PK_Department'.")},
        {"#242# 从 varchar 数据类型到 datetime 数据类型的转换产生一个超出范围的值。",
         QStringLiteral("#242# 从 varchar 数据类型到 datetime 数据类型的转换产生一个超出范围的值。")},
    };
    // Compared as std::string so that a failure prints readable text.
    for (const auto& k : cases)
        EXPECT_EQ(sqlserver::errorText(QString::fromUtf8(k.server), apply).toStdString(), k.user.toStdString());

    // With no call in the batch there is no procedure to name, so the sentence goes on without
    // one.
    Batch none;
    none.sql(QStringLiteral("DELETE FROM Department"));
    EXPECT_TRUE(sqlserver::errorText(QStringLiteral("#266# x"), none)
                    .startsWith(QStringLiteral("SQL Server 报告错误 266：本批调用的存储过程自行回滚")));
}

// A procedure's return value and output come after the rows the procedure returns itself.
TEST(SqlServerText, TheValueComesFromTheLastResultSetThatCarriesIt)
{
    // Builds a result set with one column. An empty row list gives a set that has the column but
    // no row, which the last case needs.
    auto set = [](const char* column, QVariantList row) {
        QueryResult r;
        r.columns << QString::fromUtf8(column);
        if (!row.isEmpty())
            r.rows.push_back(std::move(row));
        return r;
    };
    // The search wants the last set with a ReturnValue column, not simply the last set: 5 followed
    // by an iID set gives 5, while 5 followed by -1 gives -1. If there is no such set, or it has
    // no row, the result is an invalid QVariant, so a missing value can't be mistaken for a
    // returned 0.
    const struct {
        std::vector<QueryResult> sets;
        QVariant value;
    } cases[] = {
        {{set("ReturnValue", {-1})}, -1},
        {{set("iID", {7}), set("cName", {QStringLiteral("x")}), set("ReturnValue", {-1})}, -1},
        {{set("ReturnValue", {5}), set("iID", {7})}, 5},
        {{set("ReturnValue", {5}), set("ReturnValue", {-1})}, -1},
        {{set("iID", {7})}, QVariant()},
        {{}, QVariant()},
        {{set("ReturnValue", {})}, QVariant()},
    };
    for (const auto& k : cases)
        EXPECT_EQ(lastValueOf(k.sets, QStringLiteral("ReturnValue")), k.value);
}

TEST(SqlServerText, EverySessionReadsDatesAsYearMonthDay)
{
    // Pinned because date literals are read by the session's order; the live test further down
    // shows the effect on the server.
    EXPECT_EQ(sqlserver::kSessionStart, QStringLiteral("SET DATEFORMAT ymd"));
}

TEST(SqlServerText, GroupedTextsKeepTheirCharacters)
{
    // Each name is selected with the separator in front, so two departments give "、财务部、销售部", and
    // STUFF removes the first character. FOR XML would turn characters such as & and < into
    // entities; TYPE with .value() brings them back as they were.
    EXPECT_EQ(sqlServerDialect().groupConcat(QStringLiteral("s_Name"), QStringLiteral("、"),
                                             QStringLiteral("FROM Department ORDER BY s_Code")),
              QStringLiteral("STUFF((SELECT '、'+CONVERT(NVARCHAR(4000),s_Name) FROM Department ORDER BY s_Code"
                             " FOR XML PATH(''),TYPE).value('.','NVARCHAR(MAX)'),1,1,'')"));
}

TEST(SqlServerText, LiteralsByType)
{
    // A QVariant typed as QString but without a value is NULL, unlike the null QString passed to
    // callText above, which gives ''. 9007199254740993 is 2^53+1, which a double cannot hold, so a
    // detour through floating point would change its last digit. The text "12" keeps its quotes
    // although it looks like a number.
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {QVariant(), "NULL"},
        {QVariant(QMetaType(QMetaType::QString)), "NULL"},
        {false, "0"},
        {-12, "-12"},
        {qlonglong(9007199254740993LL), "9007199254740993"},
        {0.1, "0.1"},
        {QStringLiteral("12"), "'12'"},
        {QStringLiteral("it's"), "'it''s'"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(sqlserver::literal(k.value), QString::fromUtf8(k.text)) << k.text;
}

TEST(SqlServerAddress, TheThreeFormsTheSettingsStore)
{
    // Port 0 and an empty instance mean that the address names none. Blanks around the parts are
    // dropped. If what follows the comma is no number, the address is not split there and the
    // whole text stays the host.
    const struct {
        const char* address;
        const char* host;
        const char* instance;
        int port;
    } cases[] = {
        {"192.168.1.5", "192.168.1.5", "", 0},
        {"DBSERVER\\SQL2008", "DBSERVER", "SQL2008", 0},
        {"db.example.cn,1500", "db.example.cn", "", 1500},
        {" host\\inst , 2433 ", "host", "inst", 2433},
        {"host,notaport", "host,notaport", "", 0},
    };
    for (const auto& k : cases) {
        const SqlServerAddress a = parseSqlServerAddress(QString::fromUtf8(k.address));
        EXPECT_EQ(a.host, QString::fromUtf8(k.host)) << k.address;
        EXPECT_EQ(a.instance, QString::fromUtf8(k.instance)) << k.address;
        EXPECT_EQ(a.port, k.port) << k.address;
    }
}

TEST(SqlServerAddress, OdbcConnectionTexts)
{
    // FreeTDS gets the port as an attribute of its own, and 1433 is filled in only when the
    // address has neither port nor instance. The "SQL Server" driver gets instance and port
    // together in SERVER. A password with a semicolon, a closing brace or outer blanks is put in
    // braces and its closing braces are doubled, so "master}" ends in three of them. The %1 and %2
    // cases show that values are not taken for place marks of QString::arg.
    const QString tds = QStringLiteral("FreeTDS");
    const QString win = QStringLiteral("SQL Server");
    const struct {
        QString driver, address, password;
        const char* text;
    } cases[] = {
        {tds, QStringLiteral("10.0.0.2"), QStringLiteral("pw"),
         "DRIVER={FreeTDS};SERVER=10.0.0.2;PORT=1433;UID=sa;PWD=pw;DATABASE=ZT001;TDS_Version=7.4;ClientCharset=UTF-"
         "8;"},
        {tds, QStringLiteral("db\\SQL2008"), QStringLiteral("pw"),
         "DRIVER={FreeTDS};SERVER=db\\SQL2008;UID=sa;PWD=pw;DATABASE=ZT001;TDS_Version=7.4;ClientCharset=UTF-8;"},
        {tds, QStringLiteral("db,1500"), QStringLiteral("pw"),
         "DRIVER={FreeTDS};SERVER=db;PORT=1500;UID=sa;PWD=pw;DATABASE=ZT001;TDS_Version=7.4;ClientCharset=UTF-8;"},
        // A password cannot add attributes to the text.
        {tds, QStringLiteral("db"), QStringLiteral("a;DATABASE=master}"),
         "DRIVER={FreeTDS};SERVER=db;PORT=1433;UID=sa;PWD={a;DATABASE=master}}};DATABASE=ZT001;TDS_Version=7.4;"
         "ClientCharset=UTF-8;"},
        {tds, QStringLiteral("h%2,1600"), QStringLiteral("%1"),
         "DRIVER={FreeTDS};SERVER=h%2;PORT=1600;UID=sa;PWD=%1;DATABASE=ZT001;TDS_Version=7.4;ClientCharset=UTF-8;"},
        {win, QStringLiteral("db\\SQL2008,1500"), QStringLiteral(" x "),
         "DRIVER={SQL Server};SERVER=db\\SQL2008,1500;UID=sa;PWD={ x };DATABASE=ZT001;"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(odbcConnectionString(k.driver, k.address, QStringLiteral("sa"), k.password, QStringLiteral("ZT001")),
                  QString::fromUtf8(k.text));
}

TEST(SqlServerAddress, DriverAndLoginTimeOutAreSettings)
{
    // These first checks run before the test writes any settings, so they show the defaults.
    TestHome home;
#ifdef Q_OS_WIN
    EXPECT_EQ(odbcDriverSetting(), QStringLiteral("SQL Server"));
#else
    EXPECT_EQ(odbcDriverSetting(), QStringLiteral("FreeTDS"));
#endif
    EXPECT_EQ(loginTimeoutSetting(), 5);
    EXPECT_TRUE(applyInTransactionSetting());
    // Written after the settings have been read once: the new values must count at the next call,
    // with nothing to restart.
    home.write(core::kSystemSettingsFile,
               "[DB]\nOdbcDriver=ODBC Driver 18 for SQL Server\nLoginTimeout=3\nApplyInTransaction=0\n");
    EXPECT_EQ(odbcDriverSetting(), QStringLiteral("ODBC Driver 18 for SQL Server"));
    EXPECT_EQ(loginTimeoutSetting(), 3);
    EXPECT_FALSE(applyInTransactionSetting());
    // An empty driver falls back to a usable name and a timeout of 0 to the default 5. Passed on
    // to ODBC, 0 would mean waiting for the login without limit.
    home.write(core::kSystemSettingsFile, "[DB]\nOdbcDriver=\nLoginTimeout=0\n");
    EXPECT_FALSE(odbcDriverSetting().isEmpty());
    EXPECT_EQ(loginTimeoutSetting(), 5);
}

// Nothing listens on port 1 of the loopback address: the login fails at once with a message
// that names the server, and the connection test answers false instead of raising.
TEST(SqlServerUnreachable, FailsWithAClearMessage)
{
    TestHome home;
    home.write(core::kSystemSettingsFile, "[DB]\nLoginTimeout=2\n");
    const QString address = QStringLiteral("127.0.0.1,1");
    EXPECT_FALSE(connections::TestConnect(address, QStringLiteral("sa"), QStringLiteral("pw")));
    try {
        // The same address as above, but opening a connection raises where the connection test
        // only answers false.
        Connection::open(db::GetConStr(address, QStringLiteral("sa"), QStringLiteral("pw"), QStringLiteral("master")));
        FAIL() << "a closed port must not connect";
    } catch (const core::VexaError& e) {
        // Only the start is compared, up to the opening bracket, because the driver's own words
        // that follow differ between drivers and systems.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(
            "无法连接到 SQL Server 数据库服务器[127.0.0.1,1]：请确认服务器地址、"
            "端口、登录名和密码无误，且服务器已启动并允许网络连接（")))
            << e.what();
    }
    // TestConDBfig takes no arguments, so the unreachable address has to reach it through the
    // saved settings.
    connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"), address);
    EXPECT_FALSE(connections::TestConDBfig());
}

// A driver name that the ODBC driver manager does not know: the message says so and names
// the setting to change, instead of only the driver manager's English line.
TEST(SqlServerUnreachable, AnUnknownOdbcDriverIsNamedWithTheSettingToChange)
{
    TestHome home;
    home.write(core::kSystemSettingsFile, "[DB]\nOdbcDriver=没有这个驱动\nLoginTimeout=2\n");
    try {
        // The address is the closed port of the test before. The message must still blame the
        // driver, which is looked up before any network traffic.
        Connection::open(db::GetConStr(QStringLiteral("127.0.0.1,1"), QStringLiteral("sa"), QStringLiteral("pw"),
                                       QStringLiteral("master")));
        FAIL() << "an unknown driver must not connect";
    } catch (const core::VexaError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral(
            "无法连接到 SQL Server 数据库服务器[127.0.0.1,1]：本机没有名为[没有这个驱动]的ODBC驱动，请安装该驱动或修改 "
            "SysTem.ini 中 [DB] 的 OdbcDriver（")))
            << e.what();
    }
    // The connection test answers false for a missing driver too, so a wrong setting does not
    // raise there.
    EXPECT_FALSE(connections::TestConnect(QStringLiteral("127.0.0.1,1"), QStringLiteral("sa"), QStringLiteral("pw")));
}

// ---- live tests against a real SQL Server ------------------------------------------------

namespace {

struct LiveServer {
    QString address, login, password;
};

// Splits at the first two semicolons only, so a password may contain more: "h;sa;a;b" gives the
// password "a;b". An unset variable or fewer than two semicolons gives nullopt, which makes the
// fixture skip its tests.
std::optional<LiveServer> liveServer()
{
    const QString named = qEnvironmentVariable("VEXA_TEST_SQLSERVER");
    const qsizetype a = named.indexOf(QLatin1Char(';'));
    const qsizetype b = a < 0 ? -1 : named.indexOf(QLatin1Char(';'), a + 1);
    if (b < 0)
        return std::nullopt;
    // For "h;sa;p" the semicolons are at 1 and 4, so the login is the 4-1-1 = 2 characters from
    // position 2.
    return LiveServer{named.left(a), named.mid(a + 1, b - a - 1), named.mid(b + 1)};
}

// A database of its own for one test, dropped at the end. Chinese_PRC_CI_AS, the collation
// of Vexa account sets, so text literals keep their Chinese.
class LiveDatabase : public ::testing::Test {
protected:
    // Skipping here leaves the test body out, but GoogleTest still calls TearDown, which is why
    // created exists.
    void SetUp() override
    {
        const auto live = liveServer();
        if (!live)
            GTEST_SKIP() << "VEXA_TEST_SQLSERVER is not set (\"address;login;password\")";
        server = *live;
        // A random number keeps runs that share one server from easily meeting on the same name.
        name = QStringLiteral("VexaTest_%1").arg(QRandomGenerator::global()->bounded(1000000));
        master()->exec(QStringLiteral("CREATE DATABASE %1 COLLATE Chinese_PRC_CI_AS").arg(bracketed(name)));
        // Set only once CREATE DATABASE has succeeded. If it failed because the name was taken,
        // TearDown must not drop a database this test did not make.
        created = true;
        // Two departments, ids 1 and 2, are the starting state that the counts below refer to.
        // BuildID starts empty.
        open()->exec(QStringLiteral(
            "CREATE TABLE Department (s_ID int PRIMARY KEY, s_Code varchar(200), s_Name varchar(200));"
            "INSERT INTO Department VALUES (1,'01','财务部'),(2,'02','销售部');"
            "CREATE TABLE BuildID (Class_Name varchar(100) PRIMARY KEY, ClassCurID int);"));
    }
    // SQL Server does not drop a database that is in use, so SINGLE_USER WITH ROLLBACK IMMEDIATE
    // first throws out sessions that are still connected. It runs from master for the same reason.
    // Both %1 marks are filled by the one arg call.
    void TearDown() override
    {
        if (created)
            master()->exec(QStringLiteral("ALTER DATABASE %1 SET SINGLE_USER WITH ROLLBACK IMMEDIATE; DROP DATABASE %1")
                               .arg(bracketed(name)));
    }
    std::unique_ptr<Connection> master() const
    {
        return Connection::open(db::GetConStr(server.address, server.login, server.password, QStringLiteral("master")));
    }
    std::unique_ptr<Connection> open() const
    {
        return Connection::open(db::GetConStr(server.address, server.login, server.password, name));
    }
    // Counts over a connection of its own, so it tells what was really committed. Call it only
    // when the tested connection has no transaction open on Department: by default SQL Server
    // would make this query wait for those locks.
    int departments() const
    {
        return open()
            ->query(QStringLiteral("SELECT COUNT(*) AS n FROM Department"))
            .value(0, QStringLiteral("n"))
            .toInt();
    }

    TestHome home;
    LiveServer server;
    QString name;
    // Tells TearDown whether there is a database to drop.
    bool created = false;
};

} // namespace

TEST_F(LiveDatabase, ConnectionTestWithRightAndWrongPassword)
{
    EXPECT_TRUE(connections::TestConnect(server.address, server.login, server.password));
    // One added character makes the password wrong whatever the real one is.
    EXPECT_FALSE(connections::TestConnect(server.address, server.login, server.password + QStringLiteral("x")));
}

TEST_F(LiveDatabase, AtomicBatchUndoesTheDeleteWhenTheThirdStepFails)
{
    auto c = open();
    // Two kinds of failure. The first repeats key 1, which the step before has just inserted. The
    // second names a missing table, an error that SQL Server does not hand to a CATCH in the same
    // batch, so the ROLLBACK written there can't be relied on to clean up.
    for (const char* failing :
         {"INSERT INTO Department VALUES (1,'dup','主键重复')", "INSERT INTO NoSuchTable VALUES (1)"}) {
        Batch batch;
        batch.sql(QStringLiteral("DELETE FROM Department"))
            .sql(QStringLiteral("INSERT INTO Department VALUES (1,'10','新部门')"))
            .sql(QString::fromUtf8(failing));
        EXPECT_THROW(c->execute(batch), core::VexaError) << failing;
        // The connection is used again in the next round, so no transaction may be left on it. An
        // open one would also keep its locks and hold up the count below.
        EXPECT_EQ(c->query(QStringLiteral("SELECT @@TRANCOUNT")).value(0, 0).toInt(), 0) << failing;
        EXPECT_EQ(departments(), 2) << failing;
    }
}

TEST_F(LiveDatabase, HostileTextsComeBackUnchanged)
{
    auto c = open();
    const QStringList texts = {QStringLiteral("O'Brien"), QStringLiteral("'); DROP TABLE Department;--"),
                               QStringLiteral("a]b"), QStringLiteral("财务部（总部）"), QStringLiteral("100%")};
    int id = 10;
    for (const QString& t : texts) {
        // The two texts go in through one arg call, which fills its marks in a single pass; a
        // percent sign inside a text is then not taken for a mark. The ids run from 11 to 15,
        // clear of the fixture's 1 and 2.
        c->exec(QStringLiteral("INSERT INTO Department VALUES (%1,%2,%3)").arg(++id).arg(quoted(t), quoted(t)));
        // Finds the row by the same quoted text, so the literal has to work in a WHERE as well as
        // in an INSERT. It is appended with + and not through arg, again because of percent signs.
        EXPECT_EQ(c->query(QStringLiteral("SELECT s_Name FROM Department WHERE s_Code=") + quoted(t))
                      .text(0, QStringLiteral("s_Name")),
                  t);
    }
    // The closing bracket in the name must be doubled inside the brackets, while hasTable takes
    // the name as it is.
    c->exec(QStringLiteral("CREATE TABLE %1 (x int)").arg(bracketed(QStringLiteral("a]b 表"))));
    EXPECT_TRUE(c->hasTable(QStringLiteral("a]b 表")));
    EXPECT_TRUE(c->hasTable(QStringLiteral("Department")));
}

TEST_F(LiveDatabase, GetSysIDReadsPastTheProceduresRowCounts)
{
    // A stand-in counter procedure: its UPDATE reports a row count before the SELECT's row.
    open()->exec(QStringLiteral(
        "CREATE PROCEDURE P_GetSysID @TableName varchar(100), @ID int OUTPUT AS "
        "IF NOT EXISTS (SELECT 1 FROM BuildID WHERE Class_Name=@TableName) INSERT INTO BuildID VALUES (@TableName,1) "
        "UPDATE BuildID SET @ID=ClassCurID, ClassCurID=ClassCurID+1 WHERE Class_Name=@TableName"));
    // GetSysID is given only a database name, so server, login and password have to be in the
    // saved settings first.
    const QString address = server.address;
    connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"), address);
    connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLSa"),
                            server.login);
    // The password is stored encrypted, from its ANSI bytes, unlike the address and the login.
    connections::SaveConfig(connections::kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"),
                            connections::EncryptPWD(connections::toAnsi(server.password)));
    chosenSets().DBName = name;
    // The first call inserts the counter at 1, hands out 1 and leaves 2, because the UPDATE reads
    // ClassCurID before raising it. The second call should hand out 2.
    const int a = connections::GetSysID(chosenSets().DBName, QStringLiteral("T_ExcelInPutTemTable"));
    const int b = connections::GetSysID(chosenSets().DBName, QStringLiteral("T_ExcelInPutTemTable"));
    EXPECT_NE(a, b);
}

TEST_F(LiveDatabase, CallsAndBatchesWithProcedures)
{
    auto c = open();
    c->exec(QStringLiteral("CREATE PROCEDURE P_Echo @a varchar(200), @n int AS SELECT @a AS a, @n AS n"));
    // The argument has a quote and Chinese letters, so it checks both the doubling of quotes and
    // the database's collation.
    const QueryResult r = c->call(QStringLiteral("P_Echo"), {QStringLiteral("O'Brien 中文"), 7});
    EXPECT_EQ(r.text(0, QStringLiteral("a")), QStringLiteral("O'Brien 中文"));
    EXPECT_EQ(r.value(0, QStringLiteral("n")).toInt(), 7);
    // P_Echo returns rows in the middle of the batch, and execute has to get past them for the
    // DELETE to be committed. One of the two departments is left.
    c->execute(Batch()
                   .sql(QStringLiteral("DELETE FROM Department WHERE s_ID=2"))
                   .call(QStringLiteral("P_Echo"), {QStringLiteral("x"), 1}));
    EXPECT_EQ(departments(), 1);
}

// The rehearsal's transaction: batches nest in it and it is rolled back whole; a failing
// batch ends it, which the rehearsal must notice before its next step.
TEST_F(LiveDatabase, ATransactionOverSeveralStepsIsRolledBackWholeAndAFailingBatchEndsIt)
{
    auto c = open();
    c->beginTransaction();
    EXPECT_TRUE(c->transactionOpen());
    // A new Batch is atomic, so it brings its own BEGIN TRAN and COMMIT. Inside an open
    // transaction that COMMIT only lowers @@TRANCOUNT from 2 to 1, and the outer rollback can
    // still undo the work.
    Batch replace;
    replace.sql(QStringLiteral("DELETE FROM Department"))
        .sql(QStringLiteral("INSERT INTO Department VALUES (3,'03','新部门')"));
    c->execute(replace);
    EXPECT_TRUE(c->transactionOpen());
    // Asked over the same connection, which sees its own uncommitted row. departments() would use
    // another one and wait for the locks.
    EXPECT_EQ(c->query(QStringLiteral("SELECT COUNT(*) AS n FROM Department")).value(0, 0).toInt(), 1);
    c->rollbackTransaction();
    EXPECT_FALSE(c->transactionOpen());
    EXPECT_EQ(departments(), 2);

    c->beginTransaction();
    Batch failing;
    // Key 1 is back after the rollback above, so this insert breaks the primary key.
    failing.sql(QStringLiteral("INSERT INTO Department VALUES (1,'dup','主键重复')"));
    EXPECT_THROW(c->execute(failing), core::VexaError);
    // ROLLBACK in SQL Server ends every level at once, not just the batch's own, so the outer
    // transaction is gone too. Further statements would be committed one by one.
    EXPECT_FALSE(c->transactionOpen());
    c->rollbackTransaction(); // nothing open: nothing to do
    EXPECT_EQ(departments(), 2);
}

// The session reads dates year-month-day whatever the login's language, and a numbered
// procedure's return value is read after the rows it returns.
TEST_F(LiveDatabase, DatesReadYearMonthDayAndTheReturnValueFollowsTheProceduresRows)
{
    auto c = open();
    // Asks the server what the session really uses, where the test above only pins the text that
    // is sent.
    EXPECT_EQ(c->query(QStringLiteral("SELECT date_format FROM sys.dm_exec_sessions WHERE session_id=@@SPID"))
                  .text(0, QStringLiteral("date_format")),
              QStringLiteral("ymd"));
    // A login whose language reads day before month would take 31 as the month here, and the
    // conversion would fail. Style 120 puts the date first and VARCHAR(10) cuts off the time.
    EXPECT_EQ(c->query(QStringLiteral("SELECT CONVERT(VARCHAR(10),CONVERT(datetime,'2024-01-31'),120) AS d"))
                  .text(0, QStringLiteral("d")),
              QStringLiteral("2024-01-31"));
    // The SELECT returns two rows before RETURN -1, so reading only the first result set would
    // miss the value.
    c->exec(QStringLiteral("CREATE PROCEDURE P_Rows @i_Content varchar(20) AS SELECT s_Code FROM Department "
                           "RETURN -1"));
    // Parameter names and values are two lists in the same order. The ";1" is SQL Server's form
    // for a numbered procedure.
    EXPECT_EQ(c->callReturnValue(QStringLiteral("P_Rows;1"), {QStringLiteral("@i_Content")}, {QStringLiteral("x")}),
              -1);
}

// A procedure that rolls back the tool's transaction: the batch is undone whole and the
// user is told so; under ApplyInTransaction=0 the same batch runs as a plain command.
TEST_F(LiveDatabase, AProcedureThatRollsBackTheTransactionIsNamedAndNothingIsKept)
{
    auto c = open();
    // Called inside the batch's transaction, BEGIN TRAN raises @@TRANCOUNT from 1 to 2 and
    // ROLLBACK takes it straight to 0. The count on leaving differs from the count on entering,
    // which the server reports as error 266.
    c->exec(QStringLiteral("CREATE PROCEDURE P_RollsBack AS BEGIN BEGIN TRAN ROLLBACK END"));
    Batch batch;
    // Has no effect on the first run, because ApplyInTransaction is on by default; the second run
    // needs it to leave the transaction.
    batch.setCallsOwnTransactions(true);
    batch.sql(QStringLiteral("DELETE FROM Department")).call(QStringLiteral("P_RollsBack"), {});
    try {
        c->execute(batch);
        FAIL() << "the rollback inside the procedure must fail the batch";
    } catch (const core::VexaError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("SQL Server 报告错误 266："))) << e.what();
    }
    // The procedure's ROLLBACK also undid the DELETE before it, so both departments are back.
    EXPECT_EQ(departments(), 2);
    home.write(core::kSystemSettingsFile, "[DB]\nApplyInTransaction=0\n");
    // Same connection and same batch, so the changed setting must be read when the batch is
    // executed. With no outer transaction the DELETE commits by itself, and the procedure's
    // ROLLBACK ends only the transaction it began, which leaves 0 rows.
    c->execute(batch);
    EXPECT_EQ(departments(), 0);
}
