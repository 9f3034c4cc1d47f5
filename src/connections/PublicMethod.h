#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

#include "connections/AccountSets.h"
#include "core/ApplicationPath.h"
#include "db/ConStr.h"

namespace db {
class Connection;
} // namespace db

// Settings of the two servers, connection strings and the id service. Free functions, as every database step of the program builds its own short-lived
// connection from these.
namespace connections {

// ---- files beside the program ---------------------------------------------------------

// What the server dialogs, the link verb and the operations that need a chosen account set
// tell, written once.
inline const QString kNoAccountSetChosen = QStringLiteral("请先选择需要导入的账套!");
inline const QString kConnectFailed = QStringLiteral("数据库连接失败！");
inline const QString kNoServerAddress = QStringLiteral("SQL地址不能为空！");
inline const QString kNoServerUser = QStringLiteral("SQL用户不能为空！");
inline const QString kVexaNotLinked = QStringLiteral("Vexa账套数据库未链接。");
inline const QString kT3NotLinked = QStringLiteral("T3账套数据库未链接。");

inline const QString kVexaSettingsFile = QStringLiteral("ConfDBIni.ini");
inline const QString kT3SettingsFile = QStringLiteral("ConfDBT3Ini.ini");

// The stored settings of one server, password deciphered. A stored password whose header
// does not decode raises core::VexaError with the conversion error text.
void ReadDBConfig(QString& SQLIP, QString& SQLSa, QString& SQLPass);
void ReadDBT3Config(QString& SQLIP, QString& SQLSa, QString& SQLPass);
// 0 = T3 file, 1 = Vexa file; true when SYS/ConetOk reads "1".
bool ReadDBConnetOk(int iType);
// Writes one key of a settings file beside the program. It never raises: a file that cannot
// be written gives false, so that a caller can tell the user the link was not stored.
bool SaveConfig(const QString& FileDir, const QString& FileNode, const QString& FileCaption, const QString& FileValue);
bool SaveT3Config(const QString& FileDir, const QString& FileNode, const QString& FileCaption,
                  const QString& FileValue);
// Several keys of one section in one write: the file holds all of them or, when it cannot be
// written, stays as it was (why, when given, then gets the reason in the user's words).
bool SaveConfigValues(const QString& FileDir, const QString& FileNode, const QList<QPair<QString, QString>>& values,
                      QString* why = nullptr);
// Stores a server login (address, user, enciphered password) in that settings file in one
// write: a file left with the new server and the old login would reach the wrong server.
// markTested also stores ConetOk=1 (the link was tested), which the multi-account page reads.
bool SaveServerLogin(const QString& FileDir, const QString& SQLIP, const QString& SQLSa, const QString& SQLPass,
                     QString* why = nullptr, bool markTested = false);

// ---- database services (need the database layer) --------------------------------------
// True when a login to master of that server succeeds; never raises.
// why, when given, gets the server's (or the driver's) reason when the login fails.
bool TestConnect(const QString& SQLIP, const QString& SQLSa, const QString& SQLPass, QString* why = nullptr);
// "数据库连接失败！", with the reason on the next line when there is one.
QString connectFailedText(const QString& why);
bool TestConDBfig();
bool TestConDBT3fig();
// Next id through P_GetSysID on that Vexa account set (its database); errors propagate.
int GetSysID(const QString& dbName, const QString& TableName);
// The same on a connection already open to the account set.
int GetSysID(db::Connection& conn, const QString& TableName);

// Connection strings for the chosen account sets, built from the stored settings.
QString VexaConStr(const QString& dbName); // Vexa server, that database
QString T3ConStr(const QString& dbName);   // T3 server, that database

// ---- passwords in the ANSI code page ---------------------------------------------------
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

} // namespace connections
