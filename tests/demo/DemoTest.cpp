// The demo servers: the account sets both server dialogs list, what each Vexa account set is,
// and the T3 books the migration reads.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>

#include "EmbeddedFixture.h"
#include "connections/AccountSetList.h"
#include "core/VexaError.h"
#include "demo/Demo.h"
#include "embedded/T3StandIn.h"

using connections::TZTEntry;

namespace {

// Reduces a query to the first column of its first row, as text. A query without rows gives a null
// QString instead of reading a missing cell, so a comparison with a non-empty expectation fails
// cleanly; callers that go on with toInt() get 0 in that case.
QString text(db::Connection& c, const QString& sql)
{
    const db::QueryResult r = c.query(sql);
    return r.isEmpty() ? QString() : r.value(0, 0).toString();
}

// The table argument is pasted in after FROM as it stands, so a caller may add a condition to it:
// "Department WHERE s_Syb<>0" counts only the rows that match. Nothing is quoted here.
int count(db::Connection& c, const QString& table)
{
    return text(c, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Signed (debit positive) balances of the leaf balance-sheet accounts at one period's start or end.
std::map<QString, double> leafBalances(db::Connection& c, int period, bool closing)
{
    // The side column and the amount column have to come from the same end of the period, because
    // the side decides the sign of the amount. Closing pairs cendd_c with me, opening pairs
    // cbegind_c with mb.
    const QString sideCol = closing ? QStringLiteral("cendd_c") : QStringLiteral("cbegind_c");
    const QString amountCol = closing ? QStringLiteral("me") : QStringLiteral("mb");
    // The join to the chart keeps only leaf accounts (bend=1), so that a parent's total is not
    // added on top of its children's. Profit and loss accounts (损益) are left out, which leaves the
    // accounts whose balances carry over a year end.
    const db::QueryResult r = c.query(
        QStringLiteral("SELECT s.ccode,s.%1 AS side,s.%2 AS amount FROM GL_accsum s JOIN code c ON c.ccode=s.ccode "
                       "WHERE c.bend=1 AND c.cclass<>'损益' AND s.iperiod=%3")
            .arg(sideCol, amountCol)
            .arg(period));
    std::map<QString, double> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        // A credit side (贷) turns the stored amount negative, and other side texts leave it as it
        // is. An amount of 500 on side 贷 becomes -500, so balances that agree add up to zero.
        const double sign = r.text(i, QStringLiteral("side")) == QStringLiteral("贷") ? -1 : 1;
        // The map holds one balance per account code. A second row for the same code and period
        // would replace the first, not add to it.
        out[r.text(i, QStringLiteral("ccode"))] = sign * r.value(i, QStringLiteral("amount")).toDouble();
    }
    return out;
}

} // namespace

TEST(Demo, BothDialogsListTheDemoAccountSets)
{
    auto fx = EmbeddedFixture::demo();
    const std::vector<TZTEntry> vexa = connections::IniZTList(connections::ZTServer::Vexa);
    // ASSERT and not EXPECT: the loop below indexes three entries, and with a shorter list it
    // would read past the end of the vector.
    ASSERT_EQ(vexa.size(), 3u);
    const std::pair<QString, QString> expectedVexa[] = {
        {demo::kDemoAccountSet, demo::kDemoDatabase},
        {demo::kDemoUnpreparedAccountSet, demo::kDemoUnpreparedDatabase},
        {demo::kDemoOldAccountSet, demo::kDemoOldDatabase},
    };
    // Entries are compared by position, so this fixes the order of the list as well as its
    // contents.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(vexa[i].ZTName, expectedVexa[i].first);
        EXPECT_EQ(vexa[i].DBName, expectedVexa[i].second);
    }

    const std::vector<TZTEntry> t3 = connections::IniZTList(connections::ZTServer::T3);
    // A T3 entry stands for one account in one year, so account 001 is listed twice, each time
    // with its own database. The names hold Chinese text in char literals, which is why they go
    // through fromUtf8 below; fromLatin1 would garble them.
    const struct {
        const char* name;
        const char* db;
        const char* account;
        const char* year;
    } expectedT3[] = {
        {"001_2013华泰贸易", "UFDATA_001_2013", "001", "2013"},
        {"001_2014华泰贸易", "UFDATA_001_2014", "001", "2014"},
        {"002_2014华泰餐饮", "UFDATA_002_2014", "002", "2014"},
    };
    ASSERT_EQ(t3.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(t3[i].ZTName, QString::fromUtf8(expectedT3[i].name));
        EXPECT_EQ(t3[i].DBName, QString::fromUtf8(expectedT3[i].db));
        EXPECT_EQ(t3[i].cAcc_Id, QString::fromUtf8(expectedT3[i].account));
        EXPECT_EQ(t3[i].iYear, QString::fromUtf8(expectedT3[i].year));
        // Ties the list to the server: a listed name must belong to a database that exists there.
        EXPECT_TRUE(fx.t3Server().hasDatabase(t3[i].DBName));
    }
}

