#include "import/accounting/ImportVoucher.h"

#include "import/engine/AccountSetConnection.h"

#include <QDate>
#include <QSet>
#include <algorithm>
#include <optional>

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Batch.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Quote.h"
#include "import/engine/StagedImport.h"

namespace accounting {

namespace {

bool is(const QString& field, const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

} // namespace

engine::StagingRow VoucherStatement::staging(int runKey) const
{
    return engine::StagingRow{runKey,
                              number,
                              statement,
                              references,
                              withResult ? std::optional<QString>(result) : std::nullopt,
                              engine::VoucherColumns{voucher, line, table}};
}

QString voucherStagingInsert(int key, const VoucherStatement& s) { return engine::stagingInsert(s.staging(key)); }

QString widenSettleNoStatement(bool sqlServer)
{
    return sqlServer
               ? QStringLiteral(" ALTER TABLE dbo.T_Voucher_TallyVoucherDetail ALTER COLUMN SettleNo NVARCHAR(30)")
               : QString();
}

std::vector<QString> voucherTypeStatements(const std::vector<std::pair<QString, QString>>& types, bool sqlServer,
                                           const QString& today)
{
    const QString count = QString::number(types.size());
    if (sqlServer) {
        QString text = QStringLiteral("EXEC P_GetSysID 'T_voucher_Type', 0 ");
        for (size_t w = 0; w < types.size(); ++w)
            text += QStringLiteral(" IF NOT EXISTS(SELECT * FROM dbo.T_voucher_Type WHERE TypeWord=")
                    + db::quoted(types[w].first)
                    + QStringLiteral(
                        ")BEGIN INSERT INTO "
                        "T_voucher_Type(s_ID,TypeWord,TypeName,TypeOrder,isDefault,isSys,Oper_ID,Oper_Date,Ver)")
                    + QStringLiteral("SELECT ClassCurID+") + QString::number(w) + QLatin1Char(',')
                    + db::quoted(types[w].first) + QLatin1Char(',') + db::quoted(types[w].second)
                    + QStringLiteral(",1,0,0,1,CONVERT(NVARCHAR(10),GETDATE(),23),0 FROM dbo.BuildID WHERE "
                                     "Class_Name=UPPER('T_voucher_Type') END");
        text += QStringLiteral(" UPDATE BuildID SET ClassCurID=ClassCurID+") + count
                + QStringLiteral(" WHERE Class_Name=UPPER('T_voucher_Type')");
        return {text};
    }
    // The procedure call is made by the caller (the embedded server takes calls as calls).
    std::vector<QString> steps;
    for (size_t w = 0; w < types.size(); ++w)
        steps.push_back(
            QStringLiteral(
                "INSERT INTO T_voucher_Type(s_ID,TypeWord,TypeName,TypeOrder,isDefault,isSys,Oper_ID,Oper_Date,Ver) "
                "SELECT ClassCurID+")
            + QString::number(w) + QLatin1Char(',') + db::quoted(types[w].first) + QLatin1Char(',')
            + db::quoted(types[w].second) + QStringLiteral(",1,0,0,1,") + db::quoted(today)
            + QStringLiteral(",0 FROM BuildID WHERE Class_Name=UPPER('T_voucher_Type') "
                             "AND NOT EXISTS(SELECT * FROM T_voucher_Type WHERE TypeWord=")
            + db::quoted(types[w].first) + QLatin1Char(')'));
    steps.push_back(QStringLiteral("UPDATE BuildID SET ClassCurID=ClassCurID+") + count
                    + QStringLiteral(" WHERE Class_Name=UPPER('T_voucher_Type')"));
    return steps;
}

QString reserveIdsStatement(const QString& table, int count)
{
    const QString n = QString::number(count);
    const QString select =
        table == QLatin1String("T_VOUCHER_TALLYVOUCHER")
            ? QStringLiteral("       Select ClassCurID From BuildID WHERE Class_Name='%1'  ").arg(table)
            : QStringLiteral("       Select ClassCurID From BuildID WHERE Class_Name='%1' ").arg(table);
    const QString update = QStringLiteral("UPDATE dbo.BuildID SET ClassCurID=ClassCurID+ ") + n
                           + QStringLiteral("         WHERE Class_Name='") + table + QStringLiteral("' ");
    return QStringLiteral(" IF (SELECT 1 FROM dbo.BuildID WHERE Class_Name='") + table
           + QStringLiteral("')>0   BEGIN                ") + update + select + QStringLiteral(" END                 ")
           + QStringLiteral(" ELSE                ") + QStringLiteral(" BEGIN               ")
           + QStringLiteral("   EXEC P_GetSysID '") + table + QStringLiteral("', 0  ") + QStringLiteral("       ")
           + update + select + QStringLiteral(" END");
}

// ---- the statements of the rows -------------------------------------------------------

VoucherBuilder::VoucherBuilder(const engine::FieldMap& map, const sheet::DataTable& data, QString homeCurrency)
    : m_map(map), m_data(data), m_home(std::move(homeCurrency))
{
}

void VoucherBuilder::useReservedIds(int firstVoucher, int firstLine)
{
    m_reserved = true;
    m_voucher = firstVoucher;
    m_lineId = firstLine;
}

namespace {

// The 主键 of a row as an integer; the row number in the message is the sheet's (the header
// is row 1).
qlonglong sourceVoucherOf(const sheet::DataTable& data, int row, int col)
{
    const QString text = engine::trimmed(data.cell(row, col));
    bool ok = false;
    const qlonglong vId = text.toLongLong(&ok);
    if (!ok)
        throw core::VexaError(QStringLiteral("第%1行的主键[%2]不是整数，导入已停止。").arg(row + 2).arg(text));
    return vId;
}

QString keyText(const QString& type, const QString& number, const QString& date)
{
    return (type + QLatin1Char('@') + number + QLatin1Char('@') + date).toLower();
}

} // namespace

QString VoucherBuilder::keyOf(int row) const
{
    auto value = [&](const char* field) {
        const int col = m_map.columnOf(QString::fromLatin1(field));
        return col < 0 ? QString() : engine::trimmed(m_data.cell(row, col));
    };
    return keyText(value("VoucherTypeID"), value("VoucherNo"), value("VoucherDate"));
}

int VoucherBuilder::voucherCount() const
{
    QSet<QString> keys;
    for (int row = 0; row < m_data.rowCount(); ++row) {
        if (!engine::trimmed(m_data.cell(row, 1)).isEmpty())
            keys.insert(keyOf(row));
    }
    return int(keys.size());
}

QHash<QString, QString> unbalancedVouchers(const engine::FieldMap& map, const sheet::DataTable& data)
{
    struct Totals {
        QString type, number; // as the first row of the voucher gives them
        double debit = 0, credit = 0;
        bool numbers = true;
    };
    auto column = [&](const char* field) { return map.columnOf(QString::fromLatin1(field)); };
    const int type = column("VoucherTypeID"), number = column("VoucherNo"), date = column("VoucherDate");
    const int debit = column("debit"), credit = column("credit"), source = column("v_ID");
    auto text = [&](int row, int col) { return col < 0 ? QString() : engine::trimmed(data.cell(row, col)); };
    // An amount as the line statement writes it: every "," removed, empty as 0.
    auto amount = [&](int row, int col, bool* ok) {
        QString t = text(row, col);
        t.remove(QLatin1Char(','));
        if (t.isEmpty())
            return 0.0;
        return t.toDouble(ok);
    };

    QHash<QString, Totals> vouchers;
    for (int r = 0; r < data.rowCount(); ++r) {
        if (engine::trimmed(data.cell(r, 1)).isEmpty())
            continue;
        if (source >= 0)
            sourceVoucherOf(data, r, source);
        const QString key = keyText(text(r, type), text(r, number), text(r, date));
        auto it = vouchers.find(key);
        if (it == vouchers.end()) {
            it = vouchers.insert(key, Totals{});
            it->type = text(r, type);
            it->number = text(r, number);
        }
        bool okDebit = true, okCredit = true;
        it->debit += amount(r, debit, &okDebit);
        it->credit += amount(r, credit, &okCredit);
        it->numbers = it->numbers && okDebit && okCredit;
    }
    QHash<QString, QString> refused;
    for (auto it = vouchers.cbegin(); it != vouchers.cend(); ++it) {
        const Totals& t = it.value();
        if (!t.numbers || qAbs(t.debit - t.credit) < 0.005)
            continue;
        refused.insert(it.key(),
                       QStringLiteral("凭证[%1-%2]借贷不平衡（借方%3，贷方%4）")
                           .arg(t.type, t.number, QString::number(t.debit, 'f', 2), QString::number(t.credit, 'f', 2)));
    }
    return refused;
}

bool VoucherBuilder::startRow(int row)
{
    const int col = m_map.columnOf(QStringLiteral("v_ID"));
    if (col < 0)
        return false;
    const qlonglong vId = sourceVoucherOf(m_data, row, col);
    if (vId == m_lastVId)
        return false;
    m_lastVId = vId;
    return ++m_groups >= kVouchersPerBatch;
}

VoucherBuilder::Field VoucherBuilder::kindOf(const QString& field)
{
    static const std::pair<const char*, Field> kinds[] = {
        {"VoucherDate", Field::VoucherDate},
        {"VoucherTypeID", Field::VoucherTypeID},
        {"VoucherNo", Field::VoucherNo},
        {"AttachBillCount", Field::AttachBillCount},
        {"Oper_ID", Field::OperId},
        {"Audit_ID", Field::AuditId},
        {"Tally_ID", Field::TallyId},
        {"ErrorMark", Field::ErrorMark},
        {"MakeVoucherflag", Field::MakeVoucherflag},
        {"v_ID", Field::SourceVoucher},
        {"i_id", Field::LineNumber},
        {"CWAccountName", Field::Ignored},
        {"CWAccountID", Field::Account},
        {"debit", Field::Amount},
        {"credit", Field::Amount},
        {"BaseProNum", Field::Amount},
        {"BaseProPrice", Field::Amount},
        {"ForeignCurRate", Field::Amount},
        {"ForeignCurMoney", Field::ForeignAmount},
        {"CurrencyTypeID", Field::Currency},
        {"AccountingClientID", Field::Dimension},
        {"AccountingSupplierID", Field::Dimension},
        {"AccountingEmployeeID", Field::Dimension},
        {"AccountingDepartmentID", Field::Dimension},
        {"AccountingProjectID", Field::Dimension},
        {"AccountingGoodsID", Field::Dimension},
        {"SalesmanID", Field::Dimension},
        {"summary", Field::Summary},
        {"SettleType", Field::Text},
        {"SettleDate", Field::Text},
        {"SettleNO", Field::Text},
        {"SalesBillNo", Field::Text},
        {"SalesDate", Field::Text},
    };
    for (const auto& [name, kind] : kinds)
        if (is(field, name))
            return kind;
    return Field::Ignored;
}

void VoucherBuilder::buildRow(int row, std::vector<VoucherStatement>& out)
{
    using engine::RowStatement;
    if (m_fields.empty())
        for (const auto& [field, column] : m_map.szMap)
            m_fields.push_back({kindOf(field), field, column});
    const QString result = m_data.result(row);

    // The row's values, and its voucher's key.
    m_values.resize(m_fields.size());
    QString type, number, date, lineNo;
    for (size_t f = 0; f < m_fields.size(); ++f) {
        QString& value = m_values[f];
        value = engine::trimmed(m_data.cell(row, m_fields[f].column));
        switch (m_fields[f].kind) {
        case Field::VoucherTypeID: type = value; break;
        case Field::VoucherDate: date = value; break;
        case Field::VoucherNo: number = value; break;
        case Field::LineNumber: lineNo = value; break;
        default: break;
        }
    }
    const QString key = keyText(type, number, date);
    auto started = m_keys.constFind(key);
    if (started == m_keys.constEnd()) {
        // The header, for the first row of the voucher.
        RowStatement header;
        header.add(QStringLiteral("YearNO"), QStringLiteral("@YearNO@"));
        header.add(QStringLiteral("PeriodNO"), QStringLiteral("@PeriodNO@"));
        header.add(QStringLiteral("VoucherID"),
                   m_reserved ? QString::number(m_voucher) : QStringLiteral("@T_Voucher_TallyVoucher@"));
        for (size_t f = 0; f < m_fields.size(); ++f) {
            const QString& value = m_values[f];
            switch (m_fields[f].kind) {
            case Field::VoucherTypeID:
                header.addPlaceholder(QStringLiteral("VoucherTypeID"), QStringLiteral("VoucherTypeID"), value);
                break;
            case Field::OperId:
                header.add(QStringLiteral("Oper_ID"), QStringLiteral("@Oper_ID@"));
                header.add(QStringLiteral("Oper_Date"), QStringLiteral("CONVERT(NVARCHAR(30),GetDate(),25)"));
                header.addReference(QStringLiteral("Oper_ID"), value);
                break;
            case Field::VoucherDate:
                header.addText(QStringLiteral("VoucherDate"), value);
                header.addReference(QStringLiteral("VoucherDate"), value);
                break;
            case Field::AuditId:
            case Field::TallyId: {
                const QString name = m_fields[f].kind == Field::AuditId ? QStringLiteral("Audit")
                                                                        : QStringLiteral("Tally");
                header.add(name + QStringLiteral("_ID"), QLatin1Char('@') + name + QStringLiteral("_ID@"));
                header.add(name + QStringLiteral("_Date"), QStringLiteral("CONVERT(NVARCHAR(10),GetDate(),25)"));
                header.addReference(name + QStringLiteral("_ID"), value);
                break;
            }
            case Field::ErrorMark:
                header.add(QStringLiteral("ErrorMark"),
                           value == QLatin1String("2") ? QStringLiteral("1") : QStringLiteral("0"));
                break;
            case Field::MakeVoucherflag: header.add(QStringLiteral("MakeVoucherflag"), QStringLiteral("-1")); break;
            case Field::VoucherNo:
            case Field::AttachBillCount: header.addText(m_fields[f].field, value); break;
            default: break;
            }
        }
        started = m_keys.insert(key, m_voucher);
        ++m_voucher;
        VoucherStatement h;
        h.row = row;
        h.number = m_number++;
        h.voucher = *started;
        h.key = key;
        h.line = lineNo;
        h.table = kVoucherTable;
        h.statement = header.statement(kVoucherTable);
        h.references = header.references();
        h.withResult = !result.isEmpty();
        h.result = result;
        out.push_back(std::move(h));
    }

    // The line. It belongs to the voucher of its own key, also when the sheet has other
    // vouchers' lines between it and the voucher's first row.
    const int voucher = *started;
    RowStatement line;
    if (m_reserved) {
        line.add(QStringLiteral("s_ID"), QString::number(m_lineId));
        line.add(QStringLiteral("Voucher_ID"), QString::number(voucher));
    } else {
        line.add(QStringLiteral("s_ID"), QStringLiteral("@T_Voucher_TallyVoucherDetail@"));
        line.add(QStringLiteral("Voucher_ID"), QStringLiteral("@Voucher_ID@"));
    }
    ++m_lineId;
    for (size_t f = 0; f < m_fields.size(); ++f) {
        const QString& field = m_fields[f].field;
        const QString& value = m_values[f];
        switch (m_fields[f].kind) {
        case Field::VoucherDate:
        case Field::VoucherTypeID:
        case Field::VoucherNo: line.addReference(field, value); break;
        case Field::LineNumber: line.addText(QStringLiteral("InsRow"), lineNo); break;
        case Field::Account:
            line.addPlaceholder(QStringLiteral("CWAccountID"), QStringLiteral("CWAccountID"), value);
            break;
        case Field::Amount: line.addText(field, engine::rules::amountText(value)); break;
        case Field::ForeignAmount: {
            // An exchange-gain transfer in a foreign currency moves home money only.
            const bool noForeign = m_summary == kExchangeTransfer && m_currency != m_home;
            if (noForeign)
                line.add(field, QStringLiteral("0"));
            else
                line.addText(field, engine::rules::amountText(value));
            break;
        }
        case Field::Currency:
            line.addPlaceholder(QStringLiteral("CurrencyTypeID"), QStringLiteral("CurrencyTypeID"), value);
            m_currency = value;
            break;
        case Field::Dimension: line.addPlaceholder(field, field, value); break;
        case Field::Summary:
            line.addText(field, value);
            m_summary = value;
            break;
        case Field::Text: line.addText(field, value); break;
        default: break;
        }
    }
    VoucherStatement l;
    l.row = row;
    l.number = m_number++;
    l.voucher = voucher;
    l.key = key;
    l.line = lineNo;
    l.table = kVoucherLineTable;
    l.statement = line.statement(kVoucherLineTable);
    l.references = line.references();
    l.withResult = result != engine::kSuccess;
    l.result = result;
    out.push_back(std::move(l));
}

// ---- one run --------------------------------------------------------------------------

int importVouchers(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                   sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress,
                   const std::function<std::unique_ptr<db::Connection>()>& connect)
{
    const engine::FieldMap map = engine::buildFieldMap(agrdMap, agrdData);
    // What the sheet itself tells is told before anything is sent.
    const QHash<QString, QString> unbalanced = unbalancedVouchers(map, agrdData);
    const std::unique_ptr<db::Connection> connection = connect ? connect() : engine::openAccountSet(sets);
    const bool sqlServer = connection->backend() == db::Backend::SqlServer;

    progress.buildStarted();
    // Where the server makes one, the whole run is one transaction: each batch is a savepoint
    // in it, and the run commits once, after its verdicts are read back. Its key is then taken
    // inside it, on its own connection (another would wait for this one's lock).
    engine::RunTransaction runTransaction(*connection);
    const int key = runTransaction.held() ? connections::GetSysID(*connection, engine::kStagingTable)
                                          : engine::nextSysID(sets, engine::kStagingTable);

    // A linked T3 account set: its voucher types come along, and the ids are reserved here.
    const QString t3Database = sets.DBT3Name;
    const bool reserved = !t3Database.isEmpty();
    std::vector<QString> typeStatements;
    int firstVoucher = 0, firstLine = 0;
    if (reserved) {
        const std::unique_ptr<db::Connection> t3 = db::Connection::open(connections::T3ConStr(t3Database));
        const db::QueryResult signs = t3->query(QStringLiteral("SELECT * FROM Dsign"));
        std::vector<std::pair<QString, QString>> types;
        const int word = signs.columnIndex(QStringLiteral("csign"));
        const int text = signs.columnIndex(QStringLiteral("ctext"));
        for (int r = 0; r < signs.rowCount(); ++r)
            types.emplace_back(signs.value(r, word).toString(), signs.value(r, text).toString());
        typeStatements = voucherTypeStatements(types, sqlServer,
                                               QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        const db::QueryResult counted = t3->query(kT3VoucherCount);
        // The block is as large as T3's vouchers, as the migration needs; a sheet of more
        // vouchers than T3 holds (one put together by hand, or T3 changed since) numbers its
        // vouchers past that block, into ids the next import is handed, so the block grows to
        // the sheet's own count.
        const int vouchers = std::max(counted.rowCount() > 0 ? counted.value(0, 0).toInt() : 0,
                                      VoucherBuilder(map, agrdData, QString()).voucherCount());
        const int lines = agrdData.rowCount();
        auto reserve = [&](const QString& table, int n) {
            if (!sqlServer) {
                connection->call(QStringLiteral("P_GetSysID"), {table, 0});
                connection->exec(QStringLiteral("UPDATE BuildID SET ClassCurID=ClassCurID+%1 WHERE Class_Name='%2'")
                                     .arg(n)
                                     .arg(table));
            }
            const db::QueryResult r = connection->query(
                sqlServer ? reserveIdsStatement(table, n)
                          : QStringLiteral("Select ClassCurID From BuildID WHERE Class_Name='%1'").arg(table));
            if (r.rowCount() == 0)
                throw core::VexaError(QStringLiteral("无法预留%1的编号。").arg(table));
            return r.value(0, 0).toInt() - n;
        };
        firstVoucher = reserve(QStringLiteral("T_VOUCHER_TALLYVOUCHER"), vouchers);
        firstLine = reserve(QStringLiteral("T_VOUCHER_TALLYVOUCHERDETAIL"), lines);
    }

    QString home = QStringLiteral("人民币");
    {
        const db::QueryResult r = connection->query(
            QStringLiteral(" select u_Name from T_CN_CurrencyType where bStandard=1"));
        if (r.rowCount() > 0 && !r.value(0, 0).isNull())
            home = r.value(0, 0).toString();
    }

    VoucherBuilder builder(map, agrdData, home);
    if (reserved)
        builder.useReservedIds(firstVoucher, firstLine);

    // Where each staged statement came from, by its number: the grid row, the voucher, and
    // whether it is the header. The statements themselves are let go once sent.
    struct Placed {
        int row;
        int voucher;
        bool header;
    };
    std::vector<Placed> placed;

    // The walk over the grid. A row's 主键 is counted once, when the walk first comes to it;
    // a batch ends before the row that makes the count reach the batch size, once it holds
    // anything. Blank rows give nothing; the rows of a voucher that does not balance get
    // their reason and give nothing either.
    const int count = agrdData.rowCount();
    int next = 0;
    bool started = false;  // the 主键 of row next is counted
    bool boundary = false; // a row walked since the batch began makes a new batch
    auto seek = [&] {
        while (next < count) {
            if (engine::trimmed(agrdData.cell(next, 1)).isEmpty()) {
                ++next;
                started = false;
                continue;
            }
            if (!started) {
                started = true;
                if (builder.startRow(next)) {
                    boundary = true;
                    builder.resetGroups();
                }
            }
            const auto refused = unbalanced.isEmpty() ? unbalanced.constEnd()
                                                      : unbalanced.constFind(builder.keyOf(next));
            if (refused == unbalanced.constEnd())
                return true;
            agrdData.setResult(next, refused.value());
            progress.rowBuilt();
            progress.rowBuilt();
            ++next;
            started = false;
        }
        return false;
    };

    bool firstSent = false;
    bool walked = false; // the walk has come to the end of the grid
    std::vector<VoucherStatement> statements;
    std::optional<core::VexaError> failure;
    bool cancelled = false;
    while (!walked) {
        boundary = false;
        if (!seek()) {
            walked = true;
            progress.applyStarted();
            break;
        }
        // Between two batches, where a stop leaves every voucher sent whole.
        if (progress.cancelRequested()) {
            cancelled = true;
            break;
        }
        db::Batch batch;
        batch.setCallsOwnTransactions(true);
        try {
            if (!firstSent) {
                if (reserved && !sqlServer)
                    connection->call(QStringLiteral("P_GetSysID"), {QStringLiteral("T_voucher_Type"), 0});
                for (const QString& statement : typeStatements)
                    connection->exec(statement);
                const QString widen = widenSettleNoStatement(sqlServer);
                if (!widen.isEmpty())
                    connection->exec(widen);
                if (bQKAccount) {
                    // Lines first: they point at the headers.
                    batch.sql(QLatin1Char(' ') + connection->dialect().truncate(kVoucherLineTable) + QLatin1Char(' '));
                    batch.sql(QLatin1Char(' ') + connection->dialect().truncate(kVoucherTable) + QLatin1Char(' '));
                }
                firstSent = true;
            }
            // The batch's staging rows are made as the server takes them, a chunk at a time.
            size_t inBatch = 0;
            batch.steps([&](std::vector<db::Batch::Step>& out) {
                db::Batch chunk;
                while (chunk.steps().size() < size_t(engine::kStagingChunk)) {
                    boundary = false;
                    if (!seek()) {
                        walked = true;
                        progress.applyStarted();
                        break;
                    }
                    if (boundary && inBatch > 0)
                        break;
                    statements.clear();
                    builder.buildRow(next, statements);
                    for (const VoucherStatement& st : statements) {
                        placed.push_back({st.row, st.voucher, st.table == kVoucherTable});
                        engine::addStagingInsert(chunk, st.staging(key), sqlServer);
                    }
                    inBatch += statements.size();
                    progress.rowBuilt();
                    progress.rowBuilt();
                    ++next;
                    started = false;
                }
                out.insert(out.end(), chunk.steps().begin(), chunk.steps().end());
                return !walked && !(boundary && inBatch > 0) && !chunk.isEmpty();
            });
            batch.call(engine::kApplyProcedure, {QString(), key, reserved ? 3 : 1});
            connection->execute(batch);
        } catch (const core::VexaError& e) {
            // What was applied before stays; its verdicts are still read back below.
            failure = e;
            break;
        }
    }

    // The verdicts are written into the grid once they are durable: with the run's own
    // transaction, after its commit; a run that ends without it stored nothing, and its rows
    // read 未导入 with the reason raised.
    std::vector<std::pair<int, QString>> told; // grid row, verdict
    auto tell = [&] {
        for (const auto& [row, verdict] : told)
            agrdData.setResult(row, verdict);
        told.clear();
    };
    if (failure && !runTransaction.open()) {
        // The server ended the run's transaction itself (SQLite does on a full disk): nothing
        // of the run is stored, its staged rows neither.
        engine::markNotImported(agrdData);
        throw core::VexaError(failure->message() + engine::kNothingStored);
    }
    int imported = 0;
    try {
        if (!placed.empty()) {
            // The verdicts back, in statement order, so a voucher's header comes before its
            // lines. A row shows its line's verdict; a line the server took while its voucher
            // failed shows the voucher's.
            QHash<int, QString> headerFailed; // by voucher
            engine::readVerdicts(*connection, key, [&](qlonglong number, const QString& verdict) {
                if (number < 0 || size_t(number) >= placed.size())
                    return;
                const Placed& p = placed[size_t(number)];
                if (p.header) {
                    if (verdict != engine::kSuccess)
                        headerFailed.insert(p.voucher, verdict);
                    return;
                }
                QString shown = verdict;
                if (verdict.isEmpty() || verdict == engine::kSuccess) {
                    const auto failed = headerFailed.constFind(p.voucher);
                    if (failed != headerFailed.constEnd())
                        shown = failed.value();
                }
                told.emplace_back(p.row, shown);
                if (shown == engine::kSuccess)
                    ++imported;
            });
            const QString keyNumber = QString::number(key);
            if (sqlServer) {
                connection->exec(
                    QStringLiteral("EXEC dbo.P_T3_voucherRed delete T_ExcelInPutTemTable where keyID=") + keyNumber);
            } else {
                connection->call(QStringLiteral("P_T3_voucherRed"), {});
                connection->exec(QStringLiteral("delete T_ExcelInPutTemTable where keyID=") + keyNumber);
            }
        }
        runTransaction.commit();
    } catch (const core::VexaError& e) {
        if (runTransaction.held()) {
            // Rolled back as the run's transaction goes: nothing of the run is stored.
            engine::markNotImported(agrdData);
            throw core::VexaError(e.message() + engine::kNothingStored);
        }
        // Each batch was committed as it went: what was read back is what is stored.
        tell();
        engine::markNotImported(agrdData);
        throw;
    }
    tell();
    engine::markNotImported(agrdData);
    if (cancelled)
        throw engine::RunCancelled{};
    if (walked && !placed.empty())
        progress.applyFinished(imported);
    if (failure)
        throw *failure;
    return imported;
}

bool ImportVoucher(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                   sheet::DataTable& agrdData, bool bQKAccount, core::ImportProgress& progress)
{
    importVouchers(sets, agrdMap, agrdData, bQKAccount, progress);
    return false;
}

} // namespace accounting
