// Every year of a T3 account into its own new Vexa account set: the database name from the
// account-set name, the refusals of the start, the progress arithmetic, and whole runs on the
// demo servers — what they create, in which order, with which data, and what an early end
// leaves behind.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <optional>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "T3Scripts.h"
#include "connections/PublicMethod.h"
#include "core/Cancel.h"
#include "core/Prompter.h"
#include "import/ImportRun.h"
#include "core/VexaError.h"
#include "db/Dialects.h"
#include "db/Quote.h"
#include "sheet/DataTable.h"
#include "t3/CreateVexaAccountSet.h"
#include "t3/T3MoreZTRun.h"
#include "t3/T3OneKeySteps.h"
#include "t3/T3Reconcile.h"
#include "t3/T3Output.h"
#include "t3/T3ZTList.h"
#include "t3/UnfinishedAccountSets.h"

namespace {

// An account set's database name is VexaC followed by what GetPYStr makes of its name. Characters
// without an initial vanish, while ASCII and characters outside GB2312 are copied unchanged, so a
// blank or 堃 in the account-set name reaches the database name and has to be refused there by
// CheckCanCreateZT.
TEST(T3MoreZTNames, InitialsOfTheFirstLevelAndEverythingElseAsItIs)
{
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"测试账套", "CSZT"},
        {"测琪试", "CS"},      // 琪 is of the second level: no initial
        {"亍", ""},            // the first character of the second level
        {"啊阿座匝", "AAZZ"},  // the edges of A and of Z
        {"，测", "C"},         // a full-width sign has no initial either
        {"Ab_1 测", "Ab_1 C"}, // letters, digits and blanks stay
        {"堃测", "堃C"},       // outside GB2312 (GBK only): left as it is
        {"😀测", "😀C"},         // outside GBK
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t3::GetPYStr(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials));
    }
    // The first C belongs to the prefix and the second is the initial of 测. An empty account-set
    // name still gives VexaC, a name that looks usable, so emptiness has to be tested on the
    // account-set name itself.
    EXPECT_EQ(t3::vexaDBNameOf(QStringLiteral("测试账套")), QStringLiteral("VexaCCSZT"));
    EXPECT_EQ(t3::vexaDBNameOf(QString()), QStringLiteral("VexaC"));
}

// CheckCanCreateZT returns the refusal as text, and an empty text means accepted. An empty name is
// accepted here too, because inputmoreZT refuses it with a message of its own. The rule on the
// first character goes before the rule on the rest: 9 is told about the digit.
TEST(T3MoreZTNames, DatabaseNamesTheStartAccepts)
{
    // This message comes for 😀, which a QString holds as two UTF-16 units, a surrogate pair. 测 is
    // a single unit and falls through to the rule on letters.
    const QString chinese = QStringLiteral("【数据库名称】不能以中文开头!");
    const QString digit = QStringLiteral("【数据库名称】不能以数字开头!");
    const QString letters = QStringLiteral("【数据库名称】只能由数字、字母和下划线组成!");
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("VexaCCSZT"), QString()},
        {QStringLiteral("_a1"), QString()},
        {QStringLiteral("😀a"), chinese},
        {QStringLiteral("1abc"), digit},
        {QStringLiteral("9"), digit},
        {QStringLiteral("VexaC堃"), letters},
        {QStringLiteral("Vexa C"), letters},
        {QStringLiteral("VexaC-1"), letters},
        {QStringLiteral("测试"), letters}, // a Chinese character of the BMP is only not a letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(t3::CheckCanCreateZT(c.name), c.message);
    }
}

// The bar of a run of `years` years, message by message as the run sends them.
std::vector<int> barOfARun(int years)
{
    // The run's bar rebuilt by hand: each year weighs 100 in the check phase and iEveryCount in
    // the making of its account set, so two years give 200 + 200 = 400. The vector returned holds
    // the position after each message but the closing one, 10 checks and 13 creation messages a
    // year: 23 entries for one year, 46 for two.
    t3::TMoreZTProgress bar;
    bar.iEveryCount = 100;
    const int checkWeight = years * 100;
    bar.maximum = years * bar.iEveryCount + checkWeight;
    std::vector<int> out;
    // Messages that only move the bar must return no log lines. The closing message does return
    // some, so it is sent separately below.
    const auto send = [&](int w, int l) {
        EXPECT_TRUE(bar.GetWM_CreateZT_MYMessage(w, l).isEmpty());
        out.push_back(bar.position);
    };
    // Ten checks a year fill that year's weight of 100, so one check moves the bar by 10.
    for (int y = 0; y < years; ++y)
        for (int check = 1; check <= 10; ++check)
            send(0, check);
    // 100 / 20 makes a creation step 5 points. Twelve of them take 60 of the set's 100 and leave
    // 40 for its end message. The lower bound of 1 keeps the bar moving if a set's share falls
    // below 20, where the integer division gives 0.
    bar.iOneStep = std::max(1, bar.iEveryCount / 20);
    for (int y = 1; y <= years; ++y) {
        for (int step = 1; step <= 12; ++step)
            send(1, step);
        // Unlike the steps, the end of a set carries the position to reach and not an amount to
        // add: for the first of two years 100 * 1 + 200 = 300.
        send(2, bar.iEveryCount * y + checkWeight);
    }
    // Kind 100 closes the run: it returns the two lines the log ends its import with and puts the
    // bar at its maximum.
    EXPECT_EQ(bar.GetWM_CreateZT_MYMessage(100, 0),
              (QStringList{QStringLiteral("数据导入完成"), QString(48, QLatin1Char('/'))}));
    EXPECT_EQ(bar.position, bar.maximum);
    return out;
}

TEST(T3MoreZTProgress, ChecksThenTwelveStepsPerAccountSetThenItsShare)
{
    // One year: the check phase 100, the creation up to 60 more, then the set's end and the fill.
    const std::vector<int> one = barOfARun(1);
    // Entries 0 to 9 are the checks, 10 to 21 the twelve steps and 22 the end of the set. That
    // makes 100, then 100 + 12 * 5 = 160, then 200.
    ASSERT_EQ(one.size(), 10u + 13u);
    EXPECT_EQ(one[9], 100);
    EXPECT_EQ(one[21], 160);
    EXPECT_EQ(one[22], 200);

    // Two years: the first set's end puts the bar at its own share, not beyond.
    const std::vector<int> two = barOfARun(2);
    ASSERT_EQ(two.size(), 20u + 26u);
    // With two years the checks fill entries 0 to 19. The first set then goes from 200 through 260
    // to 300, and the second from 300 through 360 to 400.
    EXPECT_EQ(two[19], 200);
    EXPECT_EQ(two[31], 260);
    EXPECT_EQ(two[32], 300);
    EXPECT_EQ(two[44], 360);
    EXPECT_EQ(two[45], 400);
    EXPECT_TRUE(std::is_sorted(two.begin(), two.end()));

    // A creation step never passes the end; other messages change nothing.
    t3::TMoreZTProgress bar;
    // Three steps of 5 would give 15. The third is cut to the maximum, so the positions are 5, 10
    // and 12.
    bar.maximum = 12;
    bar.iOneStep = 5;
    for (int i = 0; i < 3; ++i)
        bar.GetWM_CreateZT_MYMessage(1, 3);
    EXPECT_EQ(bar.position, 12);
    // An end position beyond the maximum must not push the bar past it either.
    bar.GetWM_CreateZT_MYMessage(2, 500);
    EXPECT_EQ(bar.position, 12);
    bar.GetWM_CreateZT_MYMessage(7, 1);
    EXPECT_EQ(bar.position, 12);
}

