#pragma once

namespace core {

// Called first thing in main, before any thread-local variable is touched. With MinGW's
// runtime, thread-local variables live in storage that the threads library frees at a
// thread's end, and the destructors of those variables are run from a second per-thread
// slot; the slots are cleared in the order they were made. Making the destructors' slot
// first lets the destructors run while their variables still exist: otherwise a worker
// thread that used one (ours, or Qt's own) runs a destructor on freed memory as it ends,
// crashes inside the threads library and leaves it locked, and the program then never
// finishes exiting. Elsewhere this does nothing.
void keepThreadExitInOrder();

} // namespace core
