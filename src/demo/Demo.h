#pragma once
#include <QString>
#include <QStringList>

// The demo servers: an embedded Vexa server and an embedded T3 server with the books of one
// trading company (北京华泰贸易有限公司), built from a fixed seed so that every build holds the
// same data.
//
// Each T3 year holds 7 departments, 8 staff, 6 customers (7 from 2014) and 4 suppliers in two classes
// each, 10 goods in 4 classes, 3 projects of class 00 in 2 groups, 人民币 as home currency
// and 美元 with monthly and a few daily rates, the chart of chartOf2007() and the petty-cash
// account 122103 kept per department, with their auxiliary flags, opening balances per
// account and per dimension (GL_accsum, GL_accass, periods 1–12; per customer, supplier,
// department, person and project) and a year of balanced vouchers (收, 付, 转; some in 美元
// on 100203) closed into 本年利润 at year end. The 2014 opening balances of account 001 are
// its 2013 closing balances.
//
// From 2014 on a year differs from the one before as real years do: department 05 is named
// 仓储物流部 (仓储部 before), customer C007 is there and buys each quarter, and the account
// 100204 农业银行 stands under 1002. Account 002 (a restaurant) keeps no business units.
namespace demo {

struct DemoOptions {
    // Scales the vouchers of each T3 year (size 1: about a dozen vouchers a month).
    int size = 1;
    // The sa password of both servers (empty unless one is given).
    QString password;
    // Point ConfDBIni.ini and ConfDBT3Ini.ini at the servers, write Backup/DBdemo.sys beside
    // the program (unless one is there) and the UFO report files into <folder>/UFO.
    bool writeSettings = true;
};

struct DemoServers {
    QString vexaFolder;        // the Vexa server: <folder>
    QString t3Folder;          // the T3 server: <folder>/T3
    QString templateFile;      // <program folder>/Backup/DBdemo.sys
    bool templateKept = false; // the file was there already and was left as it was
    QStringList reportFiles;
};

// The demo's Vexa account sets (ZTName → DBName).
inline const QString kDemoAccountSet = QStringLiteral("演示账套");
inline const QString kDemoDatabase = QStringLiteral("VexaDemo");
inline const QString kDemoUnpreparedAccountSet = QStringLiteral("演示账套（未准备）");
inline const QString kDemoUnpreparedDatabase = QStringLiteral("VexaDemoUnprepared");
inline const QString kDemoOldAccountSet = QStringLiteral("演示账套（15.0.0.7）");
inline const QString kDemoOldDatabase = QStringLiteral("VexaDemoOld");

// The T3 accounts: 001 with the years 2013 and 2014 by the 2007 standard, 002 (2014) with a
// standard that neither the built-in list nor the account set knows, and no business units.
inline const QString kDemoT3Standard = QStringLiteral("2007年新会计准则");
inline const QString kDemoT3OtherStandard = QStringLiteral("旅游、饮食服务企业会计制度");

// Builds both servers in folder (created when missing). Raises core::VexaError when the
// folder already holds a server, so an existing demo is never overwritten.
DemoServers buildDemo(const QString& folder, const DemoOptions& options = {});

// Fills one T3 year of the demo company (basic data, rates, opening balances and vouchers);
// used by buildDemo and by tests that need T3 data of their own. The database must have
// been made by createT3Year. Opening balances are the closing balances of previousYear's
// database file when one is given, else the company's starting balances.
struct DemoT3YearOptions {
    // Customers and suppliers with their classes; without them no account keeps them and no
    // line or balance names one.
    bool withUnits = true;
};
void fillDemoT3Year(const QString& databaseFile, int year, int size, const QString& previousYearFile = {},
                    const DemoT3YearOptions& options = {});

} // namespace demo