TEST(T3MoreZTStatements, TheYearsOfAnAccountOnSqlServer)
{
    // DISTINCT reduces the period rows to one per year, as the join would otherwise repeat a year.
    // In SQL Server adding NULL to a text gives NULL, hence ISNULL around each part. The quote in
    // 0'1 arrives doubled, and the flag true puts the newest year first. The ID starts with the
    // year (2014001), while the name starts with the account (001_2014华泰贸易).
    EXPECT_EQ(
        t3::subAccountSetsSql(db::sqlServerDialect(), QStringLiteral("0'1"), true),
        QStringLiteral(
            "SELECT (ISNULL(CONVERT(NVARCHAR(4000),ub.iYear),'')+ISNULL(CONVERT(NVARCHAR(4000),ua.cAcc_Id),'')) AS ID,"
            "(ISNULL(CONVERT(NVARCHAR(4000),ua.cAcc_Id),'')+ISNULL(CONVERT(NVARCHAR(4000),'_'),'')"
            "+ISNULL(CONVERT(NVARCHAR(4000),ub.iYear),'')+ISNULL(CONVERT(NVARCHAR(4000),ua.cAcc_Name),'')) AS ZTName,"
            "ub.iYear,(ISNULL(CONVERT(NVARCHAR(4000),'UFDATA_'),'')+ISNULL(CONVERT(NVARCHAR(4000),ua.cAcc_Id),'')"
            "+ISNULL(CONVERT(NVARCHAR(4000),'_'),'')+ISNULL(CONVERT(NVARCHAR(4000),ub.iYear),'')) AS DBName,"
            "ua.cUnitName,ua.cTradeKind FROM UFSystem.dbo.ua_account ua INNER JOIN (SELECT DISTINCT cAcc_Id,iYear "
            "FROM UFSystem.dbo.UA_Period) ub ON ub.cAcc_Id=ua.cAcc_Id WHERE ua.cAcc_Id='0''1' "
            "ORDER BY ub.cAcc_id,ub.iYear desc"));
}

// ---- on the demo servers -------------------------------------------------------------------------

// Records what a run tells, and whether the front end's choice of account sets moved while it
// went on; can ask it to stop after a number of steps.
class RecordingObserver : public t3::MoreZTObserver {
public:
    // The first line takes a copy of the choices, and each line from then on is compared with it.
    // The flag stays set once raised, so a change seen at one line is kept even if it is put back
    // by the next. A change made and undone between two lines goes unseen.
    void log(const QString& line) override
    {
        lines << line;
        if (!chosen)
            chosen = chosenSets();
        choiceMoved = choiceMoved || *chosen != chosenSets();
    }
    // Each position is kept, not just the last, so that a test can show the bar never went back.
    void progressChanged(const t3::TMoreZTProgress& bar) override { positions.push_back(bar.position); }
    // Answers no stopAfter times and yes from then on: with 5, the sixth question stops the run. A
    // negative value means no stop, and the questions are then not even counted.
    bool stopRequested() override { return stopAfter >= 0 && ++asked > stopAfter; }

    QStringList lines;
    std::vector<int> positions;
    int stopAfter = -1;
    int asked = 0;
    std::optional<connections::AccountSets> chosen;
    bool choiceMoved = false;
};

// Reads one value through a connection opened for the database named, independent of the account
// sets currently chosen. No row gives an invalid QVariant, whose toInt() is 0, so a count expected
// to be 0 does not by itself prove that the query returned a row.
QVariant vexaScalar(const QString& dbName, const QString& sql)
{
    const db::QueryResult r = db::Connection::open(connections::VexaConStr(dbName))->query(sql);
    return r.isEmpty() ? QVariant() : r.value(0, 0);
}
// The same for a T3 database, whose connection string comes from the T3 settings.
QVariant t3Scalar(const QString& dbName, const QString& sql)
{
    const db::QueryResult r = db::Connection::open(connections::T3ConStr(dbName))->query(sql);
    return r.isEmpty() ? QVariant() : r.value(0, 0);
}

class T3MoreZT : public ::testing::Test {
protected:
    // fx is a member and therefore complete before SetUp runs, which the scripts need, since they
    // are installed into its home.
    void SetUp() override
    {
        // A test that wants a script missing removes it after this point.
        installT3Scripts(fx.home());
        // The window's own choices, which the run must leave as it found them.
        EmbeddedFixture::linkT3(QStringLiteral("002"), 2014);
    }

    // The database name is derived from the account-set name, as in the ordinary case. Tests that
    // need the two to disagree call inputmoreZT themselves.
    t3::TMoreZTStart start(const QString& name = QStringLiteral("测试账套"),
                           const QString& lookup = QStringLiteral("001_华泰贸易"))
    {
        // Only the checks of the start are made here, with no account set created, so a test may
        // call it as often as it likes.
        return t3::inputmoreZT(lookup, name, t3::vexaDBNameOf(name));
    }

    // Told to the fixture's observer unless another is given.
    t3::TMoreZTOutcome run(const QString& name = QStringLiteral("测试账套"), t3::MoreZTObserver* to = nullptr)
    {
        // A refused start is reported with EXPECT, because gtest's ASSERT macros cannot be used in
        // a function that returns a value. The run then goes on with an empty main account, and
        // value_or keeps that from reading an empty optional.
        const t3::TMoreZTStart s = start(name);
        EXPECT_TRUE(s) << s.message.toStdString();
        t3::TMoreZTRequest request;
        request.main = s.main.value_or(t3::TT3ZTEntry{});
        request.ztName = name;
        request.dbName = t3::vexaDBNameOf(name);
        // The outcome comes back when the run is over, so a test may read the observer and the
        // prompter right after it. Both keep what earlier runs in the same test told them, so a
        // second run needs its observer cleared or replaced.
        return t3::CreateTreadDoWork(request, prompter, to ? *to : observer);
    }

    // The account sets made by the runs, recognised by their prefix. The demo's own VexaDemo does
    // not begin with VexaC and stays out, so an empty list means that nothing was made. Sorting
    // makes the result independent of the order in which the server lists its databases.
    QStringList databases() const
    {
        QStringList made;
        for (const QString& db : fx.vexaServer().databases())
            if (db.startsWith(QStringLiteral("VexaC")))
                made << db;
        made.sort();
        return made;
    }

    EmbeddedFixture fx = EmbeddedFixture::demo();
    core::RecordingPrompter prompter;
    RecordingObserver observer;
};

