#include "embedded/rules/VoucherRules.h"

#include <QDate>
#include <algorithm>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>
#include <optional>
#include <vector>

#include "core/VexaError.h"
#include "embedded/Sqlite.h"
#include "embedded/VexaAccountSet.h"
#include "embedded/rules/BalanceRules.h"

namespace embedded {

namespace {

const QString kHeader = QStringLiteral("T_Voucher_TallyVoucher");
const QString kLine = QStringLiteral("T_Voucher_TallyVoucherDetail");
const QString kSuccess = QStringLiteral("成功");

// The reference entries the rules read, by their keys (the names lower-cased).
const QString kRefVoucherNo = QStringLiteral("voucherno");
const QString kRefVoucherTypeID = QStringLiteral("vouchertypeid");
const QString kRefVoucherDate = QStringLiteral("voucherdate");

QString ref(const ApplyRow& row, const QString& key) { return row.references.value(key).trimmed(); }

// A value already known while the row's placeholders are still being resolved.
QVariant known(const ApplyRow& row, const QString& column)
{
    const int i = row.columnIndex(column);
    return i >= 0 && i < row.values.size() ? row.values[i] : QVariant();
}

// The voucher as the user knows it: type word and number.
QString voucherName(const ApplyRow& row)
{
    QString number = ref(row, kRefVoucherNo);
    if (number.isEmpty())
        number = known(row, QStringLiteral("VoucherNo")).toString().trimmed();
    return QStringLiteral("凭证[%1-%2]").arg(ref(row, kRefVoucherTypeID), number);
}

// A reason found while resolving, told once the whole row (and so the voucher's name) is known.
const QString kDeferred = QStringLiteral("voucher.reject");

Resolution deferredReject(ApplyRow& row)
{
    const QString reason = row.notes.value(kDeferred).toString();
    return reason.isEmpty() ? Resolution::of({}) : Resolution::reject(voucherName(row) + reason);
}

// The same key the import groups its rows by: type, number and date, without regard to case.
QString voucherKey(const QString& type, const QString& number, const QString& date)
{
    return QStringLiteral("Voucher\x1f") + (type + QLatin1Char('@') + number + QLatin1Char('@') + date).toLower();
}

QHash<QString, qlonglong>& writtenVouchers(ApplyRun& run)
{
    return run.cache<QHash<QString, qlonglong>>(QStringLiteral("voucher.written"));
}

// A look-up's statement and the name its answers are remembered under, made once.
struct LookUpQuery {
    QString sql;
    QString cacheKey;
    explicit LookUpQuery(const QString& text) : sql(text), cacheKey(QStringLiteral("voucher.lookup.") + text) {}
};

// One look-up by one text, remembered per text for the call: a call looks up only the codes
// its rows name, however many the account set holds.
std::optional<QVariantList> lookUp(ApplyRun& run, const LookUpQuery& query, const QString& text)
{
    auto& found = run.cache<QHash<QString, std::optional<QVariantList>>>(query.cacheKey);
    const auto known = found.constFind(text);
    if (known != found.constEnd())
        return *known;
    sqlite::Statement& q = run.statement(query.sql);
    q.bind(1, text);
    std::optional<QVariantList> row;
    if (q.step()) {
        QVariantList values;
        for (int c = 0; c < q.columnCount(); ++c)
            values << q.value(c);
        row = values;
    }
    q.reset();
    found.insert(text, row);
    return row;
}

// The table's records a look-up by code (or, failing that, by name) finds. Of two records
// with one code the last one is taken, of two with one name the first.
struct CodeTable {
    QString table;
    QString id = QStringLiteral("s_ID");
    QString code = QStringLiteral("u_Code");
    QString name;  // also found by this column when no code matches
    QString where; // a further condition
};

// The look-ups of a table by code and, when it has one, by name.
struct CodeQueries {
    LookUpQuery byCode;
    std::optional<LookUpQuery> byName;
};

CodeQueries codeQueries(const CodeTable& t)
{
    const QString condition = t.where.isEmpty() ? QString() : QStringLiteral(" AND ") + t.where;
    CodeQueries q{LookUpQuery(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?1%4 ORDER BY %1 DESC LIMIT 1")
                                  .arg(t.id, t.table, t.code, condition)),
                  std::nullopt};
    if (!t.name.isEmpty())
        q.byName.emplace(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?1%4 ORDER BY %1 LIMIT 1")
                             .arg(t.id, t.table, t.name, condition));
    return q;
}

std::optional<qlonglong> idByCode(ApplyRun& run, const CodeQueries& queries, const QString& text)
{
    if (const auto r = lookUp(run, queries.byCode, text))
        return r->value(0).toLongLong();
    if (queries.byName)
        if (const auto r = lookUp(run, *queries.byName, text))
            return r->value(0).toLongLong();
    return std::nullopt;
}

// A look-up by code: empty gives the given value, an unknown code rejects the row.
Resolver byCode(const CodeTable& table, const QString& caption, QVariant whenEmpty)
{
    return [queries = codeQueries(table), caption, whenEmpty](ApplyRun& run, ApplyRow& row, const QString& raw) {
        const QString code = raw.trimmed();
        if (code.isEmpty())
            return Resolution::of(whenEmpty);
        const std::optional<qlonglong> id = idByCode(run, queries, code);
        if (!id) {
            if (!row.notes.contains(kDeferred))
                row.notes.insert(kDeferred, QStringLiteral("的%1[%2]不存在").arg(caption, code));
            return Resolution::of(QVariant());
        }
        return Resolution::of(*id);
    };
}

// CONVERT(NVARCHAR(n),GetDate(),25): the date and time now as text, cut to n characters.
void fillNowExpressions(ApplyRun& run, ApplyRow& row)
{
    if (std::find(row.isExpression.begin(), row.isExpression.end(), true) == row.isExpression.end())
        return;
    static const QRegularExpression now(QStringLiteral("^CONVERT\\s*\\(\\s*N?VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)\\s*,\\s*"
                                                       "GETDATE\\s*\\(\\s*\\)\\s*,\\s*25\\s*\\)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The moment of the call, the same for all its rows.
    QString& text = run.cache<QString>(QStringLiteral("voucher.now"));
    if (text.isEmpty())
        text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    for (int i = 0; i < row.columns.size(); ++i) {
        if (!row.isExpression[size_t(i)])
            continue;
        const auto m = now.match(row.values[i].toString().trimmed());
        if (m.hasMatch())
            row.set(row.columns[i], text.left(m.captured(1).toInt()));
    }
}

std::optional<QDate> parseDate(const QString& text)
{
    const QString t = text.trimmed();
    // yyyy-M-d, the form nearly every sheet has, without going through the formats.
    {
        int part[3] = {0, 0, 0};
        int digits[3] = {0, 0, 0};
        int p = 0;
        bool plain = !t.isEmpty();
        for (const QChar c : t) {
            if (c.isDigit() && c.unicode() < 0x80) {
                part[p] = part[p] * 10 + (c.unicode() - '0');
                if (++digits[p] > 4)
                    plain = false;
            } else if (c == QLatin1Char('-') && p < 2) {
                ++p;
            } else {
                plain = false;
                break;
            }
        }
        if (plain && p == 2 && digits[0] == 4 && digits[1] >= 1 && digits[1] <= 2 && digits[2] >= 1 && digits[2] <= 2) {
            const QDate d(part[0], part[1], part[2]);
            if (d.isValid())
                return d;
        }
    }
    for (const char* f : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd", "yyyy-M-d H:m:s", "yyyy/M/d H:m:s",
                          "yyyy-MM-ddTHH:mm:ss", "yyyy-M-d H:m:s.zzz"}) {
        const QDate d = QDateTime::fromString(t, QString::fromLatin1(f)).date();
        if (d.isValid())
            return d;
        const QDate only = QDate::fromString(t, QString::fromLatin1(f));
        if (only.isValid())
            return only;
    }
    return std::nullopt;
}

// The account set's periods, read once per call: the first (by year and number) that holds
// the date.
std::optional<std::pair<int, int>> periodOf(ApplyRun& run, const QDate& date)
{
    struct Period {
        int year, period;
        QDate begin, end;
    };
    struct Periods {
        bool loaded = false;
        std::vector<Period> all;
    };
    Periods& p = run.cache<Periods>(QStringLiteral("voucher.periods"));
    if (!p.loaded) {
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT YearNO,PeriodNO,date(BeginDate),date(EndDate) FROM T_Account_Period "
                                   "ORDER BY YearNO,PeriodNO")))
            throw core::VexaError(
                QStringLiteral("读取会计期间失败：") + embedded::sqlite::serverMessage(q.lastError().databaseText()));
        while (q.next())
            p.all.push_back(
                {q.value(0).toInt(), q.value(1).toInt(), QDate::fromString(q.value(2).toString(), Qt::ISODate),
                 QDate::fromString(q.value(3).toString(), Qt::ISODate)});
        p.loaded = true;
    }
    for (const Period& period : p.all)
        if (period.begin.isValid() && period.end.isValid() && period.begin <= date && date <= period.end)
            return std::make_pair(period.year, period.period);
    return std::nullopt;
}

