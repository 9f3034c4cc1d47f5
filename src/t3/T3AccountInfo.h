#pragma once
#include <QString>
#include <vector>

#include "connections/AccountSets.h"
#include "core/MainState.h"
#include "core/Prompter.h"

// Reading the particulars of the linked T3 account set (sets.DBT3Name,
// ZTT3Code, ZTT3iYear): its accounting standard, code rule, category order and
// configuration, and its first period.
namespace t3 {

// What IniT3ZTInfo found. The window copies it into the one-key page and the chart page.
struct TT3ZTInfo {
    QString AccountKind;    // UA_Account.cTradeKind
    QString CodeRules;      // AccInformation AA/cGradeLevel without commas: 4,2,2,2 -> 4222
    QString CodePosition;   // from the chart: "资产:1;负债:2;…"
    QString CodeType;       // template from the chart: "资产=;负债=;…"
    QString AccountType;    // the category order chosen (IedtT3CodePosition)
    QString AccountTypeStr; // the category configuration chosen (IedtAccounts)
    bool IfAccountKind = false;
    QString T3iYear;
    QString T3PeriodNo;
};

// A standard whose categories the program knows.
struct TT3Standard {
    QString name;
    QString accountType;    // category order, "资产;负债;…"
    QString accountTypeStr; // category configuration, "资产=0;负债=1;…"
};
const std::vector<TT3Standard>& builtinT3Standards();

inline const QString kAccountRuleFile = QStringLiteral("AccountRule.ini");
inline const QString kUnlistedStandard = QStringLiteral(
    "Vexa通用财务系统不存在当前T3系统账套使用的会计准则或准则细节不一致，请联系服务人员进行数据导入！");

// Reads the linked T3 account set and sets T3AccountKind, T3iYear, T3PeriodNo and
// IfAccountKind in the state. An unlisted standard is told through the prompter unless
// state.T3Check is set. Database errors raise core::VexaError.
TT3ZTInfo IniT3ZTInfo(const connections::AccountSets& sets, core::TMainState& state, core::Prompter& prompter);

// Whether the Vexa standard and the T3 standard are the same one: equal names, or one of
// the pairs under which the two products name it differently. Exact comparison.
bool SameAccountKind(const QString& vexaAccountKind, const QString& t3AccountKind);

// Whether the Vexa account set (sets.DBName) and the linked T3 account set
// start in the same year and period and lay out the same periods from there on. Compares
// the state's VexaiYear/VexaPeriodNo with T3iYear/T3PeriodNo (filled before by the Vexa
// year reading and IniT3ZTInfo), then the period dates. Sets state.iPeriodNoType: empty
// when they agree, "期间" when year or first period differ, "日期" when the dates do.
bool CheckT3PeriodNo(const connections::AccountSets& sets, core::TMainState& state);

} // namespace t3
