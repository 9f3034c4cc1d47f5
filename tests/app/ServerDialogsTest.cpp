// The two server dialogs on embedded servers: what opening shows, linking and what it stores,
// the lists, choosing, confirming (version check, multi-year reset, what the window loads) and
// cancelling.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSpinBox>
#include <QTableWidget>

#include "ChosenSets.h"
#include "AccountServersFixture.h"
#include "EmbeddedFixture.h"
#include "RunProgram.h"
#include "app/dialogs/ShowDBConfig.h"
#include "app/pages/AccountSettings.h"
#include "app/pages/InitResetPage.h"
#include "app/pages/T3ImportFields.h"
#include "connections/AccountSetList.h"
#include "core/IniFile.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "t3/T3AccountInfo.h"

using namespace connections;

namespace {

struct Server {
    bool vexa;
    const char* linked;
    const char* notLinked;
    const char* file;
};
const Server kServers[] = {
    {true, "Vexa账套数据库已经链接。", "Vexa账套数据库未链接。", "ConfDBIni.ini"},
    {false, "T3账套数据库已经链接。", "T3账套数据库未链接。", "ConfDBT3Ini.ini"},
};

QString u(const char* s) { return QString::fromUtf8(s); }

QStringList listNames(const app::DBServerDialog& d)
{
    QStringList names;
    for (int i = 0; i < d.cxlZTList()->count(); ++i)
        names << d.cxlZTList()->itemText(i);
    return names;
}

QString stored(const TestHome& home, const char* file, const char* key)
{
    return core::IniFile(home.file(u(file))).readString(QStringLiteral("SYS"), u(key));
}

} // namespace

using ServerDialogs = AccountServersTest;

TEST_F(ServerDialogs, OpeningShowsTheStoredLoginButNeverItsPassword)
{
    for (const Server& s : kServers) {
        SCOPED_TRACE(s.file);
        // Stored settings that do not log in: no list, the not-linked status, the stored
        // address and login, an empty password field.
        const QString address = s.vexa ? vexaAddress() : t3->address();
        storeSettings(s.vexa, address, QStringLiteral("sa"), QStringLiteral("不对的口令"));
        prompter.clear();
        auto d = openDialog(s.vexa);
        EXPECT_EQ(d->cxlZTList()->count(), 0);
        EXPECT_TRUE(d->entries().empty());
        EXPECT_EQ(d->lblSystem()->text(), u(s.notLinked));
        EXPECT_TRUE(d->lblSystem()->styleSheet().contains(QStringLiteral("red")));
        EXPECT_EQ(d->edtServer()->text(), address);
        EXPECT_EQ(d->edtUser()->text(), QStringLiteral("sa"));
        EXPECT_TRUE(d->edtPass()->text().isEmpty());
        EXPECT_EQ(d->edtPass()->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(prompter.entries().empty()) << prompter.lastText().toStdString();

        // Settings that log in: the list and the linked status, still no password shown.
        storeSettings(s.vexa, address, QStringLiteral("sa"), s.vexa ? kVexaPassword : kT3Password);
        auto linked = openDialog(s.vexa);
        EXPECT_GT(linked->cxlZTList()->count(), 0);
        EXPECT_EQ(linked->lblSystem()->text(), u(s.linked));
        EXPECT_TRUE(linked->edtPass()->text().isEmpty());
        EXPECT_EQ(linked->cxlZTList()->currentIndex(), -1) << "nothing is chosen on opening";
    }
}

TEST_F(ServerDialogs, AStoredPasswordThatCannotBeReadStillLetsTheDialogOpen)
{
    SaveConfig(kVexaSettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"), QStringLiteral("12x45"));
    auto d = openDialog(true);
    EXPECT_EQ(d->edtServer()->text(), vexaAddress());
    EXPECT_EQ(d->edtUser()->text(), QStringLiteral("sa"));
    EXPECT_EQ(d->lblSystem()->text(), QStringLiteral("Vexa账套数据库未链接。"));
    ASSERT_FALSE(prompter.entries().empty());
    EXPECT_TRUE(prompter.entries()[0].text.startsWith(QStringLiteral("保存的SQL密码无法读取")));

    // Linking again is the way out: the password is replaced and the list comes.
    d->edtPass()->setText(kVexaPassword);
    prompter.clear();
    d->Button1()->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("数据库连接成功！")});
    EXPECT_GT(d->cxlZTList()->count(), 0);
}

