// The product and project imports through the window, offscreen, on the demo servers: the
// pages' maps by the sheet's names, the result column after the three product passes (the
// auxiliary unit's verdict in the end), the summary counting a product row twice, and the
// projects' clear box.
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

// Runs the product and project pages on an account set chosen in SetUp, then compares the
// verdicts, the summary and the stored rows. A test opens its page, loads a sheet, sets the page's
// clear box and presses the button, in that order. The database is read through connections apart
// from the window, by SQL that joins units and prices back to names, so the expected values do not
// depend on ids.
class ImportProductWindowTest : public DemoWindowTest {
protected:
    void SetUp() override
    {
        openOnTheDemo();
        chooseAccountSet();
        selectTab(QStringLiteral("Vexa通用导入"));
    }

    // Reads the cell by the name of the result's first column, so a query needs no alias. No row
    // gives an empty text.
    QString value(const QString& sql) const
    {
        const db::QueryResult r = db()->query(sql);
        return r.isEmpty() ? QString() : r.text(0, r.columns.value(0));
    }
    void load(const std::vector<QStringList>& rows, const QStringList& headers) { loadWorkbook(rows, headers); }
};

// 箱 is the auxiliary unit of 01 and can be used because 0101 has it as its basic unit, although
// that row comes later. 吨 is nobody's basic unit, so 0102 gets the auxiliary unit's verdict. 0201
// names a parent that is neither in the sheet nor in the table.
TEST_F(ImportProductWindowTest, ProductsTheirUnitsAndAuxiliaryUnits)
{
    click(QStringLiteral("存货基本信息导入"));
    load({{QStringLiteral("01"), QStringLiteral("五金"), QString(), QStringLiteral("个"), QStringLiteral("箱"),
           QStringLiteral("24")},
          {QStringLiteral("0101"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("箱"), QString(),
           QString()},
          {QStringLiteral("0102"), QStringLiteral("垫片"), QStringLiteral("01"), QStringLiteral("个"),
           QStringLiteral("吨"), QString()},
          {QStringLiteral("0201"), QStringLiteral("无上级"), QStringLiteral("02"), QStringLiteral("个"), QString(),
           QString()}},
         {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("上级编码"), QStringLiteral("基本单位"),
          QStringLiteral("辅助单位"), QStringLiteral("换算率")});
    find<QCheckBox>(QStringLiteral("cbProduct"))->setChecked(true);
    window->ui().btnGOAccount->click();

    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(results(),
              (QStringList{QStringLiteral("成功"), QStringLiteral("成功"),
                           QStringLiteral("编码[0102]的辅助单位[吨]不存在"), QStringLiteral("上级编码[02]不存在")}));
    // Each row counts once, by its result: two went in, two did not.
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：4行;成功导入：2行;失败：2行)"));
    const app::ExcelTableModel& model = *window->excelModel();
    // Rows 0 and 1 went in and are locked; rows 2 and 3 failed and can be edited.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(bool(model.flags(model.index(r, 1)) & Qt::ItemIsEditable), r >= 2) << r;
    // The demo's own unit 个 is used, 箱 is created once.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_ProductUnit WHERE u_Name='个'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT u.u_Name FROM Product p JOIN T_ProductUnit u ON u.s_ID=p.ProdDW "
                                   "WHERE p.u_Code='0101'")),
              QStringLiteral("箱"));
    // The CAST drops the decimals of the stored rate, so 24 compares as "24" however the column
    // prints it.
    EXPECT_EQ(value(QStringLiteral(
                  "SELECT u.u_Name || '×' || CAST(a.ACourseOfEexchange AS INTEGER) FROM ProductPrice a "
                  "JOIN Product p ON p.s_ID=a.Product_ID JOIN T_ProductUnit u ON u.s_ID=a.Prod_DW "
                  "WHERE p.u_Code='01'")),
              QStringLiteral("箱×24"));
}

// The old 01 shares its code with a row of the sheet and 09 does not: the first shows that
// clearing comes before the check for taken codes, the second that old rows go even when the sheet
// does not name them. 0101 also stands before its parent 01.
TEST_F(ImportProductWindowTest, ProjectsReplaceTheOldOnesWithTheClearBox)
{
    db()->exec(QStringLiteral(
        "INSERT INTO T_Accounts_Project(ProjectID,s_Syb,s_ParentID,s_Layer,ProjectCode,ProjectName) "
        "VALUES(5,1,'00000',1,'01','旧工程'),(6,1,'00000',1,'09','旧项目')"));
    // One past the highest seeded id, 6, so new ids do not meet the seeded ones.
    db()->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=7 WHERE Class_Name='T_ACCOUNTS_PROJECT'"));
    click(QStringLiteral("项目基本信息导入"));
    load({{QStringLiteral("0101"), QStringLiteral("一期"), QStringLiteral("01"), QStringLiteral("是")},
          {QStringLiteral("01"), QStringLiteral("工程"), QString(), QStringLiteral("是")}},
         {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("大类"), QStringLiteral("是否结算")});
    find<QCheckBox>(QStringLiteral("cbQKProject"))->setChecked(true);
    window->ui().btnGOAccount->click();

    EXPECT_EQ(results(), (QStringList{QStringLiteral("成功"), QStringLiteral("成功")}));
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：2行;成功导入：2行;失败：0行)"));
    // Exactly the sheet's two; without the clearing 09 would make it three.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Project WHERE ProjectID>0")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT ProjectName FROM T_Accounts_Project WHERE ProjectCode='01'")),
              QStringLiteral("工程"));
    // Both rows say 是, yet 01, which has 0101 under it, is stored as 0, and only the lowest level,
    // 0101, as -1.
    EXPECT_EQ(value(QStringLiteral("SELECT bAccounts FROM T_Accounts_Project WHERE ProjectCode='01'")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT bAccounts FROM T_Accounts_Project WHERE ProjectCode='0101'")),
              QStringLiteral("-1"));
    // The table's own row with id 0 must outlive the clearing; the count above leaves it out.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM T_Accounts_Project WHERE ProjectID=0")), QStringLiteral("1"));
}

} // namespace