Resolution checkHeader(ApplyRun& run, ApplyRow& row)
{
    if (const Resolution r = deferredReject(row); r.kind != Resolution::Kind::Value)
        return r;
    fillNowExpressions(run, row);
    const auto name = [&row] { return voucherName(row); }; // for the messages only
    if (row.value(QStringLiteral("VoucherNo")).toString().trimmed().isEmpty())
        return Resolution::reject(QStringLiteral("%1的凭证号不能为空").arg(name()));
    const QString dateText = row.value(QStringLiteral("VoucherDate")).toString();
    const std::optional<QDate> date = parseDate(dateText);
    if (!date)
        return Resolution::reject(QStringLiteral("%1的日期[%2]不是有效日期").arg(name(), dateText));
    const std::optional<std::pair<int, int>> found = periodOf(run, *date);
    if (!found)
        return Resolution::reject(QStringLiteral("%1的日期[%2]不在任何会计期间内").arg(name(), dateText));
    const auto [year, period] = *found;
    // A type and number are a voucher's name within its period: a second voucher under the same
    // name would double the books, for instance when a sheet is imported twice.
    sqlite::Statement& same = run.statement(QStringLiteral(
        "SELECT 1 FROM T_Voucher_TallyVoucher WHERE YearNO=?1 AND PeriodNO=?2 AND VoucherTypeID=?3 "
        "AND TRIM(VoucherNo)=?4 LIMIT 1"));
    same.bind(1, year);
    same.bind(2, period);
    same.bind(3, row.value(QStringLiteral("VoucherTypeID")));
    same.bind(4, row.value(QStringLiteral("VoucherNo")).toString().trimmed());
    const bool taken = same.step();
    same.reset();
    if (taken)
        return Resolution::reject(QStringLiteral("%1在%2年第%3期已存在").arg(name()).arg(year).arg(period));
    row.set(QStringLiteral("YearNO"), year);
    row.set(QStringLiteral("PeriodNO"), period);
    row.set(QStringLiteral("VoucherDate"), date->toString(QStringLiteral("yyyy-MM-dd")));
    // Nobody audited or posted: no date either.
    for (const char* who : {"Audit", "Tally"}) {
        const QString id = QString::fromLatin1(who) + QStringLiteral("_ID");
        if (row.columnIndex(id) >= 0 && row.value(id).isNull())
            row.set(QString::fromLatin1(who) + QStringLiteral("_Date"), QVariant());
    }
    return Resolution::of({});
}