TEST_F(ServerDialogs, LinkingStoresTheLoginOnlyWhenItLogsIn)
{
    for (const Server& s : kServers) {
        SCOPED_TRACE(s.file);
        const QString address = s.vexa ? vexaAddress() : t3->address();
        const QString password = s.vexa ? kVexaPassword : kT3Password;
        // What was linked last, with a login the server does not know any more.
        storeSettings(s.vexa, address, QStringLiteral("olduser"), QStringLiteral("old"));
        const QByteArray before = home.read(u(s.file));

        auto d = openDialog(s.vexa);
        prompter.clear();
        // A wrong password: refused, nothing stored, the list reloaded from the stored settings
        // (which do not log in either, so that reload tells its own error).
        d->edtServer()->setText(address);
        d->edtUser()->setText(QStringLiteral("sa"));
        d->edtPass()->setText(QStringLiteral("wrong"));
        d->Button1()->click();
        ASSERT_FALSE(prompter.entries().empty());
        // The product's words, and under them the server's reason.
        const QStringList lines = prompter.entries()[0].text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << prompter.entries()[0].text.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("数据库连接失败！"));
        EXPECT_TRUE(lines[1].contains(QStringLiteral("sa"))) << lines[1].toStdString();
        EXPECT_EQ(prompter.entries()[0].title, QStringLiteral("提示"));
        EXPECT_EQ(home.read(u(s.file)), before);
        EXPECT_EQ(d->lblSystem()->text(), u(s.notLinked));
        EXPECT_EQ(d->cxlZTList()->count(), 0);

        // Blank address or login: refused before any attempt, nothing stored.
        for (const auto& [ip, sa, text] :
             {std::tuple{QStringLiteral("  "), QStringLiteral("sa"), "SQL服务器地址不能为空！"},
              std::tuple{address, QStringLiteral(" "), "SQL用户不能为空！"}}) {
            prompter.clear();
            d->edtServer()->setText(ip);
            d->edtUser()->setText(sa);
            d->edtPass()->setText(password);
            d->Button1()->click();
            ASSERT_FALSE(prompter.entries().empty());
            EXPECT_EQ(prompter.entries()[0].text, u(text));
            EXPECT_EQ(home.read(u(s.file)), before);
        }

        // The right password: told, the three keys stored (the password enciphered), the list filled.
        prompter.clear();
        d->edtServer()->setText(address);
        d->edtUser()->setText(QStringLiteral("sa"));
        d->edtPass()->setText(password);
        d->Button1()->click();
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("数据库连接成功！")});
        EXPECT_EQ(stored(home, s.file, "SQLIP"), address);
        EXPECT_EQ(stored(home, s.file, "SQLSa"), QStringLiteral("sa"));
        const QString cipher = stored(home, s.file, "SQLPass");
        EXPECT_FALSE(cipher.contains(password));
        EXPECT_EQ(fromAnsi(DecryptPWD(cipher)), password);
        EXPECT_EQ(d->lblSystem()->text(), u(s.linked));
        EXPECT_GT(d->cxlZTList()->count(), 0);
        EXPECT_FALSE(home.read(u(s.file)).contains(password.toUtf8()));
    }

    // A login without a password stores the empty-password marker.
    auto d = openDialog(true);
    d->edtUser()->setText(QStringLiteral("guest"));
    d->edtPass()->clear();
    prompter.clear();
    d->Button1()->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("数据库连接成功！")});
    EXPECT_EQ(stored(home, "ConfDBIni.ini", "SQLSa"), QStringLiteral("guest"));
    EXPECT_EQ(stored(home, "ConfDBIni.ini", "SQLPass"), kEmptyPasswordMarker);
}

