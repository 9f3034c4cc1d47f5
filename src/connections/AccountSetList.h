#pragma once
#include <QString>
#include <vector>

#include "connections/AccountSets.h"

// The account sets a server offers, as the two server dialogs list them, and choosing one of
// them into the account sets a front end holds. Shared by the dialogs and the command line.
namespace connections {

enum class ZTServer { Vexa, T3 };

// One entry of a list. The Vexa list fills ID, ZTName, DBName, ZTRemark; the T3 list also
// cAcc_Id and iYear (a T3 account without periods gives an entry with empty ID, ZTName,
// DBName, cAcc_Id and iYear).
struct TZTEntry {
    QString ID;
    QString ZTName;
    QString DBName;
    QString ZTRemark;
    QString cAcc_Id;
    QString iYear;
    bool operator==(const TZTEntry&) const = default;
};

// The statements, on the server's "Master" database.
QString vexaZTListSql();
QString t3ZTListSql();

// Reloads the list from the stored settings of that server. Connection and statement errors
// raise core::VexaError with the server's message.
std::vector<TZTEntry> IniZTList(ZTServer server);

// The first entry whose ZTName equals the text, or nullptr.
const TZTEntry* findZTEntry(const std::vector<TZTEntry>& list, const QString& ztName);

// What choosing an entry in a dialog's list does to the account sets a front end holds.
// Vexa: DBName/ZTName from the entry, both cleared when the text is not in the list. T3:
// DBT3Name, ZTT3Name, ZTT3Code, ZTT3iYear; when not found only the first two are cleared.
AccountSets chooseZTEntry(AccountSets sets, ZTServer server, const std::vector<TZTEntry>& list, const QString& text);

// Version check of a Vexa account set: the last three digits of its version text with the
// dots removed (15.0.0.8 gives 8, 15.0.1.0 gives 10). A missing or unreadable version raises
// core::VexaError.
int vexaVersionCoding(const QString& dbName);
inline constexpr int kLowestVersionCoding = 8;
inline const QString kVersionTooLow = QStringLiteral("当前账套版本较低，需要在Vexa通用财务15.0.0.8及以上版本使用。");

} // namespace connections
