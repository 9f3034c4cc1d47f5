#include "t3/T3AccountSets.h"

#include "import/engine/AccountSetConnection.h"

namespace t3 {

connections::AccountSets accountSets()
{
    return engine::runHasAccountSets() ? engine::runAccountSets() : connections::chosenAccountSets();
}

} // namespace t3