TEST(Demo, VexaAccountSetsArePreparedOrNotAndOfTheirVersion)
{
    auto fx = EmbeddedFixture::demo();
    // The three account sets differ in two ways only: the second lacks the import table, the third
    // has a lower version coding. The checks in the loop that do not use these fields must hold
    // for all three alike.
    const struct {
        QString db;
        bool prepared;
        int versionCoding;
    } cases[] = {
        {demo::kDemoDatabase, true, 18},
        {demo::kDemoUnpreparedDatabase, false, 18},
        {demo::kDemoOldDatabase, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.db.toStdString());
        auto db = fx.vexaDb(c.db);
        EXPECT_EQ(db->hasTable(QStringLiteral("T_ExcelInPutTemTable")), c.prepared);
        EXPECT_EQ(connections::vexaVersionCoding(c.db), c.versionCoding);
        // IfAllow holds the setting's value, not just a yes or no: here it must read 2014.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000003'")),
                  QStringLiteral("2014"));
        // The standard is found in two steps: the setting stores a uFastCode, and T_SysAccountInfo
        // turns that code into the name. A code without a row there gives an empty text, and the
        // comparison fails.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT uAllName FROM T_SysAccountInfo WHERE uFastCode=(SELECT IfAllow FROM "
                                           "SetSystemInformation WHERE s_FullID='0005000002')")),
                  QStringLiteral("2007新会计准则"));
        EXPECT_EQ(count(*db, QStringLiteral("T_Account_Period")), 12);
        // Compared with the size of the built-in chart and not with a fixed number, so a change to
        // the chart does not need a change here.
        EXPECT_EQ(count(*db, QStringLiteral("T_Accounts_Use")), int(embedded::chartOf2007().size()));
    }
    // The old account set is only useful as an example while its version lies below the lowest one
    // accepted. Should kLowestVersionCoding ever be lowered to 7 or less, this line fails and the
    // demo's old version has to go down too.
    EXPECT_LT(connections::vexaVersionCoding(demo::kDemoOldDatabase), connections::kLowestVersionCoding);
}

TEST(Demo, T3AccountsCarryTheirStandardsAndPeriods)
{
    auto fx = EmbeddedFixture::demo();
    auto sys = fx.t3Db(QStringLiteral("UFSystem"));
    // UA_Account has one row per account, not per year, hence two rows for three year databases.
    // The ORDER BY makes row 0 account 001 and row 1 account 002, which the checks by index rely
    // on.
    const db::QueryResult accounts = sys->query(
        QStringLiteral("SELECT cAcc_Id,cTradeKind,iYear,iMonth,cCurName FROM UA_Account ORDER BY cAcc_Id"));
    ASSERT_EQ(accounts.rowCount(), 2);
    EXPECT_EQ(accounts.text(0, QStringLiteral("cTradeKind")), demo::kDemoT3Standard);
    EXPECT_EQ(accounts.text(1, QStringLiteral("cTradeKind")), demo::kDemoT3OtherStandard);
    // The account's row carries 2013 although the account has a 2014 database as well; the later
    // year does not replace it.
    EXPECT_EQ(accounts.text(0, QStringLiteral("iYear")), QStringLiteral("2013"));
    EXPECT_EQ(accounts.text(0, QStringLiteral("cCurName")), QStringLiteral("人民币"));
    EXPECT_EQ(text(*sys,
                   QStringLiteral("SELECT COUNT(*) FROM UA_Period WHERE cAcc_Id='001' AND iYear=2014 AND bIsDelete=0")),
              QStringLiteral("12"));
    // Begin and end are joined so that one lookup covers both. February 2013 shows that the end
    // follows the calendar: 28 days, not 30 or 31.
    EXPECT_EQ(text(*sys, QStringLiteral("SELECT dBegin||'/'||dEnd FROM UA_Period WHERE cAcc_Id='001' AND iYear=2013 "
                                        "AND iId=2")),
              QStringLiteral("2013-02-01/2013-02-28"));
    // The second standard is known neither to T3's built-in list nor to the Vexa account set.
    auto vexa = fx.vexaDb();
    EXPECT_EQ(text(*vexa, QStringLiteral("SELECT COUNT(*) FROM T_SysAccountInfo WHERE uAllName=")
                              + db::quoted(demo::kDemoT3OtherStandard)),
              QStringLiteral("0"));
}

