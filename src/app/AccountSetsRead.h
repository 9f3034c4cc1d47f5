#pragma once
#include <optional>
#include <vector>

#include "connections/AccountPeriods.h"
#include "connections/PublicMethod.h"
#include "core/MainState.h"
#include "core/Prompter.h"
#include "t3/T3AccountInfo.h"

namespace app {

class AccountSettings;
class InitResetPage;
class T3ImportFields;

// What the window shows of the chosen account sets, read apart from showing it, so the reading
// (server waits) can go on a worker and only the showing on the UI thread.
struct AccountSetsRead {
    connections::TVexaYearPeriod vexa;
    std::vector<connections::TPeriodRow> periods; // of vexa's year, when that is a whole number
    std::optional<t3::TT3ZTInfo> t3;              // read only when the year is a whole number
};

// Reads the chosen Vexa account set's year, first period and standard (into the state as well,
// as the period page shows the numbers) and the linked T3 account set (t3::IniT3ZTInfo, which
// writes the state and may tell through the prompter). Touches no widget. Database errors
// raise core::VexaError.
AccountSetsRead readAccountSets(const connections::AccountSets& sets, core::TMainState& state,
                                core::Prompter& prompter);

// Shows what was read on the period page, the chart page's settings and the one-key page's
// fields, and sets the state from them, as reading them on the UI thread did. Raises
// core::VexaError for a stored year that is not a whole number (the T3 fields then stay).
void showAccountSets(const AccountSetsRead& read, core::TMainState& state, InitResetPage& periods,
                     AccountSettings& settings, T3ImportFields& fields);

} // namespace app
