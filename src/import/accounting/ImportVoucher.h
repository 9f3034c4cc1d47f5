#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/ImportProgress.h"
#include "import/engine/FieldMap.h"
#include "import/engine/StagedImport.h"
#include "sheet/DataTable.h"

namespace db {
class Batch;
class Connection;
} // namespace db

// Accounting vouchers from a sheet: every grid row is one voucher line; the rows that share
// type, number and date make one voucher, whose header is staged with its first row. Headers
// and lines are staged together under one key and applied by P_ExcelInPutData, which gives the
// ids, links each line to its voucher and finds the period of the voucher date.
namespace accounting {

inline const QString kVoucherTable = QStringLiteral("T_Voucher_TallyVoucher");
inline const QString kVoucherLineTable = QStringLiteral("T_Voucher_TallyVoucherDetail");
// The summary of an exchange-gain transfer: its foreign amounts are not carried.
inline const QString kExchangeTransfer = QStringLiteral("汇兑损益结转");
// A new batch is sent after this many changes of the source voucher (v_ID).
inline constexpr int kVouchersPerBatch = 30;

// One staged statement: a voucher header or a line.
struct VoucherStatement {
    int row = 0;     // the grid row that produced it
    int number = 0;  // its place in the run's sequence (iRecordID)
    int voucher = 0; // the voucher it belongs to (V_id)
    QString key;     // the voucher key (type@number@date, lower-cased)
    QString line;    // the row's line number (vE_id), empty when 行号 is not mapped
    QString table;   // VouchTable
    QString statement;
    QString references;
    bool withResult = false; // whether Result is staged
    QString result;

    // Its staging row under the run's key (the staged protocol's, with the voucher columns).
    engine::StagingRow staging(int runKey) const;
};

// The staging insert of one statement, as text.
QString voucherStagingInsert(int key, const VoucherStatement& s);

// Builds the statements of the grid rows in order, keeping the run's state between rows.
class VoucherBuilder {
public:
    VoucherBuilder(const engine::FieldMap& map, const sheet::DataTable& data,
                   QString homeCurrency = QStringLiteral("人民币"));

    // The statements of one grid row (a header for the first row of a voucher, then the
    // line). Returns true when the row's v_ID changed the group count to the batch size, so
    // the statements built before this row are to be sent first; the caller then calls
    // resetGroups(). Raises a Chinese error when v_ID is not an integer.
    bool startRow(int row);
    void buildRow(int row, std::vector<VoucherStatement>& out);
    void resetGroups() { m_groups = 0; }
    // With ids reserved by the tool (a T3 account set is linked): the statements carry the
    // voucher and line ids themselves, starting at these.
    void useReservedIds(int firstVoucher, int firstLine);
    int vouchers() const { return m_voucher; }
    // The voucher key of a grid row (type@number@date, trimmed, lower-cased).
    QString keyOf(int row) const;
    // How many vouchers the grid's rows start (distinct keys of its rows that are not blank):
    // the most ids the grid can use.
    int voucherCount() const;

private:
    // What a mapped field gives the header and the line.
    enum class Field {
        VoucherDate,
        VoucherTypeID,
        VoucherNo,
        AttachBillCount,
        OperId,
        AuditId,
        TallyId,
        ErrorMark,
        MakeVoucherflag,
        SourceVoucher,
        LineNumber,
        Account,
        Amount,
        ForeignAmount,
        Currency,
        Dimension,
        Summary,
        Text,
        Ignored
    };
    struct MappedField {
        Field kind;
        QString field; // as the map spells it
        int column;
    };
    static Field kindOf(const QString& field);

    const engine::FieldMap& m_map;
    std::vector<MappedField> m_fields; // the map's entries in its order, read once
    std::vector<QString> m_values;     // the row's values, by entry
    const sheet::DataTable& m_data;
    QString m_home;
    QHash<QString, int> m_keys; // lower-cased key → the voucher (V_id) started for it
    bool m_reserved = false;
    int m_voucher = 0;
    int m_lineId = 0;
    int m_number = 0;
    int m_groups = 0;
    qlonglong m_lastVId = 0;
    QString m_summary;
    QString m_currency;
};

// The vouchers of the sheet whose debit and credit totals differ, by voucher key, each with
// the reason its rows are refused ("凭证[记-2]借贷不平衡（借方12.00，贷方10.00）"); a voucher
// with an amount that is no number is left to the server. Raises a Chinese error, before
// anything is sent, for a 主键 (v_ID) that is no integer.
QHash<QString, QString> unbalancedVouchers(const engine::FieldMap& map, const sheet::DataTable& data);

// Run once, as its own statement, before the first batch: widens the line table's SettleNo.
// The embedded server's column already takes such numbers and has no ALTER COLUMN: empty.
QString widenSettleNoStatement(bool sqlServer);

// With a T3 account set linked: the statements that copy the T3 voucher types (its Dsign
// rows: word, name) into the account set, run before the first batch; the SQL Server text is
// one statement, the embedded server gets the same steps in forms it takes.
std::vector<QString> voucherTypeStatements(const std::vector<std::pair<QString, QString>>& types, bool sqlServer,
                                           const QString& today);
// The reservation of count ids of the table (upper-case name) in BuildID, as SQL Server runs
// it; it answers ClassCurID after the reservation.
QString reserveIdsStatement(const QString& table, int count);
// The T3 count of vouchers (by date, type and number).
inline const QString kT3VoucherCount = QStringLiteral(
    "SELECT COUNT(dbill_date) V_ID_Row FROM (      SELECT dbill_date,csign,ino_id FROM dbo.GL_accvouch   GROUP BY "
    "dbill_date,csign,ino_id) a");

// One run over the data grid. Raises the map errors and a v_ID that is no integer before
// anything is sent, and a failing batch: the walk stops there, and the verdicts of what was
// applied before are read back and its staging rows removed before the error is raised. A
// voucher that does not balance is refused before anything is sent, with every row of it.
// The lines of one voucher belong to it wherever they stand in the sheet. The verdicts of the
// headers and lines go to the rows that produced them; rows with data that nothing took read
// 未导入. The statements are made a chunk at a time as the server takes them. Returns the
// number of rows imported.
int importVouchers(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                   sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress,
                   const std::function<std::unique_ptr<db::Connection>()>& connect = {});

// The call-table form; the result carries nothing.
bool ImportVoucher(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                   sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress);

} // namespace accounting
