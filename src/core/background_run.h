#pragma once

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace tarvo {

// One piece of work on a worker thread. Its result reaches the
// user-interface thread in one of two ways: delivered through the event
// loop when it is ready, or taken at once by a command that cannot wait for
// the event loop (waitUntilEnded, then deliver by hand). The receiver tells
// the two apart by keeping the run it expects and dropping any other.
class BackgroundRun {
public:
    virtual ~BackgroundRun() = default;

    std::atomic<bool> cancelled{false};
    std::atomic<int> done{0};

    // Runs work on the pool; once it returned, the run has ended and
    // delivered is called on receiver's thread (never after the receiver is
    // gone).
    static void start(QThreadPool &pool, QObject *receiver, std::shared_ptr<BackgroundRun> run,
                      std::function<void()> work, std::function<void()> delivered);
    void waitUntilEnded();

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_finished = false;
};

} // namespace tarvo
