// A new Vexa account set from the template for one T3 year: the restore statements of SQL
// Server, the standard and directions taken from T3, and the whole creation on the embedded
// demo servers with its failures.

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Dialects.h"
#include "db/SqlServerText.h"
#include "demo/Demo.h"
#include "embedded/Server.h"
#include "embedded/T3StandIn.h"
#include "t3/CreateVexaAccountSet.h"

namespace {

// Opens a connection for the one query and closes it on return, so no helper connection stays on a
// database while the code under test restores or removes it. No row gives an empty string, and so
// does a single null value; two columns holding 2014 and 1 give "2014|1".
QString sqlText(const QString& db, const QString& sql)
{
    auto c = db::Connection::open(connections::VexaConStr(db));
    const db::QueryResult r = c->query(sql);
    if (r.isEmpty())
        return {};
    // The columns of the first row, joined by |.
    QStringList values;
    for (int i = 0; i < r.columns.size(); ++i)
        values << r.value(0, i).toString();
    return values.join(QLatin1Char('|'));
}

// Text that is not a number, and so also a query without a row, reads as 0. Meant for COUNT
// queries, which give one row even when nothing matches.
int sqlCount(const QString& db, const QString& sql) { return sqlText(db, sql).toInt(); }

// How many rows of the master list name this database: 1 for an account set of its own, 0 after a
// failure and for a further year kept in another set's register.
int listed(const QString& db)
{
    return sqlCount(QStringLiteral("master"),
                    QStringLiteral("SELECT COUNT(*) FROM Sub_List WHERE DBName=%1").arg(db::quoted(db)));
}

} // namespace

TEST(CreateVexaAccountSetText, RestoreStatementsOfSqlServer)
{
    // The apostrophe is doubled because the path stands inside an SQL string; the backslashes go
    // through unchanged.
    EXPECT_EQ(db::sqlserver::fileListStatement(QStringLiteral("C:\\Vexa's\\Backup\\DBdemo.sys")),
              QStringLiteral("restore filelistonly from disk='C:\\Vexa''s\\Backup\\DBdemo.sys'"));
    // Ends with a backslash, as the statement puts the file names straight behind it.
    const QString folder = QStringLiteral("C:\\Vexa's\\Data\\");
    const db::BackupFiles listed = t3::templateFilesOf({QStringLiteral("demo_data"), QStringLiteral("demo_log")});
    // The two escapes must not mix. The bracket of Z]2014 is doubled in the bracketed database
    // name but stays single in the file names, where the apostrophe of the folder is doubled
    // instead.
    EXPECT_EQ(db::sqlserver::restoreStatement(QStringLiteral("Z]2014"), t3::kTemplateDevice, listed.dataLogical,
                                              listed.logLogical, folder),
              QStringLiteral("RESTORE DATABASE [Z]]2014] FROM DBDemo with MOVE 'demo_data' TO "
                             "'C:\\Vexa''s\\Data\\Z]2014_data.mdf', "
                             "MOVE 'demo_log' TO 'C:\\Vexa''s\\Data\\Z]2014_log.ldf'"));
    // Unless both logical names were read, the template's usual ones are used.
    const db::BackupFiles usual = t3::templateFilesOf({QStringLiteral("demo_data"), QString()});
    // With the log name empty, demo_data is dropped as well: a name that was read is not paired
    // with a usual one, so both MOVE clauses carry the wg_yyy names.
    EXPECT_EQ(db::sqlserver::restoreStatement(QStringLiteral("Z2014"), t3::kTemplateDevice, usual.dataLogical,
                                              usual.logLogical, folder),
              QStringLiteral("RESTORE DATABASE [Z2014] FROM DBDemo with MOVE 'wg_yyy_data' TO "
                             "'C:\\Vexa''s\\Data\\Z2014_data.mdf', "
                             "MOVE 'wg_yyy_log' TO 'C:\\Vexa''s\\Data\\Z2014_log.ldf'"));
}