// inputmoreZT gives up at its first refusal, so all of it is made wrong at once and mended one
// fault at a time. Each message then proves both that the earlier checks pass and that this one
// goes before those still failing. The order is template, T3 settings, Vexa settings, main
// account, account-set name, database name, and last the names already taken.
TEST_F(T3MoreZT, TheStartRefusesInItsOrder)
{
    // A null name goes with a null database name, since vexaDBNameOf would turn it into VexaC. The
    // start is returned so that the caller can look at the rows it filled in.
    const auto refused = [&](const QString& name, const QString& lookup, const QString& message) {
        const t3::TMoreZTStart s = t3::inputmoreZT(lookup, name, name.isNull() ? QString() : t3::vexaDBNameOf(name));
        EXPECT_EQ(s.message, message);
        return s;
    };
    // Both settings files are read before being overwritten, to be put back one at a time further
    // down.
    const QString tpl = t3::templatePath();
    const QString vexaSettings = QString::fromUtf8(fx.home().read(connections::kVexaSettingsFile));
    const QString t3Settings = QString::fromUtf8(fx.home().read(connections::kT3SettingsFile));

    // Everything wrong at once, then put right one by one.
    ASSERT_TRUE(QFile::rename(tpl, tpl + QStringLiteral(".away")));
    // T3 lacks its user and Vexa its address, so the two refusals differ in their text as well as
    // in their number.
    fx.home().write(connections::kT3SettingsFile, "[SYS]\nSQLIP=embedded:demo/T3\nSQLSa=\n");
    fx.home().write(connections::kVexaSettingsFile, "[SYS]\nSQLIP=\nSQLSa=sa\n");
    const t3::TMoreZTStart none =
        refused(QString(), QStringLiteral("001"),
                QStringLiteral("路径：") + tpl
                    + QStringLiteral("模版文件不存,请确认1、导入工具是否放在服务器目录下，2、确认模版文件是否存在"));
    EXPECT_FALSE(none.t3 || none.img1 || none.t3List) << "nothing is read before the template is there";

    ASSERT_TRUE(QFile::rename(tpl + QStringLiteral(".away"), tpl));
    const t3::TMoreZTStart t3Row = refused(QString(), QStringLiteral("001"),
                                           QStringLiteral("1、T3数据库配置错误：SQL用户不能为空！"));
    // Both rows are filled although the T3 one is refused: the settings of the two servers are
    // loaded before either is judged.
    ASSERT_TRUE(t3Row.t3 && t3Row.vexa);
    EXPECT_EQ(t3Row.t3->SQLIP, QStringLiteral("embedded:demo/T3")) << "the rows take the saved settings";
    EXPECT_EQ(t3Row.vexa->SQLSa, QStringLiteral("sa"));
    EXPECT_EQ(t3Row.img1, false);

    // With T3 mended, the refusal moves on to Vexa. img1 turns true, and img2 now has a verdict,
    // which is false.
    fx.home().write(connections::kT3SettingsFile, t3Settings.toUtf8());
    const t3::TMoreZTStart vexaRow = refused(QString(), QStringLiteral("001"),
                                             QStringLiteral("2、Vexa数据库配置错误：SQL地址不能为空！"));
    EXPECT_EQ(vexaRow.img1, true);
    EXPECT_EQ(vexaRow.img2, false);
    ASSERT_TRUE(vexaRow.t3List);
    EXPECT_EQ(vexaRow.t3List->size(), 2u) << "the T3 list is read again once its server answers";

    // Now both servers answer, and 001 is refused because the lookup wants the whole list name,
    // 001_华泰贸易.
    fx.home().write(connections::kVexaSettingsFile, vexaSettings.toUtf8());
    const t3::TMoreZTStart mainRow = refused(QString(), QStringLiteral("001"),
                                             QStringLiteral("3、T3主账套选择错误：请选择正确的账套"));
    EXPECT_EQ(mainRow.img2, true);
    EXPECT_EQ(mainRow.img3, false);

    const QString lookup = QStringLiteral("001_华泰贸易");
    // Here the account-set name and the database name are both empty, and the account-set name is
    // the one reported. The next call fills it in to reach the check of the database name.
    EXPECT_EQ(refused(QString(), lookup, QStringLiteral("4、Vexa账套名称错误：请填写账套名称")).img3, true);
    EXPECT_EQ(t3::inputmoreZT(lookup, QStringLiteral("测试"), QString()).message,
              QStringLiteral("4、Vexa账套名称错误：数据库名称不能为空"));
    // The blank of 测试 1 is copied into the derived name, VexaCCS 1, and is refused there.
    refused(QStringLiteral("测试 1"), lookup,
            QStringLiteral("4、Vexa账套名称错误：【数据库名称】只能由数字、字母和下划线组成!"));
    // A derived name begins with V, so this refusal can be reached just by handing over a database
    // name of one's own.
    EXPECT_EQ(t3::inputmoreZT(lookup, QStringLiteral("测试"), QStringLiteral("1VexaC")).message,
              QStringLiteral("4、Vexa账套名称错误：【数据库名称】不能以数字开头!"));
    // Account-set name and database name are looked up separately. Here the first is taken, and in
    // the next call a new name goes with the database VexaDemo, which exists.
    refused(QStringLiteral("演示账套"), lookup, QStringLiteral("4、Vexa账套名称错误：该【账套名称】重复,请重新输入!"));
    EXPECT_EQ(t3::inputmoreZT(lookup, QStringLiteral("另一个"), QStringLiteral("VexaDemo")).message,
              QStringLiteral("4、Vexa账套名称错误：该【数据库名称】重复,请重新输入!"));

    // An empty message is the only sign of acceptance the lambda checks. The main account found by
    // the lookup comes with it, and run() puts that entry into its request.
    const t3::TMoreZTStart ok = refused(QStringLiteral("测试账套"), lookup, QString());
    ASSERT_TRUE(ok.main);
    EXPECT_EQ(ok.main->cAcc_Id, QStringLiteral("001"));
    EXPECT_EQ(ok.main->DBName, QStringLiteral("UFDATA_001_2014"));
    EXPECT_TRUE(databases().isEmpty()) << "the start creates nothing";
}

TEST_F(T3MoreZT, TheYearsOfTheAccountForTheWindowAndTheRun)
{
    // The flag asks for the newest year first. The run needs that order, as the newest year
    // becomes the main account set, and false gives the years as they followed each other.
    const std::vector<t3::TT3SubZT> oldestFirst = t3::subAccountSets(QStringLiteral("001"), false);
    ASSERT_EQ(oldestFirst.size(), 2u);
    const t3::TT3SubZT& y2013 = oldestFirst[0];
    EXPECT_EQ(y2013.ID, QStringLiteral("2013001"));
    // The year stands between the account number and the name here, unlike in the list of main
    // accounts, where the same account is 001_华泰贸易.
    EXPECT_EQ(y2013.ZTName, QStringLiteral("001_2013华泰贸易"));
    EXPECT_EQ(y2013.iYear, QStringLiteral("2013"));
    EXPECT_EQ(y2013.DBName, QStringLiteral("UFDATA_001_2013"));
    EXPECT_EQ(y2013.cUnitName, QStringLiteral("北京华泰贸易有限公司"));
    EXPECT_EQ(y2013.cTradeKind, demo::kDemoT3Standard);
    EXPECT_EQ(t3::subAccountSets(QStringLiteral("001"), true)[0].iYear, QStringLiteral("2014"));
    EXPECT_EQ(t3::subAccountSets(QStringLiteral("002"), true).size(), 1u);
    // An account the server does not know gives an empty list and no error, so a caller has to
    // test for it before taking the first entry.
    EXPECT_TRUE(t3::subAccountSets(QStringLiteral("999"), true).empty());
}

