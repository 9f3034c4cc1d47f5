#pragma once
#include "connections/AccountSets.h"

namespace app {

// The account sets the window has chosen: set by the two server dialogs, shown in the frame,
// copied into every operation the window starts. It is the window's own state, read and
// written on the UI thread only; a run on a worker thread works on the copy it was handed.
connections::AccountSets& chosenAccountSets();

} // namespace app
