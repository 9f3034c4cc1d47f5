#pragma once
#include <QString>
#include <vector>

namespace db {
class Connection;
}
struct sqlite3;

// Vexa account sets of the embedded server: the schema of one account set, its system
// settings, its calendar and chart, and the preparation for imports.
namespace embedded {

class Server;

struct VexaAccountSetOptions {
    int year = 2014;
    int firstPeriod = 1;
    // The standard by the name the account set shows (T_SysAccountInfo.uAllName). A name the
    // account set does not list becomes a custom standard of its own.
    QString standard = QStringLiteral("2007新会计准则");
    QString version = QStringLiteral("15.0.1.8");
    QString codeRule;      // empty: the standard's own rule
    QString remark;        // ZTRemark of the Sub_List row
    bool prepared = true;  // with the staging table of the imports
    bool withChart = true; // the company chart of the 2007 standard in T_Accounts_Use (its
                           // units and foreign currencies are kept where the set has them)
    bool withPeriods = true;
    bool registered = true; // listed in master.Sub_List (the yearly sets of a migration are not)
};

// Creates the database dbName on the server with the account-set schema and settings, and
// registers it as ztName. Raises core::VexaError when the name is taken or invalid.
void createVexaAccountSet(Server& server, const QString& ztName, const QString& dbName,
                          const VexaAccountSetOptions& options = {});

// Writes the account-set schema and system rows into an empty SQLite file (the template
// file of new account sets is made this way too).
void writeVexaAccountSet(const QString& databaseFile, const VexaAccountSetOptions& options = {});

// The preparation for imports on the embedded server: creates the staging table
// T_ExcelInPutTemTable when missing. A SQL Server account set is prepared by the product's
// own setup script; on such a connection this raises core::VexaError.
void prepareForImports(db::Connection& connection);

// The indexes the server's procedures look up by, made on an account set that was made
// before them (a table the account set lacks is left out).
void ensureImportIndexes(sqlite3* db);

// ---- the chart of accounts of the 2007 standard ---------------------------------------

struct ChartAccount {
    QString code;
    QString name;
    QString category;   // 资产, 负债, 共同, 权益, 成本, 损益 (by the first digit of the code)
    int direction = 0;  // 0 debit (借), 1 credit (贷)
    int cashOrBank = 0; // 1 cash, 2 bank
    bool customers = false, suppliers = false, departments = false, employees = false, projects = false, goods = false;
    QString unit;     // unit of measure when the account keeps quantities
    QString currency; // foreign currency kept beside the home amount
};

// A company chart of the 2007 standard under the code rule 42222: first-level accounts with
// the sub-accounts a trading company uses, parents before their children.
const std::vector<ChartAccount>& chartOf2007();

// Level of a code under a code rule of digits ("42222": 4 → 1, 6 → 2, 8 → 3); 0 when the
// length fits no level.
int codeLevel(const QString& code, const QString& codeRule);

} // namespace embedded
