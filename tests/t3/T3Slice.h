#pragma once
// A small T3 server on the embedded server: UFSystem with its account and period tables and
// one UFDATA_<account>_<year> database per fiscal year, holding only the tables and columns
// that reading a linked T3 account set looks at (the chart's first digits and categories,
// the code grade, the ledger start date).

#include <QDate>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "embedded/Server.h"

namespace t3slice {

struct Account {
    QString id;              // cAcc_Id
    QString name;            // cAcc_Name
    QString unit;            // cUnitName
    QString tradeKind;       // cTradeKind, the accounting standard
    int startYear = 2023;    // UA_Account.iYear
    int startMonth = 1;      // UA_Account.iMonth; the ledger starts on the first of that month
    QList<int> years;        // fiscal years with periods and a UFDATA database; none: no periods
    QString gradeLevel = QStringLiteral("4,2,2,2");
    // ccode, cclass of the chart
    std::vector<std::pair<QString, QString>> chart = {
        {QStringLiteral("1001"), QStringLiteral("资产")},   {QStringLiteral("100201"), QStringLiteral("资产")},
        {QStringLiteral("2001"), QStringLiteral("负债")},   {QStringLiteral("4001"), QStringLiteral("权益")},
        {QStringLiteral("5001"), QStringLiteral("成本")},   {QStringLiteral("6001"), QStringLiteral("损益")},
        {QStringLiteral("3001"), QStringLiteral("共同")},
    };
};

class Server {
public:
    Server(const QString& folder, const QString& password) : m_folder(folder), m_password(password)
    {
        auto server = embedded::Server::exists(folder) ? embedded::Server(folder)
                                                       : embedded::Server::create(folder, password);
        if (!server.hasDatabase(QStringLiteral("UFSystem")))
            server.createDatabase(QStringLiteral("UFSystem"));
        open(QStringLiteral("UFSystem"))
            ->exec(QStringLiteral(
                "CREATE TABLE IF NOT EXISTS UA_Account (cAcc_Id varchar(3), cAcc_Name varchar(60), cUnitName varchar(120),"
                " iYear int, iMonth int, cCurCode varchar(2), cCurName varchar(30), cTradeKind varchar(60));"
                "CREATE TABLE IF NOT EXISTS UA_Period (cAcc_Id varchar(3), iYear int, iId int, dBegin datetime,"
                " dEnd datetime, bIsDelete bit DEFAULT 0);"));
    }

    QString address() const { return embedded::Server(m_folder).address(); }

    std::unique_ptr<db::Connection> open(const QString& database) const
    {
        return db::Connection::open(connections::GetConStr(address(), QStringLiteral("sa"), m_password, database));
    }

    static QString dbName(const Account& a, int year)
    {
        return QStringLiteral("UFDATA_%1_%2").arg(a.id).arg(year);
    }

    void add(const Account& a) const
    {
        using db::quoted;
        auto sys = open(QStringLiteral("UFSystem"));
        sys->exec(QStringLiteral("INSERT INTO UA_Account VALUES (%1,%2,%3,%4,%5,'RMB','人民币',%6)")
                      .arg(quoted(a.id), quoted(a.name), quoted(a.unit))
                      .arg(a.startYear)
                      .arg(a.startMonth)
                      .arg(quoted(a.tradeKind)));
        for (int year : a.years) {
            for (int m = 1; m <= 12; ++m) {
                const QDate b(year, m, 1);
                sys->exec(QStringLiteral("INSERT INTO UA_Period VALUES (%1,%2,%3,%4,%5,0)")
                              .arg(quoted(a.id))
                              .arg(year)
                              .arg(m)
                              .arg(quoted(b.toString(QStringLiteral("yyyy-MM-dd"))),
                                   quoted(b.addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd")))));
            }
            const QString db = dbName(a, year);
            embedded::Server(m_folder).createDatabase(db);
            auto c = open(db);
            c->exec(QStringLiteral("CREATE TABLE code (ccode varchar(40), ccode_name varchar(100), cclass varchar(10),"
                                   " bproperty bit, bend bit, i_id int);"
                                   "CREATE TABLE AccInformation (cSysID varchar(2), cID varchar(10), cName varchar(50),"
                                   " cValue varchar(100));"));
            int id = 1;
            for (const auto& [code, cclass] : a.chart)
                c->exec(QStringLiteral("INSERT INTO code VALUES (%1,%2,%3,1,1,%4)")
                            .arg(quoted(code), quoted(QStringLiteral("科目") + code), quoted(cclass))
                            .arg(id++));
            // The ledger of a later year starts on 1 January; of the start year, on its start month.
            const QDate glStart(year, year == a.startYear ? a.startMonth : 1, 1);
            c->exec(QStringLiteral("INSERT INTO AccInformation VALUES ('AA','01','cGradeLevel',%1),"
                                   "('GL','02','dGLStartDate',%2)")
                        .arg(quoted(a.gradeLevel), quoted(glStart.toString(QStringLiteral("yyyy-MM-dd")))));
        }
    }

    // Points the T3 settings file at this server, as a successful link would.
    void storeAsT3Settings() const
    {
        using namespace connections;
        SaveT3Config(kT3SettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLIP"), address());
        SaveT3Config(kT3SettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLSa"), QStringLiteral("sa"));
        SaveT3Config(kT3SettingsFile, QStringLiteral("SYS"), QStringLiteral("SQLPass"), EncryptPWD(toAnsi(m_password)));
    }

    // The globals a choice in the T3 dialog sets.
    static void choose(const Account& a, int year)
    {
        connections::varDBT3Name = dbName(a, year);
        connections::varZTT3Code = a.id;
        connections::varZTT3iYear = QString::number(year);
        connections::varZTT3Name = QStringLiteral("%1_%2%3").arg(a.id).arg(year).arg(a.name);
    }

private:
    QString m_folder;
    QString m_password;
};

} // namespace t3slice
