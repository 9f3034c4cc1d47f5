// A newcomer's first import in the window, on the demo servers: the demo account set chosen
// (as --account does it), the department page, the department sheet of examples/, 导入 — and no
// dialog on the way, only the verdicts beside the rows and the summary below them.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "MainWindowFixture.h"
#include "RunProgram.h"
#include "app/dialogs/ShowDBConfig.h"
#include "db/Connection.h"
#include "demo/Demo.h"

namespace {

const QString kDeptSheet = QStringLiteral(VEXA_SOURCE_DIR "/examples/01-部门.xlsx");
const QString kSummary = QStringLiteral("导入完成(总计：7行;成功导入：7行;失败：0行)");

class FirstStepsWindowTest : public MainWindowTest {
protected:
    void SetUp() override { demo::buildDemo(home.file(QStringLiteral("demo"))); }

    // The demo's departments by code.
    QStringList departmentCodes() const
    {
        const db::QueryResult r = db::Connection::open(connections::VexaConStr(demo::kDemoDatabase))
                                      ->query(QStringLiteral("SELECT u_Code FROM Department WHERE s_ID>0 ORDER BY "
                                                             "u_Code"));
        QStringList codes;
        for (int i = 0; i < r.rowCount(); ++i)
            codes << r.text(i, QStringLiteral("u_Code"));
        return codes;
    }
    const QStringList kCodes{QStringLiteral("01"),   QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("0301"),
                             QStringLiteral("0302"), QStringLiteral("04"), QStringLiteral("05")};
};

} // namespace

TEST_F(FirstStepsWindowTest, TheDemoDepartmentsImportWithoutADialog)
{
    open();
    // Confirmed through the server dialog, unshown, as the start option --account does.
    TfrmMain* w = window.get();
    const app::TDBDialogHost host{&prompter, &w->state(), w->ui().lblVexaZTName, [w] { w->IniYearPeriod(); }};
    QString error;
    ASSERT_TRUE(app::confirmAccountSet(connections::ZTServer::Vexa, host, demo::kDemoAccountSet, error, w))
        << error.toStdString();
    EXPECT_EQ(w->ui().lblVexaZTName->text(), QStringLiteral("Vexa账套名：演示账套"));

    selectTab(QStringLiteral("Vexa通用导入"));
    click(QStringLiteral("部门基本信息导入"));
    window->chooseOpenFile = [](const QString&) { return kDeptSheet; };
    window->ui().bedtLoadExcelButton->trigger();
    ASSERT_EQ(window->excelTable().rowCount(), 7);
    window->ui().btnGOAccount->click();

    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    for (int r = 0; r < window->excelTable().rowCount(); ++r)
        EXPECT_EQ(window->excelTable().result(r), QStringLiteral("成功")) << r;
    EXPECT_EQ(window->ui().lblMsgInfo->text(), kSummary);
    EXPECT_EQ(departmentCodes(), kCodes);
}

// The same from the program's start options, as the README's screenshot is made.
TEST_F(FirstStepsWindowTest, StartOptionsLoadTheSheetAndPressImport)
{
    const QString program = builtProgram("vexa-excel-import");
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the window program is not built";
    const QString png = home.file(QStringLiteral("部门导入.png"));
    const QStringList steps = {QStringLiteral("--account"), demo::kDemoAccountSet,
                               QStringLiteral("--tab"),     QStringLiteral("Vexa"),
                               QStringLiteral("--item"),    QStringLiteral("部门基本信息导入"),
                               QStringLiteral("--load")};
    ProgramRun r = runProgram(program,
                              QStringList{QStringLiteral("--screenshot"), png} + steps
                                  + QStringList{kDeptSheet, QStringLiteral("--press-import")},
                              home.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << "no message box on the way: " << r.out.toStdString();
    EXPECT_FALSE(QImage(png).isNull());
    EXPECT_EQ(departmentCodes(), kCodes);

    // A file that is not there stops before the picture, saying where it was looked for.
    QFile::remove(png);
    r = runProgram(program,
                   QStringList{QStringLiteral("--screenshot"), png} + steps
                       + QStringList{QStringLiteral("没有的.xlsx")},
                   home.path(), {}, home.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("找不到文件：") + QDir::toNativeSeparators(home.file(QStringLiteral("没有的.xlsx")))))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(png));
}