TEST_F(ServerDialogs, ALoginThatCannotBeStoredIsNotReportedAsLinked)
{
    for (const Server& s : kServers) {
        SCOPED_TRACE(s.file);
        // A folder in place of the settings file: it cannot be written.
        QFile::remove(home.file(u(s.file)));
        ASSERT_TRUE(QDir(home.path()).mkdir(u(s.file)));
        auto d = openDialog(s.vexa);
        prompter.clear();
        d->edtServer()->setText(s.vexa ? vexaAddress() : t3->address());
        d->edtUser()->setText(QStringLiteral("sa"));
        d->edtPass()->setText(s.vexa ? kVexaPassword : kT3Password);
        d->Button1()->click();
        ASSERT_GE(prompter.entries().size(), 2u);
        EXPECT_EQ(prompter.entries()[0].text, QStringLiteral("数据库连接成功！"));
        EXPECT_TRUE(prompter.entries()[1].text.startsWith(QStringLiteral("无法写入设置文件[")))
            << prompter.entries()[1].text.toStdString();
        EXPECT_TRUE(prompter.entries()[1].text.endsWith(QStringLiteral("]（该位置是同名的文件夹），登录未保存。")))
            << prompter.entries()[1].text.toStdString();
        EXPECT_EQ(prompter.entries()[1].title, QStringLiteral("错误信息"));
        EXPECT_EQ(d->lblSystem()->text(), u(s.notLinked));
    }
}

TEST_F(ServerDialogs, EditingAnyLoginFieldTurnsTheStatusToNotLinked)
{
    for (const Server& s : kServers) {
        for (int field = 0; field < 3; ++field) {
            auto d = openDialog(s.vexa);
            ASSERT_EQ(d->lblSystem()->text(), u(s.linked));
            QLineEdit* edits[] = {d->edtServer(), d->edtUser(), d->edtPass()};
            edits[field]->setText(edits[field]->text() + QStringLiteral("x"));
            EXPECT_EQ(d->lblSystem()->text(), u(s.notLinked)) << s.file << " field " << field;
        }
    }
}

TEST_F(ServerDialogs, ListsOfBothServers)
{
    auto vexa = openDialog(true);
    // Only account sets of version line 15 are offered.
    EXPECT_EQ(listNames(*vexa),
              (QStringList{QStringLiteral("演示账套"), QStringLiteral("第二账套"), QStringLiteral("旧版账套"),
                           QStringLiteral("八版账套"), QStringLiteral("十版账套")}));

    // T3: one entry per account and year; an account without periods is an entry without a name.
    auto t3Dialog = openDialog(false);
    const std::vector<TZTEntry>& e = t3Dialog->entries();
    ASSERT_EQ(e.size(), 3u);
    const TZTEntry idle{{}, {}, {}, QStringLiteral("空单位"), {}, {}};
    EXPECT_EQ(e[0], idle);
    EXPECT_EQ(e[1], (TZTEntry{QStringLiteral("2023001"), QStringLiteral("001_2023演示单位"),
                              QStringLiteral("UFDATA_001_2023"), QStringLiteral("演示单位有限公司"),
                              QStringLiteral("001"), QStringLiteral("2023")}));
    EXPECT_EQ(e[2].ZTName, QStringLiteral("001_2024演示单位"));
    EXPECT_EQ(e[2].DBName, QStringLiteral("UFDATA_001_2024"));

    // Choosing sets the globals at once, before "确定".
    t3Dialog->chooseEntry(QStringLiteral("001_2024演示单位"));
    EXPECT_EQ(chosenSets().DBT3Name, QStringLiteral("UFDATA_001_2024"));
    EXPECT_EQ(chosenSets().ZTT3Name, QStringLiteral("001_2024演示单位"));
    EXPECT_EQ(chosenSets().ZTT3Code, QStringLiteral("001"));
    EXPECT_EQ(chosenSets().ZTT3iYear, QStringLiteral("2024"));
    vexa->chooseEntry(QStringLiteral("第二账套"));
    EXPECT_EQ(chosenSets().DBName, QStringLiteral("ZT002"));
    EXPECT_EQ(chosenSets().ZTName, QStringLiteral("第二账套"));

    // The entry without a name cannot be confirmed.
    t3Dialog->cxlZTList()->setCurrentIndex(0);
    EXPECT_TRUE(chosenSets().ZTT3Name.isEmpty());
    prompter.clear();
    t3Dialog->btnSaveCon()->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("请选择账套！")});
    EXPECT_EQ(window->ui().lblT3->text(), QStringLiteral("T3账套名："));
}