TEST(CreateVexaAccountSetText, ProcedureCallsAndTheRegisterOfSqlServer)
{
    // The return value comes back as a one-row result under the name ReturnValue. The ;1 belongs
    // to the procedure name and must stay outside the quotes.
    EXPECT_EQ(db::sqlserver::returnValueCall(QStringLiteral("P_TarnDJSysRebuild;1"), {QStringLiteral("@i_Content")},
                                             {QStringLiteral("111111111")}),
              QStringLiteral("SET NOCOUNT ON declare @r int exec @r=P_TarnDJSysRebuild;1 @i_Content='111111111' select "
                             "ReturnValue=@r"));
    // Names and values are paired by position and joined with commas, so both lists must have the
    // same order and length.
    EXPECT_EQ(db::sqlserver::returnValueCall(
                  QStringLiteral("sp_addumpdevice"),
                  {QStringLiteral("@devtype"), QStringLiteral("@logicalname"), QStringLiteral("@physicalname")},
                  {QStringLiteral("DISK"), QStringLiteral("DBDemo"), QStringLiteral("C:\\O'Neil\\DBdemo.sys")}),
              QStringLiteral(
                  "SET NOCOUNT ON declare @r int exec @r=sp_addumpdevice @devtype='DISK',@logicalname='DBDemo',"
                  "@physicalname='C:\\O''Neil\\DBdemo.sys' select ReturnValue=@r"));
    // The text is compared in pieces: the guard that lets the statement run again on a database
    // already holding the table, and the column definitions. The default of bMainDB means a row is
    // not the main one unless the insert says so.
    const QString reg = t3::t3ZTListInfoStatement(db::sqlServerDialect());
    EXPECT_TRUE(reg.startsWith(
        QStringLiteral(" if not exists (select 1 from dbo.sysobjects where id = object_id(N'[dbo].[T3_ZTListInfo]')")));
    EXPECT_TRUE(reg.contains(QStringLiteral("ListId int identity(1,1), YearNO varchar(20), ZTName varchar(500)")));
    EXPECT_TRUE(reg.contains(QStringLiteral("bMainDB bit default 0")));
    // The batch step that fails on a negative return value, numbered per step.
    db::Batch b;
    // Numbers are written bare and strings quoted, so the argument 1 and the argument '42222' show
    // both forms. Being non-atomic, the batch has no transaction statements in its text.
    b.callChecked(QStringLiteral("P_Tarn_BuildZTIniSysData"), {1, QStringLiteral("42222"), QStringLiteral("42222")})
        .callChecked(QStringLiteral("P_BuildZTIniBaseInfoData"), {1})
        .setAtomic(false);
    // Both steps travel in one T-SQL batch, where a variable can be declared once. That is why the
    // second step uses @Result2; a second @Result would make the server reject the whole text. The
    // error raised carries the procedure's name, which tells the failing step.
    EXPECT_EQ(db::sqlserver::batchText(b),
              QStringLiteral("SET NOCOUNT ON;\n"
                             "declare @Result int exec @Result=P_Tarn_BuildZTIniSysData 1,'42222','42222' "
                             "if @Result<0 RAISERROR('P_Tarn_BuildZTIniSysData',16,1);\n"
                             "declare @Result2 int exec @Result2=P_BuildZTIniBaseInfoData 1 "
                             "if @Result2<0 RAISERROR('P_BuildZTIniBaseInfoData',16,1);\n"));
    // The output variable is passed last and by position, after the quoted arguments, and is then
    // selected under the name the caller asked for.
    EXPECT_EQ(db::sqlserver::outputCall(QStringLiteral("P_GetSysID"), {QStringLiteral("O'x")}, QStringLiteral("SysID")),
              QStringLiteral("Declare @R INT EXEC P_GetSysID 'O''x', @R output SELECT @R AS SysID "));
}

