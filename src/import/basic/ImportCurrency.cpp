/*
 * Describes the currency import as a single pass and runs it through the staged import engine. The
 * rules turn mapped cells into columns of a row's statement, while the follow-up is handed over as
 * a function because its text depends on the batch key.
 */
#include "import/basic/ImportCurrency.h"

namespace basic {

namespace {

// 是否本位币: only the exact text 是 marks the home currency.
engine::FieldRule homeCurrencyFlag()
{
    // The comparison is exact, so an empty cell, 1 or TRUE all give 0.
    return [](engine::RowStatement& row, const engine::FieldValue& v) {
        row.add(QStringLiteral("bStandard"),
                v.value == QStringLiteral("是") ? QStringLiteral("1") : QStringLiteral("0"));
    };
}

// 汇率设置方式: 1 monthly, 0 daily, -1 for anything else (an empty cell included).
engine::FieldRule rateKind()
{
    return [](engine::RowStatement& row, const engine::FieldValue& v) {
        const QString number = v.value == QStringLiteral("月汇率")   ? QStringLiteral("1")
                               : v.value == QStringLiteral("日汇率") ? QStringLiteral("0")
                                                                     : QStringLiteral("-1");
        row.add(QStringLiteral("iRateType"), number);
    };
}

} // namespace

QString currencyFollowUp(int key)
{
    // MIN makes the sub-query return a single value even when several rows are marked: ids 3 and 7
    // give 3.
    const QString home = QStringLiteral("(SELECT MIN(s_ID) FROM T_CN_CurrencyType WHERE bStandard=1)");
    // MIN over no rows is NULL, so without this guard both updates would wipe the currency
    // references when no home currency exists.
    const QString anyHome = QStringLiteral("EXISTS(SELECT 1 FROM T_CN_CurrencyType WHERE bStandard=1)");
    // The IS NOT NULL tests leave rows without a currency as they are. The key limits the delete
    // to one batch: key 12 ends the text with keyID=12.
    return QStringLiteral("UPDATE MoneyAccount SET CNCurrencyTypeID=") + home
           + QStringLiteral(" WHERE CNCurrencyTypeID IS NOT NULL AND ") + anyHome
           + QStringLiteral("; UPDATE T_CN_CashInventoryDetailBill SET TicketID=") + home
           + QStringLiteral(" WHERE TicketID IS NOT NULL AND ") + anyHome
           + QStringLiteral("; delete T_ExcelInPutTemTable where keyID=") + QString::number(key);
}

engine::Pass currencyPass(bool bEnabled)
{
    engine::Pass pass;
    pass.table = QStringLiteral("T_CN_CurrencyType");
    // Names and values pair up by position, so both lists must change together. With s_Syb set to
    // 1, rows written here with a positive id fall under a later clear-first, which spares sign 0.
    pass.fixedColumns = {QStringLiteral("s_ID"), QStringLiteral("s_Syb"), QStringLiteral("s_ParentID")};
    pass.fixedValues = {QStringLiteral("@T_CN_CurrencyType@"), QStringLiteral("1"), QStringLiteral("'00000'")};
    pass.rules
        .on({QStringLiteral("u_Code"), QStringLiteral("u_Name"), QStringLiteral("u_symbol"),
             QStringLiteral("MaxDeviationValue")},
            engine::rules::generic())
        .on(QStringLiteral("bStandard"), homeCurrencyFlag())
        .on(QStringLiteral("ConvertStyle"), engine::rules::lookup(QStringLiteral("ConvertStyle")))
        .on(QStringLiteral("iRateType"), rateKind());
    // A currency needs its second sheet column too, not only the first.
    pass.accepts = [](const sheet::DataTable& data, int row) { return !engine::trimmed(data.cell(row, 2)).isEmpty(); };
    // Reports on the same column 2 that accepts tests; change both together.
    pass.refusal = [](const sheet::DataTable& data, int) { return engine::emptyCellReason(data, 2); };
    pass.clearFirst = engine::clearWith(kCurrencyClearFirst);
    // Which currency is the home one is settled after the rows (currencyFollowUp): an update
    // keeps it.
    pass.update = engine::UpdateByCode{QStringLiteral("u_Code"), {QStringLiteral("bStandard")}};
    if (bEnabled)
        pass.leadingStatements << kMultiCurrencyOn;
    pass.finishStatement = currencyFollowUp;
    return pass;
}

bool ImportCurrency(const connections::AccountSets& sets, const engine::FieldMapTable& agrdMap,
                    sheet::DataTable& agrdData, bool bQKAccount, bool bEnabled, core::ImportProgress& progress)
{
    engine::StagedImport run(sets, agrdMap, agrdData, bQKAccount, progress);
    // Failures leave as exceptions, so the true below says nothing about single rows' verdicts.
    run.run({currencyPass(bEnabled)});
    return true;
}

} // namespace basic
