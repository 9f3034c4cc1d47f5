#pragma once
#include <QString>
#include <QVariant>
#include <functional>

#include "connections/AccountSets.h"

// Translation of T3 UFO cell formulas into the Vexa report formula language.
namespace reports {

// What a term that cannot be translated turns into; a formula holding it is left out.
inline const QString kFormulaMissing = QStringLiteral("不存在");

// Balance direction of an account of the chosen Vexa account set: "D" debit, "C" credit,
// empty when the account is not in its chart of accounts. Called once per account term.
using DirectionLookup = std::function<QString(const QString& accountCode)>;

// Translates a whole formula term by term: it is split at every "+" and "-" (quotes and
// parentheses are not looked at) and the operators are kept between the translations.
QString T3Formula(const QString& sFormula, const DirectionLookup& direction);

// Translates one term (no "+" or "-" at its top level).
QString T3FormulaConversion(const QString& sFormula, const DirectionLookup& direction);

// The direction letter for a value of T_Accounts_Use.AccountDirection: false gives "D",
// anything else "C".
QString directionLetter(const QVariant& accountDirection);

// The lookup on a Vexa account set: one query of T_Accounts_Use per call, on a connection
// opened at the first call and released with the last copy of the lookup.
DirectionLookup accountDirectionLookup(const QString& conStr);
// The same on the Vexa account set of sets; with none chosen, the first call raises
// core::VexaError "请先选择需要导入的账套!".
DirectionLookup chosenAccountSetDirections(const connections::AccountSets& sets);

} // namespace reports
