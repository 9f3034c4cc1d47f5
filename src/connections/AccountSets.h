#pragma once
#include <QString>

// The account sets an operation works on: the Vexa account set the imports write to and the
// T3 account set (one account, one year) a migration reads. The front ends hold the chosen
// ones and hand a copy to every operation, so a run on a worker thread keeps the account sets
// it started with whatever the window chooses meanwhile.
namespace connections {

struct AccountSets {
    QString DBName;    // database of the Vexa account set
    QString ZTName;    // display name of the Vexa account set
    QString DBT3Name;  // "UFDATA_" + account + "_" + year
    QString ZTT3Name;  // display name of the T3 account set
    QString ZTT3Code;  // T3 account id
    QString ZTT3iYear; // T3 fiscal year as text

    bool hasVexa() const { return !DBName.trimmed().isEmpty(); }
    bool hasT3() const { return !DBT3Name.trimmed().isEmpty(); }
    // The T3 fiscal year as a number; 0 when none is chosen or the text is no year.
    int t3Year() const { return ZTT3iYear.trimmed().toInt(); }
    void clearT3()
    {
        DBT3Name.clear();
        ZTT3Name.clear();
        ZTT3Code.clear();
        ZTT3iYear.clear();
    }

    bool operator==(const AccountSets&) const = default;
};

} // namespace connections