TEST_F(ServerDialogs, AChoiceFollowsTheListWhenAnotherServerIsLinked)
{
    // A second Vexa server with an account set of the same name in another database.
    const QString otherFolder = home.file(QStringLiteral("vexa2"));
    auto other = embedded::Server::create(otherFolder, kVexaPassword);
    embedded::VexaAccountSetOptions o;
    o.withChart = false;
    embedded::createVexaAccountSet(other, QStringLiteral("演示账套"), QStringLiteral("ZT900"), o);

    auto d = openDialog(true);
    d->chooseEntry(QStringLiteral("第二账套"));
    ASSERT_EQ(chosenSets().DBName, QStringLiteral("ZT002"));
    d->edtServer()->setText(other.address());
    d->edtPass()->setText(kVexaPassword);
    d->Button1()->click();
    // The new list has no such account set: nothing stays chosen.
    EXPECT_EQ(d->cxlZTList()->currentIndex(), -1);
    EXPECT_TRUE(chosenSets().DBName.isEmpty());
    EXPECT_TRUE(chosenSets().ZTName.isEmpty());

    // Back to the first server with 演示账套 chosen on the second: the name now stands for ZT001.
    d->chooseEntry(QStringLiteral("演示账套"));
    ASSERT_EQ(chosenSets().DBName, QStringLiteral("ZT900"));
    d->edtServer()->setText(vexaAddress());
    d->edtPass()->setText(kVexaPassword);
    d->Button1()->click();
    EXPECT_EQ(d->cxlZTList()->currentText(), QStringLiteral("演示账套"));
    EXPECT_EQ(chosenSets().DBName, QStringLiteral("ZT001"));
}

TEST_F(ServerDialogs, ConfirmingChecksTheAccountSetsVersion)
{
    struct Case {
        const char* ztName;
        const char* db;
        bool accepted;
    };
    const Case cases[] = {{"旧版账套", "ZT007", false}, {"八版账套", "ZT008", true}, {"十版账套", "ZT010", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ztName);
        prompter.clear();
        auto d = openDialog(true);
        const QString labelBefore = window->ui().lblVexaZTName->text();
        d->chooseEntry(u(c.ztName));
        d->btnSaveCon()->click();
        EXPECT_EQ(d->result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(prompter.entries().empty()) << prompter.lastText().toStdString();
            EXPECT_EQ(window->ui().lblVexaZTName->text(), QStringLiteral("Vexa账套名：") + u(c.ztName));
        } else {
            EXPECT_EQ(prompter.texts(), QStringList{kVersionTooLow});
            EXPECT_EQ(window->ui().lblVexaZTName->text(), labelBefore) << "a refused account set is not confirmed";
            EXPECT_EQ(chosenSets().DBName, u(c.db)) << "but it stays chosen while the dialog is open";
        }
    }

    // Nothing chosen: asked to choose, the dialog stays open.
    prompter.clear();
    auto d = openDialog(true);
    d->btnSaveCon()->click();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("请选择账套！")});
    EXPECT_NE(d->result(), QDialog::Accepted);

    // An account set without a version row cannot be checked: told, not confirmed.
    embedded::Server server(vexaFolder);
    db::Connection::open(server.conStr(QStringLiteral("sa"), kVexaPassword, QStringLiteral("ZT010")))
        ->exec(QStringLiteral("DELETE FROM SetSystemInformation WHERE s_FullID='0005000051'"));
    prompter.clear();
    auto noVersion = openDialog(true);
    noVersion->chooseEntry(QStringLiteral("十版账套"));
    noVersion->btnSaveCon()->click();
    EXPECT_NE(noVersion->result(), QDialog::Accepted);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("账套[ZT010]中没有版本信息，无法确认账套版本。")});
}

