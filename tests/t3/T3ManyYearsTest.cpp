// What a multi-year migration reads from T3 beside the ten steps, on the demo's T3 server:
// the chart of one year against the year before, the exchange rates and decimals copied into
// the Vexa account set, and the list of T3 account sets with the choice of the main one.

#include <QFile>
#include <gtest/gtest.h>

#include "ChosenSets.h"
#include "EmbeddedFixture.h"
#include "core/VexaError.h"
#include "db/Dialects.h"
#include "t3/T3ManyYearAccount.h"
#include "t3/T3RateList.h"
#include "t3/T3ZTList.h"

namespace {

class T3ManyYears : public ::testing::Test {
protected:
    void SetUp() override { EmbeddedFixture::linkT3(QStringLiteral("001"), 2014); }

    void t3exec(const QString& sql) { fx.t3Db(chosenSets().DBT3Name)->exec(sql); }
    QString report() const { return fx.home().readText(t3::kCheckT3CodeFile); }

    const QString before = embedded::t3DatabaseName(QStringLiteral("001"), 2013);
    EmbeddedFixture fx = EmbeddedFixture::demo();
};

} // namespace

// The demo's 2014 has an account more than 2013; an account of one year only is no change.
TEST_F(T3ManyYears, ChartChangesOfSharedAccountsAreReportedAccountByAccount)
{
    EXPECT_TRUE(t3::CheckT3ManyYearAccount(chosenSets(), before));
    EXPECT_FALSE(QFile::exists(fx.home().file(t3::kCheckT3CodeFile)));

    // 1001 renamed and given a sub-account, 1122 no longer kept per customer, 1405 without
    // its unit, 1604 with another project class.
    t3exec(QStringLiteral("UPDATE code SET ccode_name='现金',bend=0 WHERE ccode='1001'"));
    t3exec(QStringLiteral("INSERT INTO code(i_id,cclass,ccode,ccode_name,igrade,bproperty,bend) "
                          "VALUES(9001,'资产','100101','人民币现金',2,1,1)"));
    t3exec(QStringLiteral("UPDATE code SET bcus=0 WHERE ccode='1122'"));
    t3exec(QStringLiteral("UPDATE code SET cmeasure=NULL WHERE ccode='1405'"));
    t3exec(QStringLiteral("UPDATE code SET cass_item=' 01 ' WHERE ccode='1604'"));
    EXPECT_FALSE(t3::CheckT3ManyYearAccount(chosenSets(), before));
    // A header line, then one difference a line: code, what differs, this year's value, the
    // value imported before.
    EXPECT_EQ(report(), t3::kCheckReportHeader
                            + QStringLiteral("\n1001\t科目名称\t现金\t库存现金\n1001\t科目级次\t0\t1\n"
                                             "1001\t是否父级\t1\t0\n1122\t客户\t0\t1\n1405\t计量单位\t\t个\n"
                                             "1604\t项目\t 01 \t00\n"))
        << report().toStdString();

    // Blanks around a text are no change; the report is written anew each time.
    t3exec(QStringLiteral("UPDATE code SET cass_item=' 00 ' WHERE ccode='1604'"));
    t3exec(QStringLiteral("UPDATE code SET bcus=1 WHERE ccode='1122'"));
    EXPECT_FALSE(t3::CheckT3ManyYearAccount(chosenSets(), before));
    EXPECT_EQ(report(), t3::kCheckReportHeader
                            + QStringLiteral("\n1001\t科目名称\t现金\t库存现金\n1001\t科目级次\t0\t1\n"
                                             "1001\t是否父级\t1\t0\n1405\t计量单位\t\t个\n"));

    EXPECT_THROW(t3::CheckT3ManyYearAccount(chosenSets(), QStringLiteral("UFDATA_001_2012")), core::VexaError);
}