TEST(CreateVexaAccountSetText, StandardsAndDirections)
{
    // 资产 and 负债 stand here the opposite way to the normalised form, so a result that still equals
    // this text shows that vexaStandardOf passes the chart's directions on untouched.
    const QString chart = QStringLiteral("资产=1;负债=0;净资产=1;收入=1;支出=0;");
    struct Case {
        const char* standard;
        const char* code;
        const char* config; // before normalising; nullptr: the chart's
        bool custom;
    };
    // The first three standards bring directions of their own, and the chart is ignored. 行政 and
    // 村集体经济组织会计制度 are known by name but take the chart's. The last is unknown: it gets the code
    // Small2013, the chart's directions and the custom mark.
    const Case cases[] = {
        {"2007年新会计准则", "Enterprise2007", "资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;", false},
        {"小企业会计准则（2013年）", "Small2013", "资产=0;负债=1;权益=1;成本=0;损益=1;", false},
        {"新会计制度科目", "新会计制度行业", "资产=0;负债=1;权益=1;成本=0;损益=1;", false},
        {"行政", "行政", nullptr, false},
        {"村集体经济组织会计制度", "村集体经济组织会计制度", nullptr, false},
        {"旅游、饮食服务企业会计制度", "Small2013", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard);
        const t3::TVexaStandard s = t3::vexaStandardOf(QString::fromUtf8(c.standard), chart);
        EXPECT_EQ(s.uFastCode, QString::fromUtf8(c.code));
        EXPECT_EQ(s.AccountTypeStr, c.config ? QString::fromUtf8(c.config) : chart);
        EXPECT_EQ(s.custom, c.custom);
    }
    // 资产 and 负债 turned round, the others as they were (净资产 restored after 资产's rule).
    EXPECT_EQ(t3::normaliseDirections(chart), QStringLiteral("资产=0;负债=1;净资产=1;收入=1;支出=0;"));
    // 占用 ends at 0 and the other three at 1. 收入费用 is treated as a category of its own: it goes
    // from 0 to 1, while the 收入 of the chart above keeps its value.
    EXPECT_EQ(t3::normaliseDirections(QStringLiteral("占用=1;来源=0;表外科=0;收入费用=0;")),
              QStringLiteral("占用=0;来源=1;表外科=1;收入费用=1;"));
    // The profit and loss categories are picked by name and kept in their order, with a comma
    // after each, the last one included. 资产=1 is left out and 损益=6 gives "损益,".
    EXPECT_EQ(t3::typeSYNameOf(QStringLiteral("资产=1;损益=6;")), QStringLiteral("损益,"));
    EXPECT_EQ(t3::typeSYNameOf(QStringLiteral("收入=4;支出=5;")), QStringLiteral("收入,支出,"));
    // One name, though it contains both 收入 and 费用; matching by part of the name would give two
    // entries here.
    EXPECT_EQ(t3::typeSYNameOf(QStringLiteral("收入费用=4;")), QStringLiteral("收入费用,"));
    EXPECT_EQ(t3::typeSYNameOf(QStringLiteral("收入=4;费用=5;")), QStringLiteral("收入,费用,"));
    // Without a profit and loss category the result is empty, with no lone comma.
    EXPECT_EQ(t3::typeSYNameOf(QStringLiteral("占用=1;来源=2;")), QString());
}

// The test framework makes a new object of this class for each test, so demo() is called anew and
// the tests can reuse names such as 华泰2014 without depending on their order.
class CreateVexaAccountSet : public ::testing::Test {
protected:
    EmbeddedFixture fx = EmbeddedFixture::demo();
};

