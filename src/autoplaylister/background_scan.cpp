#include "autoplaylister/background_scan.h"

namespace tarvo {

BackgroundScan::~BackgroundScan()
{
    cancel();
}

bool BackgroundScan::start(Work work, Done done)
{
    if (running())
        return false;
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_done = std::move(done);
    const uint64_t serial = ++m_serial;
    m_thread = std::thread([this, serial, work = std::move(work), cancel = m_cancel] {
        QStringList result = work(*cancel);
        if (cancel->load())
            return;
        // Queued to the owner's thread; dropped with this object, which
        // joins the thread before it goes.
        QMetaObject::invokeMethod(
            this, [this, serial, result = std::move(result)] { finish(serial, result); },
            Qt::QueuedConnection);
    });
    return true;
}

void BackgroundScan::cancel()
{
    if (m_cancel)
        m_cancel->store(true);
    m_done = nullptr;
    joinThread();
}

void BackgroundScan::finish(uint64_t serial, const QStringList &result)
{
    // A result of a scan cancelled after it was sent is not this scan's.
    if (serial != m_serial || !m_done)
        return;
    joinThread();
    Done done = std::move(m_done);
    m_done = nullptr;
    done(result);
}

void BackgroundScan::joinThread()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace tarvo