// The comparison on its own: every attribute in its order and with its way of comparing.
TEST(T3ChartChanges, EachAttributeIsNamedInItsOrder)
{
    const QStringList columns = {QStringLiteral("ccode"),   QStringLiteral("ccode_name"), QStringLiteral("bproperty"),
                                 QStringLiteral("bcus"),    QStringLiteral("bsup"),       QStringLiteral("bdept"),
                                 QStringLiteral("bperson"), QStringLiteral("cass_item"),  QStringLiteral("cmeasure"),
                                 QStringLiteral("bend"),    QStringLiteral("sonCount")};
    const QVariantList base =
        {QStringLiteral("1002"), QStringLiteral("银行存款"), 1, 0, 0, 0, 0, QString(), QString(), 1, 0};
    const struct {
        int column;
        QVariant value;
        const char* label;
    } cases[] = {
        {1, QStringLiteral("银行"), "科目名称"},
        {2, 0, "余额方向"},
        {3, 1, "客户"},
        {4, 1, "供应商"},
        {5, 1, "部门"},
        {6, 1, "职员"},
        {7, QStringLiteral("00"), "项目"},
        {8, QStringLiteral("个"), "计量单位"},
        {9, 0, "科目级次"},
        {10, 1, "是否父级"},
    };
    db::QueryResult previous, current;
    previous.columns = current.columns = columns;
    previous.rows = {base};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QVariantList changed = base;
        changed[c.column] = c.value;
        current.rows = {changed};
        EXPECT_EQ(t3::chartChanges(previous, current),
                  platformLines(QStringLiteral("1002\t%1\t%2\t%3\n")
                                    .arg(QString::fromUtf8(c.label), c.value.toString(), base[c.column].toString())));
    }
    // A name that became a parent, as the product's own example has it.
    QVariantList both = base;
    both[1] = QStringLiteral("银行");
    both[10] = 1;
    current.rows = {both};
    EXPECT_EQ(t3::chartChanges(previous, current),
              platformLines(QStringLiteral("1002\t科目名称\t银行\t银行存款\n1002\t是否父级\t1\t0\n")));
    // Blanks around the project, the unit and the level are no change; around the name they are.
    QVariantList blanks = base;
    blanks[7] = QStringLiteral(" ");
    blanks[9] = QStringLiteral(" 1 ");
    current.rows = {blanks};
    EXPECT_EQ(t3::chartChanges(previous, current), QString());
    blanks[1] = QStringLiteral("银行存款 ");
    current.rows = {blanks};
    EXPECT_EQ(t3::chartChanges(previous, current),
              platformLines(QStringLiteral("1002\t科目名称\t银行存款 \t银行存款\n")));
}

// The rates of 美元 go to the Vexa currency of that name, with the decimals of the ledger.
TEST_F(T3ManyYears, RatesAndDecimalsGoToTheVexaAccountSetAfterTheCurrencies)
{
    auto vexa = fx.vexaDb();
    vexa->exec(QStringLiteral(
        "INSERT INTO T_CN_CurrencyType(s_ID,s_Syb,u_Code,u_Name,u_symbol,bStandard) VALUES(5,1,'USD','美元','$',0)"));
    vexa->exec(QStringLiteral(
        "INSERT INTO T_CN_CurrencyTypeRateList(CurrencyID,iRateType,RateYearNO,RateMonthNO,RateDate,CurrencyRate) "
        "VALUES(5,1,2013,1,'',9.99)"));
    // A rate of a currency the account set does not have, and a daily rate with no valid date.
    t3exec(QStringLiteral("INSERT INTO exch(cexch_name,itype,iperiod,cdate,nflat) VALUES('欧元',2,1,'',8.1)"));
    t3exec(
        QStringLiteral("INSERT INTO exch(cexch_name,itype,iperiod,cdate,nflat) VALUES('美元',1,2,'2014.02.30',6.2)"));
    t3exec(QStringLiteral("UPDATE AccInformation SET cValue='3' WHERE cSysID='GL' AND cID='03'"));

    t3::T3ImportRateList(chosenSets());
    const int t3Rates = fx.t3Db(chosenSets().DBT3Name)
                            ->query(QStringLiteral("SELECT COUNT(*) FROM exch WHERE cexch_name='美元'"))
                            .value(0, 0)
                            .toInt();
    // The 2013 rate of the year before stays; 2014 holds exactly the T3 year's.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyTypeRateList WHERE RateYearNO=2014")).toInt(),
              t3Rates);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyTypeRateList WHERE CurrencyID<>5 OR "
                                       "(RateYearNO<>2014 AND RateYearNO<>2013)"))
                  .toInt(),
              0);
    EXPECT_DOUBLE_EQ(fx.scalar(QStringLiteral("SELECT CurrencyRate FROM T_CN_CurrencyTypeRateList WHERE "
                                              "RateYearNO=2013"))
                         .toDouble(),
                     9.99);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyTypeRateList WHERE iRateType=1 AND "
                                       "RateDate='' AND RateYearNO=2014"))
                  .toInt(),
              12);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT RateDate FROM T_CN_CurrencyTypeRateList WHERE iRateType=0 AND "
                                       "RateMonthNO=3"))
                  .toString(),
              QStringLiteral("2014-03-15"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT RateDate FROM T_CN_CurrencyTypeRateList WHERE iRateType=0 AND "
                                       "RateMonthNO=2"))
                  .toString(),
              QString());
    EXPECT_DOUBLE_EQ(fx.scalar(QStringLiteral("SELECT CurrencyRate FROM T_CN_CurrencyTypeRateList WHERE iRateType=1 "
                                              "AND RateMonthNO=2"))
                         .toDouble(),
                     fx.t3Db(chosenSets().DBT3Name)
                         ->query(QStringLiteral("SELECT nflat FROM exch WHERE itype=2 AND iperiod=2"))
                         .value(0, 0)
                         .toDouble());
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0000600001'"))
                  .toString(),
              QStringLiteral("3"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0000600002'"))
                  .toString(),
              QStringLiteral("4"));

    // A second copy replaces the list.
    t3::T3ImportRateList(chosenSets());
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyTypeRateList")).toInt(), t3Rates + 1);
}

