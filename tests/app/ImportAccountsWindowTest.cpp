// The chart-of-accounts import through the window, offscreen, on the demo servers: the settings
// rows the chosen account set fills in, the standard, code rule and configuration chosen on the
// page reaching the account set with the chart, the verdicts beside the rows, the summary
// line, the clear box, and a refused setting that loses nothing.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "DeptFiles.h"
#include "MainWindowFixture.h"
#include "import/ImportRun.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/models/ExcelTableModel.h"
#include "app/pages/AccountSettings.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"

namespace {

const QString kOk = QStringLiteral("成功");
const QString k2007 = QStringLiteral("2007新会计准则");
const QString k2007Configuration = QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;");

const QStringList kHeaders = {QStringLiteral("类型"),     QStringLiteral("科目编码"), QStringLiteral("科目名称"),
                              QStringLiteral("余额方向"), QStringLiteral("助记码"),   QStringLiteral("计量单位")};

class ImportAccountsWindowTest : public DemoWindowTest {
protected:
    void SetUp() override { openOnTheDemo(); }

    QString value(const QString& sql) const
    {
        const db::QueryResult r = db()->query(sql);
        return r.isEmpty() ? QString() : r.value(0, 0).toString();
    }
    // The account set's standard (by the name the page shows), configuration and code rule.
    QStringList settings() const
    {
        return {value(QStringLiteral("SELECT i.uAllName FROM SetSystemInformation s JOIN T_SysAccountInfo i "
                                     "ON i.uFastCode=s.IfAllow WHERE s.s_FullID='0005000002'")),
                value(QStringLiteral("SELECT IfZero FROM SetSystemInformation WHERE s_FullID='0005000002'")),
                value(QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000004'"))};
    }
    // The chart: code|level|parent code|direction, by code.
    QStringList chart() const
    {
        const db::QueryResult r = db()->query(QStringLiteral(
            "SELECT a.AccountCode,a.AccountLevel,COALESCE(p.AccountCode,''),a.AccountDirection FROM T_Accounts_Use a "
            "LEFT JOIN T_Accounts_Use p ON p.AccountID=a.ParentID ORDER BY a.AccountCode"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(),
                            r.value(i, 3).toString());
        return out;
    }

    void chooseThroughTheDialog(const QString& ztName = demo::kDemoAccountSet)
    {
        TfrmMain* w = window.get();
        const app::TDBDialogHost host{&prompter, &w->state(), w->ui().lblVexaZTName, [w] { w->IniYearPeriod(); }};
        QString error;
        ASSERT_TRUE(app::confirmAccountSet(connections::ZTServer::Vexa, host, ztName, error, w)) << error.toStdString();
    }
    void openChartPage()
    {
        selectTab(QStringLiteral("Vexa通用导入"));
        click(QStringLiteral("会计科目导入"));
    }
    void load(const std::vector<QStringList>& rows) { loadWorkbook(rows, kHeaders, QStringLiteral("chart.xlsx")); }

    app::AccountSettings& page() const { return *window->ui().AccountSettings; }
    // As the user picks an item of the list.
    void chooseStandard(const QString& item)
    {
        QComboBox* box = page().cmbZhunZe();
        const int i = box->findText(item);
        ASSERT_GE(i, 0) << item.toStdString();
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    }

    void press() { window->ui().btnGOAccount->click(); }
    QString summary() const { return window->ui().lblMsgInfo->text(); }
    QCheckBox* clearBox() const { return find<QCheckBox>(QStringLiteral("cbkQKAccount")); }
    QStringList results() const
    {
        const app::ExcelTableModel& model = *window->excelModel();
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.data(model.index(r, 0)).toString();
        return out;
    }
};

QStringList account(const QString& type, const QString& code, const QString& name, const QString& direction,
                    const QString& unit = {})
{
    return {type, code, name, direction, QStringLiteral("ZJ"), unit};
}

// The page's settings as they stand when "导入" is pressed go with the chart: the account set's
// own when nothing is chosen, a listed standard with its fixed texts, or a standard of one's
// own with what is typed in. The server reads the new chart by them.
TEST_F(ImportAccountsWindowTest, TheSettingsOnThePageReachTheAccountSetWithTheChart)
{
    const struct Case {
        const char* name;
        QString standard;      // picked from the list; empty: left as the account set fills it
        QString rule;          // typed in (a standard of one's own only)
        QString configuration; // typed in
        std::vector<QStringList> rows;
        QStringList verdicts;
        QStringList settings; // standard, configuration, code rule afterwards
        QStringList chart;
    } cases[] = {
        {"the account set's own",
         {},
         {},
         {},
         {account(QStringLiteral("资产"), QStringLiteral("100101"), QStringLiteral("现金子目"), QString()),
          account(QStringLiteral("资产"), QStringLiteral("1001"), QStringLiteral("库存现金"), QStringLiteral("借")),
          account(QStringLiteral("负债"), QStringLiteral("2001"), QStringLiteral("短期借款"), QString()),
          account(QStringLiteral("负债"), QStringLiteral("2001"), QStringLiteral("重复"), QStringLiteral("贷"))},
         {kOk, kOk, kOk, QStringLiteral("科目编码[2001]已存在")},
         {k2007, k2007Configuration, QStringLiteral("42222")},
         {QStringLiteral("1001|1||0"), QStringLiteral("100101|2|1001|0"), QStringLiteral("2001|1||1")}},
        {"a listed standard picked from the list",
         QStringLiteral("建设单位"),
         {},
         {},
         {account(QStringLiteral("占用"), QStringLiteral("101"), QStringLiteral("现金"), QStringLiteral("借")),
          account(QStringLiteral("占用"), QStringLiteral("10101"), QStringLiteral("库存现金"), QString(),
                  QStringLiteral("个")),
          account(QStringLiteral("来源"), QStringLiteral("201"), QStringLiteral("基建拨款"), QString()),
          account(QStringLiteral("占用"), QStringLiteral("102"), QStringLiteral("方向错"), QStringLiteral("东"))},
         {kOk, kOk, kOk, QStringLiteral("科目[102]的余额方向[东]无法识别")},
         {QStringLiteral("建设单位"), QStringLiteral("占用=0;来源=1;"), QStringLiteral("322")},
         {QStringLiteral("101|1||0"), QStringLiteral("10101|2|101|0"), QStringLiteral("201|1||1")}},
        {"a standard of one's own with its texts typed in",
         app::AccountSettings::kCustom,
         QStringLiteral("23"),
         QStringLiteral("甲类=1;乙类=0;"),
         {account(QStringLiteral("甲类"), QStringLiteral("10"), QStringLiteral("甲"), QString()),
          account(QStringLiteral("甲类"), QStringLiteral("10001"), QStringLiteral("甲一"), QString()),
          account(QStringLiteral("乙类"), QStringLiteral("20"), QStringLiteral("乙"), QString())},
         {kOk, kOk, kOk},
         {app::AccountSettings::kCustom, QStringLiteral("甲类=1;乙类=0;"), QStringLiteral("23")},
         {QStringLiteral("10|1||1"), QStringLiteral("10001|2|10|1"), QStringLiteral("20|1||0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!window) {
            demo::buildDemo(home.file(QStringLiteral("demo-%1").arg(int(&c - cases))));
            open();
            window->chooseOpenFile = [this](const QString&) { return workbook; };
        }
        chooseThroughTheDialog();
        openChartPage();
        // The account set's own settings are shown and locked, its standard being one of the list.
        EXPECT_EQ(page().cmbZhunZe()->currentText(), k2007);
        EXPECT_EQ(page().edtAccounts()->text(), k2007Configuration);
        EXPECT_EQ(page().edtCodeRule()->text(), QStringLiteral("42222"));
        EXPECT_FALSE(page().edtCodeRule()->isEnabled());
        if (!c.standard.isEmpty())
            chooseStandard(c.standard);
        if (!c.rule.isEmpty()) {
            ASSERT_TRUE(page().edtCodeRule()->isEnabled());
            page().edtCodeRule()->setText(c.rule);
            page().edtAccounts()->setText(c.configuration);
        }
        load(c.rows);
        ASSERT_TRUE(clearBox()->isChecked()); // the demo's chart goes first
        press();
        EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(results(), c.verdicts);
        const int ok = int(c.verdicts.count(kOk));
        EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：%1行;成功导入：%2行;失败：%3行)")
                                 .arg(c.rows.size())
                                 .arg(ok)
                                 .arg(int(c.rows.size()) - ok));
        EXPECT_EQ(settings(), c.settings);
        EXPECT_EQ(chart(), c.chart);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_ExcelInPutTemTable")), QStringLiteral("0"));
        window.reset(); // each case on its own demo
        prompter.clear();
    }
}

TEST_F(ImportAccountsWindowTest, FailedRowsAreMarkedAndCanBePutRightAndTheUnitIsMadeOnce)
{
    chooseThroughTheDialog();
    openChartPage();
    clearBox()->setChecked(false); // the demo's chart stays; its codes are taken
    const QString units = value(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit"));
    load({account(QStringLiteral("资产"), QStringLiteral("1001"), QStringLiteral("库存现金"), QStringLiteral("借")),
          account(QStringLiteral("资产"), QStringLiteral("140599"), QStringLiteral("新商品"), QStringLiteral("借"),
                  QStringLiteral("台")),
          account(QStringLiteral("资产"), QStringLiteral("990101"), QStringLiteral("无上级"), QStringLiteral("借"))});
    press();
    EXPECT_EQ(results(), (QStringList{QStringLiteral("科目编码[1001]已存在"), kOk,
                                      QStringLiteral("科目[990101]的上级科目[9901]不存在")}));
    const app::ExcelTableModel& model = *window->excelModel();
    for (int r = 0; r < model.rowCount(); ++r) {
        const bool failed = model.data(model.index(r, 0)).toString() != kOk;
        for (int c = 1; c < model.columnCount(); ++c) {
            EXPECT_EQ(model.data(model.index(r, c), Qt::ForegroundRole).isValid(), failed) << r << "," << c;
            EXPECT_EQ(bool(model.flags(model.index(r, c)) & Qt::ItemIsEditable), failed) << r << "," << c;
        }
    }
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：3行;成功导入：1行;失败：2行)"));
    EXPECT_EQ(value(QStringLiteral("SELECT u.u_Name FROM T_Accounts_Use a JOIN T_ProductUnit u ON u.s_ID=a.ProdDWID "
                                   "WHERE a.AccountCode='140599'")),
              QStringLiteral("台"));
    EXPECT_EQ(value(QStringLiteral("SELECT AccountName FROM T_Accounts_Use WHERE AccountCode='1001'")),
              QStringLiteral("库存现金"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit")), QString::number(units.toInt() + 1));

    // Put right in the grid and imported after the reload; the unit is not made again.
    press();
    EXPECT_EQ(prompter.texts(), QStringList{imports::kAlreadyImported});
    load({account(QStringLiteral("资产"), QStringLiteral("140598"), QStringLiteral("另一商品"), QStringLiteral("借"),
                  QStringLiteral("台"))});
    press();
    EXPECT_EQ(results(), QStringList{kOk});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit")), QString::number(units.toInt() + 1));
}

// A code rule the account set cannot take stops the run with the server's message: the old
// chart and settings stay, the rows keep no verdict and may be imported again.
TEST_F(ImportAccountsWindowTest, ARefusedCodeRuleKeepsTheChartAndTheRows)
{
    chooseThroughTheDialog();
    openChartPage();
    const QStringList before = chart();
    const QStringList settingsBefore = settings();
    chooseStandard(app::AccountSettings::kCustom);
    page().edtCodeRule()->setText(QStringLiteral("402"));
    load({account(QStringLiteral("资产"), QStringLiteral("1001"), QStringLiteral("库存现金"), QStringLiteral("借"))});
    ASSERT_TRUE(clearBox()->isChecked());
    press();
    ASSERT_EQ(prompter.entries().size(), 1u);
    EXPECT_EQ(prompter.entries().front().kind, QStringLiteral("error"));
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("编码规则[402]不正确")))
        << prompter.lastText().toStdString();
    EXPECT_EQ(chart(), before);
    EXPECT_EQ(settings(), settingsBefore);
    EXPECT_EQ(results(), QStringList{QString()});
    EXPECT_FALSE(window->state().IfImport);
    EXPECT_TRUE(window->ui().btnGOAccount->isEnabled());
    EXPECT_TRUE(window->ui().PageControl2->isEnabled());
    // The bar no longer creeps as if the server were still at work.
    EXPECT_FALSE(window->ui().Timer1->isActive());

    // With the rule put right, the same rows go in without a reload.
    prompter.clear();
    page().edtCodeRule()->setText(QStringLiteral("42"));
    press();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(results(), QStringList{kOk});
    EXPECT_EQ(settings().at(2), QStringLiteral("42"));
    EXPECT_EQ(chart(), QStringList{QStringLiteral("1001|1||0")});
}

// Rows whose first column is empty are not imported: nothing is cleared, no setting changes.
TEST_F(ImportAccountsWindowTest, ASheetWithoutATypeInAnyRowChangesNothing)
{
    chooseThroughTheDialog();
    openChartPage();
    const QStringList before = chart();
    chooseStandard(QStringLiteral("建设单位"));
    load({account(QString(), QStringLiteral("101"), QStringLiteral("现金"), QStringLiteral("借")),
          account(QStringLiteral("  "), QStringLiteral("201"), QStringLiteral("拨款"), QStringLiteral("贷"))});
    ASSERT_TRUE(clearBox()->isChecked());
    press();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(results(), (QStringList{QStringLiteral("类型为空"), QStringLiteral("类型为空")}));
    EXPECT_EQ(chart(), before);
    EXPECT_EQ(settings(), (QStringList{k2007, k2007Configuration, QStringLiteral("42222")}));
    EXPECT_TRUE(window->ui().btnGOAccount->isEnabled());
    // Nothing was sent: the bar does not creep on as if the server were at work.
    EXPECT_FALSE(window->ui().Timer1->isActive());
}

// An account set whose standard the list does not offer shows its own code rule and
// configuration, open to change, even after a listed one had locked them.
TEST_F(ImportAccountsWindowTest, AnUnlistedStandardOfTheNextAccountSetLeavesTheFieldsOpen)
{
    chooseThroughTheDialog();
    openChartPage();
    ASSERT_FALSE(page().edtCodeRule()->isEnabled());
    // The account set is given a standard of the product that the list does not offer, and
    // chosen again.
    db()->exec(QStringLiteral(
        "UPDATE SetSystemInformation SET IfAllow='行政',IfZero='资产=0;负债=1;净资产=1;收入=1;支出=0;' "
        "WHERE s_FullID='0005000002'"));
    db()->exec(QStringLiteral("UPDATE SetSystemInformation SET IfAllow='422' WHERE s_FullID='0005000004'"));
    chooseThroughTheDialog();
    EXPECT_EQ(page().cmbZhunZe()->currentText(), k2007); // the list stays at its entry
    EXPECT_EQ(page().edtCodeRule()->text(), QStringLiteral("422"));
    EXPECT_EQ(page().edtAccounts()->text(), QStringLiteral("资产=0;负债=1;净资产=1;收入=1;支出=0;"));
    EXPECT_TRUE(page().edtCodeRule()->isEnabled());
    EXPECT_TRUE(page().edtAccounts()->isEnabled());
}

} // namespace