// Each account set holds its own year: the basic data, the chart, the opening balances and the
// vouchers of that year's T3 database.
void expectTheYearsData(const QString& vexaDb, const QString& t3Db)
{
    SCOPED_TRACE(vexaDb.toStdString());
    const auto vexa = [&](const char* sql) { return vexaScalar(vexaDb, QString::fromUtf8(sql)); };
    const auto t3 = [&](const char* sql) { return t3Scalar(t3Db, QString::fromUtf8(sql)); };
    // Rows with the ID 0 are left out on the Vexa side, while the T3 tables are counted whole.
    EXPECT_EQ(vexa("SELECT COUNT(*) FROM Department WHERE s_ID<>0").toInt(),
              t3("SELECT COUNT(*) FROM Department").toInt());
    EXPECT_EQ(vexa("SELECT COUNT(*) FROM Employee WHERE s_ID<>0").toInt(), t3("SELECT COUNT(*) FROM Person").toInt());
    // Units takes in four T3 tables: the customers, the vendors and the classes of both, each
    // class being a row of its own.
    EXPECT_EQ(vexa("SELECT COUNT(*) FROM Units WHERE s_ID<>0").toInt(),
              t3("SELECT (SELECT COUNT(*) FROM Customer)+(SELECT COUNT(*) FROM Vendor)+(SELECT COUNT(*) FROM "
                 "CustomerClass)+(SELECT COUNT(*) FROM VendorClass)")
                  .toInt());
    EXPECT_EQ(vexa("SELECT COUNT(*) FROM T_Accounts_Use").toInt(), t3("SELECT COUNT(*) FROM code").toInt());
    // T3 keeps voucher lines, not vouchers, so a voucher is counted as one combination of period,
    // sign and number. Lines with iflag 1 are left out, and IFNULL keeps those whose flag is null,
    // which a plain comparison would drop.
    EXPECT_EQ(vexa("SELECT COUNT(*) FROM T_Voucher_TallyVoucher").toInt(),
              t3("SELECT COUNT(*) FROM (SELECT DISTINCT iperiod,csign,ino_id FROM GL_accvouch WHERE "
                 "IFNULL(iflag,0)<>1)")
                  .toInt());
    EXPECT_EQ(vexa("SELECT COUNT(*) FROM T_Voucher_TallyVoucherDetail").toInt(),
              t3("SELECT COUNT(*) FROM GL_accvouch WHERE IFNULL(iflag,0)<>1").toInt());
    // Amounts are summed as floating-point numbers, possibly in a different order on the two
    // sides. Rounding both to two decimals takes away the differences in the last digits, so they
    // can be compared exactly.
    EXPECT_EQ(vexa("SELECT ROUND(SUM(debit),2) FROM T_Voucher_TallyVoucherDetail").toDouble(),
              t3("SELECT ROUND(SUM(md),2) FROM GL_accvouch WHERE IFNULL(iflag,0)<>1").toDouble());
    EXPECT_EQ(vexa("SELECT ROUND(SUM(credit),2) FROM T_Voucher_TallyVoucherDetail").toDouble(),
              t3("SELECT ROUND(SUM(mc),2) FROM GL_accvouch WHERE IFNULL(iflag,0)<>1").toDouble());

    // The opening balances of the year's opening-balance step, account by account, folded into
    // the first period's balance.
    chosenSets().DBT3Name = t3Db;
    // T3OneKeyData reads from the T3 database named in the choices it is given, so the shared
    // choice was pointed at this year's database just above. It stays there on return: a test that
    // checks the window's choices has to do so before calling this function.
    core::TMainState state;
    core::RecordingPrompter quiet;
    // Step 8 is the opening balances, the eighth of the ten steps in the run's log. It reports a
    // failure through the state's message rather than by what it returns, hence the check that
    // follows.
    const sheet::DataTable opening = t3::T3OneKeyData(chosenSets(), 8, state, quiet);
    ASSERT_TRUE(state.T3oneKeyMessage.isEmpty()) << state.T3oneKeyMessage.toStdString();
    // Columns are found by their heading, so their order does not matter. The account code is the
    // key, and should a code come twice its last amount is the one kept.
    std::map<QString, double> expected;
    for (int r = 0; r < opening.rowCount(); ++r)
        expected[opening.cell(r, opening.columnIndex(QStringLiteral("科目编码")))] =
            opening.cell(r, opening.columnIndex(QStringLiteral("年初金额"))).toDouble();
    // Without this, a step that returned no rows would agree with an import that brought nothing
    // in.
    ASSERT_FALSE(expected.empty());
    const db::QueryResult got =
        db::Connection::open(connections::VexaConStr(vexaDb))
            ->query(QStringLiteral("SELECT u.AccountCode,t.YearTTL00,t.BalanceTTL00,t.DebitTTL00,t.CreditTTL00 "
                                   "FROM T_Accounts_Total t JOIN T_Accounts_Use u ON u.AccountID=t.AccountID"));
    std::map<QString, double> imported;
    for (int r = 0; r < got.rowCount(); ++r) {
        imported[got.text(r, QStringLiteral("AccountCode"))] = got.value(r, QStringLiteral("YearTTL00")).toDouble();
        // The opening amount has to stand unchanged in the balance of period 00, with no debit or
        // credit beside it. A difference here would mean that the opening had been booked as
        // movement.
        EXPECT_EQ(got.value(r, QStringLiteral("BalanceTTL00")).toDouble(),
                  got.value(r, QStringLiteral("YearTTL00")).toDouble());
        EXPECT_EQ(got.value(r, QStringLiteral("DebitTTL00")).toDouble(), 0.0);
        EXPECT_EQ(got.value(r, QStringLiteral("CreditTTL00")).toDouble(), 0.0);
    }
    // An account with a zero opening may have a row on one side and none on the other, which is no
    // difference. Zeros are therefore erased from both maps before they are compared. erase
    // returns the next iterator, so the loop steps forward itself only when it keeps an entry.
    for (auto it = expected.begin(); it != expected.end();)
        it = it->second == 0.0 ? expected.erase(it) : std::next(it);
    for (auto it = imported.begin(); it != imported.end();)
        it = it->second == 0.0 ? imported.erase(it) : std::next(it);
    EXPECT_EQ(imported, expected);
    EXPECT_GT(vexa("SELECT COUNT(*) FROM T_Accounts_AssinTotal").toInt(), 0);
}

