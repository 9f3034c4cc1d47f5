#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "connections/AccountSets.h"
#include "core/ImportProgress.h"
#include "db/Batch.h"
#include "import/engine/FieldMap.h"
#include "import/engine/RowVerdict.h"
#include "sheet/DataTable.h"

namespace db {
class Connection;
class Dialect;
} // namespace db

namespace engine {
class RunTransaction;
} // namespace engine

// The staged import shared by every import kind: each sheet row becomes one INSERT statement
// with placeholders for what only the server knows, staged with its raw values in
// T_ExcelInPutTemTable; one batch per pass carries the rows and the call of P_ExcelInPutData,
// and the verdicts come back into the result column of the data grid.
namespace engine {

inline const QString kStagingTable = QStringLiteral("T_ExcelInPutTemTable");
inline const QString kApplyProcedure = QStringLiteral("P_ExcelInPutData");
// Parent of a top-level record.
inline const QString kTopLevelParent = QStringLiteral("00000");
// Staging rows made and sent at a time.
inline constexpr int kStagingChunk = 2000;

// Removes characters up to and including the space (control characters and blanks) at both
// ends; other white space, such as the ideographic space, stays.
QString trimmed(const QString& text);

// What a failure's message is followed by when the run's transaction was rolled back with it,
// so nothing of the run is stored.
inline const QString kNothingStored = QStringLiteral("（本次导入没有保存任何数据。）");

// Raised between two batches when the run's observer asks it to stop (cancelRequested). What
// the batches before stored is committed and its verdicts are in the grid; the rows not reached
// have none yet. imports::runImport takes it and tells the run as cancelled.
struct RunCancelled {};

// What the summary of a run tells, counted from the result column: every row of the grid;
// the rows that succeeded; the rows that failed or that nothing took (engine::rowVerdict). A row
// that two passes applied counts once, so a success cannot hide a failure.
struct ImportCounts {
    int total = 0;
    int ok = 0;
    int failed = 0;
};
ImportCounts importCounts(const sheet::DataTable& data);

// "导入完成(总计：…行;成功导入：…行;失败：…行)".
QString importSummary(const ImportCounts& counts);
QString importSummary(const sheet::DataTable& data);
// The summary of a rehearsal, which kept nothing: "未保存任何数据(总计：…行;
// 可成功导入：…行;失败：…行)".
QString rehearsalSummary(const ImportCounts& counts);

// Gives every row with data that is still without a result the reason it was not taken:
// "<first sheet column>为空" when that column is blank (no pass takes such a row), else the
// reason a pass gave for passing it over (why, by row, when given), else 未导入. Called at the
// end of a run, so the window and the command line show and count the same.
void markNotImported(sheet::DataTable& data, const std::vector<QString>* why = nullptr);
// "<column>为空": the row's column that the import needs is blank.
QString emptyCellReason(const sheet::DataTable& data, int column);

// The column list, value list and reference list of one row statement as they grow.
class RowStatement {
public:
    // A column and its value, the value already SQL text (a number, a literal, a placeholder).
    void add(const QString& column, const QString& valueSql);
    // A column whose value is the text as a quoted literal.
    void addText(const QString& column, const QString& text);
    // A column whose value the server looks up: "@name@" in the statement and the entry
    // "@name@=raw|" in the reference list.
    void addPlaceholder(const QString& column, const QString& name, const QString& raw);
    // Only the reference entry.
    void addReference(const QString& name, const QString& raw);