TEST(Demo, T3YearsHoldTheBasicDataTheQueryScriptsRead)
{
    auto fx = EmbeddedFixture::demo();
    // Year 2014 of account 001 has the customer that came that year and an account at a
    // further bank; the restaurant of account 002 keeps no business units.
    const struct {
        const char* name;
        int customers, vendors, classes, extraAccounts;
    } years[] = {{"UFDATA_001_2013", 6, 4, 2, 1}, {"UFDATA_001_2014", 7, 4, 2, 2}, {"UFDATA_002_2014", 0, 0, 0, 2}};
    for (const auto& y : years) {
        const char* name = y.name;
        SCOPED_TRACE(name);
        auto db = fx.t3Db(QString::fromLatin1(name));
        // Row counts expected in each year database. Customers, vendors and their classes come
        // from the case, and the other tables are the same size in every year, the restaurant's
        // included.
        const std::pair<const char*, int> tables[] = {
            {"Department", 7},
            {"Person", 8},
            {"CustomerClass", y.classes},
            {"Customer", y.customers},
            {"VendorClass", y.classes},
            {"Vendor", y.vendors},
            {"InventoryClass", 4},
            {"Inventory", 10},
            {"fitem", 1},
            {"fitemss00class", 2},
            {"fitemss00", 3},
            {"Dsign", 3},
            {"foreigncurrency", 1},
        };
        for (const auto& [table, rows] : tables)
            EXPECT_EQ(count(*db, QString::fromLatin1(table)), rows) << table;
        // The company chart and the petty-cash account kept per department (122103).
        EXPECT_EQ(count(*db, QStringLiteral("code")), int(embedded::chartOf2007().size()) + y.extraAccounts);
        // T3 keeps debit as bproperty 1; leaves as bend 1.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT bproperty||cclass||bend FROM code WHERE ccode='1602'")),
                  QStringLiteral("0资产1"));
        // Account 6602 has accounts below it, so its last digit is 0: debit side, profit and loss
        // class, not a leaf.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT bproperty||cclass||bend FROM code WHERE ccode='6602'")),
                  QStringLiteral("1损益0"));
        // The customer flag on 1122 has to follow the customers themselves: with 6 or 7 customers
        // it is 1, and with none it is 0, or the account would ask for a customer that cannot be
        // named.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT bcus FROM code WHERE ccode='1122'")),
                  QString::number(y.customers ? 1 : 0));
        EXPECT_EQ(text(*db, QStringLiteral("SELECT cass_item FROM code WHERE ccode='1604'")), QStringLiteral("00"));
        EXPECT_EQ(text(*db,
                       QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID='AA' AND cName='cGradeLevel'")),
                  QStringLiteral("4,2,2,2"));
        // Each year database has a ledger start in its own year, even when the account began
        // earlier. The first four characters of the date are held against the last four of the
        // database name, so UFDATA_001_2014 needs a date beginning with 2014.
        EXPECT_EQ(text(*db,
                       QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID='GL' AND cName='dGLStartDate'"))
                      .left(4),
                  QString::fromLatin1(name).right(4));
        // Monthly rates for every period and a few daily ones whose date has dots.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(*) FROM exch WHERE itype=2")), QStringLiteral("12"));
        // The date is text with dots, such as 2013.03.15, unlike the dashes in UA_Period, so code
        // that reads daily rates cannot count on one date format.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT cdate FROM exch WHERE itype=1 AND iperiod=3")),
                  QString::fromLatin1(name).right(4) + QStringLiteral(".03.15"));
    }
}

