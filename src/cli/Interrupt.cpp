#include "cli/Interrupt.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#endif

namespace cli {

namespace {

// Set by the handler, so it must be a lock-free atomic: nothing else is safe in a signal.
core::CancelToken g_interrupt;
static_assert(std::atomic<bool>::is_always_lock_free, "the Ctrl-C handler stores a lock-free flag only");

#ifdef Q_OS_WIN
BOOL WINAPI onConsoleControl(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT)
        return FALSE;
    if (g_interrupt.cancelled())
        return FALSE; // the second one: the default handler ends the process
    g_interrupt.cancel();
    return TRUE;
}
#else
struct sigaction g_previous;
bool g_installed = false;

extern "C" void onInterrupt(int)
{
    // SA_RESETHAND has put the default action back for the next one.
    g_interrupt.cancel();
}
#endif

} // namespace

InterruptScope::InterruptScope()
{
    g_interrupt.reset();
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
#else
    // A program started with Ctrl-C ignored (in the background of a script) keeps ignoring it.
    g_installed = sigaction(SIGINT, nullptr, &g_previous) == 0 && g_previous.sa_handler != SIG_IGN;
    if (!g_installed)
        return;
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Calls the run is waiting in go on; the run looks at the flag between its batches.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
#endif
}

InterruptScope::~InterruptScope()
{
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
#else
    if (g_installed)
        sigaction(SIGINT, &g_previous, nullptr);
    g_installed = false;
#endif
}

const core::CancelToken& InterruptScope::token() const { return g_interrupt; }

} // namespace cli
