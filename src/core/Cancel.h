#pragma once
#include <QString>
#include <atomic>

namespace core {

// What every front end says once a run stopped at a user's 取消 (or Ctrl-C).
inline const QString kCancelledText = QStringLiteral("已取消");

// A stop asked for by the user, set from any thread (the window's 取消 button, a SIGINT
// handler) and read by the run between its batches. A batch is never cut: the run looks at
// the token only where stopping leaves every stored batch whole.
class CancelToken {
public:
    void cancel() noexcept { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const noexcept { return m_cancelled.load(std::memory_order_relaxed); }
    void reset() noexcept { m_cancelled.store(false, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

} // namespace core
