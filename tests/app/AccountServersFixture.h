#pragma once
// The main window over two embedded servers in the test's program folder: a Vexa server with
// account sets of several versions (and one of another product line that is not listed), and
// a T3 server with an account kept over two years and one without periods. The settings
// files point at both, as after a successful link.

#include <QLabel>
#include <memory>

#include "ChosenSets.h"
#include "T3Slice.h"
#include "MainWindowFixture.h"
#include "app/dialogs/TfrmDBServerConSet.h"
#include "app/dialogs/TfrmDBServerT3ConSet.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "embedded/Server.h"
#include "embedded/VexaAccountSet.h"

class AccountServersTest : public MainWindowTest {
protected:
    inline static const QString kVexaPassword = QStringLiteral("v;口令'=1");
    inline static const QString kT3Password = QStringLiteral("t3 口令;");

    void SetUp() override
    {
        vexaFolder = home.file(QStringLiteral("vexa"));
        auto vexa = embedded::Server::create(vexaFolder, kVexaPassword);
        vexa.addLogin(QStringLiteral("guest"), QString()); // a login without a password
        auto add = [&](const char* zt, const char* db, const char* version, int year = 2024, bool periods = true,
                       const QString& standard = QStringLiteral("2007新会计准则")) {
            embedded::VexaAccountSetOptions o;
            o.year = year;
            o.version = QString::fromLatin1(version);
            o.withPeriods = periods;
            o.withChart = false;
            o.standard = standard;
            embedded::createVexaAccountSet(vexa, QString::fromUtf8(zt), QString::fromLatin1(db), o);
        };
        add("演示账套", "ZT001", "15.0.1.8", 2024, false);
        add("第二账套", "ZT002", "15.0.1.8", 2023, true, QStringLiteral("某行业会计制度"));
        add("旧版账套", "ZT007", "15.0.0.7");
        add("八版账套", "ZT008", "15.0.0.8");
        add("十版账套", "ZT010", "15.0.1.0");
        vexa.registerAccountSet(QStringLiteral("别的产品账套"), QStringLiteral("ZT_OTHER"), QString(), 0, 14);

        t3 = std::make_unique<t3slice::Server>(home.file(QStringLiteral("t3")), kT3Password);
        t3slice::Account a;
        a.id = QStringLiteral("001");
        a.name = QStringLiteral("演示单位");
        a.unit = QStringLiteral("演示单位有限公司");
        a.tradeKind = QStringLiteral("2007年新会计准则");
        a.startYear = 2023;
        a.startMonth = 1;
        a.years = {2023, 2024};
        t3->add(a);
        t3slice::Account idle;
        idle.id = QStringLiteral("002");
        idle.name = QStringLiteral("空账套");
        idle.unit = QStringLiteral("空单位");
        idle.tradeKind = QStringLiteral("2007年新会计准则");
        t3->add(idle);

        storeSettings(true, vexaAddress(), QStringLiteral("sa"), kVexaPassword);
        storeSettings(false, t3->address(), QStringLiteral("sa"), kT3Password);
    }

    QString vexaAddress() const { return embedded::Server(vexaFolder).address(); }

    static void storeSettings(bool vexa, const QString& ip, const QString& sa, const QString& password)
    {
        using namespace connections;
        const QString file = vexa ? kVexaSettingsFile : kT3SettingsFile;
        SaveConfig(file, QStringLiteral("SYS"), QStringLiteral("SQLIP"), ip);
        SaveConfig(file, QStringLiteral("SYS"), QStringLiteral("SQLSa"), sa);
        SaveConfig(file, QStringLiteral("SYS"), QStringLiteral("SQLPass"), EncryptPWD(toAnsi(password)));
    }

    // The host the window gives its dialogs.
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

    // A dialog as ShowDBConfig / ShowDBT3Config opens it, without the modal loop.
    std::unique_ptr<app::DBServerDialog> openDialog(bool vexa)
    {
        if (!window)
            open();
        std::unique_ptr<app::DBServerDialog> d;
        if (vexa)
            d = std::make_unique<app::TfrmDBServerConSet>(host(true), window.get());
        else
            d = std::make_unique<app::TfrmDBServerT3ConSet>(host(false), window.get());
        d->FormShow();
        return d;
    }

    // Opens the Vexa dialog, chooses the account set and confirms it; true when accepted.
    bool confirmVexa(const QString& ztName)
    {
        auto d = openDialog(true);
        d->chooseEntry(ztName);
        d->btnSaveCon()->click();
        return d->result() == QDialog::Accepted;
    }

    QString vexaFolder;
    std::unique_ptr<t3slice::Server> t3;
};
