/*
 * Pool work sets a finished flag, wakes waiters and then queues its delivery, so a blocked caller
 * needs no event loop.
 */
#include "core/background_run.h"

namespace tarvo {

void BackgroundRun::start(QThreadPool &pool, QObject *receiver, std::shared_ptr<BackgroundRun> run,
                          std::function<void()> work, std::function<void()> delivered)
{
    pool.start([receiver, run = std::move(run), work = std::move(work), delivered = std::move(delivered)] {
        work();
        {
            // Set under the lock, or a waiter between its check and its sleep could miss the
            // wake-up.
            std::lock_guard lock(run->m_mutex);
            run->m_finished = true;
        }
        run->m_ended.notify_all();
        QMetaObject::invokeMethod(receiver, delivered, Qt::QueuedConnection);
    });
}

void BackgroundRun::waitUntilEnded()
{
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_finished; });
}

} // namespace tarvo
