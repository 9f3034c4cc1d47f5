#pragma once
#include "connections/AccountSets.h"
#ifdef VEXA_TEST_GUI
#include "app/ChosenAccountSets.h"
#endif

// The account sets a test has chosen, held as a front end holds them: in the window tests the
// window's own choice, elsewhere the tests' own. Tests hand a copy to what they call.
inline connections::AccountSets& chosenSets()
{
#ifdef VEXA_TEST_GUI
    return app::chosenAccountSets();
#else
    static connections::AccountSets sets;
    return sets;
#endif
}
