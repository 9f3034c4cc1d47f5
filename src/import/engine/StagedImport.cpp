/*
 * Turns grid rows into staged INSERT statements, sends them to the server pass by pass and brings
 * the verdicts back into the grid. For a pass, the field rules fill a RowStatement from the mapped
 * cells; its text and reference list become a staging row under the pass's batch key, and the
 * apply procedure is called once those rows are in the batch. The verdicts are then read back by
 * key, matched to the grid by record number, and the staging rows are removed. Result cells, the
 * success count and the set of updated rows carry over from pass to pass, so the order of passes
 * matters.
 */
#include "import/engine/StagedImport.h"

#include <algorithm>

#include "import/engine/AccountSetConnection.h"

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Quote.h"

namespace engine {

QString trimmed(const QString& text)
{
    // Two indexes close in from both ends and the text is cut once: for a space, a tab, "0101" and
    // a space, begin stops at 2 and end at 6, so mid(2, 4) gives "0101". A text of nothing but
    // blanks ends with begin equal to end and gives an empty string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    // Most cells need no trimming; handing back the same QString shares its data instead of
    // copying it.
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

ImportCounts importCounts(const sheet::DataTable& data)
{
    ImportCounts counts;
    // The total takes in blank rows, which count neither as ok nor as failed, so the two need not
    // add up to it. Ten rows with six successes, two reasons, one row with data but no verdict and
    // one empty line give 10, 6 and 3.
    counts.total = data.rowCount();
    for (int r = 0; r < data.rowCount(); ++r) {
        const RowVerdict verdict = rowVerdict(data, r);
        if (verdict == RowVerdict::Succeeded)
            ++counts.ok;
        else if (countsAsFailed(verdict))
            ++counts.failed;
    }
    return counts;
}

QString importSummary(const ImportCounts& counts)
{
    // Chained arg calls fill the lowest marker left, so the order of the calls must follow %1, %2,
    // %3. Numbers bring no new markers into the text.
    return QStringLiteral("导入完成(总计：%1行;成功导入：%2行;失败：%3行)")
        .arg(counts.total)
        .arg(counts.ok)
        .arg(counts.failed);
}

QString importSummary(const sheet::DataTable& data) { return importSummary(importCounts(data)); }

QString rehearsalSummary(const ImportCounts& counts)
{
    return QStringLiteral("未保存任何数据(总计：%1行;可成功导入：%2行;失败：%3行)")
        .arg(counts.total)
        .arg(counts.ok)
        .arg(counts.failed);
}

QString emptyCellReason(const sheet::DataTable& data, int column)
{
    return data.columnName(column) + QStringLiteral("为空");
}

void markNotImported(sheet::DataTable& data, const std::vector<QString>* why)
{
    // A row given a reason here has a result from then on and counts as Failed, so a second call
    // passes it over and the first reason stands.
    for (int r = 0; r < data.rowCount(); ++r) {
        if (rowVerdict(data, r) != RowVerdict::NotImported)
            continue;
        // Column 0 is the result column, so column 1 is the first column of the sheet. The blank
        // test comes first because it holds for such a row whatever reason a pass may have noted.
        if (trimmed(data.cell(r, 1)).isEmpty())
            data.setResult(r, emptyCellReason(data, 1));
        else if (why && size_t(r) < why->size() && !(*why)[size_t(r)].isEmpty())
            data.setResult(r, (*why)[size_t(r)]);
        else
            data.setResult(r, kNotImported);
    }
}

// ---- RowStatement ---------------------------------------------------------------------
//
// A sheet of 100,000 lines makes as many statements: the pieces are appended in place, with
// room made once, rather than put together from temporary strings. (The reference list is
// kept by the staged row as it is, so it gets no room beyond its text.)

namespace {

void startColumn(QString& columns, QString& values, const QString& column)
{
    // No capacity means that nothing has been added yet, so room is made once per row. Both lists
    // must grow together: whoever calls this has to append exactly one value and its comma, or
    // columns and values no longer match by position.
    if (columns.capacity() == 0) {
        columns.reserve(256);
        values.reserve(512);
    }
    columns += column;
    columns += QLatin1Char(',');
}

} // namespace

void RowStatement::add(const QString& column, const QString& valueSql)
{
    // The value goes in as it stands, so the caller answers for its being valid SQL; cell text
    // belongs in addText.
    startColumn(m_columns, m_values, column);
    m_values += valueSql;
    m_values += QLatin1Char(',');
}

void RowStatement::addText(const QString& column, const QString& text)
{
    startColumn(m_columns, m_values, column);
    // Commas inside the text stay within the quotes, which is what lets listItems split the list
    // again.
    db::appendQuoted(m_values, text);
    m_values += QLatin1Char(',');
}

void RowStatement::addPlaceholder(const QString& column, const QString& name, const QString& raw)
{
    // With the column and name s_ParentID and the raw text 01, the value list gets "@s_ParentID@,"
    // and the reference list "@s_ParentID@=01|". The name must be spelled the same in both, since
    // it is the link between them.
    startColumn(m_columns, m_values, column);
    m_values += QLatin1Char('@');
    m_values += name;
    m_values += QStringLiteral("@,");
    addReference(name, raw);
}

void RowStatement::addReference(const QString& name, const QString& raw)
{
    m_references += QLatin1Char('@');
    m_references += name;
    m_references += QStringLiteral("@=");
    m_references += raw;
    m_references += QLatin1Char('|');
}

static QStringView withoutTrailingComma(const QString& list)
{
    // One comma at most is removed, so an empty last item is kept. The result is a view into the
    // list passed in and must not outlive it; do not call this with a temporary whose view is
    // kept.
    return list.endsWith(QLatin1Char(',')) ? QStringView(list).chopped(1) : QStringView(list);
}

QString RowStatement::columnList() const { return withoutTrailingComma(m_columns).toString(); }
QString RowStatement::valueList() const { return withoutTrailingComma(m_values).toString(); }

QString RowStatement::statement(const QString& table) const
{
    const QStringView columns = withoutTrailingComma(m_columns);
    const QStringView values = withoutTrailingComma(m_values);
    QString s;
    // The fixed pieces come to 25 characters, so 32 leaves the string room to be built without
    // growing.
    s.reserve(table.size() + columns.size() + values.size() + 32);
    s += QStringLiteral(" Insert into ");
    s += table;
    s += QLatin1Char('(');
    s += columns;
    s += QStringLiteral(")  Values(");
    s += values;
    s += QLatin1Char(')');
    return s;
}

// ---- field rules ----------------------------------------------------------------------

QString FieldValue::cell(const QString& dbField) const
{
    const int col = map.columnOf(dbField);
    return col < 0 ? QString() : trimmed(data.cell(row, col));
}

FieldRules& FieldRules::on(const QString& field, FieldRule rule)
{
    // A later rule for the same field replaces the earlier one. The key is lower-cased here and
    // again in apply; the two must stay alike or rules are no longer found.
    m_rules.insert(field.toLower(), std::move(rule));
    return *this;
}

FieldRules& FieldRules::on(std::initializer_list<QString> fields, const FieldRule& rule)
{
    for (const QString& f : fields)
        on(f, rule);
    return *this;
}

FieldRules& FieldRules::otherwise(FieldRule rule)
{
    m_fallback = std::move(rule);
    return *this;
}

void FieldRules::apply(RowStatement& row, const FieldValue& value) const
{
    // The first match wins: the rule for the field, then the pass's fallback, then the plain
    // quoted text. A rule that adds nothing still ends the search, so the fallback does not run
    // after it.
    const auto it = m_rules.constFind(value.field.toLower());
    if (it != m_rules.constEnd()) {
        it.value()(row, value);
        return;
    }
    if (m_fallback) {
        m_fallback(row, value);
        return;
    }
    if (!value.field.isEmpty())
        row.addText(value.field, value.value);
}

namespace rules {

FieldRule generic()
{
    // The same effect as the last step of apply, as a rule that can be named, for instance to
    // exempt one field from a pass's fallback.
    return [](RowStatement& row, const FieldValue& v) {
        if (!v.field.isEmpty())
            row.addText(v.field, v.value);
    };
}

FieldRule textAs(const QString& column)
{
    // The column name is captured by value, because the rule outlives the call that made it.
    return [column](RowStatement& row, const FieldValue& v) { row.addText(column, v.value); };
}

FieldRule skip()
{
    // Leaving a field without a rule is not the same: apply would then write it through the
    // fallback or as plain text.
    return [](RowStatement&, const FieldValue&) {};
}

FieldRule parentCode(const QString& column)
{
    return [column](RowStatement& row, const FieldValue& v) {
        // A top-level row needs no lookup, so its marker goes in as a literal and leaves no entry
        // in the reference list.
        if (v.value.isEmpty())
            row.addText(column, kTopLevelParent);
        else
            row.addPlaceholder(column, column, v.value);
    };
}

FieldRule lookup(const QString& column, const QString& placeholder)
{
    // Settled once when the rule is made: without a placeholder of its own, the column's name
    // serves for both.
    const QString name = placeholder.isEmpty() ? column : placeholder;
    return [column, name](RowStatement& row, const FieldValue& v) { row.addPlaceholder(column, name, v.value); };
}

QString amountText(const QString& value)
{
    // "1,234.50" becomes "1234.50", while an empty cell and a lone "," both become "0". Whether
    // the text is a number is not checked here; other text passes through unchanged.
    if (!value.contains(QLatin1Char(',')))
        return value.isEmpty() ? QStringLiteral("0") : value;
    QString text = value;
    text.remove(QLatin1Char(','));
    return text.isEmpty() ? QStringLiteral("0") : text;
}

FieldRule amount()
{
    return [](RowStatement& row, const FieldValue& v) { row.addText(v.field, amountText(v.value)); };
}

} // namespace rules

// ---- updates by code ---------------------------------------------------------------------

namespace {
// One flag per thread. A StagedImport reads it in its constructor, so an UpdateExisting made
// afterwards, or on another thread, does not change that run.
thread_local bool t_updateExisting = false;

// A cell whose text happens to be "@x@" is not taken for a placeholder: addText has quoted it, so
// the value begins with a quote. The size test rules out "@" and "@@", which hold no name.
bool isPlaceholder(QStringView value) { return value.size() > 2 && value.startsWith(u'@') && value.endsWith(u'@'); }

// The items of a column or value list as RowStatement made it: separated by commas outside
// quoted literals.
QStringList listItems(const QString& list)
{
    QStringList items;
    QString item;
    bool quoted = false;
    for (const QChar c : list) {
        // A doubled quote inside a literal flips the flag twice and leaves it as it was, so
        // 'a,b',1 gives the two items 'a,b' and 1.
        if (c == u'\'')
            quoted = !quoted;
        if (c == u',' && !quoted) {
            items << item;
            item.clear();
            continue;
        }
        item += c;
    }
    // An empty last item counts when others came before it, which keeps columns and values equal
    // in number; an empty list gives no items.
    if (!item.isEmpty() || !items.isEmpty())
        items << item;
    return items;
}
} // namespace

// The previous state is kept so that scopes can nest: the end of an inner one leaves updating on
// while the outer one lives.
UpdateExisting::UpdateExisting() : m_previous(t_updateExisting) { t_updateExisting = true; }
UpdateExisting::~UpdateExisting() { t_updateExisting = m_previous; }
bool UpdateExisting::active() { return t_updateExisting; }

QString updateStatement(const Pass& pass, const RowStatement& row, const QString& code)
{
    if (!pass.update)
        return {};
    // Columns and values are paired by position. With u_Code as the code column, u_Code, u_Name
    // and s_ParentID with '0101', 'Sales' and @s_ParentID@ leave only u_Name='Sales' in the SET
    // list.
    const QStringList columns = listItems(row.columnList());
    const QStringList values = listItems(row.valueList());
    QStringList sets;
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
        const QString& column = columns[i];
        if (pass.fixedColumns.contains(column, Qt::CaseInsensitive)
            || pass.update->kept.contains(column, Qt::CaseInsensitive)
            || column.compare(pass.update->codeColumn, Qt::CaseInsensitive) == 0 || isPlaceholder(values[i]))
            continue;
        sets << column + QLatin1Char('=') + values[i];
    }
    if (sets.isEmpty())
        return {};
    // The code is cell text, so it is quoted like any other value before it goes into the
    // condition.
    QString where;
    db::appendQuoted(where, code);
    return QStringLiteral("UPDATE ") + pass.table + QStringLiteral(" SET ") + sets.join(QLatin1Char(','))
           + QStringLiteral(" WHERE ") + pass.update->codeColumn + QLatin1Char('=') + where;
}

std::function<QString(const db::Dialect&)> clearWith(const QString& statement)
{
    // The dialect is ignored; the signature is there to fit Pass::clearFirst.
    return [statement](const db::Dialect&) { return statement; };
}

std::function<QString(const db::Dialect&)> truncateFirst(const QString& table)
{
    // The statement is made when the pass runs, because the dialect is known only once a
    // connection is open.
    return [table](const db::Dialect& dialect) { return dialect.truncate(table); };
}

// ---- texts of the protocol ------------------------------------------------------------

QString stagingInsert(const StagingRow& row)
{
    QString s;
    s.reserve(row.statement.size() + row.references.size() + (row.result ? row.result->size() : 0) + 160);
    s += QStringLiteral("insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL");
    // The optional columns are named in the order voucher, then result, and their values below
    // must follow the same order, as must boundStagingInsert and stagingValues.
    if (row.voucher)
        s += QStringLiteral(",V_id,vE_id,VouchTable");
    if (row.result)
        s += QStringLiteral(",Result");
    s += QStringLiteral(")  Values(");
    s += QString::number(row.key);
    s += QLatin1Char(',');
    s += QString::number(row.record);
    s += QLatin1Char(',');
    // The row statement is stored as text, not run here, so it is quoted as a whole, including the
    // literals within it.
    s += db::quoted(row.statement);
    s += QLatin1Char(',');
    s += db::quoted(row.references);
    if (row.voucher) {
        s += QLatin1Char(',');
        s += QString::number(row.voucher->voucher);
        s += QLatin1Char(',');
        s += db::quoted(row.voucher->line);
        s += QLatin1Char(',');
        s += db::quoted(row.voucher->table);
    }
    if (row.result) {
        s += QLatin1Char(',');
        s += db::quoted(*row.result);
    }
    s += QLatin1Char(')');
    return s;
}

QString stagingInsert(int key, int record, const QString& statement, const QString& references, const QString& result)
{
    // An empty result leaves the Result column out of the insert instead of writing an empty text
    // to it.
    return stagingInsert(StagingRow{key, record, statement, references,
                                    result.isEmpty() ? std::nullopt : std::optional<QString>(result), std::nullopt});
}

QString readBackStatement(int key)
{
    return QStringLiteral("select * from T_ExcelInPutTemTable where keyID=") + QString::number(key)
           + QStringLiteral(" order by iRecordID");
}

QString boundStagingInsert(bool withResult, bool voucher)
{
    QString s = QStringLiteral("insert into T_ExcelInPutTemTable(KeyID,iRecordID,InserSQL,rferValueSQL");
    if (voucher)
        s += QStringLiteral(",V_id,vE_id,VouchTable");
    if (withResult)
        s += QStringLiteral(",Result");
    s += QStringLiteral(")  Values(?1,?2,?3,?4");
    // Four values are fixed; a voucher adds three and a result one. With both, the count is 8 and
    // the loop appends ?5 to ?8.
    const int count = 4 + (voucher ? 3 : 0) + (withResult ? 1 : 0);
    for (int i = 5; i <= count; ++i)
        s += QStringLiteral(",?") + QString::number(i);
    return s + QLatin1Char(')');
}

QVariantList stagingValues(const StagingRow& row)
{
    // The position in this list is what ties a value to its parameter, so a column added to the
    // bound form needs its value at the same place here.
    QVariantList values{row.key, row.record, row.statement, row.references};
    if (row.voucher)
        values << row.voucher->voucher << row.voucher->line << row.voucher->table;
    if (row.result)
        values << *row.result;
    return values;
}

void addStagingInsert(db::Batch& batch, const StagingRow& row, bool withText)
{
    // The four bound forms, made once.
    static const QString forms[4] = {boundStagingInsert(false, false), boundStagingInsert(true, false),
                                     boundStagingInsert(false, true), boundStagingInsert(true, true)};
    // The index is 1 for a result plus 2 for a voucher, matching the order of the array: a voucher
    // without a result takes form 2, boundStagingInsert(false, true).
    const QString& bound = forms[(row.result ? 1 : 0) + (row.voucher ? 2 : 0)];
    batch.sql(withText ? stagingInsert(row) : QString(), bound, stagingValues(row));
}

void readVerdicts(db::Connection& connection, int key,
                  const std::function<void(qlonglong record, const QString& result)>& verdict, const QString& statement)
{
    // The rows come one at a time: a long batch's verdicts are never held whole.
    int recordCol = -2, resultCol = -2;
    connection.queryRows(statement.isEmpty() ? readBackStatement(key) : statement,
                         [&](const QStringList& columns, const QVariantList& row) {
                             // -2 means the columns have not been looked for yet and -1 that the
                             // result set lacks them, so the search by name runs on the first row
                             // alone, even when it finds nothing.
                             if (recordCol == -2) {
                                 auto indexOf = [&columns](const char* name) {
                                     for (int c = 0; c < columns.size(); ++c)
                                         if (columns[c].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                                             return c;
                                     return -1;
                                 };
                                 recordCol = indexOf("iRecordID");
                                 resultCol = indexOf("Result");
                             }
                             bool ok = false;
                             // ok stays false when the column is missing or its value does not
                             // convert, and the record is then told as -1, which matches no grid
                             // row.
                             const qlonglong record = recordCol >= 0 ? row.value(recordCol).toLongLong(&ok) : -1;
                             const QVariant result = resultCol >= 0 ? row.value(resultCol) : QVariant();
                             verdict(ok ? record : -1, result.isNull() ? QString() : result.toString());
                         },
                         {QStringLiteral("iRecordID"), QStringLiteral("Result")});
}

StagingRow StagedRows::staging(qsizetype i) const
{
    // The index must lie within the rows; it is not checked. Grid rows carry no voucher columns,
    // hence the empty last member.
    const StagedRow& r = rows[size_t(i)];
    return StagingRow{key,
                      r.record,
                      r.statement,
                      r.references,
                      r.result.isEmpty() ? std::nullopt : std::optional<QString>(r.result),
                      std::nullopt};
}

QString StagedRows::insert(qsizetype i) const { return stagingInsert(staging(i)); }

db::Batch passBatch(const Pass& pass, const StagedRows& rows, bool clear, const db::Dialect& dialect, bool withText)
{
    db::Batch batch;
    // Without rows nothing is sent, not even the clear-first statement, so an empty pass does not
    // empty the table.
    if (rows.isEmpty())
        return batch;
    batch.setCallsOwnTransactions(true);
    if (clear && pass.clearFirst) {
        const QString statement = pass.clearFirst(dialect);
        if (!statement.trimmed().isEmpty())
            batch.sql(statement);
    }
    for (const QString& s : pass.leadingStatements)
        batch.sql(s);
    for (qsizetype i = 0; i < rows.size(); ++i)
        addStagingInsert(batch, rows.staging(i), withText);
    // The procedure is told the key, so it must come after the inserts that stage rows under it.
    // runPass lays out its batch in the same order; a change to the order belongs in both.
    batch.call(kApplyProcedure, {pass.applyTable.value_or(pass.table), rows.key, pass.applyMode});
    for (const auto& [procedure, args] : pass.trailingCalls)
        batch.call(procedure, args);
    return batch;
}

// ---- one run --------------------------------------------------------------------------

StagedImport::StagedImport(const connections::AccountSets& sets, const FieldMapTable& agrdMap,
                           sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress)
    : StagedImport(sets, buildFieldMap(agrdMap, agrdData), agrdData, bQKAccount, progress)
{
}

StagedImport::StagedImport(const connections::AccountSets& sets, FieldMap map, sheet::DataTable& agrdData,
                           bool bQKAccount, core::ImportProgress& progress)
    : nextKey([sets] { return nextSysID(sets, kStagingTable); }), connect([sets] { return openAccountSet(sets); }),
      m_sets(sets), m_map(std::move(map)), m_data(agrdData), m_clear(bQKAccount),
      m_update(UpdateExisting::active() && !bQKAccount), m_progress(progress)
{
}

QSet<QString> StagedImport::existingCodes(db::Connection& connection, const Pass& pass) const
{
    // The pass must have its update set, as it is read without a check. Codes are trimmed just as
    // the cells are before the comparison, so padding in a stored code does not hide a match; the
    // comparison in the set heeds letter case.
    QSet<QString> codes;
    const db::QueryResult r = connection.query(
        QStringLiteral("SELECT ") + pass.update->codeColumn + QStringLiteral(" FROM ") + pass.table);
    for (int i = 0; i < r.rowCount(); ++i)
        codes.insert(trimmed(r.value(i, 0).toString()));
    return codes;
}

int StagedImport::run(const std::vector<Pass>& passes)
{
    // An exception from a pass skips finish, so rows without a result then stay without one. The
    // returned count adds up verdicts over the passes: a row that two passes applied counts twice
    // here, but once in importCounts.
    start();
    for (const Pass& pass : passes)
        runPass(pass);
    finish();
    return m_okCount;
}

void StagedImport::start() { m_progress.buildStarted(); }

void StagedImport::finish() { markNotImported(m_data, &m_why); }

bool StagedImport::takes(const Pass& pass, int row) const
{
    // Rows updated by an earlier pass are ruled out first, so accepts is not asked about them. A
    // pass without accepts takes the remaining rows whose first sheet column is not blank.
    if (m_updatedRows.contains(row) || trimmed(m_data.cell(row, 1)).isEmpty())
        return false;
    return !pass.accepts || pass.accepts(m_data, row);
}

void StagedImport::runPass(const Pass& pass)
{
    // The reasons are only remembered here; a verdict written now would be staged with the
    // row by a later pass, which the server then passes over.
    if (pass.accepts && pass.refusal) {
        for (int r = 0; r < m_data.rowCount(); ++r) {
            if (trimmed(m_data.cell(r, 1)).isEmpty() || pass.accepts(m_data, r))
                continue;
            // Room for the reasons is made only when a row is first passed over; markNotImported
            // therefore checks the size before it reads one.
            if (m_why.size() < size_t(m_data.rowCount()))
                m_why.resize(size_t(m_data.rowCount()));
            // The first reason that is not empty stands, even if later passes refuse the row too.
            // It shows only if the row still has no result when the run finishes.
            if (m_why[size_t(r)].isEmpty())
                m_why[size_t(r)] = pass.refusal(m_data, r);
        }
    }
    // The first row to stage, found before anything else: a pass without rows opens no
    // connection and takes no key.
    const int count = m_data.rowCount();
    int first = 0;
    while (first < count && !takes(pass, first))
        ++first;
    if (first >= count) {
        m_progress.applyStarted();
        return;
    }
    // Every pass is a batch of its own: a stop asked for during an earlier one ends the run here,
    // with what that one stored kept.
    if (m_progress.cancelRequested())
        throw RunCancelled{};
    // Taken after the stop check, so a cancelled run uses up no key for a pass it does not start.
    const int key = nextKey();
    const std::unique_ptr<db::Connection> connection = connect();
    // SQL Server is sent the inserts as text; for other servers the text is not built and the
    // bound form serves.
    const bool withText = connection->backend() == db::Backend::SqlServer;
    // The batch, the read-back and the removal of the staged rows in one transaction where the
    // server makes one: one commit for the pass, and the verdicts told once it is durable.
    RunTransaction runTransaction(*connection);

    // Rows whose code the account set has are updated by plain statements ahead of the staged
    // rows, in the same batch; the others are staged as always.
    QStringList updates;
    QList<int> updatedHere;
    // When the sheet does not map the code column there is nothing to match records by, and the
    // rows are staged for insertion as usual.
    const int codeColumn = pass.update ? m_map.columnOf(pass.update->codeColumn) : -1;
    if (m_update && pass.update && codeColumn >= 0) {
        const QSet<QString> codes = existingCodes(*connection, pass);
        for (int r = first; r < count; ++r) {
            const QString code = trimmed(m_data.cell(r, codeColumn));
            // A row with a blank or unknown code stays with the staged rows. The pass's own
            // condition still applies to the others.
            if (code.isEmpty() || !codes.contains(code) || !takes(pass, r))
                continue;
            const QString update = updateStatement(pass, buildRow(pass, r), code);
            if (!update.isEmpty())
                updates << update;
            // Noted even when there was nothing to set: the record exists, so the row must not be
            // staged as a new one.
            updatedHere << r;
            m_progress.rowBuilt();
        }
        m_updatedRows.unite(QSet<int>(updatedHere.cbegin(), updatedHere.cend()));
        // takes now refuses the updated rows, so the first row to stage has to be found again. If
        // rows 0 and 1 of four were updates, first moves from 0 to 2.
        while (first < count && !takes(pass, first))
            ++first;
    }

    // The staging inserts are made as the server takes them, a chunk at a time, and let go
    // once sent: the rows are built once and never held all at once. (SQL Server gets them
    // as one command text all the same.)
    db::Batch batch;
    batch.setCallsOwnTransactions(true);
    if (m_clear && pass.clearFirst) {
        const QString statement = pass.clearFirst(connection->dialect());
        if (!statement.trimmed().isEmpty())
            batch.sql(statement);
    }
    for (const QString& s : pass.leadingStatements)
        batch.sql(s);
    for (const QString& u : updates)
        batch.sql(u);
    // Once the batch has gone through, the updated rows are imported.
    auto updatesDone = [&] {
        for (const int r : updatedHere)
            m_data.setResult(r, kUpdated);
        m_okCount += int(updatedHere.size());
    };
    if (first >= count) {
        // Every row was an update: nothing to stage, apply or read back; the calls that
        // follow the rows (the chart's settings) still come after them.
        m_progress.applyStarted();
        for (const auto& [procedure, args] : pass.trailingCalls)
            batch.call(procedure, args);
        try {
            connection->execute(batch);
            // The updates are told only once the run's transaction has made them durable.
            runTransaction.commit();
        } catch (const core::VexaError& e) {
            // Without a held transaction, part of the work may be stored already, so the error
            // goes out without the sentence that nothing was saved.
            if (!runTransaction.held())
                throw;
            throw core::VexaError(e.message() + kNothingStored);
        }
        updatesDone();
        if (pass.showVerdicts)
            m_progress.applyFinished(m_okCount);
        return;
    }
    int next = first;
    bool firstTaken = true;
    // The callback is called again while it returns true. It uses this function's locals by
    // reference, so the batch has to be executed before the function returns.
    batch.steps([&](std::vector<db::Batch::Step>& out) {
        db::Batch chunk;
        int made = 0;
        // The limit counts rows made, not rows looked at. With 5000 rows taken, the chunks hold
        // 2000, 2000 and 1000; if only refused rows remain after a full chunk, the last one is
        // empty.
        for (; next < count && made < kStagingChunk; ++next) {
            // The search above has already asked about the first row, so it is not asked again.
            if (!firstTaken && !takes(pass, next))
                continue;
            firstTaken = false;
            const RowStatement row = buildRow(pass, next);
            const QString result = m_data.result(next);
            // The grid row's index is staged as the record number, which is how the verdict finds
            // its way back to the row.
            addStagingInsert(chunk,
                             StagingRow{key, next, row.statement(pass.table), row.references(),
                                        result.isEmpty() ? std::nullopt : std::optional<QString>(result), std::nullopt},
                             withText);
            ++made;
            m_progress.rowBuilt();
        }
        out.insert(out.end(), chunk.steps().begin(), chunk.steps().end());
        if (next < count)
            return true;
        m_progress.applyStarted();
        return false;
    });
    batch.call(kApplyProcedure, {pass.applyTable.value_or(pass.table), key, pass.applyMode});
    for (const auto& [procedure, args] : pass.trailingCalls)
        batch.call(procedure, args);
    try {
        // The read-back and the commit belong inside the try as well: a failure there also undoes
        // the pass while the transaction is held.
        connection->execute(batch);
        finishPass(pass, *connection, key, &runTransaction, updatesDone);
    } catch (const core::VexaError& e) {
        if (!runTransaction.held())
            throw;
        // Rolled back as the run's transaction goes: the pass stored nothing.
        throw core::VexaError(e.message() + kNothingStored);
    }
}

StagedRows StagedImport::build(const Pass& pass)
{
    StagedRows rows;
    const int count = m_data.rowCount();
    for (int i = 0; i < count; ++i) {
        if (trimmed(m_data.cell(i, 1)).isEmpty())
            continue;
        if (pass.accepts && !pass.accepts(m_data, i))
            continue;

        const RowStatement row = buildRow(pass, i);
        // The key is fetched at the first row that is staged, so a pass that takes none leaves it
        // at 0.
        if (rows.isEmpty())
            rows.key = nextKey();
        rows.rows.push_back({i, row.statement(pass.table), row.references(), m_data.result(i)});
        m_progress.rowBuilt();
    }
    return rows;
}

RowStatement StagedImport::buildRow(const Pass& pass, int i) const
{
    RowStatement row;
    // If the two lists differ in length, the surplus entries are left out rather than read past
    // the end.
    const int fixed = int(std::min(pass.fixedColumns.size(), pass.fixedValues.size()));
    for (int f = 0; f < fixed; ++f)
        row.add(pass.fixedColumns[f], pass.fixedValues[f]);
    for (const auto& [field, column] : m_map.szMap) {
        const QString value = trimmed(m_data.cell(i, column));
        // FieldValue holds references to locals of this loop, so a rule may use it during the call
        // but must not keep it.
        pass.rules.apply(row, FieldValue{m_data, m_map, i, field, value});
    }
    return row;
}

void StagedImport::finishPass(const Pass& pass, db::Connection& connection, int batchKey, RunTransaction* run,
                              const std::function<void()>& durable)
{
    // Runs ahead of the read-back so that the verdicts reflect whatever it changes in the staging
    // rows.
    if (pass.afterApply)
        pass.afterApply(connection, batchKey);

    const QString key = QString::number(batchKey);
    const int last = m_data.rowCount() - 1;
    // With the run's own transaction the verdicts wait for its commit: until then nothing is
    // stored. Without one, each is told as it comes, as the server has stored it already.
    const bool wait = run && run->held();
    std::vector<std::pair<qlonglong, QString>> told;
    auto tell = [&](qlonglong record, const QString& result) {
        if (!pass.showVerdicts)
            return;
        // A verdict whose record lies beyond the grid is counted but has no row to show on.
        if (record >= 0 && record <= last)
            m_data.setResult(int(record), result);
        // Only the plain success is counted; rows updated by code are not staged and are added
        // through durable instead.
        if (result == kSuccess)
            ++m_okCount;
    };
    readVerdicts(
        connection, batchKey,
        [&](qlonglong record, const QString& result) {
            if (wait)
                told.emplace_back(record, result);
            else
                tell(record, result);
        },
        pass.readBackStatement ? pass.readBackStatement(batchKey) : QString());

    const QString finish = pass.finishStatement ? pass.finishStatement(batchKey)
                                                : QStringLiteral("delete T_ExcelInPutTemTable where keyID=") + key;
    // Done before the commit, so that under a held transaction the staging rows go together with
    // what the pass stored. An empty statement leaves them in place.
    if (!finish.isEmpty())
        connection.exec(finish);
    if (run)
        run->commit();
    if (durable)
        durable();
    // Told after the commit, so a failed commit leaves no success in the grid for data that was
    // rolled back. The list is empty when the verdicts were told during the read-back.
    for (const auto& [record, result] : told)
        tell(record, result);
    if (pass.showVerdicts)
        m_progress.applyFinished(m_okCount);
}

} // namespace engine
