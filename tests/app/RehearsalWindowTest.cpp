// "试导入" beside "导入": the page's import run as a rehearsal — every verdict in the grid, the
// summary marked so, the server's files as they were — and the import after it, also after a
// failed row was put right in the grid.
#include <QProgressBar>
#include <QPushButton>

#include "DeptFiles.h"
#include "FolderDigest.h"
#include "MainWindowFixture.h"
#include "app/models/ExcelTableModel.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "export/FailedRows.h"
#include "import/ImportRun.h"

namespace {

class RehearsalWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        demo::buildDemo(home.file(QStringLiteral("demo")));
        open();
        chooseAccountSet();
        window->chooseOpenFile = [this](const QString&) { return workbook; };
        selectTab(QStringLiteral("Vexa通用导入"));
        click(QStringLiteral("部门基本信息导入"));
        workbook = home.file(QStringLiteral("部门.xlsx"));
        ASSERT_TRUE(
            deptfiles::writeXlsx(workbook, {{"61", "市场部", ""}, {"6102", "市场二部", "69"}, {"62", "客服部", ""}}));
        window->ui().bedtLoadExcelButton->trigger();
        find<QCheckBox>(QStringLiteral("cbDept"))->setChecked(false);
    }

    QStringList verdicts() const
    {
        const app::ExcelTableModel& m = *window->excelModel();
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.data(m.index(r, 0)).toString();
        return out;
    }
    QString summary() const { return window->ui().lblMsgInfo->text(); }
    int departments(const QString& codes) const
    {
        return db::Connection::open(connections::VexaConStr(QStringLiteral("VexaDemo")))
            ->query(QStringLiteral("SELECT COUNT(*) FROM Department WHERE u_Code IN (%1)").arg(codes))
            .value(0, 0)
            .toInt();
    }

    QString workbook;
};

} // namespace

TEST_F(RehearsalWindowTest, RehearsesBesideTheImportButtonAndTheImportAfterItStartsAfresh)
{
    QPushButton* rehearse = find<QPushButton>(QStringLiteral("btnRehearse"));
    ASSERT_NE(rehearse, nullptr);
    EXPECT_EQ(rehearse->text(), QStringLiteral("试导入"));
    EXPECT_EQ(rehearse->parentWidget(), window->ui().btnGOAccount->parentWidget());
    EXPECT_TRUE(shown(QStringLiteral("btnRehearse")));

    const auto before = folderDigest(home.file(QStringLiteral("demo")));
    QStringList during;
    QObject::connect(window->ui().ProgressBar1, &QProgressBar::valueChanged, window.get(), [&] {
        if (during.isEmpty())
            during << (rehearse->isEnabled() ? "rehearse on" : "rehearse off")
                   << (window->ui().btnGOAccount->isEnabled() ? "import on" : "import off");
    });
    rehearse->click();
    EXPECT_EQ(during, (QStringList{"rehearse off", "import off"}));
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(verdicts(), (QStringList{"成功", "上级编码[69]不存在", "成功"}));
    EXPECT_EQ(summary(), QStringLiteral("试导入：未保存任何数据(总计：3行;可成功导入：2行;失败：1行)"));
    EXPECT_FALSE(window->state().IfImport) << "the rows are still to be imported";
    EXPECT_EQ(folderDigest(home.file(QStringLiteral("demo"))), before);
    EXPECT_EQ(departments(QStringLiteral("'61','62'")), 0);
    // There is no import run whose failed rows could be written out.
    find<QPushButton>(QStringLiteral("btnOutputFailed"))->click();
    EXPECT_EQ(prompter.texts(), QStringList{exporting::kNoImportRun});
    prompter.clear();

    // A second rehearsal shows the same; then the failed row is put right in the grid.
    rehearse->click();
    EXPECT_EQ(verdicts(), (QStringList{"成功", "上级编码[69]不存在", "成功"}));
    app::ExcelTableModel& model = *window->excelModel();
    ASSERT_TRUE(model.setData(model.index(1, 3), QStringLiteral("61")));

    // The import runs on every row again, the corrected one too.
    window->ui().btnGOAccount->click();
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(verdicts(), (QStringList{"成功", "成功", "成功"}));
    EXPECT_EQ(summary(), QStringLiteral("导入完成(总计：3行;成功导入：3行;失败：0行)"));
    EXPECT_TRUE(window->state().IfImport);
    EXPECT_EQ(departments(QStringLiteral("'61','6102','62'")), 3);

    // After the import, a rehearsal is refused as a second import is.
    rehearse->click();
    EXPECT_EQ(prompter.texts(), QStringList{imports::kAlreadyImported});
}
