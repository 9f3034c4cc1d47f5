// A worker thread's thread-local variables are still whole when their destructors run at the
// thread's end: the multi-account-set run works on such a thread, and a destructor run on
// freed memory there crashed the thread's end and then kept the program from exiting.

#include <QThread>
#include <atomic>
#include <memory>
#include <gtest/gtest.h>

#include "db/Connection.h"
#include "import/engine/AccountSetConnection.h"

namespace {

std::atomic<unsigned> g_seenAtEnd{0};

struct Recorder {
    unsigned value = 0;
    ~Recorder() { g_seenAtEnd = value; }
};

thread_local Recorder t_recorder;

} // namespace

TEST(ThreadEnd, ThreadLocalsAreWholeWhenTheirDestructorsRun)
{
    for (unsigned round = 1; round <= 3; ++round) {
        g_seenAtEnd = 0;
        const unsigned expected = 0x5A5A0000u + round;
        std::unique_ptr<QThread> worker(QThread::create([expected] {
            // A provider with state, as a run on its thread sets one.
            const auto held = std::make_shared<int>(int(expected));
            const engine::AccountSetScope scope([held]() -> std::unique_ptr<db::Connection> { return nullptr; });
            t_recorder.value = expected;
        }));
        worker->start();
        ASSERT_TRUE(worker->wait(30000));
        // wait() returns once the thread's run has ended, which can be before the system thread
        // has run its thread-locals' destructors; give a loaded machine time to get there.
        for (int i = 0; i < 3000 && g_seenAtEnd.load() != expected; ++i)
            QThread::msleep(10);
        EXPECT_EQ(g_seenAtEnd.load(), expected) << "round " << round;
    }
}
