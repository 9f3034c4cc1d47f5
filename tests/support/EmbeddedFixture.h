#pragma once
// An embedded Vexa server in the test's program folder with one chosen account set, and the
// settings file pointing at it, as after linking and confirming in the server dialog:
//
//     auto fx = EmbeddedFixture::vexa();           // 演示账套, prepared, 2014, 2007 chart
//     auto c = fx.vexaDb();                         // a connection to the chosen account set
//     auto fx2 = EmbeddedFixture::vexa({.prepared = false});
//     auto demo = EmbeddedFixture::demo();          // both demo servers, 演示账套 chosen
//     demo.linkT3("001", 2014);                     // as choosing 001_2014 in the T3 dialog
//
// Only one fixture at a time: each sets the program folder (VEXA_IMPORT_HOME) to its own.
// The account set carries the schema, system rows, twelve periods and (unless switched off)
// the chart of accounts of embedded::createVexaAccountSet; tests add their own rows.

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

#include "ChosenSets.h"
#include "TestHome.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "demo/Demo.h"
#include "embedded/Server.h"
#include "embedded/T3StandIn.h"
#include "embedded/VexaAccountSet.h"

class EmbeddedFixture {
public:
    // A password that needs quoting in a connection string.
    inline static const QString kPassword = QStringLiteral("vexa;'pw=口令");
    inline static const QString kAccountSetName = QStringLiteral("演示账套");
    inline static const QString kDatabase = QStringLiteral("VexaDemo");

    // A Vexa server in <home>/vexa with the account set kDatabase ("演示账套") chosen.
    static EmbeddedFixture vexa(const embedded::VexaAccountSetOptions& options = {})
    {
        EmbeddedFixture fx;
        fx.m_vexaFolder = fx.m_home->file(QStringLiteral("vexa"));
        auto server = embedded::Server::create(fx.m_vexaFolder, kPassword);
        embedded::createVexaAccountSet(server, kAccountSetName, kDatabase, options);
        fx.pointSettings(connections::kVexaSettingsFile, server.address());
        fx.choose(kDatabase, kAccountSetName);
        return fx;
    }

    // The demo servers of `vexa-import demo` in <home>/demo (T3 in <home>/demo/T3), the
    // settings files pointing at them, 演示账套 chosen and no T3 account set linked.
    static EmbeddedFixture demo(int size = 1)
    {
        EmbeddedFixture fx;
        demo::DemoOptions options;
        options.size = size;
        options.password = kPassword;
        const demo::DemoServers servers = demo::buildDemo(fx.m_home->file(QStringLiteral("demo")), options);
        fx.m_vexaFolder = servers.vexaFolder;
        fx.m_t3Folder = servers.t3Folder;
        fx.choose(demo::kDemoDatabase, demo::kDemoAccountSet);
        return fx;
    }

    EmbeddedFixture(EmbeddedFixture&&) = default;
    EmbeddedFixture& operator=(EmbeddedFixture&&) = default;

    TestHome& home() const { return *m_home; }
    embedded::Server vexaServer() const { return embedded::Server(m_vexaFolder); }
    QString vexaFolder() const { return m_vexaFolder; }
    embedded::Server t3Server() const { return embedded::Server(m_t3Folder); }
    QString t3Folder() const { return m_t3Folder; }

    // Links a T3 account set and year, as choosing it in the T3 dialog does.
    static void linkT3(const QString& account, int year, const QString& accountName = {})
    {
        chosenSets().DBT3Name = embedded::t3DatabaseName(account, year);
        chosenSets().ZTT3Name = account + QLatin1Char('_') + QString::number(year) + accountName;
        chosenSets().ZTT3Code = account;
        chosenSets().ZTT3iYear = QString::number(year);
    }
    std::unique_ptr<db::Connection> t3Db(const QString& dbName) const
    {
        return db::Connection::open(connections::T3ConStr(dbName));
    }

    // Another account set on the Vexa server (not chosen).
    void addAccountSet(const QString& ztName, const QString& dbName,
                       const embedded::VexaAccountSetOptions& options = {}) const
    {
        auto server = vexaServer();
        embedded::createVexaAccountSet(server, ztName, dbName, options);
    }

    // Makes an account set the current one, as confirming it in the dialog does.
    static void choose(const QString& dbName, const QString& ztName)
    {
        chosenSets().DBName = dbName;
        chosenSets().ZTName = ztName;
    }

    // Connections to databases of the Vexa server, through the same settings the program uses.
    std::unique_ptr<db::Connection> vexaDb(const QString& dbName = kDatabase) const
    {
        return db::Connection::open(connections::VexaConStr(dbName));
    }
    std::unique_ptr<db::Connection> vexaMaster() const { return vexaDb(QStringLiteral("master")); }

    // One value of a query on the chosen account set (null when there is no row).
    QVariant scalar(const QString& sql) const
    {
        const db::QueryResult r = vexaDb(chosenSets().DBName)->query(sql);
        return r.isEmpty() ? QVariant() : r.value(0, 0);
    }

private:
    EmbeddedFixture() : m_home(std::make_unique<TestHome>()) {}

    static void pointSettings(const QString& file, const QString& address)
    {
        using namespace connections;
        SaveConfig(file, QStringLiteral("SYS"), QStringLiteral("SQLIP"), address);
        SaveConfig(file, QStringLiteral("SYS"), QStringLiteral("SQLSa"), QStringLiteral("sa"));
        SaveConfig(file, QStringLiteral("SYS"), QStringLiteral("SQLPass"), EncryptPWD(toAnsi(kPassword)));
    }

    std::unique_ptr<TestHome> m_home;
    QString m_vexaFolder;
    QString m_t3Folder;
};
