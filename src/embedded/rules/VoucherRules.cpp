#include "embedded/rules/VoucherRules.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>

#include "core/VexaError.h"
#include "embedded/rules/BalanceRules.h"

namespace embedded {

namespace {

const QString kHeader = QStringLiteral("T_Voucher_TallyVoucher");
const QString kLine = QStringLiteral("T_Voucher_TallyVoucherDetail");

QString ref(const ApplyRow& row, const char* name)
{
    return row.references.value(QString::fromLatin1(name).toLower()).trimmed();
}

// A value already known while the row's placeholders are still being resolved.
QVariant known(const ApplyRow& row, const QString& column)
{
    const int i = row.columnIndex(column);
    return i >= 0 && i < row.values.size() ? row.values[i] : QVariant();
}

// The voucher as the user knows it: type word and number.
QString voucherName(const ApplyRow& row)
{
    QString number = ref(row, "VoucherNo");
    if (number.isEmpty())
        number = known(row, QStringLiteral("VoucherNo")).toString().trimmed();
    return QStringLiteral("凭证[%1-%2]").arg(ref(row, "VoucherTypeID"), number);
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

// Codes (and, where given, names) of one table to their ids, read once per call.
const QHash<QString, qlonglong>& idsOf(ApplyRun& run, const QString& sql)
{
    struct Ids {
        bool loaded = false;
        QHash<QString, qlonglong> byText;
    };
    Ids& ids = run.cache<Ids>(QStringLiteral("voucher.ids.") + sql);
    if (!ids.loaded) {
        QSqlQuery q(run.database());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw core::VexaError(QStringLiteral("读取凭证资料失败：") + q.lastError().text());
        // Codes first, so a name never hides a code.
        QList<std::pair<QString, qlonglong>> names;
        while (q.next()) {
            ids.byText.insert(q.value(1).toString(), q.value(0).toLongLong());
            if (q.record().count() > 2 && !q.value(2).isNull())
                names.append({q.value(2).toString(), q.value(0).toLongLong()});
        }
        for (const auto& [name, id] : names)
            if (!ids.byText.contains(name))
                ids.byText.insert(name, id);
        ids.loaded = true;
    }
    return ids.byText;
}

// A look-up by code: empty gives the given value, an unknown code rejects the row.
Resolver byCode(const QString& sql, const QString& caption, QVariant whenEmpty)
{
    return [sql, caption, whenEmpty](ApplyRun& run, ApplyRow& row, const QString& raw) {
        const QString code = raw.trimmed();
        if (code.isEmpty())
            return Resolution::of(whenEmpty);
        const auto& ids = idsOf(run, sql);
        const auto it = ids.constFind(code);
        if (it == ids.constEnd()) {
            if (!row.notes.contains(kDeferred))
                row.notes.insert(kDeferred, QStringLiteral("的%1[%2]不存在").arg(caption, code));
            return Resolution::of(QVariant());
        }
        return Resolution::of(it.value());
    };
}

// CONVERT(NVARCHAR(n),GetDate(),25): the date and time now as text, cut to n characters.
void fillNowExpressions(ApplyRow& row)
{
    static const QRegularExpression now(QStringLiteral("^CONVERT\\s*\\(\\s*N?VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)\\s*,\\s*GETDATE\\s*\\(\\s*\\)\\s*,\\s*25\\s*\\)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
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

Resolution checkHeader(ApplyRun& run, ApplyRow& row)
{
    if (const Resolution r = deferredReject(row); r.kind != Resolution::Kind::Value)
        return r;
    fillNowExpressions(row);
    const QString name = voucherName(row);
    if (row.value(QStringLiteral("VoucherNo")).toString().trimmed().isEmpty())
        return Resolution::reject(QStringLiteral("%1的凭证号不能为空").arg(name));
    const QString dateText = row.value(QStringLiteral("VoucherDate")).toString();
    const std::optional<QDate> date = parseDate(dateText);
    if (!date)
        return Resolution::reject(QStringLiteral("%1的日期[%2]不是有效日期").arg(name, dateText));
    QSqlQuery q(run.database());
    q.prepare(QStringLiteral("SELECT YearNO,PeriodNO FROM T_Account_Period WHERE date(BeginDate)<=? AND date(EndDate)>=? "
                             "ORDER BY YearNO,PeriodNO LIMIT 1"));
    q.addBindValue(date->toString(QStringLiteral("yyyy-MM-dd")));
    q.addBindValue(date->toString(QStringLiteral("yyyy-MM-dd")));
    if (!q.exec())
        throw core::VexaError(QStringLiteral("读取会计期间失败：") + q.lastError().text());
    if (!q.next())
        return Resolution::reject(QStringLiteral("%1的日期[%2]不在任何会计期间内").arg(name, dateText));
    const int year = q.value(0).toInt();
    const int period = q.value(1).toInt();
    // A type and number are a voucher's name within its period: a second voucher under the same
    // name would double the books, for instance when a sheet is imported twice.
    QSqlQuery same(run.database());
    same.prepare(QStringLiteral("SELECT 1 FROM T_Voucher_TallyVoucher WHERE YearNO=? AND PeriodNO=? AND VoucherTypeID=? "
                                "AND TRIM(VoucherNo)=? LIMIT 1"));
    same.addBindValue(year);
    same.addBindValue(period);
    same.addBindValue(row.value(QStringLiteral("VoucherTypeID")));
    same.addBindValue(row.value(QStringLiteral("VoucherNo")).toString().trimmed());
    if (!same.exec())
        throw core::VexaError(QStringLiteral("读取凭证失败：") + same.lastError().text());
    if (same.next())
        return Resolution::reject(QStringLiteral("%1在%2年第%3期已存在").arg(name).arg(year).arg(period));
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
        {QStringLiteral("debit"), QStringLiteral("借方")},        {QStringLiteral("credit"), QStringLiteral("贷方")},
        {QStringLiteral("BaseProNum"), QStringLiteral("数量")},   {QStringLiteral("BaseProPrice"), QStringLiteral("单价")},
        {QStringLiteral("ForeignCurMoney"), QStringLiteral("外币")}, {QStringLiteral("ForeignCurRate"), QStringLiteral("汇率")},
    };
    return all;
}

QSet<qlonglong>& writtenIds(ApplyRun& run)
{
    return run.cache<QSet<qlonglong>>(QStringLiteral("voucher.writtenIds"));
}

// The vouchers this call wrote: id, the name the user knows and the staging row of the header.
struct WrittenHeader {
    qlonglong id = 0;
    QString name;
    qlonglong stagingRow = 0;
};

std::vector<WrittenHeader>& writtenHeaders(ApplyRun& run)
{
    return run.cache<std::vector<WrittenHeader>>(QStringLiteral("voucher.headers"));
}

// A voucher none of whose lines could be written would stay behind empty, with zero totals,
// while every row of it reads as failed; correcting the rows and importing them again would
// then meet a voucher of that name. It is removed, and its header tells why.
void dropEmptyVouchers(ApplyRun& run)
{
    const std::vector<WrittenHeader>& headers = writtenHeaders(run);
    if (headers.empty())
        return;
    QSqlQuery hasLine(run.database());
    hasLine.prepare(QStringLiteral("SELECT 1 FROM T_Voucher_TallyVoucherDetail WHERE Voucher_ID=? LIMIT 1"));
    QSqlQuery drop(run.database());
    drop.prepare(QStringLiteral("DELETE FROM T_Voucher_TallyVoucher WHERE VoucherID=?"));
    const bool keepsVerdicts = run.hasColumn(QStringLiteral("T_ExcelInPutTemTable"), QStringLiteral("AppliedResult"));
    QSqlQuery verdict(run.database());
    verdict.prepare(keepsVerdicts ? QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result=?,AppliedResult=? WHERE rowid=?")
                                  : QStringLiteral("UPDATE T_ExcelInPutTemTable SET Result=? WHERE rowid=?"));
    for (const WrittenHeader& h : headers) {
        hasLine.addBindValue(h.id);
        if (!hasLine.exec())
            throw core::VexaError(QStringLiteral("读取凭证分录失败：") + hasLine.lastError().text());
        const bool empty = !hasLine.next();
        hasLine.finish();
        if (!empty)
            continue;
        drop.addBindValue(h.id);
        if (!drop.exec())
            throw core::VexaError(QStringLiteral("删除凭证失败：") + drop.lastError().text());
        const QString why = h.name + QStringLiteral("的分录均未能导入，凭证未保存");
        verdict.addBindValue(why);
        if (keepsVerdicts)
            verdict.addBindValue(why);
        verdict.addBindValue(h.stagingRow);
        if (!verdict.exec())
            throw core::VexaError(QStringLiteral("写入导入结果失败：") + verdict.lastError().text());
    }
}

Resolution checkLine(ApplyRun& run, ApplyRow& row)
{
    if (const Resolution r = deferredReject(row); r.kind != Resolution::Kind::Value)
        return r;
    // A line that names its voucher's id itself: the voucher must have been written.
    const QVariant voucher = row.value(QStringLiteral("Voucher_ID"));
    if (!voucher.isNull() && !writtenIds(run).contains(voucher.toLongLong())) {
        QSqlQuery q(run.database());
        q.prepare(QStringLiteral("SELECT 1 FROM T_Voucher_TallyVoucher WHERE VoucherID=?"));
        q.addBindValue(voucher.toLongLong());
        if (!q.exec())
            throw core::VexaError(QStringLiteral("读取凭证失败：") + q.lastError().text());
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
    const QString key = voucherKey(ref(row, "VoucherTypeID"), ref(row, "VoucherNo"), ref(row, "VoucherDate"));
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
    const auto& accounts = balanceAccounts(run);
    const auto it = accounts.constFind(code);
    if (it == accounts.constEnd())
        return Resolution::reject(QStringLiteral("%1的科目编码[%2]不存在").arg(voucherName(row), code));
    if (it->sons > 0)
        return Resolution::reject(QStringLiteral("%1的科目[%2]不是末级科目").arg(voucherName(row), code));
    return Resolution::of(it->id);
}

const QString kUsers = QStringLiteral("SELECT s_ID,u_Code,u_Name FROM Users");

TableRules headerRules()
{
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("vouchertypeid"),
                           byCode(QStringLiteral("SELECT s_ID,TypeWord FROM T_voucher_Type"), QStringLiteral("凭证类别"), QVariant()));
    rules.resolvers.insert(QStringLiteral("oper_id"), byCode(kUsers, QStringLiteral("制单人"), qlonglong(1)));
    rules.resolvers.insert(QStringLiteral("audit_id"), byCode(kUsers, QStringLiteral("审核人"), QVariant()));
    rules.resolvers.insert(QStringLiteral("tally_id"), byCode(kUsers, QStringLiteral("记账人"), QVariant()));
    rules.referenceNames = {QStringLiteral("VoucherDate"), QStringLiteral("VoucherNo")};
    rules.check = checkHeader;
    rules.written = [](ApplyRun& run, const ApplyRow& row) {
        const QString key = voucherKey(ref(row, "VoucherTypeID"), row.value(QStringLiteral("VoucherNo")).toString().trimmed(),
                                       ref(row, "VoucherDate"));
        const qlonglong id = row.newId ? row.newId : row.value(QStringLiteral("VoucherID")).toLongLong();
        writtenVouchers(run).insert(key, id);
        writtenIds(run).insert(id);
        writtenHeaders(run).push_back({id, voucherName(row), row.stagingRow});
        run.provide(key);
    };
    rules.finished = dropEmptyVouchers;
    return rules;
}

TableRules lineRules()
{
    TableRules rules;
    rules.resolvers.insert(QStringLiteral("voucher_id"), resolveVoucherOfLine);
    rules.resolvers.insert(QStringLiteral("cwaccountid"), resolveLineAccount);
    rules.resolvers.insert(QStringLiteral("currencytypeid"),
                           byCode(QStringLiteral("SELECT s_ID,u_Code,u_Name FROM T_CN_CurrencyType WHERE COALESCE(iTypeStyle,0)=0"),
                                  QStringLiteral("币种"), QVariant()));
    const QString units = QStringLiteral("SELECT s_ID,u_Code FROM Units WHERE s_ID>0");
    const QString employees = QStringLiteral("SELECT s_ID,u_Code FROM Employee WHERE s_ID>0");
    rules.resolvers.insert(QStringLiteral("accountingclientid"), byCode(units, QStringLiteral("客户编码"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("accountingsupplierid"), byCode(units, QStringLiteral("供应商编码"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("accountingdepartmentid"),
                           byCode(QStringLiteral("SELECT s_ID,u_Code FROM Department WHERE s_ID>0"), QStringLiteral("部门编码"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("accountingemployeeid"), byCode(employees, QStringLiteral("职员编码"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("salesmanid"), byCode(employees, QStringLiteral("业务员"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("accountinggoodsid"),
                           byCode(QStringLiteral("SELECT s_ID,u_Code FROM Product WHERE s_ID>0"), QStringLiteral("存货编码"), qlonglong(0)));
    rules.resolvers.insert(QStringLiteral("accountingprojectid"),
                           byCode(QStringLiteral("SELECT ProjectID,ProjectCode FROM T_Accounts_Project WHERE ProjectID>0"),
                                  QStringLiteral("项目编码"), qlonglong(0)));
    rules.referenceNames = {QStringLiteral("VoucherDate"), QStringLiteral("VoucherTypeID"), QStringLiteral("VoucherNo")};
    rules.check = checkLine;
    return rules;
}

// After an import: each voucher's totals from its lines; a voucher whose totals are both
// negative is a red (reversing) one.
db::QueryResult voucherRed(ProcedureContext& ctx, const QVariantList&)
{
    QSqlQuery q(ctx.database());
    for (const char* sql : {
             "UPDATE T_Voucher_TallyVoucher SET "
             "DebitTotal=COALESCE((SELECT SUM(debit) FROM T_Voucher_TallyVoucherDetail d WHERE d.Voucher_ID=T_Voucher_TallyVoucher.VoucherID),0),"
             "CreditTotal=COALESCE((SELECT SUM(credit) FROM T_Voucher_TallyVoucherDetail d WHERE d.Voucher_ID=T_Voucher_TallyVoucher.VoucherID),0)",
             "UPDATE T_Voucher_TallyVoucher SET RedFlag=CASE WHEN DebitTotal<0 AND CreditTotal<0 THEN 1 ELSE 0 END"})
        if (!q.exec(QString::fromLatin1(sql)))
            throw core::VexaError(QStringLiteral("P_T3_voucherRed：") + q.lastError().text());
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