TEST_F(ServerDialogs, AChangedAccountSetStartsTheMultiYearMigrationAgain)
{
    // Each confirmation compares the label as it read before it with the label saved at the
    // last change; so B once more after A → B still counts as a change, a further B does not.
    struct Step {
        const char* ztName;
        bool reset;
    };
    const Step steps[] = {{"演示账套", true}, {"第二账套", true}, {"第二账套", true}, {"第二账套", false}};
    open();
    for (const Step& s : steps) {
        window->state().bT3Years = false;
        window->state().bT3QC = false;
        ASSERT_TRUE(confirmVexa(u(s.ztName))) << prompter.lastText().toStdString();
        EXPECT_EQ(window->state().bT3Years, s.reset) << s.ztName;
        EXPECT_EQ(window->state().bT3QC, s.reset) << s.ztName;
    }
}

TEST_F(ServerDialogs, CancellingNeverLeavesAnUnconfirmedChoiceInUse)
{
    // First showing: nothing was ever confirmed, so a choice made in the list is withdrawn.
    auto d = openDialog(true);
    d->chooseEntry(QStringLiteral("演示账套"));
    ASSERT_EQ(chosenSets().DBName, QStringLiteral("ZT001"));
    d->btnCancelCon()->click();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(chosenSets().DBName.isEmpty());
    EXPECT_TRUE(chosenSets().ZTName.isEmpty());

    // With a confirmed account set, cancelling goes back to it: the label names it, and the
    // imports must not write into the one only picked in the list.
    ASSERT_TRUE(confirmVexa(QStringLiteral("演示账套")));
    auto again = openDialog(true);
    again->chooseEntry(QStringLiteral("第二账套"));
    ASSERT_EQ(chosenSets().DBName, QStringLiteral("ZT002"));
    again->reject(); // Escape or the close box
    EXPECT_EQ(chosenSets().DBName, QStringLiteral("ZT001"));
    EXPECT_EQ(chosenSets().ZTName, QStringLiteral("演示账套"));
    EXPECT_EQ(window->ui().lblVexaZTName->text(), QStringLiteral("Vexa账套名：演示账套"));

    // The T3 dialog alike, with its four globals.
    auto t3First = openDialog(false);
    t3First->chooseEntry(QStringLiteral("001_2023演示单位"));
    ASSERT_EQ(chosenSets().ZTT3Code, QStringLiteral("001"));
    t3First->btnCancelCon()->click();
    for (const QString* g :
         {&chosenSets().DBT3Name, &chosenSets().ZTT3Name, &chosenSets().ZTT3Code, &chosenSets().ZTT3iYear})
        EXPECT_TRUE(g->isEmpty()) << g->toStdString();
}

