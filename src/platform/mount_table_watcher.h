#pragma once

#include "platform/change_notification.h"

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

namespace tarvo {

// Tells when a file system is mounted or unmounted: the kernel marks the
// mount table readable as "exceptional" (POLLPRI, POLLERR) after each change.
class MountTableWatcher {
public:
    // changed runs on the watcher's own thread, once for each change seen
    // (changes close together may come as one).
    explicit MountTableWatcher(std::function<void()> changed,
                               const QString &mountTable = QStringLiteral("/proc/self/mounts"));
    // Ends the watch at once.
    ~MountTableWatcher();
    MountTableWatcher(const MountTableWatcher &) = delete;
    MountTableWatcher &operator=(const MountTableWatcher &) = delete;

    // Whether the table could be opened: without it only the poll's clock
    // notices changes.
    bool isWatching() const { return m_fd >= 0; }

private:
    void run();

    std::function<void()> m_changed;
    int m_fd = -1;
    WakeUpSignal m_stop;
    std::thread m_thread;
};

} // namespace tarvo