// What a multi-year migration meets: 2014 renamed a department, gained a customer and an
// account under an existing parent; the opening balances are kept per customer, supplier,
// department, person and project; dollars are on a bank account, with rates and vouchers.
TEST(Demo, T3YearsDifferAsRealYearsDoAndKeepEveryKindOfBalance)
{
    auto fx = EmbeddedFixture::demo();
    auto y2013 = fx.t3Db(QStringLiteral("UFDATA_001_2013"));
    auto y2014 = fx.t3Db(QStringLiteral("UFDATA_001_2014"));
    // The department is looked up by its code, which stays 05 in both years while the name
    // changes. A migration that matched by name would see two departments.
    const QString dept = QStringLiteral("SELECT cDepName FROM Department WHERE cDepCode='05'");
    EXPECT_EQ(text(*y2013, dept), QStringLiteral("仓储部"));
    EXPECT_EQ(text(*y2014, dept), QStringLiteral("仓储物流部"));
    const QString newCustomer = QStringLiteral("SELECT COUNT(*) FROM Customer WHERE cCusCode='C007'");
    EXPECT_EQ(text(*y2013, newCustomer), QStringLiteral("0"));
    EXPECT_EQ(text(*y2014, newCustomer), QStringLiteral("1"));
    // The new customer must also appear in voucher lines, so that leaving it out of a migration
    // would leave those lines pointing at nothing.
    EXPECT_EQ(text(*y2014, QStringLiteral("SELECT COUNT(*) FROM GL_accvouch WHERE ccus_id='C007'")).toInt() > 0, true);
    const QString newAccount = QStringLiteral("SELECT COUNT(*) FROM code WHERE ccode='100204' AND bend=1 AND bbank=1");
    EXPECT_EQ(text(*y2013, newAccount), QStringLiteral("0"));
    EXPECT_EQ(text(*y2014, newAccount), QStringLiteral("1"));
    EXPECT_EQ(text(*y2014, QStringLiteral("SELECT bend FROM code WHERE ccode='1002'")), QStringLiteral("0"));

    // The loop borrows plain pointers; y2013 and y2014 keep ownership and outlive it.
    for (auto* db : {y2013.get(), y2014.get()}) {
        // Each name takes the place of %1 in the query. At least one opening balance other than
        // zero must exist per dimension, because rows with zero would not show whether a migration
        // carries that dimension over.
        for (const char* dimension : {"ccus_id", "csup_id", "cdept_id", "cperson_id", "citem_id"})
            EXPECT_GT(text(*db,
                           QStringLiteral("SELECT COUNT(*) FROM GL_accass WHERE iperiod=1 AND mb<>0 AND %1 IS NOT NULL")
                               .arg(QString::fromLatin1(dimension)))
                          .toInt(),
                      0)
                << dimension;
        EXPECT_EQ(text(*db, QStringLiteral("SELECT cexch_name FROM code WHERE ccode='100203'")),
                  QStringLiteral("美元"));
        // A dollar line needs both an amount in the currency and a rate; a line with only one of
        // them does not count here.
        EXPECT_GT(text(*db, QStringLiteral("SELECT COUNT(*) FROM GL_accvouch WHERE cexch_name='美元' AND md_f<>0 AND "
                                           "nfrat<>0"))
                      .toInt(),
                  0);
        EXPECT_GT(text(*db, QStringLiteral("SELECT mb_f FROM GL_accsum WHERE ccode='100203' AND iperiod=1")).toDouble(),
                  0);
    }
    // The restaurant keeps no business units, and no account or line names one.
    auto other = fx.t3Db(QStringLiteral("UFDATA_002_2014"));
    // With no customers or vendors in 002, a reference to one could not be resolved. The chart's
    // flags, the voucher lines and the auxiliary balances are therefore checked one after the
    // other.
    EXPECT_EQ(text(*other, QStringLiteral("SELECT COUNT(*) FROM code WHERE bcus=1 OR bsup=1")), QStringLiteral("0"));
    EXPECT_EQ(text(*other,
                   QStringLiteral("SELECT COUNT(*) FROM GL_accvouch WHERE ccus_id IS NOT NULL OR csup_id IS NOT NULL")),
              QStringLiteral("0"));
    EXPECT_EQ(text(*other,
                   QStringLiteral("SELECT COUNT(*) FROM GL_accass WHERE ccus_id IS NOT NULL OR csup_id IS NOT NULL")),
              QStringLiteral("0"));
}

TEST(Demo, VouchersBalanceAndTheirMakersAreT3Users)
{
    auto fx = EmbeddedFixture::demo();
    auto db = fx.t3Db(QStringLiteral("UFDATA_001_2014"));
    // A voucher has no single key here: date, csign and ino_id together name it, and its lines
    // share all three. The inner query returns only vouchers whose debit and credit sums differ by
    // more than 0.001, a margin for floating-point sums, so the expected count is 0.
    EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(*) FROM (SELECT dbill_date,csign,ino_id FROM GL_accvouch GROUP BY "
                                       "dbill_date,csign,ino_id "
                                       "HAVING ABS(SUM(md)-SUM(mc))>0.001) x")),
              QStringLiteral("0"));
    // Grouping by the same three columns counts vouchers and not lines. A group whose dbill_date
    // is NULL would not be counted, since COUNT of a column skips NULL.
    const int vouchers = text(*db,
                              QStringLiteral("SELECT COUNT(dbill_date) V_ID_Row FROM (SELECT dbill_date,csign,ino_id "
                                             "FROM GL_accvouch GROUP BY dbill_date,csign,ino_id) a"))
                             .toInt();
    EXPECT_GT(vouchers, 150);
    // Every month has vouchers, dated inside the month they belong to.
    EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(DISTINCT iperiod) FROM GL_accvouch")), QStringLiteral("12"));
    // SQLite's substr counts from 1, so position 6 with length 2 is the month: '2014-03-15' gives
    // '03', cast to 3, which must equal iperiod. Together with the twelve distinct periods above
    // this leaves exactly the months 1 to 12.
    EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(*) FROM GL_accvouch WHERE CAST(substr(dbill_date,6,2) AS "
                                       "int)<>iperiod")),
              QStringLiteral("0"));
    // Voucher makers named in the lines exist in UFSystem's user table.
    auto sys = fx.t3Db(QStringLiteral("UFSystem"));
    const db::QueryResult users = sys->query(QStringLiteral("SELECT cUser_Name FROM UA_User"));
    QStringList names;
    for (int i = 0; i < users.rowCount(); ++i)
        names << users.text(i, QStringLiteral("cUser_Name"));
    // Lines name their maker by user name, not by user id, so names are what gets compared. The
    // ASSERT below keeps the loop from passing merely because no makers were found.
    const db::QueryResult makers = db->query(QStringLiteral("SELECT DISTINCT cbill FROM GL_accvouch"));
    ASSERT_GT(makers.rowCount(), 0);
    for (int i = 0; i < makers.rowCount(); ++i)
        EXPECT_TRUE(names.contains(makers.text(i, QStringLiteral("cbill"))))
            << makers.text(i, QStringLiteral("cbill")).toStdString();
}