TEST_F(ServerDialogs, ConfirmingLoadsWhatTheWindowShows)
{
    ASSERT_TRUE(confirmVexa(QStringLiteral("第二账套"))) << prompter.lastText().toStdString();
    // The period page shows the account set's year and its periods.
    app::InitResetPage& page = *window->ui().InitResetPage;
    EXPECT_EQ(page.sedtYear()->value(), 2023);
    EXPECT_EQ(page.sedtPeriod()->value(), 1);
    EXPECT_EQ(window->state().VexaiYear, QStringLiteral("2023"));
    EXPECT_EQ(window->state().VexaPeriodNo, QStringLiteral("1"));
    EXPECT_EQ(window->state().VexaAccountKind, QStringLiteral("某行业会计制度"));
    ASSERT_EQ(page.grdPeriods()->rowCount(), 12);
    EXPECT_EQ(page.grdPeriods()->item(11, 2)->text(), QStringLiteral("2023-12-31"));

    // The T3 dialog: the label and the particulars on the one-key page and the chart page.
    auto d = openDialog(false);
    d->chooseEntry(QStringLiteral("001_2024演示单位"));
    d->btnSaveCon()->click();
    ASSERT_EQ(d->result(), QDialog::Accepted) << prompter.lastText().toStdString();
    EXPECT_EQ(window->ui().lblT3->text(), QStringLiteral("T3账套名：001_2024演示单位"));
    EXPECT_EQ(window->state().T3AccountKind, QStringLiteral("2007年新会计准则"));
    EXPECT_EQ(window->state().T3iYear, QStringLiteral("2024"));
    EXPECT_EQ(window->state().T3PeriodNo, QStringLiteral("1"));
    EXPECT_EQ(window->ui().T3ImportFields->IedtT3CodeRules()->text(), QStringLiteral("4222"));
    EXPECT_EQ(window->ui().T3ImportFields->IedtT3CodePosition()->text(),
              QStringLiteral("资产;负债;共同;权益;成本;损益;"));
    EXPECT_EQ(window->ui().AccountSettings->edtT3AccountKind()->text(), QStringLiteral("2007年新会计准则"));
}

TEST_F(ServerDialogs, ScreenshotModeChoosesBothAccountSetsFirst)
{
    const QString program = QStringLiteral(VEXA_BUILD_DIR "/vexa-excel-import" VEXA_EXE_SUFFIX);
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "the window program is not built";
    auto run = [&](const QStringList& args, QString& out, QString& err) {
        const ProgramRun r = runProgram(program, args, home.path());
        out = r.out;
        err = r.err;
        return r.exitCode;
    };
    const QString png = home.file(QStringLiteral("期间.png"));
    QString out, err;
    // By display name, database name or account_year; the period page is reached with an
    // account set chosen, so nothing is refused.
    EXPECT_EQ(run({QStringLiteral("--screenshot"), png, QStringLiteral("--account"), QStringLiteral("ZT001"),
                   QStringLiteral("--t3"), QStringLiteral("001_2024"), QStringLiteral("--tab"), QStringLiteral("Vexa"),
                   QStringLiteral("--item"), QStringLiteral("期间重置")},
                  out, err),
              0)
        << err.toStdString();
    EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    EXPECT_FALSE(QImage(png).isNull());

    const QString none = home.file(QStringLiteral("none.png"));
    EXPECT_EQ(run({QStringLiteral("--screenshot"), none, QStringLiteral("--account"), QStringLiteral("没有的账套")},
                  out, err),
              2);
    EXPECT_TRUE(err.contains(QStringLiteral("没有的账套"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(none));

    // A refused version: its message is printed and no picture is written.
    EXPECT_EQ(run({QStringLiteral("--screenshot"), none, QStringLiteral("--account"), QStringLiteral("旧版账套")}, out,
                  err),
              2);
    EXPECT_TRUE(out.contains(kVersionTooLow)) << out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(none));

    // A stored password the server no longer takes: told that the login fails, not that the
    // account set is missing.
    storeSettings(true, vexaAddress(), QStringLiteral("sa"), QStringLiteral("不对的密码"));
    EXPECT_EQ(run({QStringLiteral("--screenshot"), none, QStringLiteral("--account"), QStringLiteral("ZT001")}, out,
                  err),
              2);
    EXPECT_TRUE(err.contains(QStringLiteral("无法登录账套服务器（设置文件中保存的登录已不能使用），请先重新链接数据库；"
                                            "未能选择账套：ZT001")))
        << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(none));
}

namespace {

// The window on the servers of `vexa-import demo`, with nothing chosen yet.
class DemoServerDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        fx = std::make_unique<EmbeddedFixture>(EmbeddedFixture::demo());
        chosenSets() = {};
        window = std::make_unique<TfrmMain>(&prompter);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        fx.reset();
    }

    app::TDBDialogHost host(bool vexa)
    {
        TfrmMain* w = window.get();
        return {&prompter, &w->state(), vexa ? w->ui().lblVexaZTName : w->ui().lblT3, [w, vexa] {
                    if (vexa)
                        w->IniYearPeriod();
                    else
                        w->IniT3ZTInfo();
                }};
    }

    std::unique_ptr<EmbeddedFixture> fx;
    core::RecordingPrompter prompter;
    std::unique_ptr<TfrmMain> window;
};

