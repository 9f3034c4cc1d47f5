// The refusals of an import, asked of the window's button "导入" and of `vexa-import import`
// on the same demo servers: both must refuse the same cases with the same words, and send
// nothing.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "ChosenSets.h"
#include "DeptFiles.h"
#include "MainWindowFixture.h"
#include "RunProgram.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/pages/AccountSettings.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "import/ImportRun.h"

namespace {

enum class Chosen { Nothing, Unprepared, Prepared };

struct RefusalCase {
    const char* name;
    Chosen chosen;
    imports::KindId kind;
    const char* cliKind;  // the name the command line is given: English or Chinese
    const char* accounts; // the chart's standard configuration; nullptr leaves it alone
    bool importedFirst;   // the rows were imported once already
    QString text;
    bool focusOnAccounts;
};

class ImportRefusals : public MainWindowTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    void SetUp() override
    {
        demo::buildDemo(home.file(QStringLiteral("demo")));
        open();
        workbook = home.file(QStringLiteral("sheet.xlsx"));
        ASSERT_TRUE(deptfiles::writeXlsx(workbook, {{QStringLiteral("77"), QStringLiteral("七七部"), QString()}}));
        window->chooseOpenFile = [this](const QString&) { return workbook; };
    }

    void chooseThroughTheDialog(const QString& ztName)
    {
        TfrmMain* w = window.get();
        const app::TDBDialogHost host{&prompter, &w->state(), w->ui().lblVexaZTName, [w] { w->IniYearPeriod(); }};
        QString error;
        ASSERT_TRUE(app::confirmAccountSet(connections::ZTServer::Vexa, host, ztName, error, w)) << error.toStdString();
    }

    // Rows in both prepared and unprepared demo account sets that an import would change.
    QString rowsNow() const
    {
        QStringList out;
        for (const QString& database : {demo::kDemoDatabase, demo::kDemoUnpreparedDatabase}) {
            const auto c = db::Connection::open(connections::VexaConStr(database));
            for (const char* sql : {"SELECT COUNT(*) FROM Department", "SELECT COUNT(*) FROM T_Accounts_Use"})
                out << c->query(QString::fromLatin1(sql)).value(0, 0).toString();
        }
        return out.join(QLatin1Char('|'));
    }

    // What the window shows when "导入" is pressed in the case's state.
    QStringList throughTheWindow(const RefusalCase& c)
    {
        chooseThroughTheDialog(demo::kDemoAccountSet);
        selectTab(QStringLiteral("Vexa通用导入"));
        click(imports::importKind(c.kind).caption);
        window->ui().bedtLoadExcelButton->trigger();
        if (c.accounts) {
            // Only a standard of one's own takes a configuration typed in.
            QComboBox* standard = window->ui().AccountSettings->cmbZhunZe();
            standard->setCurrentIndex(standard->findText(app::AccountSettings::kCustom));
            Q_EMIT standard->activated(standard->currentIndex());
            window->ui().AccountSettings->edtAccounts()->setText(QString::fromUtf8(c.accounts));
        }
        if (c.importedFirst) {
            window->ui().btnGOAccount->click();
            EXPECT_TRUE(window->state().IfImport);
        }
        if (c.chosen == Chosen::Nothing) {
            chosenSets().ZTName.clear();
            chosenSets().DBName.clear();
        } else if (c.chosen == Chosen::Unprepared) {
            chooseThroughTheDialog(demo::kDemoUnpreparedAccountSet);
        }
        const QString before = rowsNow();
        prompter.clear();
        window->ui().btnGOAccount->setFocus();
        window->ui().btnGOAccount->click();
        EXPECT_EQ(rowsNow(), before);
        EXPECT_EQ(window->focusWidget() == window->ui().AccountSettings->edtAccounts(), c.focusOnAccounts);
        return prompter.texts();
    }

    // What `vexa-import import` says in the same state (a run of its own reads the workbook
    // afresh, so it cannot have imported the rows already).
    QStringList throughTheCommandLine(const RefusalCase& c)
    {
        QStringList args{QStringLiteral("import"), QString::fromUtf8(c.cliKind), workbook};
        if (c.chosen == Chosen::Prepared)
            args << QStringLiteral("--account") << demo::kDemoAccountSet;
        if (c.chosen == Chosen::Unprepared)
            args << QStringLiteral("--account") << demo::kDemoUnpreparedAccountSet;
        if (c.accounts)
            args << QStringLiteral("--accounts") << QString::fromUtf8(c.accounts);
        const QString before = rowsNow();
        const ProgramRun r = runProgram(builtProgram("vexa-import"), args, home.path());
        EXPECT_EQ(r.exitCode, 1) << (r.out + r.err).toStdString();
        EXPECT_EQ(rowsNow(), before);
        QStringList texts;
        for (const QString& line : r.err.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("提示: ")))
                texts << line.mid(4);
        return texts;
    }

    QString workbook;
};

TEST_P(ImportRefusals, TheWindowAndTheCommandLineRefuseAlike)
{
    const RefusalCase& c = GetParam();
    EXPECT_EQ(throughTheWindow(c), QStringList{c.text});
    if (!c.importedFirst) {
        EXPECT_EQ(throughTheCommandLine(c), QStringList{c.text});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefusals,
    ::testing::Values(RefusalCase{"NoAccountSet", Chosen::Nothing, imports::KindId::Dept, "dept", nullptr, false,
                                  imports::kNoAccountSetChosen, false},
                      RefusalCase{"Unprepared", Chosen::Unprepared, imports::KindId::Dept, "部门", nullptr, false,
                                  imports::embeddedNotPreparedText(demo::kDemoUnpreparedAccountSet), false},
                      RefusalCase{"AlreadyImported", Chosen::Prepared, imports::KindId::Dept, "dept", nullptr, true,
                                  imports::kAlreadyImported, false},
                      RefusalCase{"FullWidthEquals", Chosen::Prepared, imports::KindId::Account, "account",
                                  "资产＝0；负债=1", false, imports::kFullWidthEquals, true},
                      RefusalCase{"FullWidthSemicolon", Chosen::Prepared, imports::KindId::Account, "科目",
                                  "资产=0；负债=1", false, imports::kFullWidthSemicolon, true}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