TEST_F(T3MoreZT, EveryYearGetsItsAccountSetNewestFirst)
{
    const t3::TMoreZTOutcome outcome = run();
    ASSERT_EQ(outcome.end, t3::MoreZTEnd::Finished)
        << observer.lines.join('\n').toStdString() << prompter.texts().join('\n').toStdString();
    EXPECT_EQ(outcome.years, 2);
    // The newest year takes the database name as it is and becomes the main account set. An older
    // year adds its number to it: 2013 gives VexaCCSZT_2013.
    EXPECT_EQ(outcome.finished, (QStringList{QStringLiteral("VexaCCSZT"), QStringLiteral("VexaCCSZT_2013")}));
    EXPECT_EQ(outcome.IedtCodeRule, QStringLiteral("4222"));
    EXPECT_EQ(outcome.sT3PreviousDBName, QStringLiteral("UFDATA_001_2013"));
    EXPECT_TRUE(prompter.entries().empty()) << prompter.texts().join('|').toStdString();

    // The log, word for word where it is not the same for every step.
    const QStringList& log = observer.lines;
    const QString stars(55, QLatin1Char('*'));
    const QString slashes(68, QLatin1Char('/'));
    // The least the log can hold: 11 check lines and 14 creation lines for each of the two years,
    // and 2 closing lines. It is asserted because the direct index below needs the lines to be
    // there.
    ASSERT_GE(log.size(), 2 * 11 + 2 * 14 + 2);
    EXPECT_EQ(log.mid(0, 11),
              (QStringList{stars, QStringLiteral("开始检测T3账套[001_2014华泰贸易]基本信息"),
                           QStringLiteral("部门基本信息：已符合。"), QStringLiteral("职员基本信息：已符合。"),
                           QStringLiteral("往来单位信息：已符合。"), QStringLiteral("存货基本信息：已符合。"),
                           QStringLiteral("项目基本信息：已符合。"), QStringLiteral("币种基本信息：已符合。"),
                           QStringLiteral("会计科目信息：已符合。"), QStringLiteral("凭证制单人员：已符合。"),
                           QStringLiteral("T3账套[001_2014华泰贸易]基本信息检测完成。")}));
    EXPECT_EQ(log[12], QStringLiteral("开始检测T3账套[001_2013华泰贸易]基本信息"));
    const QStringList steps{QStringLiteral("部门基本信息导入：完成"),       QStringLiteral("职员基本信息导入：完成"),
                            QStringLiteral("往来单位信息导入：完成"),       QStringLiteral("存货基本信息导入：完成"),
                            QStringLiteral("项目基本信息导入：完成"),       QStringLiteral("币种基本信息导入：完成"),
                            QStringLiteral("会计科目信息导入：完成"),       QStringLiteral("科目期初信息导入：完成"),
                            QStringLiteral("科目期初辅助项明细导入：完成"), QStringLiteral("会计凭证信息导入：完成")};
    EXPECT_EQ(log.mid(22, 14),
              QStringList({slashes, QStringLiteral("开始创建账套：测试账套数据库：VexaCCSZT"),
                           QStringLiteral("账套：测试账套数据库：VexaCCSZT:创建完成"),
                           QStringLiteral("开始将T3账套数据库：UFDATA_001_2014导入到Vexa数据库：VexaCCSZT")})
                  + steps);
    // Each account set is reconciled with its T3 year as soon as it is filled: every kind, then
    // the verdict.
    const int reconciliation = int(t3::reconcileKinds().size()) + 2;
    // value() gives an empty text where the log is too short, so a missing line shows as a failed
    // comparison. The year in the title is the last four characters of the database name.
    auto expectEqual = [&](int at, const QString& t3Db, const QString& vexaDb) {
        EXPECT_EQ(log.value(at),
                  QStringLiteral("核对：T3账套[%1] %2年 → Vexa账套[%3]").arg(t3Db, t3Db.right(4), vexaDb));
        EXPECT_EQ(log.value(at + reconciliation - 1), QStringLiteral("核对结果：T3账套与Vexa账套一致。"));
    };
    // The first set's lines end at 22 + 14 = 36, where its reconciliation starts. The second set
    // follows directly, which puts its own reconciliation at 36 + 14 = 50 plus the length of the
    // first.
    expectEqual(36, QStringLiteral("UFDATA_001_2014"), QStringLiteral("VexaCCSZT"));
    EXPECT_EQ(log.mid(36 + reconciliation, 14),
              QStringList({slashes, QStringLiteral("开始创建账套：测试账套数据库：VexaCCSZT_2013"),
                           QStringLiteral("账套：测试账套数据库：VexaCCSZT_2013:创建完成"),
                           QStringLiteral("开始将T3账套数据库：UFDATA_001_2013导入到Vexa数据库：VexaCCSZT_2013")})
                  + steps);
    expectEqual(50 + reconciliation, QStringLiteral("UFDATA_001_2013"), QStringLiteral("VexaCCSZT_2013"));
    // The log must end here: mid without a length takes all that is left, so any extra line would
    // fail the comparison.
    EXPECT_EQ(log.mid(50 + 2 * reconciliation),
              (QStringList{QStringLiteral("数据导入完成"), QString(48, QLatin1Char('/')),
                           QStringLiteral("核对结果：2个账套均与T3账套一致。")}));
    EXPECT_EQ(outcome.unequalYears, 0);

    // The bar went up to full, never down.
    ASSERT_FALSE(observer.positions.empty());
    EXPECT_TRUE(std::is_sorted(observer.positions.begin(), observer.positions.end()));
    // Two years at 100 each for the checks and 100 each for the account sets.
    EXPECT_EQ(observer.positions.back(), 400);
    EXPECT_EQ(outcome.bar.maximum, 400);

    // Only the main one is listed on the server; its register lists both years.
    EXPECT_EQ(databases(), (QStringList{QStringLiteral("VexaCCSZT"), QStringLiteral("VexaCCSZT_2013")}));
    // group_concat joins all the rows found into one text, so a second listing under this name
    // would show up here as well.
    EXPECT_EQ(vexaScalar(QStringLiteral("master"),
                         QStringLiteral("SELECT group_concat(DBName) FROM Sub_List WHERE ZTName='测试账套'")),
              QStringLiteral("VexaCCSZT"));
    // ListId gives the order in which the years were entered, 2014 before 2013. bMainDB marks the
    // newest alone, and both rows carry the same account-set name: the years differ by their
    // database.
    const db::QueryResult reg = db::Connection::open(connections::VexaConStr(QStringLiteral("VexaCCSZT")))
                                    ->query(QStringLiteral("SELECT YearNO,ZTName,DBName,ZTRemark,bMainDB FROM "
                                                           "T3_ZTListInfo ORDER BY ListId"));
    ASSERT_EQ(reg.rowCount(), 2);
    const QString rows[2] = {QStringLiteral("2014|测试账套|VexaCCSZT|北京华泰贸易有限公司|1"),
                             QStringLiteral("2013|测试账套|VexaCCSZT_2013|北京华泰贸易有限公司|0")};
    for (int r = 0; r < 2; ++r) {
        QStringList values;
        for (int c = 0; c < reg.columns.size(); ++c)
            values << reg.value(r, c).toString();
        EXPECT_EQ(values.join('|'), rows[r]);
    }
    EXPECT_EQ(vexaScalar(QStringLiteral("VexaCCSZT_2013"),
                         QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000003'")),
              QStringLiteral("2013"));

    // The window's choices are as they were, and never moved while the years were made.
    EXPECT_FALSE(observer.choiceMoved);
    // The window has account 002 chosen while the run made the years of 001, so a run that worked
    // through the shared choice would show here. These checks have to stand before
    // expectTheYearsData, which changes DBT3Name itself.
    EXPECT_EQ(chosenSets().DBName, EmbeddedFixture::kDatabase);
    EXPECT_EQ(chosenSets().DBT3Name, QStringLiteral("UFDATA_002_2014"));
    EXPECT_EQ(chosenSets().ZTT3iYear, QStringLiteral("2014"));

    expectTheYearsData(QStringLiteral("VexaCCSZT"), QStringLiteral("UFDATA_001_2014"));
    expectTheYearsData(QStringLiteral("VexaCCSZT_2013"), QStringLiteral("UFDATA_001_2013"));

    // The same name again is refused at the start, before anything is made.
    observer.lines.clear();
    // The first run's account set is now listed on the server, and that is what the name collides
    // with.
    EXPECT_EQ(start().message, QStringLiteral("4、Vexa账套名称错误：该【账套名称】重复,请重新输入!"));
    EXPECT_EQ(start(QStringLiteral("测试账套二")).message, QString()) << "another name is fine";
    EXPECT_EQ(databases().size(), 2);
}

TEST_F(T3MoreZT, AMissingCheckScriptFailsEveryYearAndCreatesNothing)
{
    // The script belongs to the inventory check, one of those made for each year, so no year can
    // pass. The run finishes checking both before it gives up, which lets the user see all that is
    // wrong at once.
    ASSERT_TRUE(QFile::remove(fx.home().file(QStringLiteral("T3SQL/embedded/T3存货级层验证.sql"))));
    const t3::TMoreZTOutcome outcome = run();
    EXPECT_EQ(outcome.end, t3::MoreZTEnd::ChecksFailed);
    EXPECT_TRUE(outcome.finished.isEmpty());
    EXPECT_TRUE(databases().isEmpty());
    EXPECT_EQ(vexaScalar(QStringLiteral("master"),
                         QStringLiteral("SELECT COUNT(*) FROM Sub_List WHERE ZTName='测试账套'"))
                  .toInt(),
              0);

    // Both years were checked and both tell the missing script.
    EXPECT_EQ(observer.lines.filter(QStringLiteral("基本信息检测完成。")).size(), 2);
    const QStringList inventory = observer.lines.filter(QStringLiteral("存货基本信息："));
    ASSERT_EQ(inventory.size(), 2);
    // Only the difference from the passing text is required, as the rest of the line is the text
    // of the error.
    EXPECT_NE(inventory[0], QStringLiteral("存货基本信息：已符合。"));
    EXPECT_EQ(observer.lines.mid(observer.lines.size() - 3),
              (QStringList{QString(55, QLatin1Char('*')),
                           QStringLiteral("所有即将导入的T3账套检测完毕：因有账套的基本数据不符合，请修改T3账套数据。待"
                                          "全部账套检测通过后将一键导入所有账套。"),
                           QString(55, QLatin1Char('*'))}));
    // The failure is told twice, in the log and through the prompter. Its presence is asserted
    // first, because lastText() needs an entry.
    ASSERT_FALSE(prompter.entries().empty());
    EXPECT_EQ(prompter.lastText(), t3::kMoreZTChecksFailed);
    EXPECT_EQ(observer.positions.back(), 200) << "the check phase is all the bar went";
}

// 2013's opening balances cannot be read: the 2014 account set is finished and stays, the
// 2013 one goes again, and the log says so.
TEST_F(T3MoreZT, AYearThatFailsPartWayGoesAndTheFinishedOnesStay)
{
    // GL_accsum is read by the step of the opening balances and not by the checks, so both years
    // pass those and 2014 is imported whole. The 2013 run has seven steps behind it when it fails,
    // which gives it something to take away.
    fx.t3Db(QStringLiteral("UFDATA_001_2013"))->exec(QStringLiteral("DROP TABLE GL_accsum"));
    const t3::TMoreZTOutcome outcome = run();
    ASSERT_EQ(outcome.end, t3::MoreZTEnd::Failed) << observer.lines.join('\n').toStdString();
    EXPECT_EQ(outcome.finished, QStringList{QStringLiteral("VexaCCSZT")});
    EXPECT_EQ(databases(), QStringList{QStringLiteral("VexaCCSZT")});
    const QStringList& log = observer.lines;
    ASSERT_GE(log.size(), 3);
    // Only the start of the line is compared, since what follows is the error from the database.
    // The two lines after it tell what was removed and what stays.
    EXPECT_TRUE(log[log.size() - 3].startsWith(QStringLiteral("科目期初信息导入："))) << log.join('\n').toStdString();
    EXPECT_EQ(log[log.size() - 2], QStringLiteral("已删除未完成的账套：测试账套数据库：VexaCCSZT_2013"));
    EXPECT_EQ(log.last(), QStringLiteral("已完成的账套：VexaCCSZT"));
    // The register is kept in the main account set, which survives, so the year that was taken
    // away must not be left in it.
    EXPECT_EQ(vexaScalar(QStringLiteral("VexaCCSZT"), QStringLiteral("SELECT group_concat(YearNO) FROM T3_ZTListInfo")),
              QStringLiteral("2014"));
    expectTheYearsData(QStringLiteral("VexaCCSZT"), QStringLiteral("UFDATA_001_2014"));
}

TEST_F(T3MoreZT, AStopBetweenStepsTakesTheHalfMadeOneAway)
{
    // The check phase asks twice, each account set eleven times: the 2013 one is stopped
    // after its departments.
    observer.stopAfter = 2 + 11 + 2;
    const t3::TMoreZTOutcome outcome = run();
    ASSERT_EQ(outcome.end, t3::MoreZTEnd::Stopped) << observer.lines.join('\n').toStdString();
    EXPECT_EQ(outcome.finished, QStringList{QStringLiteral("VexaCCSZT")});
    EXPECT_EQ(databases(), QStringList{QStringLiteral("VexaCCSZT")});
    EXPECT_EQ(observer.lines.mid(observer.lines.size() - 4),
              (QStringList{QStringLiteral("部门基本信息导入：完成"), QStringLiteral("程序关闭，导入已停止。"),
                           QStringLiteral("已删除未完成的账套：测试账套数据库：VexaCCSZT_2013"),
                           QStringLiteral("已完成的账套：VexaCCSZT")}));

    // Stopped in the first account set: nothing stays, the main one is no longer listed.
    observer = RecordingObserver{};
    // The observer was replaced because its count of questions runs on from run to run. The sixth
    // question stops this one: two belong to the checks, so it is the fourth of the first account
    // set.
    observer.stopAfter = 2 + 3;
    const t3::TMoreZTOutcome first = run(QStringLiteral("测试账套二"));
    EXPECT_EQ(first.end, t3::MoreZTEnd::Stopped);
    EXPECT_EQ(observer.lines.last(), QStringLiteral("没有已完成的账套。"));
    EXPECT_EQ(databases(), QStringList{QStringLiteral("VexaCCSZT")});
    // The main account set is entered in the server's list while it is being made, so removing the
    // database alone would leave the name blocked for the next start.
    EXPECT_EQ(vexaScalar(QStringLiteral("master"),
                         QStringLiteral("SELECT COUNT(*) FROM Sub_List WHERE ZTName='测试账套二'"))
                  .toInt(),
              0);
}

// The imports' observer asks the run to stop (the window's 取消, Ctrl-C): between two steps, or
// inside a step's import, whose batches before the stop the half-made account set then takes
// away with it. The account sets finished before stay; the log says 已取消.
class CancellingObserver : public RecordingObserver {
public:
    // Handed to the imports through importProgress(), so that a cancel can come from within a step
    // as well as between steps. It shares the counters and the token of its observer by reference.
    // A copied CancellingObserver would therefore still report to the one it was copied from.
    class Progress : public core::NullImportProgress {
    public:
        explicit Progress(CancellingObserver& to) : m_to(to) {}
        void buildStarted() override
        {
            // Counts the imports over the whole run and cancels as the chosen one starts building.
            // The count begins at 1, so the default 0 matches none.
            if (++m_to.imports == m_to.cancelAtImport)
                m_to.token.cancel();
        }
        // Reads the same token that log() may cancel, so both ways of cancelling look alike to the
        // import.
        bool cancelRequested() const override { return m_to.token.cancelled(); }

    private:
        CancellingObserver& m_to;
    };
    // The base class goes first, so the line that triggers the cancel is itself recorded and the
    // choices are still compared.
    void log(const QString& line) override
    {
        RecordingObserver::log(line);
        // The counter goes up only for the line waited for. Each account set logs a step's line
        // once, so its second appearance lies in the second account set, with the first one
        // finished.
        if (line == cancelAfterLine && ++seen == 2)
            token.cancel();
    }
    core::ImportProgress& importProgress() override { return m_progress; }

    QString cancelAfterLine; // the second time it is logged
    int cancelAtImport = 0;  // as this import of the run starts
    int imports = 0, seen = 0;
    core::CancelToken token;

private:
    Progress m_progress{*this};
};

TEST_F(T3MoreZT, ACancelKeepsTheFinishedAccountSetsAndTakesTheHalfMadeOneAway)
{
    CancellingObserver between;
    // The departments are done in both sets when this takes effect, and 2013 has just its first
    // step behind it.
    between.cancelAfterLine = QStringLiteral("部门基本信息导入：完成");
    const t3::TMoreZTOutcome outcome = run(QStringLiteral("测试账套"), &between);
    ASSERT_EQ(outcome.end, t3::MoreZTEnd::Stopped) << between.lines.join('\n').toStdString();
    // The end is Stopped as for a closed program. This flag, and the cancelled text in the log in
    // place of 程序关闭, tell the two apart.
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.finished, QStringList{QStringLiteral("VexaCCSZT")});
    EXPECT_EQ(databases(), QStringList{QStringLiteral("VexaCCSZT")});
    EXPECT_EQ(between.lines.mid(between.lines.size() - 4),
              (QStringList{QStringLiteral("部门基本信息导入：完成"), core::kCancelledText,
                           QStringLiteral("已删除未完成的账套：测试账套数据库：VexaCCSZT_2013"),
                           QStringLiteral("已完成的账套：VexaCCSZT")}));
    expectTheYearsData(QStringLiteral("VexaCCSZT"), QStringLiteral("UFDATA_001_2014"));

    // Inside the first account set's second import: nothing of that account set stays.
    CancellingObserver inside;
    // The second import is that of the employees. The cancel comes while it is running, so the log
    // line of step 2 itself reports it, and not a line between steps as above.
    inside.cancelAtImport = 2;
    const t3::TMoreZTOutcome first = run(QStringLiteral("测试账套二"), &inside);
    EXPECT_EQ(first.end, t3::MoreZTEnd::Stopped);
    EXPECT_TRUE(first.cancelled);
    EXPECT_TRUE(first.finished.isEmpty());
    EXPECT_TRUE(inside.lines.contains(t3::t3OneKeyStepPrefix(2) + core::kCancelledText))
        << inside.lines.join('\n').toStdString();
    EXPECT_EQ(inside.lines.last(), QStringLiteral("没有已完成的账套。"));
    EXPECT_EQ(databases(), QStringList{QStringLiteral("VexaCCSZT")});
    // The mark that an import is running has to be gone after a cancel, or it would still be set
    // when the next import starts.
    EXPECT_FALSE(imports::importRunning());
}

