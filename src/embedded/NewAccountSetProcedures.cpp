// The template's procedures for a new account set: emptying the demo data of a restored
// template (P_TarnDJSysRebuild) and the initial system and basic data once the year, periods
// and standard are set (P_Tarn_BuildZTIniSysData, P_BuildZTIniBaseInfoData).

#include <QRegularExpression>
#include <QVariantList>

#include "core/VexaError.h"
#include "db/Quote.h"
#include "embedded/Procedures.h"

namespace embedded {

namespace {

// One content flag each, in the order of the content text: which demo data go. System rows
// (id 0, the administrator and the users kept as system rows, the home currency, the default
// voucher type) stay.
struct DataGroup {
    const char* statements[4];
};
const DataGroup kGroups[9] = {
    {{"DELETE FROM T_Voucher_TallyVoucherDetail", "DELETE FROM T_Voucher_TallyVoucher"}},
    {{"DELETE FROM T_Accounts_Total", "DELETE FROM T_Accounts_AssinTotal"}},
    {{"DELETE FROM Department WHERE s_ID<>0"}},
    // The people who sign in to every new account set are system rows (s_Syb 0) of the template;
    // they stay, no longer tied to the staff that go.
    {{"DELETE FROM Employee WHERE s_ID<>0", "DELETE FROM Users WHERE s_ID<>1 AND s_Syb<>0",
      "UPDATE Users SET Emp_ID=0 WHERE Emp_ID NOT IN (SELECT s_ID FROM Employee)"}},
    {{"DELETE FROM Units WHERE s_ID<>0"}},
    {{"DELETE FROM ProductPrice", "DELETE FROM Product WHERE s_ID<>0", "DELETE FROM T_ProductUnit",
      "UPDATE T_Accounts_Use SET ProdDWID=NULL,bNumAccount=0"}},
    {{"DELETE FROM T_Accounts_Project WHERE ProjectID<>0", "UPDATE T_Accounts_Use SET "
                                                           "ProjectID=NULL,sProjectName=NULL"}},
    {{"DELETE FROM T_CN_CurrencyTypeRateList", "DELETE FROM T_CN_CurrencyType WHERE bStandard<>1",
      "UPDATE T_Accounts_Use SET CurrencyTypeID=NULL,bForeignCurrency=0"}},
    {{"DELETE FROM T_CN_CashInventoryDetailBill", "DELETE FROM MoneyAccount"}},
};

// P_TarnDJSysRebuild(@i_Content): nine flags '0'/'1'; -1 when the content cannot be read.
db::QueryResult rebuild(ProcedureContext& ctx, const QVariantList& args)
{
    const QString content = args.isEmpty() ? QString() : args[0].toString();
    if (content.size() != 9 || content.contains(QRegularExpression(QStringLiteral("[^01]"))))
        return procedureReturnValue(-1);
    for (int g = 0; g < 9; ++g) {
        if (content[g] != QLatin1Char('1'))
            continue;
        for (const char* sql : kGroups[g].statements)
            if (sql)
                ctx.exec(QString::fromUtf8(sql));
    }
    // The counters start again above what is left.
    ctx.exec(QStringLiteral(
        "DELETE FROM BuildID WHERE Class_Name IN ('T_VOUCHER_TALLYVOUCHER','T_VOUCHER_TALLYVOUCHERDETAIL')"));
    const std::pair<const char*, const char*> counters[] =
        {{"DEPARTMENT", "SELECT MAX(s_ID) FROM Department"},
         {"EMPLOYEE", "SELECT MAX(s_ID) FROM Employee"},
         {"USERS", "SELECT MAX(s_ID) FROM Users"},
         {"UNITS", "SELECT MAX(s_ID) FROM Units"},
         {"PRODUCT", "SELECT MAX(s_ID) FROM Product"},
         {"T_ACCOUNTS_PROJECT", "SELECT MAX(ProjectID) FROM T_Accounts_Project"},
         {"T_CN_CURRENCYTYPE", "SELECT MAX(s_ID) FROM T_CN_CurrencyType"},
         {"T_PRODUCTUNIT", "SELECT MAX(s_ID) FROM T_ProductUnit"}};
    for (const auto& [name, max] : counters)
        ctx.exec(QStringLiteral("UPDATE BuildID SET ClassCurID=COALESCE((%1),0)+1 WHERE Class_Name=%2")
                     .arg(QString::fromUtf8(max), db::quoted(QString::fromUtf8(name))));
    return procedureReturnValue(1);
}

// P_Tarn_BuildZTIniSysData(flag, code rule, code rule): the fiscal year and its periods must
// be set; negative when they are not.
db::QueryResult buildIniSysData(ProcedureContext& ctx, const QVariantList& args)
{
    if (args.size() < 3)
        throw core::VexaError(QStringLiteral("过程或函数 'P_Tarn_BuildZTIniSysData' 需要三个参数。"));
    const db::QueryResult year = ctx.query(
        QStringLiteral("SELECT IfAllow FROM SetSystemInformation WHERE s_FullID='0005000003'"));
    if (year.isEmpty())
        return procedureReturnValue(-1);
    const db::QueryResult periods = ctx.query(QStringLiteral("SELECT COUNT(*) FROM T_Account_Period WHERE YearNO=%1")
                                                  .arg(db::quoted(year.text(0, QStringLiteral("IfAllow")))));
    if (periods.isEmpty() || periods.value(0, 0).toInt() == 0)
        return procedureReturnValue(-2);
    return procedureReturnValue(0);
}

// P_BuildZTIniBaseInfoData(flag): the account set needs exactly one home currency.
db::QueryResult buildIniBaseInfoData(ProcedureContext& ctx, const QVariantList&)
{
    const db::QueryResult home = ctx.query(
        QStringLiteral("SELECT COUNT(*) FROM T_CN_CurrencyType WHERE COALESCE(iTypeStyle,0)=0 AND bStandard=1"));
    if (home.isEmpty() || home.value(0, 0).toInt() != 1)
        return procedureReturnValue(-1);
    return procedureReturnValue(0);
}

} // namespace

void registerNewAccountSetProcedures()
{
    registerProcedure(QStringLiteral("P_TarnDJSysRebuild"), rebuild);
    registerProcedure(QStringLiteral("P_Tarn_BuildZTIniSysData"), buildIniSysData);
    registerProcedure(QStringLiteral("P_BuildZTIniBaseInfoData"), buildIniBaseInfoData);
}

} // namespace embedded