// The amounts and quantities of a line, by their captions.
const std::vector<std::pair<QString, QString>>& lineAmounts()
{
    static const std::vector<std::pair<QString, QString>> all = {
        {QStringLiteral("debit"), QStringLiteral("借方")},
        {QStringLiteral("credit"), QStringLiteral("贷方")},
        {QStringLiteral("BaseProNum"), QStringLiteral("数量")},
        {QStringLiteral("BaseProPrice"), QStringLiteral("单价")},
        {QStringLiteral("ForeignCurMoney"), QStringLiteral("外币")},
        {QStringLiteral("ForeignCurRate"), QStringLiteral("汇率")},
    };
    return all;
}

QSet<qlonglong>& writtenIds(ApplyRun& run) { return run.cache<QSet<qlonglong>>(QStringLiteral("voucher.writtenIds")); }

// ---- a voucher whole or not at all ------------------------------------------------------
//
// The rows of one voucher share their group (the staging row's V_id) under one key, also
// when they come in several calls (a batch boundary inside the voucher, or lines of it that
// stand apart in the sheet). A voucher one of whose lines is refused is not kept with the
// others: the voucher and all its lines are removed, its header and its good lines are told
// why, and the refused lines keep their own reasons. Lines of a voucher that failed or was
// withdrawn are refused too.

