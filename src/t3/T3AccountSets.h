#pragma once
#include "connections/AccountSets.h"

namespace t3 {

// The account sets a T3 operation works on: those handed to the run on this thread
// (engine::RunAccountSets: the year the multi-account run is at, an import's request), else
// the ones the front end has chosen.
connections::AccountSets accountSets();

} // namespace t3