TEST(Demo, BalancesFollowTheVouchersAndCarryIntoTheNextYear)
{
    auto fx = EmbeddedFixture::demo();
    auto y2013 = fx.t3Db(QStringLiteral("UFDATA_001_2013"));
    auto y2014 = fx.t3Db(QStringLiteral("UFDATA_001_2014"));
    for (auto* db : {y2013.get(), y2014.get()}) {
        // Debit and credit balances agree at the year's start and end.
        for (const bool closing : {false, true}) {
            // Debits are positive and credits negative, so books that agree add up to zero. At the
            // year's end this works without the profit and loss accounts only because the closing
            // has emptied them; a balance left there would show up here as a difference.
            double total = 0;
            for (const auto& [code, amount] : leafBalances(*db, closing ? 12 : 1, closing))
                total += amount;
            EXPECT_NEAR(total, 0.0, 0.01) << (closing ? "closing" : "opening");
        }
        // A leaf's movements are its voucher lines.
        const db::QueryResult r = db->query(QStringLiteral(
            "SELECT (SELECT ROUND(SUM(md),2) FROM GL_accsum WHERE ccode='100201') AS sums,"
            "(SELECT ROUND(SUM(md),2) FROM GL_accvouch WHERE ccode='100201') AS lines"));
        EXPECT_NEAR(r.value(0, 0).toDouble(), r.value(0, 1).toDouble(), 0.001);
        // The year is closed: no profit and loss balance is left, per account or per dimension.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(*) FROM GL_accsum s JOIN code c ON c.ccode=s.ccode "
                                           "WHERE c.cclass='损益' AND s.iperiod=12 AND s.me<>0")),
                  QStringLiteral("0"));
        EXPECT_EQ(text(*db, QStringLiteral("SELECT COUNT(*) FROM GL_accass a JOIN code c ON c.ccode=a.ccode "
                                           "WHERE c.cclass='损益' AND a.iperiod=12 AND a.me<>0")),
                  QStringLiteral("0"));
        // Auxiliary balances add up to their account's.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT ROUND((SELECT SUM(CASE cendd_c WHEN '贷' THEN -me ELSE me END) FROM "
                                           "GL_accass WHERE ccode='1122' "
                                           "AND iperiod=12)-(SELECT CASE cendd_c WHEN '贷' THEN -me ELSE me END FROM "
                                           "GL_accsum WHERE ccode='1122' "
                                           "AND iperiod=12),2)"))
                      .toDouble(),
                  0.0);
    }
    const auto closing2013 = leafBalances(*y2013, 12, true);
    const auto opening2014 = leafBalances(*y2014, 1, false);
    // Starts from the 2013 accounts and treats one that has no row in 2014 as 0, so an account
    // with a zero balance may be absent but one with money in it may not. Accounts that exist only
    // in 2014, such as 100204, are not looked at here.
    for (const auto& [code, amount] : closing2013)
        EXPECT_NEAR(opening2014.count(code) ? opening2014.at(code) : 0.0, amount, 0.001) << code.toStdString();
}

TEST(Demo, SeededSoTwoBuildsAgreeAndSizeScalesTheVouchers)
{
    // Every call builds a demo of its own and drops it on return; only plain values leave the
    // lambda. The runs therefore cannot share data, and equal results come from the seed.
    auto sums = [](int size) {
        auto fx = EmbeddedFixture::demo(size);
        auto db = fx.t3Db(QStringLiteral("UFDATA_001_2014"));
        // The count, the debit total and the joined digests serve as a fingerprint, so a changed
        // text shows up even where the number of lines and the total stay the same.
        const db::QueryResult r = db->query(QStringLiteral(
            "SELECT COUNT(*) AS n,ROUND(SUM(md),2) AS md,group_concat(cdigest) AS digests FROM GL_accvouch"));
        return std::make_tuple(r.value(0, 0).toInt(), r.value(0, 1).toDouble(), r.text(0, QStringLiteral("digests")));
    };
    const auto first = sums(1);
    const auto again = sums(1);
    EXPECT_EQ(first, again);
    const auto larger = sums(4);
    // The cycle of trading vouchers repeats size times a month; payroll, depreciation and the
    // year-end closing do not.
    EXPECT_GT(std::get<0>(larger), 5 * std::get<0>(first) / 2);
}