const QString kWithdrawnEnd = QStringLiteral("凭证未保存");

QString withdrawnHeader(const QString& name, bool hadLines)
{
    return name
           + (hadLines ? QStringLiteral("有分录未能导入，凭证未保存") : QStringLiteral("的分录均未能导入，凭证未保存"));
}

QString withdrawnLine(const QString& name) { return name + QStringLiteral("有其他分录未能导入，凭证未保存"); }

// What this call knows of the voucher of one group.
struct GroupVoucher {
    qlonglong id = 0;
    bool written = false;   // its header is in the books
    bool withdrawn = false; // removed because of its lines
    QString failed;         // the header's verdict when it is not in the books
    QString name;           // 凭证[记-1]
    bool touched = false;   // a row of it was handled in this call
    bool refused = false;   // a line of it was refused in this call
};

QHash<qlonglong, GroupVoucher>& groupVouchers(ApplyRun& run)
{
    return run.cache<QHash<qlonglong, GroupVoucher>>(QStringLiteral("voucher.groups"));
}

bool keepsAppliedVerdicts(ApplyRun& run)
{
    return run.hasColumn(QStringLiteral("T_ExcelInPutTemTable"), QStringLiteral("AppliedResult"));
}

// The voucher of a line's group: as this call knows it, or as an earlier call of the key left it.
GroupVoucher& voucherOfGroup(ApplyRun& run, qlonglong group, const ApplyRow* row)
{
    auto& all = groupVouchers(run);
    auto it = all.find(group);
    if (it != all.end())
        return *it;
    GroupVoucher v;
    if (row)
        v.name = voucherName(*row);
    QSqlQuery q(run.database());
    q.prepare(QStringLiteral("SELECT Result,NewID FROM T_ExcelInPutTemTable WHERE KeyID=? AND V_id=? "
                             "AND VouchTable=? COLLATE NOCASE AND COALESCE(bApplied,0)<>0 LIMIT 1"));
    q.addBindValue(run.key());
    q.addBindValue(group);
    q.addBindValue(kHeader);
    if (!q.exec())
        throw core::VexaError(
            QStringLiteral("读取凭证失败：") + embedded::sqlite::serverMessage(q.lastError().databaseText()));
    if (q.next()) {
        const QString result = q.value(0).toString();
        if (result == kSuccess && !q.value(1).isNull()) {
            v.written = true;
            v.id = q.value(1).toLongLong();
            if (v.name.isEmpty()) {
                QSqlQuery name(run.database());
                name.prepare(QStringLiteral(
                    "SELECT COALESCE(t.TypeWord,''),COALESCE(v.VoucherNo,'') FROM T_Voucher_TallyVoucher v "
                    "LEFT JOIN T_voucher_Type t ON t.s_ID=v.VoucherTypeID WHERE v.VoucherID=?"));
                name.addBindValue(v.id);
                if (name.exec() && name.next())
                    v.name =
                        QStringLiteral("凭证[%1-%2]").arg(name.value(0).toString(), name.value(1).toString().trimmed());
            }
        } else {
            v.failed = result.isEmpty() ? QStringLiteral("%1未能导入，其分录不能导入").arg(v.name) : result;
            v.withdrawn = result.endsWith(kWithdrawnEnd);
        }
    } else {
        v.failed = QStringLiteral("%1未能导入，其分录不能导入").arg(v.name);
    }
    return *all.insert(group, v);
}

// The reason a line of a voucher that is not in the books is refused with.
QString lineOfFailedVoucher(const GroupVoucher& v) { return v.withdrawn ? withdrawnLine(v.name) : v.failed; }

void setVerdicts(ApplyRun& run, qlonglong group, const QString& table, const QString& verdict, bool onlySuccesses)
{
    const bool applied = keepsAppliedVerdicts(run);
    sqlite::Statement& q = run.statement(
        QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result=?1")
        + (applied ? QStringLiteral(",AppliedResult=?1") : QString())
        + QStringLiteral(" WHERE KeyID=?2 AND V_id=?3 AND VouchTable=?4 COLLATE NOCASE")
        + (onlySuccesses ? QStringLiteral(" AND Result=?5") : QString()));
    q.bind(1, verdict);
    q.bind(2, run.key());
    q.bind(3, group);
    q.bind(4, table);
    if (onlySuccesses)
        q.bind(5, kSuccess);
    while (q.step()) {
    }
}

