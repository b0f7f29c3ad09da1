#pragma once

// Running the main thread's events while something else works: a watcher's
// worker, a player process.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace tarvo::testing {

// A change made before this much quiet would have come through.
constexpr int kQuiet = 300;

// Handles events until pred() holds; false when it did not within timeoutMs.
template <typename Pred> bool pumpUntil(Pred pred, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

// Handles events for ms milliseconds: long enough for a change made before
// to come through, when it is going to.
inline void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

// Waits until the watcher's worker has opened its watch.
template <typename Watcher> bool untilWatching(const Watcher &watcher)
{
    return pumpUntil([&] { return !watcher.worker() || watcher.worker()->isWatching(); });
}

} // namespace tarvo::testing