// The statements the SQL Server receives, in order, for two rates. The start year is the
// general ledger's: T3 keeps a dGLStartDate under more than one subsystem.
TEST(T3RateListStatements, TheBatchTexts)
{
    EXPECT_EQ(t3::t3RatesSql(),
              QStringLiteral("SELECT cexch_name,CASE WHEN itype=1 THEN 0 ELSE 1 END AS iType,"
                             "(SELECT LEFT(cValue,4) FROM AccInformation WHERE cSysID='GL' AND cName='dGLStartDate')"
                             " AS [Year],iperiod,cdate,nflat FROM exch"));
    db::QueryResult rates;
    rates.columns = {QStringLiteral("cexch_name"), QStringLiteral("iType"), QStringLiteral("Year"),
                     QStringLiteral("iperiod"),    QStringLiteral("cdate"), QStringLiteral("nflat")};
    rates.rows = {{QStringLiteral("美元"), 1, QStringLiteral("2014"), 3, QStringLiteral(""), 6.124},
                  {QStringLiteral("港'币"), 0, QStringLiteral("2014"), 3, QStringLiteral("2014.03.15"), 0.79}};
    const db::Batch b = t3::t3RateListBatch(rates, QStringLiteral("2"), QVariant(), QStringLiteral("2014"));
    QStringList texts;
    for (const auto& s : b.steps())
        texts << s.text;
    EXPECT_EQ(texts,
              (QStringList{
                  QStringLiteral(" DELETE FROM T_CN_CurrencyTypeRateList WHERE RateYearNO=2014"),
                  QStringLiteral(" INSERT INTO T_CN_CurrencyTypeRateList(CurrencyID,iRateType,RateYearNO,RateMonthNO,"
                                 "RateDate,CurrencyRate)SELECT s_ID,1,2014,3,'',6.124 FROM T_CN_CurrencyType WHERE "
                                 "u_Name='美元'"),
                  QStringLiteral(" INSERT INTO T_CN_CurrencyTypeRateList(CurrencyID,iRateType,RateYearNO,RateMonthNO,"
                                 "RateDate,CurrencyRate)SELECT s_ID,0,2014,3,'2014-03-15',0.79 FROM T_CN_CurrencyType "
                                 "WHERE u_Name='港''币'"),
                  QStringLiteral(" UPDATE SetSystemInformation SET IfAllow='2' WHERE s_FullID='0000600001' "),
              }));
    EXPECT_TRUE(b.atomic());
    rates.rows = {{QStringLiteral("美元"), 1, QStringLiteral("20x4"), 3, QString(), 6.1}};
    EXPECT_THROW(t3::t3RateListBatch(rates, QVariant(), QVariant(), QStringLiteral("2014")), core::VexaError);
    rates.rows.clear();
    EXPECT_THROW(t3::t3RateListBatch(rates, QVariant(), QVariant(), QStringLiteral("2014'--")), core::VexaError);
}