TEST(Demo, SettingsPointAtTheServersAndTheTemplateRestoresWithData)
{
    auto fx = EmbeddedFixture::demo();
    QString ip, sa, pw;
    // The three strings are filled by reference, and the T3 call below overwrites them, so the
    // Vexa values have to be checked before it.
    connections::ReadDBConfig(ip, sa, pw);
    EXPECT_EQ(ip, QStringLiteral("embedded:demo"));
    EXPECT_EQ(sa, QStringLiteral("sa"));
    EXPECT_EQ(pw, EmbeddedFixture::kPassword);
    connections::ReadDBT3Config(ip, sa, pw);
    EXPECT_EQ(ip, QStringLiteral("embedded:demo/T3"));
    EXPECT_TRUE(connections::TestConDBfig());
    EXPECT_TRUE(connections::TestConDBT3fig());

    // The template lies under the program's home, outside the demo folder. Restoring it under a
    // new name tests it as a backup and leaves the demo's own account sets alone.
    const QString templateFile = fx.home().file(QStringLiteral("Backup/DBdemo.sys"));
    ASSERT_TRUE(QFile::exists(templateFile));
    auto server = fx.vexaServer();
    server.restoreDatabase(QStringLiteral("VexaNew"), templateFile);
    auto db = fx.vexaDb(QStringLiteral("VexaNew"));
    EXPECT_EQ(count(*db, QStringLiteral("Department WHERE s_Syb<>0")), 7);
    EXPECT_EQ(count(*db, QStringLiteral("Units WHERE s_Syb<>0")), 10);
    EXPECT_EQ(count(*db, QStringLiteral("T_Voucher_TallyVoucherDetail")), 2);
    EXPECT_TRUE(db->hasTable(QStringLiteral("T_ExcelInPutTemTable")));
    EXPECT_EQ(text(*db, QStringLiteral("SELECT u_Name||s_Layer FROM Department WHERE u_Code='0301'")),
              QStringLiteral("销售一部2"));
    // The account stores only the currency's id, and the join turns it into a name. An id with no
    // match, or an account not flagged for foreign currency, gives an empty text and fails.
    EXPECT_EQ(text(*db,
                   QStringLiteral("SELECT c.u_Name FROM T_Accounts_Use a JOIN T_CN_CurrencyType c ON "
                                  "c.s_ID=a.CurrencyTypeID WHERE a.AccountCode='100203' AND a.bForeignCurrency=1")),
              QStringLiteral("美元"));

    const QStringList reports = QDir(fx.vexaFolder() + QStringLiteral("/UFO")).entryList(QDir::Files);
    EXPECT_EQ(reports.size(), 3);
}

TEST(Demo, AnExistingDemoIsNeitherOverwrittenNorTouched)
{
    auto fx = EmbeddedFixture::demo();
    auto db = fx.vexaDb();
    // Plants a row that a fresh demo would not contain. If the second build replaced the database,
    // the row would be gone at the end of the test.
    db->exec(QStringLiteral(
        "INSERT INTO Department(s_ID,s_Syb,s_ParentID,u_Code,u_Name) VALUES(9,1,'00000','99','留下的部门')"));
    // Closes the connection first, so that an open handle cannot be what stops the second build.
    db.reset();
    // Written out instead of EXPECT_THROW because the message is checked too: the refusal has to
    // be the one about an existing demo, not some other failure.
    try {
        demo::buildDemo(fx.vexaFolder());
        ADD_FAILURE() << "a second demo was built over the first";
    } catch (const core::VexaError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("已经有演示服务器"))) << e.message().toStdString();
    }
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT u_Name FROM Department WHERE u_Code='99'")).toString(),
              QStringLiteral("留下的部门"));
}

