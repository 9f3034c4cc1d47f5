/*
 * Hands every caller the same static object, built on first use.
 */
#include "app/ChosenAccountSets.h"

namespace app {

connections::AccountSets& chosenAccountSets()
{
    static connections::AccountSets chosen;
    return chosen;
}

} // namespace app
