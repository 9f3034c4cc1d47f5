#pragma once
#include "core/Cancel.h"
#include "core/ImportProgress.h"

// Ctrl-C during a long run of a verb (an import, a rehearsal, the one-key run, the multi-account
// run, an export): the first one asks the run to stop after the batch it is in, which then
// tells what it stored; a second one ends the program at once, as Ctrl-C always does. Outside
// such a run Ctrl-C is left as it is.
namespace cli {

// The exit code of a run stopped by Ctrl-C (128 + SIGINT, as shells report it).
inline constexpr int kInterruptedExit = 130;

// While it lives, Ctrl-C (SIGINT; on Windows the console's Ctrl-C and Ctrl-Break) cancels its
// token instead of ending the program; the handler only stores an atomic flag. Once that is
// set, the next Ctrl-C takes the default action. One scope at a time.
class InterruptScope {
public:
    InterruptScope();
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

    const core::CancelToken& token() const;
    bool interrupted() const { return token().cancelled(); }
};

// Import progress that shows nothing and answers cancelRequested from a scope's token.
class InterruptibleProgress : public core::NullImportProgress {
public:
    explicit InterruptibleProgress(const InterruptScope& scope) : m_scope(scope) {}
    bool cancelRequested() const override { return m_scope.interrupted(); }

private:
    const InterruptScope& m_scope;
};

} // namespace cli