TEST(T3StandIn, RefusesBadAccountsAndKeepsTheExistingOnes)
{
    auto fx = EmbeddedFixture::demo();
    auto server = fx.t3Server();
    embedded::T3Account bad;
    // Each case breaks one rule: too short, not all digits, a month past 12, an id already taken.
    // 003 is well formed and unused, so the month alone is to blame there.
    const struct {
        const char* id;
        int month;
        const char* message;
    } cases[] = {
        {"01", 1, "T3账套号[01]不正确，应为三位数字。"},
        {"00a", 1, "T3账套号[00a]不正确，应为三位数字。"},
        {"003", 13, "T3账套启用月份[13]不正确。"},
        {"001", 1, "T3账套号[001]已经存在。"},
    };
    for (const auto& c : cases) {
        bad.id = QString::fromLatin1(c.id);
        bad.startMonth = c.month;
        try {
            embedded::addT3Account(server, bad);
            ADD_FAILURE() << c.id;
        } catch (const core::VexaError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // The last case left startMonth at 1, so the only thing wrong with 009 is that it was never
    // added. A year can be created only for an account already in UFSystem.
    bad.id = QStringLiteral("009");
    EXPECT_THROW(embedded::createT3Year(server, bad, 2014), core::VexaError);
    auto sys = fx.t3Db(QStringLiteral("UFSystem"));
    // The refusals must leave nothing behind: still the demo's two accounts, and no database for
    // 009.
    EXPECT_EQ(count(*sys, QStringLiteral("UA_Account")), 2);
    EXPECT_FALSE(server.hasDatabase(QStringLiteral("UFDATA_009_2014")));
}

TEST(T3StandIn, LedgerStartsInTheStartMonthOnlyInTheStartYear)
{
    // Only the home folder of this fixture is used. The T3 server is created separately inside it,
    // so account 005 is the only one this test adds.
    auto fx = EmbeddedFixture::vexa({.withChart = false});
    auto server = embedded::Server::create(fx.home().file(QStringLiteral("t3")), EmbeddedFixture::kPassword);
    embedded::T3Account a;
    a.id = QStringLiteral("005");
    a.name = QStringLiteral("四月建账");
    a.startYear = 2012;
    a.startMonth = 4;
    // The account has to be added before its years; createT3Year throws for an id it does not
    // know.
    embedded::addT3Account(server, a);
    // The account begins in April 2012, so its first ledger starts on 2012-04-01. The start month
    // does not carry over: 2013 begins in January.
    const struct {
        int year;
        const char* start;
    } cases[] = {{2012, "2012-04-01"}, {2013, "2013-01-01"}};
    for (const auto& c : cases) {
        embedded::createT3Year(server, a, c.year);
        auto db = db::Connection::open(
            server.conStr(QStringLiteral("sa"), EmbeddedFixture::kPassword, embedded::t3DatabaseName(a.id, c.year)));
        EXPECT_EQ(text(*db,
                       QStringLiteral("SELECT cValue FROM AccInformation WHERE cSysID='GL' AND cName='dGLStartDate'")),
                  QString::fromLatin1(c.start));
        // The period that begins on the ledger start date is the first one in use.
        EXPECT_EQ(text(*db, QStringLiteral("SELECT iId FROM UFSystem.UA_Period WHERE cAcc_Id='005' AND iYear=%1 AND "
                                           "dBegin=(SELECT cValue FROM AccInformation WHERE cName='dGLStartDate')")
                                .arg(c.year)),
                  QString::number(c.year == 2012 ? 4 : 1));
    }
}

TEST(Demo, AnExistingTemplateBesideTheProgramIsKept)
{
    // Uses a bare TestHome because the template has to be in place before the demo is built.
    TestHome home;
    home.write(QStringLiteral("Backup/DBdemo.sys"), QByteArray("the product's own template"));
    const demo::DemoServers demo = demo::buildDemo(home.file(QStringLiteral("demo")));
    EXPECT_TRUE(demo.templateKept);
    EXPECT_EQ(home.read(QStringLiteral("Backup/DBdemo.sys")), QByteArray("the product's own template"));
    // Keeping the existing template is not a failure: the servers are still built.
    EXPECT_TRUE(embedded::Server::exists(demo.vexaFolder));
}

// The T3 tables and columns the account-set reading, the checks and the voucher import read.
TEST(T3StandIn, HoldsTheTablesAndColumnsTheToolReads)
{
    auto fx = EmbeddedFixture::demo();
    // A table may appear more than once, as code does, with the columns of different readers. The
    // lists are split at commas without trimming, so a blank after a comma would become part of
    // the column name and the check would fail.
    const struct {
        const char* database;
        const char* table;
        const char* columns;
    } cases[] = {
        {"UFSystem", "UA_Account", "cAcc_Id,cAcc_Name,cUnitName,iYear,iMonth,cCurCode,cCurName,cTradeKind"},
        {"UFSystem", "UA_Period", "cAcc_Id,iYear,iId,dBegin,dEnd,bIsDelete"},
        {"UFSystem", "UA_User", "cUser_Id,cUser_Name"},
        {"UFDATA_001_2014", "code",
         "ccode,ccode_name,cclass,bproperty,bcus,bsup,bdept,bperson,cass_item,cmeasure,bend,i_id"},
        {"UFDATA_001_2014", "AccInformation", "cSysID,cName,cID,cValue"},
        {"UFDATA_001_2014", "exch", "cexch_name,itype,iperiod,cdate,nflat"},
        {"UFDATA_001_2014", "GL_accvouch",
         "dbill_date,csign,ino_id,inid,iperiod,cbill,ccheck,cbook,cdigest,ccode,md,mc,"
         "md_f,mc_f,nfrat,nd_s,nc_s,cexch_name,cdept_id,cperson_id,ccus_id,csup_id,citem_id,"
         "citem_class,idoc,iflag,csettle,cn_id,dt_date,cname"},
        {"UFDATA_001_2014", "Dsign", "csign,ctext"},
        {"UFDATA_001_2014", "GL_accsum", "ccode,iperiod,cbegind_c,mb,md,mc,me,mb_f,nb_s,cexch_name"},
        {"UFDATA_001_2014", "GL_accass",
         "ccode,iperiod,cbegind_c,mb,mb_f,nb_s,cdept_id,cperson_id,ccus_id,csup_id,citem_class,citem_id"},
        {"UFDATA_001_2014", "foreigncurrency", "cexch_code,cexch_name,bcal,nerror"},
        {"UFDATA_001_2014", "Inventory",
         "cInvCode,cInvAddCode,cInvName,cInvStd,cInvCCode,cInvM_Unit,cInvA_Unit,"
         "iInvExchRate,cInvArea"},
        // The basic data the query scripts turn into the import layouts, with their classes.
        {"UFDATA_001_2014", "code", "cexch_name,chelp,bcash,bbank,igrade,bitem"},
        {"UFDATA_001_2014", "Department", "cDepCode,cDepName,bDepEnd,iDepGrade"},
        {"UFDATA_001_2014", "Person", "cPersonCode,cPersonName,cDepCode"},
        {"UFDATA_001_2014", "CustomerClass", "cCCCode,cCCName,iCCGrade,bCCEnd"},
        {"UFDATA_001_2014", "Customer",
         "cCusCode,cCusName,cCusAbbName,cCCCode,cCusRegCode,cCusBank,cCusAccount,"
         "cCusPerson,cCusPhone,cCusHand,cCusAddress,cCusFax,cCusEmail,cCusPostCode"},
        {"UFDATA_001_2014", "VendorClass", "cVCCode,cVCName,iVCGrade,bVCEnd"},
        {"UFDATA_001_2014", "Vendor",
         "cVenCode,cVenName,cVenAbbName,cVCCode,cVenRegCode,cVenBank,cVenAccount,"
         "cVenPerson,cVenPhone,cVenHand,cVenAddress,cVenFax,cVenEmail,cVenPostCode"},
        {"UFDATA_001_2014", "InventoryClass", "cInvCCode,cInvCName,iInvCGrade,bInvCEnd"},
        {"UFDATA_001_2014", "fitem", "citem_class,citem_name,ctable,cclasstable"},
        {"UFDATA_001_2014", "fitemss00class", "citemccode,citemcname,iitemcgrade,bitemcend"},
        {"UFDATA_001_2014", "fitemss00", "citemcode,citemname,citemccode,bclose"},
    };
    for (const auto& c : cases) {
        auto db = fx.t3Db(QString::fromLatin1(c.database));
        const db::QueryResult r = db->query(QStringLiteral("SELECT lower(name) AS name FROM pragma_table_info(%1)")
                                                .arg(db::quoted(QString::fromLatin1(c.table))));
        QStringList present;
        for (int i = 0; i < r.rowCount(); ++i)
            present << r.text(i, QStringLiteral("name"));
        // Checks in one direction only: further columns in the table do no harm.
        for (const QString& column : QString::fromLatin1(c.columns).split(QLatin1Char(',')))
            EXPECT_TRUE(present.contains(column.toLower())) << c.table << "." << column.toStdString();
    }
}

TEST(Demo, AFailureHalfWayTakesBackWhatItMadeAndKeepsWhatWasThere)
{
    const struct {
        const char* name;
        const char* blocker; // a file standing where the demo needs to write
    } cases[] = {
        {"T3 folder taken by a file", "T3"},
        {"an account-set file already there", "VexaDemoOld.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        const QString folder = home.file(QStringLiteral("demo"));
        // Both files are in the demo folder before the build starts. The first gets in its way and
        // the second has nothing to do with it, so a cleanup that simply deleted the whole folder
        // would be caught.
        home.write(QStringLiteral("demo/") + QString::fromLatin1(c.blocker), QByteArray("not ours"));
        home.write(QStringLiteral("demo/notes.txt"), QByteArray("kept"));
        EXPECT_THROW(demo::buildDemo(folder), core::VexaError);
        EXPECT_FALSE(embedded::Server::exists(folder));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/VexaDemo.db")));
        EXPECT_EQ(home.read(QStringLiteral("demo/") + QString::fromLatin1(c.blocker)), QByteArray("not ours"));
        EXPECT_EQ(home.read(QStringLiteral("demo/notes.txt")), QByteArray("kept"));
        // The settings file lies outside the demo folder and needs its own check: left behind, it
        // would point the program at servers that have been taken back.
        EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("ConfDBIni.ini"))));
    }
}
