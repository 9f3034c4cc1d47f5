/*
 * Builds and runs the statements that carry T3's exchange rates and two decimal settings into a
 * Vexa account set. T3ImportRateList reads both query results from T3, picks the year, has
 * t3RateListBatch turn them into a single batch and executes that on Vexa. Each number, date and
 * year is checked or converted while the batch is built, so a bad value raises an error before
 * Vexa is touched.
 */
#include "t3/T3RateList.h"

#include <QDate>
#include <cmath>

#include "connections/PublicMethod.h"
#include "core/VexaError.h"
#include "db/Quote.h"
#include "sheet/CellText.h"

namespace t3 {

namespace {

// A number of the T3 table as the statement writes it; nothing at all is NULL.
QString numberText(const QVariant& v, const char* what)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    const QString text = v.toString().trimmed();
    if (text.isEmpty())
        return QStringLiteral("NULL");
    bool ok = false;
    // Text is parsed from its trimmed form, other types straight from the variant. "nan" and "inf"
    // parse as numbers, which is why isfinite is tested as well.
    const double d = v.typeId() == QMetaType::QString ? text.toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw core::VexaError(QStringLiteral("T3汇率表的%1[%2]不是数字。").arg(QString::fromUtf8(what), text));
    // The number is written again from the double, so the source text itself does not go unquoted
    // into the SQL.
    return QString::fromStdString(sheet::celltext::number(d));
}

// T3 writes a daily rate's date with dots.
QString rateDate(const QVariant& cdate)
{
    QString text = cdate.toString().trimmed();
    text.replace(QLatin1Char('.'), QLatin1Char('-'));
    // 2015.03.05 becomes 2015-03-05 and passes; 2015.13.01 has no valid month and gives an empty
    // string.
    const bool valid = QDate::fromString(text, QStringLiteral("yyyy-M-d")).isValid();
    return valid ? text : QString();
}

} // namespace

QString t3RatesSql()
{
    // An itype other than 1, NULL included, falls to ELSE and becomes 1. The year comes from a
    // subquery, so it is the same on each row.
    return QStringLiteral(
        "SELECT cexch_name,CASE WHEN itype=1 THEN 0 ELSE 1 END AS iType,"
        "(SELECT LEFT(cValue,4) FROM AccInformation WHERE cSysID='GL' AND cName='dGLStartDate') AS [Year],"
        "iperiod,cdate,nflat FROM exch");
}

QString t3DecimalsSql()
{
    // Two scalar subqueries without a FROM give one row, with NULL for a setting T3 lacks;
    // t3RateListBatch tests for that NULL.
    return QStringLiteral("SELECT (SELECT cValue FROM accinformation WHERE cSysID='GL' AND cID='03') AS Quantity,"
                          "(SELECT cValue FROM accinformation WHERE cSysID='GL' AND cID='04') AS unitPrice");
}

db::Batch t3RateListBatch(const db::QueryResult& rates, const QVariant& quantity, const QVariant& unitPrice,
                          const QString& year)
{
    db::Batch batch;
    // Only the year being written is replaced: a migration of several years into one account
    // set keeps the rates of the years before.
    bool yearOk = false;
    // The year is joined to the DELETE without quotes, so it must parse as an integer first.
    year.trimmed().toInt(&yearOk);
    if (!yearOk)
        throw core::VexaError(QStringLiteral("T3汇率的年度[%1]不是整数。").arg(year));
    batch.sql(QStringLiteral(" DELETE FROM T_CN_CurrencyTypeRateList WHERE RateYearNO=") + year.trimmed());
    for (int i = 0; i < rates.rowCount(); ++i) {
        // The order must match the INSERT's column list after CurrencyID: type, year, month, date,
        // rate.
        const QString values = QStringList{numberText(rates.value(i, QStringLiteral("iType")), "汇率类型"),
                                           numberText(rates.value(i, QStringLiteral("Year")), "年度"),
                                           numberText(rates.value(i, QStringLiteral("iperiod")), "期间"),
                                           db::quoted(rateDate(rates.value(i, QStringLiteral("cdate")))),
                                           numberText(rates.value(i, QStringLiteral("nflat")), "汇率")}
                                   .join(QLatin1Char(','));
        batch.sql(QStringLiteral(" INSERT INTO T_CN_CurrencyTypeRateList(CurrencyID,iRateType,RateYearNO,RateMonthNO,"
                                 "RateDate,CurrencyRate)SELECT s_ID,")
                  + values + QStringLiteral(" FROM T_CN_CurrencyType WHERE u_Name=")
                  + db::quoted(rates.text(i, QStringLiteral("cexch_name"))));
    }
    // A decimal setting T3 does not have would become an empty setting in Vexa.
    if (!quantity.isNull())
        batch.sql(QStringLiteral(" UPDATE SetSystemInformation SET IfAllow=") + db::quoted(quantity.toString())
                  + QStringLiteral(" WHERE s_FullID='0000600001' "));
    if (!unitPrice.isNull())
        batch.sql(QStringLiteral(" UPDATE SetSystemInformation SET IfAllow=") + db::quoted(unitPrice.toString())
                  + QStringLiteral(" WHERE s_FullID='0000600002' "));
    return batch;
}

void T3ImportRateList(const connections::AccountSets& sets)
{
    db::QueryResult rates, decimals;
    {
        // The results are kept outside this block, so the T3 connection handle can go before Vexa
        // is opened.
        auto t3 = db::Connection::open(connections::T3ConStr(sets.DBT3Name));
        rates = t3->query(t3RatesSql());
        decimals = t3->query(t3DecimalsSql());
    }
    const QVariant quantity = decimals.isEmpty() ? QVariant() : decimals.value(0, QStringLiteral("Quantity"));
    const QVariant unitPrice = decimals.isEmpty() ? QVariant() : decimals.value(0, QStringLiteral("unitPrice"));
    // With no rates, or a blank year on the first row, the linked year is used; the batch then
    // still clears that year in Vexa.
    const QString year = rates.isEmpty() || rates.text(0, QStringLiteral("Year")).trimmed().isEmpty()
                             ? sets.ZTT3iYear
                             : rates.text(0, QStringLiteral("Year"));
    const db::Batch batch = t3RateListBatch(rates, quantity, unitPrice, year);
    db::Connection::open(connections::VexaConStr(sets.DBName))->execute(batch);
}

} // namespace t3
