#pragma once
#include <exception>
#include <utility>

#include "core/Prompter.h"

namespace app {

// Shows an error that escaped an event handler in the application's error box: a
// core::VexaError with its own title and text, any other exception with its message.
void showException(core::Prompter& prompter, std::exception_ptr error);

// Runs one event handler; what it throws ends the handler and is shown, never lost and never
// carried into Qt's event loop. Returns false when the handler ended by an error.
template <class Fn>
bool guarded(core::Prompter& prompter, Fn&& fn)
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        showException(prompter, std::current_exception());
        return false;
    }
}

} // namespace app