// A database error part-way ends the run as a failed step does, then reaches the caller.
TEST_F(T3MoreZT, ADatabaseErrorTakesTheHalfMadeOneAwayAndIsRaised)
{
    // Unlike the missing GL_accsum, which ends the run as Failed, this error leaves as an
    // exception. No outcome is returned then, so the server and the log are all there is to check.
    fx.t3Db(QStringLiteral("UFDATA_001_2013"))->exec(QStringLiteral("DROP TABLE AccInformation"));
    EXPECT_THROW(run(), core::VexaError);
    EXPECT_EQ(databases(), QStringList{QStringLiteral("VexaCCSZT")});
    EXPECT_TRUE(observer.lines.contains(QStringLiteral("已删除未完成的账套：测试账套数据库：VexaCCSZT_2013")))
        << observer.lines.join('\n').toStdString();
    EXPECT_EQ(observer.lines.last(), QStringLiteral("已完成的账套：VexaCCSZT"));
    EXPECT_EQ(chosenSets().DBName, EmbeddedFixture::kDatabase) << "the choices are put back also after an error";
}

// vexa-import create-accounts runs the same and prints the log with a progress line.
TEST_F(T3MoreZT, TheCommandLineRunsTheSameAndPrintsItsLog)
{
    // Runs in a process of its own with the fixture's home, so it finds the same settings and
    // works on the same demo servers as the test.
    const auto createAccounts = [&](const QStringList& args) {
        return runProgram(builtProgram("vexa-import"), QStringList{QStringLiteral("create-accounts")} + args,
                          fx.home().path());
    };
    const ProgramRun r = createAccounts({QStringLiteral("测试账套"), QStringLiteral("--t3"), QStringLiteral("001")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QStringList out = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(out.first(), QStringLiteral("T3主账套：001_华泰贸易　Vexa账套：测试账套（数据库 VexaCCSZT）"));
    const qsizetype first = out.indexOf(QStringLiteral("开始创建账套：测试账套数据库：VexaCCSZT"));
    // The checks bring the bar to 200 and the first creation step adds 5. 205 * 100 / 400 is
    // 51.25, printed as 51%.
    const qsizetype progress = out.indexOf(QStringLiteral("进度：205/400（51%）"));
    EXPECT_GT(first, 0);
    EXPECT_GT(progress, first) << "the progress line comes as the run goes";
    EXPECT_GT(out.indexOf(QStringLiteral("开始创建账套：测试账套数据库：VexaCCSZT_2013")), progress);
    // The second set's end fills the bar; the end of the run adds its two lines and the verdict
    // of the reconciliations.
    EXPECT_EQ(out.mid(out.size() - 4),
              (QStringList{QStringLiteral("进度：400/400（100%）"), QStringLiteral("数据导入完成"),
                           QString(48, QLatin1Char('/')), QStringLiteral("核对结果：2个账套均与T3账套一致。")}));
    EXPECT_EQ(databases(), (QStringList{QStringLiteral("VexaCCSZT"), QStringLiteral("VexaCCSZT_2013")}));

    // The list name is taken too; a refused start and a run that ends early exit with 1.
    const ProgramRun again = createAccounts(
        {QStringLiteral("测试账套"), QStringLiteral("--t3"), QStringLiteral("001_华泰贸易")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.out.contains(
        QStringLiteral("账套名称“测试账套”（数据库名 VexaCCSZT）不能用：该【账套名称】重复,请重新输入!")))
        << again.out.toStdString();
    // Account 009 is not on the T3 server, which is told by its number and before anything is
    // made.
    const ProgramRun unknown = createAccounts(
        {QStringLiteral("新账套"), QStringLiteral("--t3"), QStringLiteral("009")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_TRUE(unknown.out.contains(QStringLiteral("T3服务器上没有账套“009”"))) << unknown.out.toStdString();
    fx.t3Db(QStringLiteral("UFDATA_001_2013"))->exec(QStringLiteral("DROP TABLE GL_accsum"));
    const ProgramRun failed = createAccounts({QStringLiteral("另一个"), QStringLiteral("--t3"), QStringLiteral("001")});
    EXPECT_EQ(failed.exitCode, 1);
    // Compared from the end and with its last newline, so nothing may be printed after the list of
    // finished account sets.
    EXPECT_TRUE(failed.out.endsWith(
        QStringLiteral("已删除未完成的账套：另一个数据库：VexaCLYG_2013\n已完成的账套：VexaCLYG\n")))
        << failed.out.toStdString();
}

} // namespace

namespace {

// vexa-import create-accounts killed at moments spread over a run: whatever it made, the same
// command again completes, says what it took away, and leaves exactly the account sets of
// a whole run. So does create-account.
TEST_F(T3MoreZT, AKilledRunLeavesNothingThatBlocksTheNext)
{
    const auto command = [&](const QStringList& args) { return QStringList{QStringLiteral("create-accounts")} + args; };
    // QProcess is used directly because runProgram returns only when the program has ended, while
    // this one is to be killed on the way. The environment points it at the fixture's home, and
    // the offscreen platform lets Qt start without a display.
    const auto startProgram = [&](QProcess& p, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VEXA_IMPORT_HOME"), fx.home().path());
        p.setProcessEnvironment(env);
        p.start(builtProgram("vexa-import"), args);
        EXPECT_TRUE(p.waitForStarted());
    };
    // The databases of one name: the main one and those with a year added. The underscore matters,
    // as a bare prefix would let VexaCSingle claim VexaCSingle2 as well.
    const auto madeFor = [&](const QString& db) {
        QStringList made;
        for (const QString& d : databases())
            if (d == db || d.startsWith(db + QLatin1Char('_')))
                made << d;
        return made;
    };
    const auto listed = [&](const QString& name) {
        return vexaScalar(QStringLiteral("master"),
                          QStringLiteral("SELECT COUNT(*) FROM Sub_List WHERE ZTName=%1").arg(db::quoted(name)))
            .toInt();
    };

    // A whole run, to know how long one takes here.
    QElapsedTimer clock;
    // The time includes the start of the program, like the waits derived from it below. The
    // account set made here is kept, and near the end it serves as the name that is already taken.
    clock.start();
    const ProgramRun whole =
        runProgram(builtProgram("vexa-import"),
                   command({QStringLiteral("测试账套"), QStringLiteral("--t3"), QStringLiteral("001")}),
                   fx.home().path());
    const qint64 length = clock.elapsed();
    ASSERT_EQ(whole.exitCode, 0) << whole.out.toStdString();

    // Each kill has a name and a database of its own, so what one leaves behind cannot hinder or
    // hide another. Shares of the measured time spread the kills over a run on a slow machine as
    // on a fast one: 0.35 of 10 seconds is 3.5 seconds.
    const struct {
        const char* name;
        const char* db;
        double at; // share of a whole run's time
    } kills[] = {
        {"测试甲", "VexaCCSJ", 0.15}, {"测试乙", "VexaCCSY", 0.35}, {"测试丙", "VexaCCSB", 0.55},
        {"测试丁", "VexaCCSD", 0.75}, {"测试戊", "VexaCCSW", 0.9},
    };
    int leftSomething = 0;
    for (const auto& k : kills) {
        const QString name = QString::fromUtf8(k.name), db = QString::fromLatin1(k.db);
        SCOPED_TRACE(k.name);
        const QStringList args = command({name, QStringLiteral("--t3"), QStringLiteral("001")});
        QProcess p;
        startProgram(p, args);
        // The lower bound gives the program time to start where a whole run is very short.
        QThread::msleep(std::max<qint64>(50, qint64(double(length) * k.at)));
        // A run quicker than the first may be done already: then it is simply done.
        const bool ended = p.waitForFinished(0);
        p.kill(); // SIGKILL: nothing of the program runs after it
        // The process has to be gone before the servers are read, or it could still be changing
        // them.
        p.waitForFinished();
        // Done already, or killed after its last account set was done and its note gone.
        if ((ended && p.exitStatus() == QProcess::NormalExit) || !t3::findUnfinished(name, db)) {
            // No note and no listing means that the kill came before anything was entered. That
            // case goes on to the second run like an interrupted one.
            if (listed(name) > 0) {
                EXPECT_EQ(madeFor(db), (QStringList{db, db + QStringLiteral("_2013")}));
                continue;
            }
        }
        // Recorded before the command is repeated, since the second run makes databases and a
        // listing of its own.
        const bool made = !madeFor(db).isEmpty() || listed(name) > 0;
        leftSomething += made ? 1 : 0;

        const ProgramRun again = runProgram(builtProgram("vexa-import"), args, fx.home().path());
        ASSERT_EQ(again.exitCode, 0) << again.out.toStdString() << again.err.toStdString();
        // The program can only say that it cleared something away if there was something. After a
        // kill that came too early the second run is simply a first one.
        if (made) {
            EXPECT_TRUE(again.out.contains(QStringLiteral("上次创建账套“%1”没有完成，已删除其未完成的账套").arg(name)))
                << again.out.toStdString();
        }
        EXPECT_EQ(madeFor(db), (QStringList{db, db + QStringLiteral("_2013")}));
        // Exactly one listing and two registered years: a remainder of the killed run would make
        // either of them larger.
        EXPECT_EQ(listed(name), 1);
        EXPECT_EQ(vexaScalar(db, QStringLiteral("SELECT COUNT(*) FROM T3_ZTListInfo")).toInt(), 2);
    }
    EXPECT_GT(leftSomething, 0) << "no kill fell into the making of an account set";

    // A run that failed part-way leaves its finished account set, and the next run of that
    // name takes it away and starts afresh rather than being refused for the name.
    fx.t3Db(QStringLiteral("UFDATA_001_2013"))->exec(QStringLiteral("ALTER TABLE GL_accsum RENAME TO GL_accsum_away"));
    // GL_accsum was renamed and not dropped, so that it can be put back and the same command can
    // then succeed.
    const QStringList other = command({QStringLiteral("另一个"), QStringLiteral("--t3"), QStringLiteral("001")});
    const ProgramRun failed = runProgram(builtProgram("vexa-import"), other, fx.home().path());
    EXPECT_EQ(failed.exitCode, 1);
    // The finished 2014 account set is still there at this point, and the 2013 one has gone
    // already. It is the next run that takes the finished one away.
    EXPECT_EQ(madeFor(QStringLiteral("VexaCLYG")), QStringList{QStringLiteral("VexaCLYG")});
    fx.t3Db(QStringLiteral("UFDATA_001_2013"))->exec(QStringLiteral("ALTER TABLE GL_accsum_away RENAME TO GL_accsum"));
    const ProgramRun afresh = runProgram(builtProgram("vexa-import"), other, fx.home().path());
    EXPECT_EQ(afresh.exitCode, 0) << afresh.out.toStdString();
    // Both databases are named, although just VexaCLYG was left: the message covers all that the
    // earlier run had set out to make and not what is still found.
    EXPECT_TRUE(afresh.out.contains(QStringLiteral("上次创建账套“另一个”没有完成，已删除其未完成的账套（数据库：VexaCLY"
                                                   "G、VexaCLYG_2013），现在重新创建。")))
        << afresh.out.toStdString();
    EXPECT_EQ(madeFor(QStringLiteral("VexaCLYG")),
              (QStringList{QStringLiteral("VexaCLYG"), QStringLiteral("VexaCLYG_2013")}));

    // An account set of a name taken some other way is never removed: the start refuses.
    const ProgramRun taken =
        runProgram(builtProgram("vexa-import"),
                   command({QStringLiteral("测试账套"), QStringLiteral("--t3"), QStringLiteral("001")}),
                   fx.home().path());
    // This account set was finished by the timing run, so it does not count as unfinished and is
    // left alone. The listing below shows that it survived the refusal.
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_TRUE(taken.out.contains(
        QStringLiteral("账套名称“测试账套”（数据库名 VexaCCSZT）不能用：该【账套名称】重复,请重新输入!")));
    EXPECT_EQ(listed(QStringLiteral("测试账套")), 1);

    // create-account: one account set, killed part-way, then made again.
    const QStringList single{QStringLiteral("create-account"), QStringLiteral("单个"), QStringLiteral("--t3"),
                             QStringLiteral("001_2014"),       QStringLiteral("--db"), QStringLiteral("VexaCSingle")};
    // A single account set takes less time than two years, so its length is measured anew for the
    // waits below.
    clock.restart();
    const ProgramRun once = runProgram(builtProgram("vexa-import"), single, fx.home().path());
    const qint64 singleLength = clock.elapsed();
    ASSERT_EQ(once.exitCode, 0) << once.err.toStdString();
    // Here the share also makes the names: 0.2 gives 单个2 and VexaCSingle2.
    for (const double at : {0.2, 0.5, 0.8}) {
        SCOPED_TRACE(at);
        const QString db = QStringLiteral("VexaCSingle%1").arg(int(at * 10));
        // Position 1 of the arguments is the account-set name and position 5 the value after --db.
        // Both must change together, as either one being taken would refuse the start.
        QStringList args = single;
        args[1] = QStringLiteral("单个%1").arg(int(at * 10));
        args[5] = db;
        QProcess p;
        startProgram(p, args);
        QThread::msleep(std::max<qint64>(20, qint64(double(singleLength) * at)));
        const bool ended = p.waitForFinished(0);
        p.kill();
        p.waitForFinished();
        // The same distinction as above: skipped only if the account set is complete and listed,
        // while a kill that left nothing goes on to the second run.
        if (((ended && p.exitStatus() == QProcess::NormalExit) || !t3::findUnfinished(args[1], db))
            && listed(args[1]) > 0) {
            EXPECT_EQ(madeFor(db), QStringList{db});
            continue;
        }
        const bool made = !madeFor(db).isEmpty() || listed(args[1]) > 0;
        const ProgramRun again = runProgram(builtProgram("vexa-import"), args, fx.home().path());
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
        if (made) {
            // create-account tells this on the error stream, whereas create-accounts prints it
            // with its log on standard output.
            EXPECT_TRUE(again.err.contains(QStringLiteral("上次创建账套“%1”没有完成").arg(args[1])))
                << again.err.toStdString();
        }
        // One year was asked for by 001_2014, so no second database with a year added may appear.
        EXPECT_EQ(madeFor(db), QStringList{db});
        EXPECT_EQ(listed(args[1]), 1);
    }
}

} // namespace
