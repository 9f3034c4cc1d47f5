#include "core/ThreadExit.h"

#if defined(_WIN32) && defined(__GNUC__) && !defined(__clang__)
namespace __cxxabiv1 {
extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* dso) noexcept;
}
#endif

namespace core {

void keepThreadExitInOrder()
{
#if defined(_WIN32) && defined(__GNUC__) && !defined(__clang__)
    // Registering a destructor that does nothing on this thread makes the runtime create its
    // per-thread list of destructors now.
    static int nothing = 0;
    __cxxabiv1::__cxa_thread_atexit([](void*) {}, &nothing, nullptr);
#endif
}

} // namespace core
