#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "connections/AccountSets.h"
#include "db/Connection.h"
#include "sheet/DataTable.h"

// The reconciliation ("核对") of a T3 fiscal year with the Vexa account set it was migrated
// into: kind by kind, every record by its Vexa code (T3's codes turned by the rule of
// T3CodeMap.h), a trial balance per account and period, the auxiliary balances per
// dimension, the vouchers per period and type, and the foreign amounts and quantities per
// account and period. Both sides are read with plain SELECTs; nothing is written to either.
// Amounts are compared to the cent, quantities to six decimals.
namespace t3 {

// One difference: the kind it belongs to, the code (or account and period) it is about, what
// differs, and the two sides' values as text ("" where a side has nothing).
struct ReconcileDifference {
    QString kind;
    QString code;
    QString item;
    QString t3;
    QString vexa;
};

// The count of one kind on both sides and how many of its rows differ.
struct ReconcileKindSummary {
    QString kind;
    int t3 = 0;
    int vexa = 0;
    int differences = 0;
};

// A T3 record whose Vexa code is not its T3 code.
struct ReconcileCodeMapEntry {
    QString list; // 客户, 供应商, 客户分类, 供应商分类, 存货, 存货分类, 项目(00), 项目分类(00)…
    QString t3Code;
    QString vexaCode;
    QString name;
};

struct ReconcileReport {
    QString t3Database;
    QString vexaDatabase;
    int year = 0;
    int firstPeriod = 1;
    int voidVouchers = 0; // T3 vouchers marked void (iflag 1): they stay out of Vexa
    std::vector<ReconcileKindSummary> kinds;
    std::vector<ReconcileDifference> differences;
    std::vector<ReconcileCodeMapEntry> codeMap;

    bool equal() const { return differences.empty(); }
    // The last line a run shows: equal, or how many differences.
    QString verdictLine() const;
    // Every line of the report for a text output: the kinds with their counts, the void
    // vouchers, each difference, the verdict last.
    QStringList lines() const;
};

// The kinds in their order (the sheets of the workbook follow it).
const QStringList& reconcileKinds();

// Reconciles the T3 database of a fiscal year (read through the T3 settings) with the Vexa
// account set (through the Vexa settings). Database errors raise core::VexaError.
ReconcileReport reconcileT3Year(const QString& t3Database, const QString& vexaDatabase, int year);

// The same over two open connections (the T3 year's database and the Vexa account set's).
ReconcileReport reconcileT3Year(db::Connection& t3, db::Connection& vexa, int year);

// The linked T3 year (sets.DBT3Name, ZTT3iYear) with the chosen Vexa account
// set (sets.DBName).
ReconcileReport reconcileChosen(connections::AccountSets sets);

// The differences as the data grid shows them: the verdict column, then 类别, 编码, 项目, T3
// and Vexa.
sheet::DataTable reconcileTable(const ReconcileReport& report);

// The report as an .xlsx: a summary sheet, one sheet per kind with its differences, and the
// code map. A name that does not end in .xlsx is refused with a message.
void writeReconcileWorkbook(const ReconcileReport& report, const QString& path);
// What the front ends tell once the workbook is written: "核对报告已保存：…".
QString reconcileWorkbookWritten(const QString& path);

} // namespace t3
