#pragma once
#include <QString>

// The T3 stand-in of the embedded server: UFSystem with the T3 accounts, periods and users,
// and one UFDATA_<account>_<year> database per account and year with the T3 tables.
namespace embedded {

class Server;

struct T3Account {
    QString id;       // cAcc_Id, three digits
    QString name;     // cAcc_Name
    QString unitName; // cUnitName
    int startYear = 2013;
    int startMonth = 1;
    QString tradeKind = QStringLiteral("2007年新会计准则"); // cTradeKind
    QString curCode = QStringLiteral("RMB");
    QString curName = QStringLiteral("人民币");
    QString gradeLevel = QStringLiteral("4,2,2,2"); // the account code scheme
};

// Creates UFSystem on the server when it has none; returns its file.
QString ensureUfSystem(Server& server);

// Adds the account to UA_Account (creating UFSystem when missing). Raises core::VexaError
// when the id is taken or not three digits.
void addT3Account(Server& server, const T3Account& account);

// Creates UFDATA_<account>_<year> with the T3 tables and its settings (code scheme, ledger
// start date, decimals), and the year's twelve calendar months in UA_Period. The ledger
// starts in the account's start month in its start year, else in January. Returns the
// database file.
QString createT3Year(Server& server, const T3Account& account, int year);

// The database name of an account and year: "UFDATA_" + id + "_" + year.
QString t3DatabaseName(const QString& accountId, int year);

// A user of UFSystem.
void addT3User(Server& server, const QString& id, const QString& name);

} // namespace embedded
