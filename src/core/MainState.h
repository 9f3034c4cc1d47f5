#pragma once
#include <QString>

namespace core {

// The state fields of the main window that several operations share. The window owns
// one; operations take it by reference. Initial values are those of window creation.
struct TMainState {
    bool T3Load = false;        // next load takes the file already named in the file field
    bool IfImport = false;      // an import finished since the last load
    bool IfAccountKind = false; // the linked T3 account set's standard is known
    bool bT3YearsMsg = true;    // the multi-year question is still to be asked
    int T3oneKeyType = 0;       // current one-key step, 1-10
    QString T3oneKeyMessage;    // why the current one-key step's data is not ready
    int bgIndex = -1;           // item whose page is shown within its group
    QString VexaAccountKind;    // accounting standard of the Vexa account set
    QString T3AccountKind;      // accounting standard of the T3 account set
    QString sT3PreviousDBName;  // T3 database of the previous year in a multi-year run
    bool bISEnabled = false;    // the T3 account set uses multi-currency management
    int iEveryCount = 0;        // progress arithmetic of the multi-account-set run
    int iOneStep = 0;
    QString sT3FileName;   // file written by the last manual T3 export
    QString svsVexaZTName; // Vexa label text saved to notice a change of account set
    bool T3oneKey = false; // the one-key page is shown
    bool T3Check = false;  // a T3 verification or creation run is in progress
    bool bT3Years = true;  // clear target data before each one-key step
    bool bT3QC = true;     // opening balances still to be imported (multi-year)
    QString T3UFOType;     // "1" balance sheet, "2" cash flow, "3" profit
    QString sReportName;   // name of the UFO report opened
    QString VexaiYear;     // fiscal year of the Vexa account set
    QString VexaPeriodNo;  // first period of the Vexa account set
    QString T3iYear;       // fiscal year of the T3 account set
    QString T3PeriodNo;    // first period of the T3 account set
    QString iPeriodNoType; // kind of period layout of the T3 account set

    void reset() { *this = TMainState(); }
};

} // namespace core