    // " Insert into T(c1,c2)  Values(v1,v2)".
    QString statement(const QString& table) const;
    // The reference list ("@name@=raw|" per entry, empty when there is none).
    const QString& references() const { return m_references; }
    QString columnList() const;
    QString valueList() const;

private:
    QString m_columns; // each item followed by a comma, as the lists are built
    QString m_values;
    QString m_references;
};

// What a field rule sees of the row it works on.
struct FieldValue {
    const sheet::DataTable& data;
    const FieldMap& map;
    int row;
    const QString& field; // the database field name, as the map spells it
    const QString& value; // the cell text, trimmed
    // The trimmed text of another mapped field in the same row; empty when it is not mapped.
    QString cell(const QString& dbField) const;
};

using FieldRule = std::function<void(RowStatement&, const FieldValue&)>;

// The rules of one pass by database field name (compared without regard to letter case).
// A field that no rule names follows the generic rule unless the pass sets another fallback.
class FieldRules {
public:
    FieldRules& on(const QString& field, FieldRule rule);
    FieldRules& on(std::initializer_list<QString> fields, const FieldRule& rule);
    FieldRules& otherwise(FieldRule rule);
    void apply(RowStatement& row, const FieldValue& value) const;

private:
    QHash<QString, FieldRule> m_rules; // keys lower-cased
    FieldRule m_fallback;
};

// Rules more than one kind uses.
namespace rules {
// The field's name as the column, the value as a quoted literal (nothing for an empty name).
FieldRule generic();
// The value as a quoted literal under another column.
FieldRule textAs(const QString& column);
// The field contributes nothing.
FieldRule skip();
// An empty cell gives the top-level marker '00000'; otherwise "@s_ParentID@" (the column's
// name) with the parent code in the reference list.
FieldRule parentCode(const QString& column = QStringLiteral("s_ParentID"));
// Always "@name@" with the value in the reference list, also when it is empty.
FieldRule lookup(const QString& column, const QString& placeholder = {});
// An amount: every "," removed, "0" when empty, as a quoted literal.
FieldRule amount();
// That amount's text (the cell itself when it has no ",").
QString amountText(const QString& value);
} // namespace rules

// How a pass updates the records whose code the account set has already, when the run
// updates existing records (UpdateExisting): the code column it finds them by. The update sets
// the mapped columns whose values the row statement carries as they stand; the fixed columns,
// the code, the values the server looks up (placeholders) and the kept columns hold what is
// stored. A record's place in its tree (s_ParentID, with the levels and child counts that
// follow from it) is kept: an update does not move a record.
struct UpdateByCode {
    QString codeColumn; // u_Code, ProjectCode, accountcode …
    QStringList kept = {QStringLiteral("s_ParentID")};
};

// While it lives, the imports started on this thread update the records whose code exists
// (in the passes that say how) instead of refusing them; the others are inserted as always.
class UpdateExisting {
public:
    UpdateExisting();
    ~UpdateExisting();
    UpdateExisting(const UpdateExisting&) = delete;
    UpdateExisting& operator=(const UpdateExisting&) = delete;
    static bool active();

private:
    bool m_previous;
};

// One pass of an import: everything a kind states about it.
struct Pass {
    QString table;            // target of the row statements
    QStringList fixedColumns; // the leading columns of every row statement ...
    QStringList fixedValues;  // ... and their values (SQL text)
    FieldRules rules;
    // A further condition for a row to be staged, beyond a non-blank first sheet column.
    std::function<bool(const sheet::DataTable& data, int row)> accepts;
    // Why accepts passes a row over, for the row's verdict when no pass takes it (未导入 when
    // not set).
    std::function<QString(const sheet::DataTable& data, int row)> refusal;
    // The statement that heads the batch when the clear flag is set; none when empty.
    std::function<QString(const db::Dialect&)> clearFirst;
    // Statements after the clear-first and before the staging inserts (sent only with rows).
    QStringList leadingStatements;
    // The table argument of the apply call; the pass's table when not set.
    std::optional<QString> applyTable;
    int applyMode = 1;
    // Procedure calls after the apply call, in the same batch (sent only with rows).
    std::vector<std::pair<QString, QVariantList>> trailingCalls;
    // False: the verdicts are neither written into the grid nor counted, and the pass sends no
    // end event.
    bool showVerdicts = true;
    // Runs after the batch, before the read-back (a second application, for instance).
    std::function<void(db::Connection& connection, int key)> afterApply;
    // Replaces the plain read-back of the verdicts ("select * from T_ExcelInPutTemTable where
    // keyID=" + key + " order by iRecordID").
    std::function<QString(int key)> readBackStatement;
    // Replaces the plain delete of the staging rows; it must delete them itself, or give an
    // empty text to keep them under their key.
    std::function<QString(int key)> finishStatement;
    // How the pass updates existing records by code; none: it only inserts.
    std::optional<UpdateByCode> update;
};

// "UPDATE Department SET u_Name='…' WHERE u_Code='0101'": the update of one existing record
// from its row statement; empty when the row maps nothing to update.
QString updateStatement(const Pass& pass, const RowStatement& row, const QString& code);

// A clear-first statement that does not depend on the server.
std::function<QString(const db::Dialect&)> clearWith(const QString& statement);
// Empties the table in the server's own way.
std::function<QString(const db::Dialect&)> truncateFirst(const QString& table);

// The read-back of a pass's verdicts.
QString readBackStatement(int key);

// What a voucher's staging row carries besides the statement: the voucher it belongs to
// (V_id), the line number (vE_id) and the table the statement writes (VouchTable).
struct VoucherColumns {
    int voucher = 0;
    QString line;
    QString table;
};

// One staging row as the tool writes it.
struct StagingRow {
    int key = 0;
    int record = 0;                        // iRecordID
    QString statement;                     // InserSQL
    QString references;                    // rferValueSQL
    std::optional<QString> result;         // Result, when the row stages one (also an empty one)
    std::optional<VoucherColumns> voucher; // V_id, vE_id, VouchTable
};

// The staging insert of a row: "insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,
// rferValueSQL[,V_id,vE_id,VouchTable][,Result])  Values(…)".
QString stagingInsert(const StagingRow& row);
// The form of a grid row of a basic pass: with Result when the row's result cell holds text.
QString stagingInsert(int key, int record, const QString& statement, const QString& references, const QString& result);

// The same staging insert with its values as parameters ?1…?n, for a server that binds them;
// its effect is that of the text.
QString boundStagingInsert(bool withResult, bool voucher = false);
// The values of the bound form, in its order.
QVariantList stagingValues(const StagingRow& row);
// Appends the staging insert of a row to a batch: as text for a server that reads it, always
// with its bound form.
void addStagingInsert(db::Batch& batch, const StagingRow& row, bool withText);

// Reads the verdicts of a key back in iRecordID order (by the statement given, the plain
// read-back when empty) and hands each to the caller: the record number (-1 when it is no
// number) and the Result text (empty for none).
void readVerdicts(db::Connection& connection, int key,
                  const std::function<void(qlonglong record, const QString& result)>& verdict,
                  const QString& statement = {});

// One staged grid row.
struct StagedRow {
    int record = 0;     // position among the grid's records
    QString statement;  // the row statement
    QString references; // the reference list
    QString result;     // the row's result cell (empty for none)
};

// The rows one pass stages.
struct StagedRows {
    int key = 0;                 // batch key; 0 while nothing is staged
    std::vector<StagedRow> rows; // in grid order
    bool isEmpty() const { return rows.empty(); }
    qsizetype size() const { return qsizetype(rows.size()); }
    // The staging row of one grid row, and its insert as text.
    StagingRow staging(qsizetype i) const;
    QString insert(qsizetype i) const;
};

// The batch of one pass: clear-first (with the flag), leading statements, staging inserts,
// the apply call. Atomic, so a failure part-way leaves the account set as it was.
// Without text, the staging inserts carry only their bound form (for a server that binds
// them and would never read the text).
db::Batch passBatch(const Pass& pass, const StagedRows& rows, bool clear, const db::Dialect& dialect,
                    bool withText = true);

// One run of an import over the data grid.
class StagedImport {
public:
    // Runs the map step (its errors are raised before anything else happens). The batches go
    // to the Vexa account set of sets.
    StagedImport(const connections::AccountSets& sets, const FieldMapTable& agrdMap, sheet::DataTable& agrdData,
                 bool bQKAccount, core::ImportProgress& progress);
    // With a map already made.
    StagedImport(const connections::AccountSets& sets, FieldMap map, sheet::DataTable& agrdData, bool bQKAccount,
                 core::ImportProgress& progress);