QString t3Name(const app::DBServerDialog& d, const char* account, const char* year)
{
    for (const TZTEntry& e : d.entries())
        if (e.cAcc_Id == QLatin1String(account) && e.iYear == QLatin1String(year))
            return e.ZTName;
    return {};
}

} // namespace

TEST_F(DemoServerDialogs, TheDemoAccountSetsAreListedCheckedAndLoaded)
{
    app::TfrmDBServerConSet vexa(host(true), window.get());
    vexa.FormShow();
    EXPECT_EQ(vexa.lblSystem()->text(), QStringLiteral("Vexa账套数据库已经链接。"));
    const QStringList names = listNames(vexa);
    for (const QString& n : {demo::kDemoAccountSet, demo::kDemoUnpreparedAccountSet, demo::kDemoOldAccountSet})
        EXPECT_TRUE(names.contains(n)) << n.toStdString();

    vexa.chooseEntry(demo::kDemoOldAccountSet);
    vexa.btnSaveCon()->click();
    EXPECT_EQ(prompter.texts(), QStringList{kVersionTooLow});
    prompter.clear();
    vexa.chooseEntry(demo::kDemoAccountSet);
    vexa.btnSaveCon()->click();
    ASSERT_EQ(vexa.result(), QDialog::Accepted) << prompter.lastText().toStdString();
    EXPECT_EQ(chosenSets().DBName, demo::kDemoDatabase);
    EXPECT_EQ(window->ui().lblVexaZTName->text(), QStringLiteral("Vexa账套名：") + demo::kDemoAccountSet);
    const app::InitResetPage& page = *window->ui().InitResetPage;
    EXPECT_EQ(window->state().VexaiYear, page.sedtYear()->text());
    EXPECT_EQ(page.grdPeriods()->rowCount(), 12);
    EXPECT_TRUE(page.grdPeriods()->item(0, 1)->text().startsWith(page.sedtYear()->text() + QLatin1Char('-')));

    // T3: the account kept over two years and the one with a standard nobody knows.
    app::TfrmDBServerT3ConSet t3(host(false), window.get());
    t3.FormShow();
    EXPECT_EQ(t3.lblSystem()->text(), QStringLiteral("T3账套数据库已经链接。"));
    const QString known = t3Name(t3, "001", "2014");
    const QString unknown = t3Name(t3, "002", "2014");
    ASSERT_FALSE(known.isEmpty());
    ASSERT_FALSE(t3Name(t3, "001", "2013").isEmpty());
    ASSERT_FALSE(unknown.isEmpty());

    prompter.clear();
    t3.chooseEntry(unknown);
    t3.btnSaveCon()->click();
    ASSERT_EQ(t3.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.texts(), QStringList{t3::kUnlistedStandard});
    EXPECT_FALSE(window->state().IfAccountKind);
    EXPECT_EQ(window->state().T3AccountKind, demo::kDemoT3OtherStandard);
    EXPECT_TRUE(window->ui().T3ImportFields->IedtAccounts()->text().contains(QStringLiteral("=;")));

    app::TfrmDBServerT3ConSet again(host(false), window.get());
    again.FormShow();
    prompter.clear();
    again.chooseEntry(known);
    again.btnSaveCon()->click();
    ASSERT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.entries().empty()) << prompter.lastText().toStdString();
    EXPECT_TRUE(window->state().IfAccountKind);
    EXPECT_EQ(window->ui().lblT3->text(), QStringLiteral("T3账套名：") + known);
    EXPECT_EQ(window->ui().T3ImportFields->IedtAccounts()->text(),
              QStringLiteral("资产=0;负债=1;共同=0;权益=1;成本=0;损益=1;"));
}
