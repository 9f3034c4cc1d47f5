// The currency import through the window, offscreen, on the demo servers: the page's map, its
// clear box, the window's multi-currency flag reaching the account set, and the cash accounts
// following the home currency.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "DeptFiles.h"
#include "MainWindowFixture.h"
#include "app/models/ExcelTableModel.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"

namespace {

const QStringList kHeaders = {QStringLiteral("币种代码"),   QStringLiteral("币种名称"), QStringLiteral("币符"),
                              QStringLiteral("是否本位币"), QStringLiteral("折算方式"), QStringLiteral("汇率设置方式")};

class ImportCurrencyWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        demo::buildDemo(home.file(QStringLiteral("demo")));
        // A foreign currency of the user's, a cash account on it and one without a currency.
        db()->exec(QStringLiteral(
            "INSERT INTO T_CN_CurrencyType(s_ID,s_Syb,s_ParentID,u_Code,u_Name,u_symbol,bStandard) "
            "VALUES(2,1,'00000','USD','美元','$',0)"));
        db()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=3 WHERE Class_Name='T_CN_CURRENCYTYPE'"));
        db()->exec(QStringLiteral("INSERT INTO MoneyAccount(s_ID,s_Syb,u_Code,u_Name,CNCurrencyTypeID) VALUES"
                                  "(1,1,'01','美元户',2),(2,1,'02','未定币种',NULL)"));
        open();
        window->chooseOpenFile = [this](const QString&) { return workbook; };
        chooseAccountSet();
        selectTab(QStringLiteral("Vexa通用导入"));
        click(QStringLiteral("多币种导入"));
    }

    std::unique_ptr<db::Connection> db() const
    {
        return db::Connection::open(connections::VexaConStr(QStringLiteral("VexaDemo")));
    }
    // The first value of a query as text; empty without a row.
    QString value(const QString& sql) const
    {
        const db::QueryResult r = db()->query(sql);
        return r.isEmpty() ? QString() : r.text(0, r.columns.value(0));
    }

    void load(const std::vector<QStringList>& rows)
    {
        workbook = home.file(QStringLiteral("currencies.xlsx"));
        ASSERT_TRUE(deptfiles::writeXlsx(workbook, rows, kHeaders));
        window->ui().bedtLoadExcelButton->trigger();
        ASSERT_EQ(window->excelTable().rowCount(), int(rows.size()));
    }
    QString multiCurrency() const
    {
        return value(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0004800007'"));
    }
    QCheckBox* clearBox() const { return find<QCheckBox>(QStringLiteral("cbCurrency")); }
    QString summary() const { return window->ui().lblMsgInfo->text(); }

    QString workbook;
};

TEST_F(ImportCurrencyWindowTest, TheWindowsFlagSwitchesMultiCurrencyOnAndCashFollowsTheHomeCurrency)
{
    const QString before = multiCurrency();
    ASSERT_NE(before, QStringLiteral("1"));
    load({{QStringLiteral("EUR"), QStringLiteral("欧元"), QStringLiteral("€"), QStringLiteral("否"),
           QStringLiteral("外币/汇率=本位币"), QStringLiteral("日汇率")},
          {QStringLiteral("CNY"), QStringLiteral("人民币元"), QStringLiteral("¥"), QStringLiteral("是"), QString(),
           QStringLiteral("月汇率")},
          {QStringLiteral("USD"), QStringLiteral("美元二"), QStringLiteral("$"), QString(), QString(), QString()}});
    clearBox()->setChecked(false);
    window->state().bISEnabled = true; // as a T3 currency check that found multi-currency in use
    window->ui().btnGOAccount->click();

    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    const app::ExcelTableModel& model = *window->excelModel();
    const QStringList want = {QStringLiteral("成功"), QStringLiteral("成功"), QStringLiteral("编码[USD]已存在")};
    for (int r = 0; r < int(want.size()); ++r)
        EXPECT_EQ(model.data(model.index(r, 0)).toString(), want[r]) << r;
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：3行;成功导入：2行;失败：1行)"));
    EXPECT_EQ(multiCurrency(), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT ConvertStyle FROM T_CN_CurrencyType WHERE u_Code='EUR'")),
              QStringLiteral("1"));
    // The account set's own 人民币 stays the first home currency; the cash account moves onto it.
    EXPECT_EQ(value(QStringLiteral("SELECT bStandard FROM T_CN_CurrencyType WHERE u_Code='CNY'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT CNCurrencyTypeID FROM MoneyAccount WHERE s_ID=1")),
              value(QStringLiteral("SELECT s_ID FROM T_CN_CurrencyType WHERE s_Syb=0")));
    EXPECT_TRUE(
        db()->query(QStringLiteral("SELECT CNCurrencyTypeID FROM MoneyAccount WHERE s_ID=2")).value(0, 0).isNull());
}

// Without a T3 check the flag is off: the setting stays; the clear box replaces the user's
// currencies and keeps the account set's own.
TEST_F(ImportCurrencyWindowTest, WithoutTheFlagTheSettingStaysAndTheClearBoxReplacesTheUsersCurrencies)
{
    const QString before = multiCurrency();
    load({{QStringLiteral("USD"), QStringLiteral("美元"), QStringLiteral("US$"), QString(), QString(), QString()}});
    ASSERT_FALSE(window->state().bISEnabled);
    clearBox()->setChecked(true);
    window->ui().btnGOAccount->click();
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：1行;成功导入：1行;失败：0行)"));
    EXPECT_EQ(multiCurrency(), before);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyType")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT u_symbol FROM T_CN_CurrencyType WHERE u_Code='USD'")),
              QStringLiteral("US$"));
    EXPECT_EQ(value(QStringLiteral("SELECT u_Name FROM T_CN_CurrencyType WHERE s_Syb=0")), QStringLiteral("人民币"));
    // The cash account is on the home currency, the account set's own 人民币.
    EXPECT_EQ(value(QStringLiteral("SELECT CNCurrencyTypeID FROM MoneyAccount WHERE s_ID=1")),
              value(QStringLiteral("SELECT s_ID FROM T_CN_CurrencyType WHERE s_Syb=0")));
}

} // namespace