// One row per T3 account with its latest year; an account without periods has no database.
TEST_F(T3ManyYears, TheAccountSetListAndTheChoiceOfTheMainOne)
{
    auto server = fx.t3Server();
    embedded::T3Account none;
    none.id = QStringLiteral("003");
    none.name = QStringLiteral("未建年度");
    none.unitName = QStringLiteral("北京华泰物业有限公司");
    none.tradeKind = QStringLiteral("小企业会计准则（2013年）");
    embedded::addT3Account(server, none);

    const std::vector<t3::TT3ZTEntry> list = t3::IniT3ZTList();
    ASSERT_EQ(list.size(), 3u);
    const t3::TT3ZTEntry& first = list[0];
    EXPECT_EQ(first.ID, QStringLiteral("2014001"));
    EXPECT_EQ(first.ZTName, QStringLiteral("001_华泰贸易"));
    EXPECT_EQ(first.DBName, QStringLiteral("UFDATA_001_2014"));
    EXPECT_EQ(first.ZTRemark, QStringLiteral("北京华泰贸易有限公司"));
    EXPECT_EQ(first.cAcc_Id, QStringLiteral("001"));
    EXPECT_EQ(first.iYear, QStringLiteral("2014"));
    EXPECT_EQ(first.StartYear, QStringLiteral("2013"));
    EXPECT_EQ(first.StartMonth, QStringLiteral("1"));
    EXPECT_EQ(first.cCurCode, QStringLiteral("RMB"));
    EXPECT_EQ(first.cCurName, QStringLiteral("人民币"));
    EXPECT_EQ(first.cTradeKind, demo::kDemoT3Standard);
    EXPECT_EQ(list[1].DBName, QStringLiteral("UFDATA_002_2014"));
    EXPECT_EQ(list[1].cTradeKind, demo::kDemoT3OtherStandard);
    EXPECT_EQ(list[2].ZTName, QStringLiteral("003_未建年度"));
    EXPECT_EQ(list[2].iYear, QString());
    EXPECT_EQ(list[2].DBName, QString());
    EXPECT_EQ(list[2].ID, QString());

    const t3::TT3ZTChoice chosen = t3::mainT3AccountChosen(list, QStringLiteral("002_华泰餐饮"));
    EXPECT_TRUE(chosen.img3);
    EXPECT_EQ(chosen.letT3AccountKind, demo::kDemoT3OtherStandard);
    ASSERT_TRUE(chosen.entry);
    EXPECT_EQ(chosen.entry->DBName, QStringLiteral("UFDATA_002_2014"));
    for (const QString& text : {QStringLiteral("002"), QString(), QStringLiteral("002_华泰餐饮 ")}) {
        const t3::TT3ZTChoice unmatched = t3::mainT3AccountChosen(list, text);
        EXPECT_FALSE(unmatched.img3);
        EXPECT_EQ(unmatched.letT3AccountKind, QString());
        EXPECT_FALSE(unmatched.entry);
    }
}

// The list statement as SQL Server receives it.
TEST(T3ZTListStatement, TheSqlServerText)
{
    EXPECT_EQ(t3::iniT3ZTListSql(db::sqlServerDialect()),
              QStringLiteral(
                  "SELECT CASE WHEN p.iYear IS NULL THEN NULL ELSE (ISNULL(CONVERT(NVARCHAR(4000),p.iYear),'')"
                  "+ISNULL(CONVERT(NVARCHAR(4000),a.cAcc_Id),'')) END AS ID,"
                  "(ISNULL(CONVERT(NVARCHAR(4000),a.cAcc_Id),'')+ISNULL(CONVERT(NVARCHAR(4000),'_'),'')"
                  "+ISNULL(CONVERT(NVARCHAR(4000),a.cAcc_Name),'')) AS ZTName,"
                  "CASE WHEN p.iYear IS NULL THEN NULL ELSE (ISNULL(CONVERT(NVARCHAR(4000),'UFDATA_'),'')"
                  "+ISNULL(CONVERT(NVARCHAR(4000),a.cAcc_Id),'')+ISNULL(CONVERT(NVARCHAR(4000),'_'),'')"
                  "+ISNULL(CONVERT(NVARCHAR(4000),p.iYear),'')) END AS DBName,"
                  "a.cUnitName AS ZTRemark,a.cAcc_Id,p.iYear,a.iYear AS StartYear,a.iMonth AS StartMonth,a.cCurCode,"
                  "a.cCurName,a.cTradeKind FROM UFSystem.dbo.ua_account a LEFT JOIN (SELECT cAcc_Id,MAX(iYear) AS "
                  "iYear "
                  "FROM UFSystem.dbo.UA_Period GROUP BY cAcc_Id) p ON p.cAcc_Id=a.cAcc_Id ORDER BY a.cAcc_Id,p.iYear"));
}