void execBound(ApplyRun& run, const QString& sql, const QVariantList& values)
{
    sqlite::Statement& q = run.statement(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bind(i + 1, values[i]);
    while (q.step()) {
    }
}

// How many lines a voucher has in the books, and their totals.
struct VoucherLines {
    qlonglong count = 0;
    double debit = 0, credit = 0;
};

VoucherLines linesOf(ApplyRun& run, qlonglong voucher)
{
    sqlite::Statement& q = run.statement(QStringLiteral(
        "SELECT COUNT(*),COALESCE(SUM(debit),0),COALESCE(SUM(credit),0) FROM "
        "T_Voucher_TallyVoucherDetail WHERE Voucher_ID=?1"));
    q.bind(1, voucher);
    VoucherLines lines;
    if (q.step())
        lines = {q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble()};
    // Not left open after its one row: an open statement keeps VACUUM from the connection.
    q.reset();
    return lines;
}

// The vouchers whose totals and red flag calls on this connection have set from their
// lines since its last post-processing, which then need not compute them again.
QSet<qlonglong>& totalled(ProcedureContext& ctx)
{
    return ctx.connectionCache<QSet<qlonglong>>(QStringLiteral("voucher.totalled"));
}

// A voucher's totals from its lines; one whose totals are both negative is a red one.
void totalVoucher(ApplyRun& run, qlonglong voucher, const VoucherLines& lines)
{
    execBound(run,
              QStringLiteral("UPDATE T_Voucher_TallyVoucher SET DebitTotal=?1,CreditTotal=?2,RedFlag=?3 WHERE "
                             "VoucherID=?4"),
              {lines.debit, lines.credit, lines.debit < 0 && lines.credit < 0 ? 1 : 0, voucher});
    totalled(run.context()).insert(voucher);
}

void removeVoucher(ApplyRun& run, qlonglong voucher)
{
    totalled(run.context()).remove(voucher);
    execBound(run, QStringLiteral("DELETE FROM T_Voucher_TallyVoucherDetail WHERE Voucher_ID=?1"), {voucher});
    execBound(run, QStringLiteral("DELETE FROM T_Voucher_TallyVoucher WHERE VoucherID=?1"), {voucher});
}

// The vouchers a call wrote without a group (rows staged without V_id): the id, the name the
// user knows and the staging row of the header.
struct WrittenHeader {
    qlonglong id = 0;
    QString name;
    qlonglong stagingRow = 0;
};

std::vector<WrittenHeader>& groupless(ApplyRun& run)
{
    return run.cache<std::vector<WrittenHeader>>(QStringLiteral("voucher.groupless"));
}

// After the rows of a call: each voucher it touched is kept whole with its totals, or removed
// whole (a line refused, or no line at all) with its rows told why.
void finishVouchers(ApplyRun& run)
{
    auto& all = groupVouchers(run);
    for (auto it = all.begin(); it != all.end(); ++it) {
        GroupVoucher& v = it.value();
        if (!v.touched)
            continue;
        v.touched = false;
        if (!v.written)
            continue;
        const VoucherLines written = linesOf(run, v.id);
        const bool lines = written.count > 0;
        if (!v.refused && lines) {
            totalVoucher(run, v.id, written);
            continue;
        }
        removeVoucher(run, v.id);
        setVerdicts(run, it.key(), kHeader, withdrawnHeader(v.name, lines), false);
        setVerdicts(run, it.key(), kLine, withdrawnLine(v.name), true);
        v.written = false;
        v.withdrawn = true;
        v.failed = withdrawnHeader(v.name, lines);
    }

    std::vector<WrittenHeader>& headers = groupless(run);
    for (const WrittenHeader& h : headers) {
        const VoucherLines written = linesOf(run, h.id);
        if (written.count > 0) {
            totalVoucher(run, h.id, written);
            continue;
        }
        removeVoucher(run, h.id);
        const bool applied = keepsAppliedVerdicts(run);
        const QString why = withdrawnHeader(h.name, false);
        execBound(run,
                  applied ? QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result=?1,AppliedResult=?1 WHERE rowid=?2")
                          : QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result=?1 WHERE rowid=?2"),
                  {why, h.stagingRow});
    }
    headers.clear();
}

Resolution checkLine(ApplyRun& run, ApplyRow& row)
{
    if (const Resolution r = deferredReject(row); r.kind != Resolution::Kind::Value)
        return r;
    // A line that names its voucher's id itself: the voucher must be in the books.
    const QVariant voucher = row.value(QStringLiteral("Voucher_ID"));
    if (row.group) {
        GroupVoucher& v = voucherOfGroup(run, *row.group, &row);
        v.touched = true;
        if (!v.written)
            return Resolution::reject(lineOfFailedVoucher(v));
    } else if (!voucher.isNull() && !writtenIds(run).contains(voucher.toLongLong())) {
        QSqlQuery q(run.database());
        q.prepare(QStringLiteral("SELECT 1 FROM T_Voucher_TallyVoucher WHERE VoucherID=?"));
        q.addBindValue(voucher.toLongLong());
        if (!q.exec())
            throw core::VexaError(
                QStringLiteral("读取凭证失败：") + embedded::sqlite::serverMessage(q.lastError().databaseText()));
        if (!q.next())
            return Resolution::reject(QStringLiteral("%1未能导入，其分录不能导入").arg(voucherName(row)));
        writtenIds(run).insert(voucher.toLongLong());
    }
    for (const auto& [column, caption] : lineAmounts()) {
        if (row.columnIndex(column) < 0)
            continue;
        const QString text = row.value(column).toString().trimmed();
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            return Resolution::reject(QStringLiteral("%1的%2[%3]不是数字").arg(voucherName(row), caption, text));
        row.set(column, v);
    }
    return Resolution::of({});
}

Resolution resolveVoucherOfLine(ApplyRun& run, ApplyRow& row, const QString&)
{
    if (row.group) {
        GroupVoucher& v = voucherOfGroup(run, *row.group, &row);
        v.touched = true;
        if (!v.written)
            return Resolution::reject(lineOfFailedVoucher(v));
        return Resolution::of(v.id);
    }
    const QString key = voucherKey(ref(row, kRefVoucherTypeID), ref(row, kRefVoucherNo), ref(row, kRefVoucherDate));
    const auto& written = writtenVouchers(run);
    const auto it = written.constFind(key);
    if (it == written.constEnd())
        return Resolution::wait(key, QStringLiteral("%1未能导入，其分录不能导入").arg(voucherName(row)));
    return Resolution::of(it.value());
}

Resolution resolveLineAccount(ApplyRun& run, ApplyRow& row, const QString& raw)
{
    const QString code = raw.trimmed();
    if (code.isEmpty())
        return Resolution::reject(QStringLiteral("%1的科目编码不能为空").arg(voucherName(row)));
    static const LookUpQuery byCode(QStringLiteral("SELECT AccountID,COALESCE(SonCount,0) FROM T_Accounts_Use "
                                                   "WHERE AccountCode=?1 ORDER BY AccountID DESC LIMIT 1"));
    const auto account = lookUp(run, byCode, code);
    if (!account)
        return Resolution::reject(QStringLiteral("%1的科目编码[%2]不存在").arg(voucherName(row), code));
    if (account->value(1).toInt() > 0)
        return Resolution::reject(QStringLiteral("%1的科目[%2]不是末级科目").arg(voucherName(row), code));
    return Resolution::of(account->value(0).toLongLong());
}

const CodeTable
    kUsers{QStringLiteral("Users"), QStringLiteral("s_ID"), QStringLiteral("u_Code"), QStringLiteral("u_Name"), {}};

TableRules headerRules()
{
    TableRules rules;
    rules.resolvers
        .insert(QStringLiteral("vouchertypeid"),
                byCode({QStringLiteral("T_voucher_Type"), QStringLiteral("s_ID"), QStringLiteral("TypeWord"), {}, {}},
                       QStringLiteral("凭证类别"), QVariant()));
    rules.resolvers.insert(QStringLiteral("oper_id"), byCode(kUsers, QStringLiteral("制单人"), qlonglong(1)));
    rules.resolvers.insert(QStringLiteral("audit_id"), byCode(kUsers, QStringLiteral("审核人"), QVariant()));
    rules.resolvers.insert(QStringLiteral("tally_id"), byCode(kUsers, QStringLiteral("记账人"), QVariant()));
    rules.referenceNames = {QStringLiteral("VoucherDate"), QStringLiteral("VoucherNo")};
    rules.check = [](ApplyRun& run, ApplyRow& row) {
        const Resolution r = checkHeader(run, row);
        // An id the statement gives itself (reserved by the tool) is the record's id too.
        if (r.kind == Resolution::Kind::Value && row.newId == 0) {
            const QVariant given = row.value(QStringLiteral("VoucherID"));
            bool number = false;
            const qlonglong id = given.toLongLong(&number);
            if (number)
                row.newId = id;
        }
        return r;
    };
    rules.written = [](ApplyRun& run, const ApplyRow& row) {
        const QString key = voucherKey(ref(row, kRefVoucherTypeID),
                                       row.value(QStringLiteral("VoucherNo")).toString().trimmed(),
                                       ref(row, kRefVoucherDate));
        const qlonglong id = row.newId ? row.newId : row.value(QStringLiteral("VoucherID")).toLongLong();
        writtenVouchers(run).insert(key, id);
        writtenIds(run).insert(id);
        if (row.group) {
            GroupVoucher& v = groupVouchers(run)[*row.group];
            v = GroupVoucher{};
            v.id = id;
            v.written = true;
            v.name = voucherName(row);
            v.touched = true;
        } else {
            groupless(run).push_back({id, voucherName(row), row.stagingRow});
        }
        run.provide(key);
    };
    rules.refused = [](ApplyRun& run, std::optional<qlonglong> group, const QString& verdict) {
        if (!group)
            return;
        GroupVoucher& v = groupVouchers(run)[*group];
        v.written = false;
        v.failed = verdict;
    };
    rules.finished = finishVouchers;
    return rules;
}

TableRules lineRules()
{
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("voucher_id"), resolveVoucherOfLine);
    rules.resolvers.insert(QStringLiteral("cwaccountid"), resolveLineAccount);
    rules.resolvers.insert(QStringLiteral("currencytypeid"),
                           byCode({QStringLiteral("T_CN_CurrencyType"), QStringLiteral("s_ID"),
                                   QStringLiteral("u_Code"), QStringLiteral("u_Name"),
                                   QStringLiteral("COALESCE(iTypeStyle,0)=0")},
                                  QStringLiteral("币种"), QVariant()));
    const CodeTable
        units{QStringLiteral("Units"), QStringLiteral("s_ID"), QStringLiteral("u_Code"), {}, QStringLiteral("s_ID>0")};
    const CodeTable employees{
        QStringLiteral("Employee"), QStringLiteral("s_ID"), QStringLiteral("u_Code"), {}, QStringLiteral("s_ID>0")};
    rules.resolvers.insert(QStringLiteral("accountingclientid"),
                           byCode(units, QStringLiteral("客户编码"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("accountingsupplierid"),
                           byCode(units, QStringLiteral("供应商编码"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("accountingdepartmentid"),
                           byCode({QStringLiteral("Department"),
                                   QStringLiteral("s_ID"),
                                   QStringLiteral("u_Code"),
                                   {},
                                   QStringLiteral("s_ID>0")},
                                  QStringLiteral("部门编码"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("accountingemployeeid"),
                           byCode(employees, QStringLiteral("职员编码"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("salesmanid"), byCode(employees, QStringLiteral("业务员"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("accountinggoodsid"),
                           byCode({QStringLiteral("Product"),
                                   QStringLiteral("s_ID"),
                                   QStringLiteral("u_Code"),
                                   {},
                                   QStringLiteral("s_ID>0")},
                                  QStringLiteral("存货编码"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("accountingprojectid"),
                           byCode({QStringLiteral("T_Accounts_Project"),
                                   QStringLiteral("ProjectID"),
                                   QStringLiteral("ProjectCode"),
                                   {},
                                   QStringLiteral("ProjectID>0")},
                                  QStringLiteral("项目编码"), qlonglong(0)));
    rules.referenceNames = {QStringLiteral("VoucherDate"), QStringLiteral("VoucherTypeID"),
                            QStringLiteral("VoucherNo")};
    rules.check = checkLine;
    rules.refused = [](ApplyRun& run, std::optional<qlonglong> group, const QString&) {
        if (!group)
            return;
        // Refused before its voucher was looked at (an account that does not exist, say): the
        // voucher is found now, so it is not kept without this line.
        GroupVoucher& v = voucherOfGroup(run, *group, nullptr);
        v.refused = true;
        v.touched = true;
    };
    rules.finished = finishVouchers;
    return rules;
}

// After an import: the totals of the vouchers the import wrote (those whose headers stand in
// the staging table, which the import empties right afterwards) from their lines; a voucher
// whose totals are both negative is a red (reversing) one. The other vouchers of the account
// set are not looked at.
db::QueryResult voucherRed(ProcedureContext& ctx, const QVariantList&)
{
    QSqlQuery q(ctx.database());
    ensureImportIndexes(sqlite::handleOf(ctx.database()));
    const QString mine = QStringLiteral("VoucherID IN (SELECT NewID FROM T_ExcelInPutTemTable WHERE NewID IS NOT NULL "
                                        "AND VouchTable='T_Voucher_TallyVoucher' COLLATE NOCASE)");
    if (!q.exec(QStringLiteral("SELECT 1 FROM pragma_table_info('T_ExcelInPutTemTable') WHERE name='NewID'"))
        || !q.next())
        return {}; // no import of this server has staged a voucher here
    // The vouchers the calls on this connection totalled are as their lines say; the others
    // of the import (staged and applied through another connection) are totalled here.
    QSet<qlonglong> done;
    done.swap(totalled(ctx));
    if (!done.isEmpty()) {
        std::vector<qlonglong> rest;
        if (!q.exec(QStringLiteral("SELECT DISTINCT NewID FROM T_ExcelInPutTemTable WHERE NewID IS NOT NULL AND "
                                   "VouchTable='T_Voucher_TallyVoucher' COLLATE NOCASE")))
            throw core::VexaError(
                QStringLiteral("P_T3_voucherRed：") + embedded::sqlite::serverMessage(q.lastError().databaseText()));
        while (q.next())
            if (const qlonglong id = q.value(0).toLongLong(); !done.contains(id))
                rest.push_back(id);
        sqlite3* db = sqlite::handleOf(ctx.database());
        sqlite::Statement update(db,
                                 QStringLiteral("UPDATE T_Voucher_TallyVoucher SET DebitTotal=COALESCE((SELECT "
                                                "SUM(debit) FROM T_Voucher_TallyVoucherDetail d WHERE "
                                                "d.Voucher_ID=?1),0),CreditTotal=COALESCE((SELECT SUM(credit) FROM "
                                                "T_Voucher_TallyVoucherDetail d WHERE d.Voucher_ID=?1),0),RedFlag=0 "
                                                "WHERE VoucherID=?1"));
        sqlite::Statement red(db, QStringLiteral("UPDATE T_Voucher_TallyVoucher SET RedFlag=1 WHERE VoucherID=?1 AND "
                                                 "DebitTotal<0 AND CreditTotal<0"));
        for (const qlonglong id : rest)
            for (sqlite::Statement* st : {&update, &red}) {
                st->reset();
                st->bind(1, id);
                while (st->step()) {
                }
            }
        return {};
    }
    for (const QString& sql :
         {QStringLiteral("UPDATE T_Voucher_TallyVoucher SET "
                         "DebitTotal=COALESCE((SELECT SUM(debit) FROM T_Voucher_TallyVoucherDetail d WHERE "
                         "d.Voucher_ID=T_Voucher_TallyVoucher.VoucherID),0),"
                         "CreditTotal=COALESCE((SELECT SUM(credit) FROM T_Voucher_TallyVoucherDetail d WHERE "
                         "d.Voucher_ID=T_Voucher_TallyVoucher.VoucherID),0) WHERE ")
              + mine,
          QStringLiteral("UPDATE T_Voucher_TallyVoucher SET RedFlag=CASE WHEN DebitTotal<0 AND CreditTotal<0 THEN 1 "
                         "ELSE 0 END WHERE ")
              + mine})
        if (!q.exec(sql))
            throw core::VexaError(
                QStringLiteral("P_T3_voucherRed：") + embedded::sqlite::serverMessage(q.lastError().databaseText()));
    return {};
}

} // namespace

void registerVoucherRules()
{
    registerTableRules(kHeader, headerRules());
    registerTableRules(kLine, lineRules());
    registerProcedure(QStringLiteral("P_T3_voucherRed"), voucherRed);
}

} // namespace embedded
