/*
 * Loads the chosen account sets in two steps: the read fills a plain struct and the state, and the
 * showing later hands that struct to the pages. The read has to run first, because the showing
 * works from its results.
 */
#include "app/AccountSetsRead.h"

#include "app/pages/AccountSettings.h"
#include "app/pages/InitResetPage.h"
#include "app/pages/T3ImportFields.h"

namespace app {

AccountSetsRead readAccountSets(const connections::AccountSets& sets, core::TMainState& state, core::Prompter& prompter)
{
    AccountSetsRead read;
    read.vexa = connections::ReadVexaYearPeriod(sets);
    bool yearOk = false, periodOk = false;
    const int year = read.vexa.YearNO.toInt(&yearOk);
    const int period = read.vexa.PeriodNO.toInt(&periodOk);
    // Showing it refuses a year that is not a number before anything of T3 is read.
    if (!yearOk)
        return read;
    state.VexaiYear = QString::number(year);
    // A period that does not parse keeps its stored text, while one that does is normalised, so
    // "01" becomes "1".
    state.VexaPeriodNo = periodOk ? QString::number(period) : read.vexa.PeriodNO;
    state.VexaAccountKind = read.vexa.VexaAccountKind;
    read.periods = connections::InitPeriodList(sets, state.VexaiYear);
    read.t3 = t3::IniT3ZTInfo(sets, state, prompter);
    return read;
}

void showAccountSets(const AccountSetsRead& read, core::TMainState& state, InitResetPage& periods,
                     AccountSettings& settings, T3ImportFields& fields)
{
    periods.showYearPeriod(read.vexa, read.periods, state, &settings);
    // Stays empty after the read's early return for an unparsable year.
    if (read.t3)
        showT3ZTInfo(*read.t3, state.T3oneKey, fields, settings);
}

} // namespace app