    // The whole run: the start event, then each pass in order, then finish(). Returns the
    // success count.
    int run(const std::vector<Pass>& passes);

    // Its parts, for kinds that do more between passes.
    void start();
    // After the last pass: the rows with data that no pass took read 未导入.
    void finish();
    void runPass(const Pass& pass);
    // Builds all the rows of a pass at once (one row event per staged row), as passBatch sends
    // them; takes the batch key when the first row is staged. runPass makes the same rows a
    // chunk at a time instead.
    StagedRows build(const Pass& pass);
    // The row statement of one grid row under a pass (filters not applied).
    RowStatement buildRow(const Pass& pass, int row) const;
    // Whether the pass stages the grid row (a non-blank first sheet column and the pass's
    // own condition, asked once per row and pass; a row an earlier pass updated is done).
    bool takes(const Pass& pass, int row) const;

    int okCount() const { return m_okCount; }
    const connections::AccountSets& accountSets() const { return m_sets; }
    const FieldMap& fieldMap() const { return m_map; }
    sheet::DataTable& data() { return m_data; }
    bool clear() const { return m_clear; }

    // Where batch keys come from and where batches go: by default GetSysID and the account
    // set the run was handed (engine::openAccountSet).
    std::function<int()> nextKey;
    std::function<std::unique_ptr<db::Connection>()> connect;

private:
    // After the batch of a pass: the second application if any, the read-back, the delete of
    // the staging rows and the end event.
    // durable runs once what the pass applied is stored for good (after the run's commit, where
    // it has one), before the verdicts read back are told.
    void finishPass(const Pass& pass, db::Connection& connection, int key, RunTransaction* run = nullptr,
                    const std::function<void()>& durable = {});

    // The existing records' codes of the pass's table, and the rows it updates (a row updated
    // is done: later passes pass it over).
    QSet<QString> existingCodes(db::Connection& connection, const Pass& pass) const;

    connections::AccountSets m_sets;
    FieldMap m_map;
    sheet::DataTable& m_data;
    bool m_clear;
    bool m_update = false;
    QSet<int> m_updatedRows;
    core::ImportProgress& m_progress;
    int m_okCount = 0;
    // The reasons passes gave for rows they passed over, by row (empty until one is given).
    std::vector<QString> m_why;
};

} // namespace engine
