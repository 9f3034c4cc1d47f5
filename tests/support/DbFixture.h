#pragma once
// A small embedded server in the test's program folder: the login sa, one account-set
// database with a department table and the id counters, and a UFSystem with one account.
// The settings files point at it, as after a successful link in the server dialogs.

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

#include "ChosenSets.h"
#include "TestHome.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "embedded/Server.h"

class DbServerFixture : public ::testing::Test {
protected:
    // A password that needs quoting in a connection string.
    inline static const QString kPassword = QStringLiteral("s3;cret'=\"口令");
    inline static const QString kAccountSet = QStringLiteral("ZT001");

    void SetUp() override
    {
        home = std::make_unique<TestHome>();
        folder = home->file(QStringLiteral("server"));
        auto server = embedded::Server::create(folder, kPassword);
        server.createDatabase(kAccountSet);
        server.createDatabase(QStringLiteral("UFSystem"));
        server.registerAccountSet(QStringLiteral("演示账套"), kAccountSet, QStringLiteral("备注"));
        server.registerAccountSet(QStringLiteral("旧账套"), QStringLiteral("ZT_OLD"), QString(), 0, 14);
        {
            auto c = open(kAccountSet);
            c->exec(QStringLiteral(
                "CREATE TABLE Department (s_ID INTEGER PRIMARY KEY, s_Code varchar(50), s_Name varchar(100));"
                "CREATE TABLE BuildID (Class_Name varchar(100) PRIMARY KEY, ClassCurID int);"
                "CREATE TABLE T_ExcelInPutTemTable (KeyID int, iRecordID int, InserSQL text, rferValueSQL text, Result "
                "text);"
                "INSERT INTO Department VALUES (1,'01','财务部'),(2,'02','销售部');"));
        }
        {
            auto c = open(QStringLiteral("UFSystem"));
            c->exec(QStringLiteral(
                "CREATE TABLE UA_Account (cAcc_Id varchar(3), cAcc_Name varchar(100), cUnitName varchar(100));"
                "CREATE TABLE UA_Period (cAcc_Id varchar(3), iYear int, iId int);"
                "INSERT INTO UA_Account VALUES ('001','演示单位','演示单位有限公司');"
                "INSERT INTO UA_Period VALUES ('001',2013,1),('001',2014,1),('001',2014,2);"));
        }
        using namespace connections;
        const QString address = embedded::Server(folder).address();
        for (const QString& file : {kVexaSettingsFile, kT3SettingsFile}) {
            SaveConfig(file, QStringLiteral("SYS"), QStringLiteral("SQLIP"), address);
            SaveConfig(file, QStringLiteral("SYS"), QStringLiteral("SQLSa"), QStringLiteral("sa"));
            SaveConfig(file, QStringLiteral("SYS"), QStringLiteral("SQLPass"), EncryptPWD(toAnsi(kPassword)));
        }
        chosenSets().DBName = kAccountSet;
    }
    void TearDown() override { home.reset(); }

    std::unique_ptr<db::Connection> open(const QString& database, const QString& password = kPassword) const
    {
        return db::Connection::open(
            db::GetConStr(embedded::Server(folder).address(), QStringLiteral("sa"), password, database));
    }

    std::unique_ptr<TestHome> home;
    QString folder;
};
