#pragma once
// A T3 server on the embedded server's T3 stand-in: accounts in UFSystem and one
// UFDATA_<account>_<year> per fiscal year, with a small chart whose categories and first
// digits the test chooses.

#include <QDate>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "ChosenSets.h"
#include "connections/Encrypt.h"
#include "connections/PublicMethod.h"
#include "db/Connection.h"
#include "db/Quote.h"
#include "embedded/Server.h"
#include "embedded/T3StandIn.h"

namespace t3slice {

struct Account {
    QString id;           // cAcc_Id
    QString name;         // cAcc_Name
    QString unit;         // cUnitName
    QString tradeKind;    // cTradeKind, the accounting standard
    int startYear = 2023; // UA_Account.iYear
    int startMonth = 1;   // UA_Account.iMonth; the ledger starts on the first of that month
    QList<int> years;     // fiscal years with periods and a UFDATA database; none: no periods
    QString gradeLevel = QStringLiteral("4,2,2,2");
    // ccode, cclass of the chart
    std::vector<std::pair<QString, QString>> chart = {
        {QStringLiteral("1001"), QStringLiteral("资产")}, {QStringLiteral("100201"), QStringLiteral("资产")},
        {QStringLiteral("2001"), QStringLiteral("负债")}, {QStringLiteral("4001"), QStringLiteral("权益")},
        {QStringLiteral("5001"), QStringLiteral("成本")}, {QStringLiteral("6001"), QStringLiteral("损益")},
        {QStringLiteral("3001"), QStringLiteral("共同")},
    };
};

class Server {
public:
    Server(const QString& folder, const QString& password) : m_folder(folder), m_password(password)
    {
        auto server = embedded::Server::exists(folder) ? embedded::Server(folder)
                                                       : embedded::Server::create(folder, password);
        embedded::ensureUfSystem(server);
    }

    QString address() const { return embedded::Server(m_folder).address(); }

    std::unique_ptr<db::Connection> open(const QString& database) const
    {
        return db::Connection::open(db::GetConStr(address(), QStringLiteral("sa"), m_password, database));
    }

    static QString dbName(const Account& a, int year) { return embedded::t3DatabaseName(a.id, year); }

    // The account in UFSystem and, per year, its twelve periods and its UFDATA database with
    // the account's chart in place of the stand-in's empty one.
    void add(const Account& a) const
    {
        embedded::Server server(m_folder);
        embedded::T3Account t;
        t.id = a.id;
        t.name = a.name;
        t.unitName = a.unit;
        t.startYear = a.startYear;
        t.startMonth = a.startMonth;
        t.tradeKind = a.tradeKind;
        t.gradeLevel = a.gradeLevel;
        embedded::addT3Account(server, t);
        for (int year : a.years) {
            embedded::createT3Year(server, t, year);
            auto c = open(dbName(a, year));
            int id = 1;
            for (const auto& [code, cclass] : a.chart)
                c->exec(QStringLiteral("INSERT INTO code(i_id,cclass,ccode,ccode_name,bproperty) VALUES(%1,%2,%3,%4,1)")
                            .arg(id++)
                            .arg(db::quoted(cclass), db::quoted(code), db::quoted(QStringLiteral("科目") + code)));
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
        chosenSets().DBT3Name = dbName(a, year);
        chosenSets().ZTT3Code = a.id;
        chosenSets().ZTT3iYear = QString::number(year);
        chosenSets().ZTT3Name = QStringLiteral("%1_%2%3").arg(a.id).arg(year).arg(a.name);
    }

private:
    QString m_folder;
    QString m_password;
};

} // namespace t3slice
