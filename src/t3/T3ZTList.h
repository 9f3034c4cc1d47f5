#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "db/Dialect.h"

// The T3 account sets of the T3 server, one row per account with its latest fiscal year,
// for the choice of the main T3 account set on the multi-account-set page.
namespace t3 {

struct TT3ZTEntry {
    QString ID;       // latest year + account id
    QString ZTName;   // account id + "_" + cAcc_Name (the lookup's key and first column, "账套名称")
    QString DBName;   // "UFDATA_" + account id + "_" + latest year ("数据库名称")
    QString ZTRemark; // cUnitName
    QString cAcc_Id;
    QString iYear;     // latest year of the account's periods
    QString StartYear; // the account set's start year and month
    QString StartMonth;
    QString cCurCode; // home currency
    QString cCurName;
    QString cTradeKind; // accounting standard
};

// The statement on the T3 server's master database. An account without periods has no
// year, and so no ID and no database name (null).
QString iniT3ZTListSql(const db::Dialect& dialect);

// (Re)reads the list from the T3 server of the settings, ordered by account id and year.
// Database errors raise core::VexaError.
std::vector<TT3ZTEntry> IniT3ZTList();

// What the page shows when the lookup's text changes: the check mark img3 and, in
// letT3AccountKind, the chosen account's standard; neither when no row has that ZTName.
struct TT3ZTChoice {
    bool img3 = false;
    QString letT3AccountKind;
    std::optional<TT3ZTEntry> entry;
};
TT3ZTChoice mainT3AccountChosen(const std::vector<TT3ZTEntry>& list, const QString& shownText);

} // namespace t3
