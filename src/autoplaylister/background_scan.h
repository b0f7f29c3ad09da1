#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace tarvo {

// Runs one folder scan at a time on a thread of its own and hands the result
// back to the thread that owns this object, so a large folder tree never
// holds up the window.
class BackgroundScan : public QObject {
public:
    // The work may look at cancel now and then and end early.
    using Work = std::function<QStringList(const std::atomic<bool> &cancel)>;
    using Done = std::function<void(const QStringList &result)>;

    BackgroundScan() = default;
    // Cancels a scan that runs and waits for its thread; its result is dropped.
    ~BackgroundScan() override;

    // Owner's thread. Starts work unless a scan runs already (false then);
    // done(result) follows on the owner's thread unless the scan is
    // cancelled first.
    bool start(Work work, Done done);
    // Owner's thread. The running scan ends early and its result is dropped.
    void cancel();
    bool running() const { return m_thread.joinable(); }

private:
    void finish(uint64_t serial, const QStringList &result);
    void joinThread();

    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    Done m_done;
    uint64_t m_serial = 0; // of the scan that runs now
};

} // namespace tarvo