TEST_F(CreateVexaAccountSet, FromTheDemoT3Year)
{
    const QString db = QStringLiteral("VexaT3_001_2014");
    // An empty return means success; otherwise the text is the message for the user. The
    // apostrophe in the remark has to survive the quoting on its way into the list.
    ASSERT_EQ(t3::createAccountSetFromT3(QStringLiteral("华泰2014"), db, QStringLiteral("备注'一"),
                                         QStringLiteral("001"), QStringLiteral("2014")),
              QString());
    EXPECT_EQ(sqlText(QStringLiteral("master"),
                      QStringLiteral("SELECT ZTName,ZTRemark,flgUse,flgVer FROM Sub_List WHERE DBName=%1")
                          .arg(db::quoted(db))),
              QStringLiteral("华泰2014|备注'一|0|15"));
    // One settings row can hold two things, as 0005000002 does with the standard's code in IfAllow
    // and its directions in IfZero, so the column is a parameter. It is put in unquoted because it
    // is an identifier, while the id is a value.
    const auto setting = [&](const char* id, const char* column) {
        return sqlText(db, QStringLiteral("SELECT %1 FROM SetSystemInformation WHERE s_FullID=%2")
                               .arg(QString::fromUtf8(column), db::quoted(QString::fromUtf8(id))));
    };
    // The demo account's standard is one of the known ones, so the code and the directions are
    // those of vexaStandardOf after normalising, which leaves 资产=0 and 负债=1 as they are.
    EXPECT_EQ(setting("0005000002", "IfAllow"), QStringLiteral("Enterprise2007"));
    EXPECT_EQ(setting("0005000002", "IfZero"), QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;"));
    EXPECT_EQ(setting("0005000003", "IfAllow"), QStringLiteral("2014"));
    EXPECT_EQ(setting("0005000004", "IfAllow"), QStringLiteral("4222"));
    EXPECT_EQ(setting("0005000005", "IfAllow"), QStringLiteral("1")); // 2014 is not the start year
    EXPECT_EQ(setting("0005000050", "IfAllow"), QStringLiteral("4"));
    // Counts the exceptions instead of the matches: the prefix takes in the row itself and those
    // below it, and no value other than 1 may be found. A null is not counted, because comparing
    // it with '1' is not true.
    EXPECT_EQ(sqlCount(db, QStringLiteral("SELECT COUNT(*) FROM SetSystemInformation WHERE s_FullID LIKE '0005000022%' "
                                          "AND IfAllow<>'1'")),
              0);
    EXPECT_EQ(sqlCount(db, QStringLiteral("SELECT COUNT(*) FROM T_Account_Period WHERE YearNO=2014")), 12);
    // Twelve rows for 2014 would not show that periods of other years are gone, so those are
    // counted separately.
    EXPECT_EQ(sqlCount(db, QStringLiteral("SELECT COUNT(*) FROM T_Account_Period WHERE YearNO<>2014")), 0);
    // February of a year that is not a leap year: the days follow the chosen year's calendar.
    EXPECT_EQ(sqlText(db, QStringLiteral("SELECT Days FROM T_Account_Period WHERE YearNO=2014 AND PeriodNO=2")),
              QStringLiteral("28"));
    EXPECT_EQ(sqlText(db, QStringLiteral("SELECT u_Name FROM T_CN_CurrencyType WHERE bStandard=1")),
              QStringLiteral("人民币"));
    // The template's demo data are gone, its system rows stay.
    for (const char* table : {"T_Voucher_TallyVoucher", "T_Voucher_TallyVoucherDetail", "T_ProductUnit"})
        EXPECT_EQ(sqlCount(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(table))), 0) << table;
    // The row with s_ID 0 in these three tables belongs to the system and must survive the
    // emptying, hence the condition; the tables above have no such exception.
    for (const char* table : {"Department", "Employee", "Units"})
        EXPECT_EQ(sqlCount(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE s_ID<>0").arg(QString::fromUtf8(table))),
                  0)
            << table;
    // Together with the bStandard check above, this shows that 人民币 is the single currency left.
    EXPECT_EQ(sqlCount(db, QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyType")), 1);
    // The counter has to fit the emptied table: with the department rows beyond s_ID 0 gone, it
    // stands at 1.
    EXPECT_EQ(sqlText(db, QStringLiteral("SELECT ClassCurID FROM BuildID WHERE Class_Name='DEPARTMENT'")),
              QStringLiteral("1"));
    // No main account set was named in the call, so the new one registers itself, with bMainDB 1.
    EXPECT_EQ(sqlText(db, QStringLiteral("SELECT YearNO,ZTName,DBName,bMainDB FROM T3_ZTListInfo")),
              QStringLiteral("2014|华泰2014|VexaT3_001_2014|1"));
    // TypeID 99999 is the row written for a standard the product does not know. 2007年新会计准则 is
    // known, so none may appear.
    EXPECT_EQ(sqlCount(db, QStringLiteral("SELECT COUNT(*) FROM T_SysAccountInfo WHERE TypeID=99999")), 0);
    // The device is dropped at the end.
    EXPECT_EQ(sqlCount(QStringLiteral("master"), QStringLiteral("SELECT COUNT(*) FROM sysdevices WHERE name='DBDemo'")),
              0);

    // The same name again is refused before anything is restored.
    EXPECT_EQ(t3::createAccountSetFromT3(QStringLiteral("华泰2014"), QStringLiteral("Other2014"), {},
                                         QStringLiteral("001"), QStringLiteral("2014")),
              t3::kMsgNameTaken);
    // Other2014 was a free database name, so the refusal came from the account set's name alone.
    EXPECT_FALSE(fx.vexaServer().hasDatabase(QStringLiteral("Other2014")));
    // The reverse case: a new account set name with a database that exists has a message of its
    // own.
    EXPECT_EQ(t3::createAccountSetFromT3(QStringLiteral("另一个"), db, {}, QStringLiteral("001"),
                                         QStringLiteral("2014")),
              t3::kMsgDatabaseTaken);
}

TEST_F(CreateVexaAccountSet, StartMonthAndCustomStandard)
{
    // A T3 account starting in month 4 of 2012 with a standard the product does not know.
    auto t3server = fx.t3Server();
    embedded::T3Account a;
    a.id = QStringLiteral("009");
    a.name = QStringLiteral("四月单位");
    a.unitName = QStringLiteral("四月单位");
    a.startYear = 2012;
    a.startMonth = 4;
    a.tradeKind = demo::kDemoT3OtherStandard;
    embedded::addT3Account(t3server, a);
    // Two years are needed because the start month counts in the first one alone. The accounts are
    // filled in here, as the directions checked below are worked out from the year's chart.
    for (int year : {2012, 2013})
        demo::fillDemoT3Year(embedded::createT3Year(t3server, a, year), year, 1);

    ASSERT_EQ(t3::createAccountSetFromT3(QStringLiteral("四月2012"), QStringLiteral("April2012"), {}, a.id,
                                         QStringLiteral("2012")),
              QString());
    ASSERT_EQ(t3::createAccountSetFromT3(QStringLiteral("四月2013"), QStringLiteral("April2013"), {}, a.id,
                                         QStringLiteral("2013")),
              QString());
    // The first open month: 2012 is the account's start year, so month 4 is taken over, whereas
    // 2013 begins with month 1 like a full year.
    const QString q = QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000005'");
    EXPECT_EQ(sqlText(QStringLiteral("April2012"), q), QStringLiteral("4"));
    EXPECT_EQ(sqlText(QStringLiteral("April2013"), q), QStringLiteral("1"));
    const QString custom = sqlText(QStringLiteral("April2012"),
                                   QStringLiteral("SELECT uFastCode,AccountLevel,TypeSYName,bShow FROM "
                                                  "T_SysAccountInfo WHERE TypeID=99999"));
    // A custom standard is stored under its own name as its code, not under the Small2013 that
    // vexaStandardOf gives for an unknown one. 损益, is what typeSYNameOf makes of the chart's
    // categories.
    EXPECT_EQ(custom, demo::kDemoT3OtherStandard + QStringLiteral("|4222|损益,|0"));
    // The setting must hold the same code as the row just read, since the code is what ties the
    // two together.
    EXPECT_EQ(sqlText(QStringLiteral("April2012"),
                      QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000002'")),
              demo::kDemoT3OtherStandard);
    // The configuration comes from the chart: each category's direction by its smallest code.
    EXPECT_EQ(sqlText(QStringLiteral("April2012"),
                      QStringLiteral("SELECT IfZero FROM SetSystemInformation WHERE s_FullID='0005000002'")),
              QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;"));
    // The first digit of each category's codes, in the form typeSYNameOf takes: 损益=6 is the entry
    // behind the 损益, above.
    EXPECT_EQ(sqlText(QStringLiteral("April2012"),
                      QStringLiteral("SELECT TypeBeginCodeStr,NowMaxLevel FROM T_SysAccountInfo WHERE TypeID=99999")),
              QStringLiteral("资产=1;负债=2;共同=3;权益=4;成本=5;损益=6;|8"));
    // No cash flow item may have debit accounts filled in under a custom standard; null and empty
    // text both count as blank.
    EXPECT_EQ(sqlCount(QStringLiteral("April2012"), QStringLiteral("SELECT COUNT(*) FROM T_Tarn_CashAccPrjUse WHERE "
                                                                   "CashAccountProjectDebitAccounts<>''")),
              0);
}

TEST_F(CreateVexaAccountSet, FailuresLeaveNothingBehind)
{
    const QString tpl = core::GetApplicationPath() + t3::kTemplateFile;
    struct Case {
        const char* what;
        // Runs after the template has been put back and just before the creation, so a case starts
        // from a good state and breaks one thing.
        std::function<void()> spoil;
        // Empty where the wording depends on the underlying error; then the fixed beginning of the
        // message is compared.
        QString message;
        const char* t3Year;
    };
    const Case cases[] = {
        {"template missing", [&] { QFile::remove(tpl); },
         t3::missingTemplateMessage(QDir::toNativeSeparators(core::GetApplicationPath())), "2014"},
        {"template unreadable",
         [&] {
             // Opening for writing cuts the file to nothing, so the 12 bytes written are its whole
             // content: the template exists, but its file list cannot be read. The file is closed
             // when the lambda returns, before the creation opens it.
             QFile f(tpl);
             f.open(QIODevice::WriteOnly);
             f.write("not a backup");
         },
         t3::kMsgFileListFailed, "2014"},
        // No such T3 year: the initial data cannot be read after the restore.
        {"T3 year missing", [] {}, QString(), "2030"},
    };
    // Read before the loop because the first case deletes the file. The lambda is called on the
    // spot, which lets the bytes be const.
    const QByteArray original = [&] {
        QFile f(tpl);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Undoes the previous case, creating the file again if it was removed. The inner block
            // closes it, so the bytes are on disk before the next step.
            QFile f(tpl);
            f.open(QIODevice::WriteOnly);
            f.write(original);
        }
        c.spoil();
        // The same names are used in each round on purpose: anything left by an earlier failure
        // would turn the next message into one about a name already taken.
        const QString got = t3::createAccountSetFromT3(QStringLiteral("失败的账套"), QStringLiteral("Failed1"), {},
                                                       QStringLiteral("001"), QString::fromUtf8(c.t3Year));
        if (c.message.isEmpty())
            EXPECT_TRUE(got.startsWith(QStringLiteral("创建账套失败："))) << got.toStdString();
        else
            EXPECT_EQ(got, c.message);
        // Three traces are looked for: the database, its row in the list and the backup device.
        // The missing T3 year is the strictest case, as the database has been restored by then and
        // must be removed again.
        EXPECT_FALSE(fx.vexaServer().hasDatabase(QStringLiteral("Failed1")));
        EXPECT_EQ(listed(QStringLiteral("Failed1")), 0);
        EXPECT_EQ(sqlCount(QStringLiteral("master"),
                           QStringLiteral("SELECT COUNT(*) FROM sysdevices WHERE name='DBDemo'")),
                  0);
    }
    // A database name that cannot name a file is refused with the restore's message.
    {
        // Put back here too, so that the last check does not depend on which case ended the loop.
        QFile f(tpl);
        f.open(QIODevice::WriteOnly);
        f.write(original);
    }
    EXPECT_EQ(t3::createAccountSetFromT3(QStringLiteral("坏名"), QStringLiteral("a/b"), {}, QStringLiteral("001"),
                                         QStringLiteral("2014")),
              t3::kMsgRestoreFailed);
}

TEST_F(CreateVexaAccountSet, FurtherYearsAreRegisteredInTheMainOne)
{
    ASSERT_EQ(t3::createAccountSetFromT3(QStringLiteral("华泰"), QStringLiteral("HT2014"), {}, QStringLiteral("001"),
                                         QStringLiteral("2014")),
              QString());
    // The last argument names the main account set. With it, the new year goes into that set's
    // T3_ZTListInfo and not into the master list.
    ASSERT_EQ(t3::createAccountSetFromT3(QStringLiteral("华泰2013"), QStringLiteral("HT2013"), QStringLiteral("上年"),
                                         QStringLiteral("001"), QStringLiteral("2013"), QStringLiteral("HT2014")),
              QString());
    EXPECT_EQ(listed(QStringLiteral("HT2014")), 1);
    EXPECT_EQ(listed(QStringLiteral("HT2013")), 0);
    EXPECT_TRUE(fx.vexaServer().hasDatabase(QStringLiteral("HT2013")));
    EXPECT_EQ(sqlText(QStringLiteral("HT2013"),
                      QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000003'")),
              QStringLiteral("2013"));
    // The register is read from the main database, which holds the rows of both years.
    auto main = db::Connection::open(connections::VexaConStr(QStringLiteral("HT2014")));
    const db::QueryResult r = main->query(
        QStringLiteral("SELECT YearNO,ZTName,DBName,ZTRemark,bMainDB FROM T3_ZTListInfo ORDER BY YearNO"));
    // Sorted by year, row 0 is 2013 although it was created second. The count is asserted because
    // the lines below index both rows.
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.text(0, QStringLiteral("DBName")), QStringLiteral("HT2013"));
    EXPECT_EQ(r.text(0, QStringLiteral("ZTRemark")), QStringLiteral("上年"));
    EXPECT_EQ(r.value(0, QStringLiteral("bMainDB")).toInt(), 0);
    EXPECT_EQ(r.value(1, QStringLiteral("bMainDB")).toInt(), 1);
    // A year's row is replaced, not doubled.
    ASSERT_TRUE(t3::SetZTInfoTOMainDB(QStringLiteral("HT2014"), QStringLiteral("2013"), QStringLiteral("改名"), {},
                                      QStringLiteral("HT2013")));
    // The count of 1 rules out a second row for the year, and the name shows that the later call
    // won.
    EXPECT_EQ(sqlText(QStringLiteral("HT2014"),
                      QStringLiteral("SELECT COUNT(*),MAX(ZTName) FROM T3_ZTListInfo WHERE YearNO='2013'")),
              QStringLiteral("1|改名"));
    // A further year of a main account set that does not exist is removed again.
    EXPECT_NE(t3::createAccountSetFromT3(QStringLiteral("孤儿"), QStringLiteral("Orphan2013"), {},
                                         QStringLiteral("001"), QStringLiteral("2013"), QStringLiteral("NoSuchMain")),
              QString());
    // The name was free and the T3 year exists, so the creation got as far as the registration and
    // had a restored database to take back.
    EXPECT_FALSE(fx.vexaServer().hasDatabase(QStringLiteral("Orphan2013")));
}

TEST_F(CreateVexaAccountSet, OpeningBalancesOfAFurtherYear)
{
    auto c = fx.vexaDb(demo::kDemoDatabase);
    // The amounts differ so that each can be followed: 500, 3 and 70 are the year's closing
    // amount, quantity and foreign amount, which have to become opening ones; 20, 30, 1 and 5 are
    // movements, which have to vanish.
    c->exec(QStringLiteral(
        "INSERT INTO T_Accounts_Total(YearNO,AccountID,YearTTL00,YearProdQty,DebitTTL00,CreditTTL00,DebitProdQty,"
        "BalanceTTL00,ForeignYearTTL00,ForeignDebitTTL00) VALUES(2014,1,500,3,20,30,1,0,70,5)"));
    // A negative balance, to show that the sign is kept when the amount is carried over.
    c->exec(QStringLiteral(
        "INSERT INTO T_Accounts_AssinTotal(YearNO,AccountID,YearTTL00,CreditTTL00,CreditProdQty,ForeignCreditTTL00) "
        "VALUES(2014,1,-40,8,2,9)"));
    ASSERT_TRUE(t3::CheckMoreYearPeriod(demo::kDemoDatabase));
    // The movements added up to 56 before and must now give 0; a null among them would make the
    // sum null and fail the comparison as well. There is no condition and sqlText reads the first
    // row, so the inserted row has to come first in the table.
    EXPECT_EQ(sqlText(demo::kDemoDatabase,
                      QStringLiteral("SELECT DebitTTL00+CreditTTL00+DebitProdQty+ForeignDebitTTL00,"
                                     "BalanceTTL00,IniProdQty,ForeignBalanceTTL00 FROM T_Accounts_Total")),
              QStringLiteral("0|500|3|70"));
    // Here 8, 2 and 9 are cleared, and -40 has moved from YearTTL00 to BalanceTTL00.
    EXPECT_EQ(sqlText(demo::kDemoDatabase,
                      QStringLiteral("SELECT CreditTTL00+CreditProdQty+ForeignCreditTTL00,BalanceTTL00 "
                                     "FROM T_Accounts_AssinTotal")),
              QStringLiteral("0|-40"));
}

TEST_F(CreateVexaAccountSet, TheReplacementScriptRunsBatchByBatch)
{
    // Appended without a separator, so the program folder's path must end with one.
    const QString script = core::GetApplicationPath() + QStringLiteral("T3SQL/embedded/F_ReplaceExcelInPutSQL.sql");
    QDir().mkpath(QFileInfo(script).absolutePath());
    struct Case {
        const char* db;
        const char* text;
        bool fails;
    };
    // The first script has separators in different case, with spaces around one and CRLF line
    // ends, and its last batch has no closing GO. A separator sent to the server as SQL would
    // fail, and a lost last batch would leave out the 2.
    const Case cases[] = {
        {"Script1",
         "CREATE TABLE ScriptMark (n int)\r\n go \r\nINSERT INTO ScriptMark VALUES (1)\r\nGo\r\nINSERT INTO ScriptMark "
         "VALUES (2)",
         false},
        {"Script2", "INSERT INTO NoSuchTable VALUES (1)\nGO\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.text);
        // Closed before the creation reads it; until then the text may still sit in the buffer.
        f.close();
        // New in each round, so a warning from one case cannot be taken for the next one's.
        QString warning;
        // A failing script is told and the account set is made all the same.
        ASSERT_EQ(t3::createAccountSetFromT3(QString::fromUtf8(c.db), QString::fromUtf8(c.db), {},
                                             QStringLiteral("001"), QStringLiteral("2014"), {}, &warning),
                  QString());
        // Compared with the flag in both directions: the good script must not give this warning
        // and the bad one must.
        EXPECT_EQ(warning.startsWith(QStringLiteral("执行F_ReplaceExcelInPutSQL.sql失败：")), c.fails)
            << warning.toStdString();
        if (!c.fails) {
            // Two rows with the sum 1+2=3: both inserts ran, once each, and after the table was
            // made.
            EXPECT_EQ(sqlText(QString::fromUtf8(c.db), QStringLiteral("SELECT COUNT(*),SUM(n) FROM ScriptMark")),
                      QStringLiteral("2|3"));
        }
        // Holds for the failing script too: its error does not undo the account set or its entry
        // in the list.
        EXPECT_EQ(listed(QString::fromUtf8(c.db)), 1);
    }
}

TEST_F(CreateVexaAccountSet, ATemplateThatCannotBeEmptiedIsRemoved)
{
    // A database file without the account-set tables: restored, then the emptying fails.
    auto scratch = embedded::Server::create(fx.home().file(QStringLiteral("scratch")), QStringLiteral("x"));
    // The returned path is the database's own file, which can serve as a template because the
    // embedded server restores from a plain database file.
    const QString empty = scratch.createDatabase(QStringLiteral("Empty"));
    const QString tpl = core::GetApplicationPath() + t3::kTemplateFile;
    // QFile::copy does not overwrite, so the real template has to go first.
    ASSERT_TRUE(QFile::remove(tpl));
    ASSERT_TRUE(QFile::copy(empty, tpl));
    EXPECT_EQ(t3::createAccountSetFromT3(QStringLiteral("空的"), QStringLiteral("Empty2014"), {}, QStringLiteral("001"),
                                         QStringLiteral("2014")),
              t3::kMsgEmptyFailed);
    // The restore had succeeded, so a database existed when the emptying failed and had to be
    // removed.
    EXPECT_FALSE(fx.vexaServer().hasDatabase(QStringLiteral("Empty2014")));
    EXPECT_EQ(listed(QStringLiteral("Empty2014")), 0);
}

TEST_F(CreateVexaAccountSet, TheBackupDeviceIsReplacedByNameOrFile)
{
    auto master = fx.vexaMaster();
    // Sorted by name, so the list compares the same whatever order the rows were added in.
    const auto devices = [&] {
        const db::QueryResult r = master->query(QStringLiteral("SELECT name,phyname FROM sysdevices ORDER BY name"));
        QStringList all;
        for (int i = 0; i < r.rowCount(); ++i)
            all << r.text(i, QStringLiteral("name")) + QLatin1Char('=') + r.text(i, QStringLiteral("phyname"));
        return all;
    };
    // A return of 0 means success, as with the system procedure behind it on SQL Server.
    ASSERT_EQ(t3::AddSysDevice(*master, QStringLiteral("DBDemo"), QStringLiteral("/old/a.sys")), 0);
    ASSERT_EQ(t3::AddSysDevice(*master, QStringLiteral("Other"), QStringLiteral("/new/b.sys")), 0);
    // Same name: replaced; another device on the same file: dropped too.
    ASSERT_EQ(t3::AddSysDevice(*master, QStringLiteral("DBDemo"), QStringLiteral("/new/b.sys")), 0);
    // One row is left of two: the old DBDemo on /old/a.sys went because of its name, and Other
    // because it used /new/b.sys.
    EXPECT_EQ(devices(), QStringList{QStringLiteral("DBDemo=/new/b.sys")});
}

TEST_F(CreateVexaAccountSet, CommandLine)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* says; // in the output or the error output
    };
    // The order matters, as the second case is refused because the first has created 华泰2014.
    // Without --db the database name is built from the T3 year, 001_2014 giving VexaT3_001_2014.
    // The exit code is 1 for a refused creation and 2 for arguments that cannot be used.
    const Case cases[] = {
        {{QStringLiteral("华泰2014"), QStringLiteral("--t3"), QStringLiteral("001_2014")},
         0,
         "已创建账套“华泰2014”（数据库 VexaT3_001_2014，年度 2014）。"},
        {{QStringLiteral("华泰2014"), QStringLiteral("--t3"), QStringLiteral("001_2014"), QStringLiteral("--db"),
          QStringLiteral("B")},
         1,
         "创建账套失败:账套名称已经存在"},
        {{QStringLiteral("华泰"), QStringLiteral("--t3"), QStringLiteral("2014")}, 2, "T3账套应写作“账套号_年度”"},
        {{QStringLiteral("华泰")}, 2, "用法: vexa-import create-account"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // A separate process, given this test's folder so that it works on the same servers and
        // files.
        const ProgramRun r = runProgram(builtProgram("vexa-import"),
                                        QStringList{QStringLiteral("create-account")} + c.args, fx.home().path());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE((r.out + r.err).contains(QString::fromUtf8(c.says))) << (r.out + r.err).toStdString();
    }
    // Read from this process, so the account set made by the program is really in the shared
    // server and not merely reported.
    EXPECT_EQ(listed(QStringLiteral("VexaT3_001_2014")), 1);
}
