/*
 * Runs one thread that sleeps in poll on two descriptors, the mount table and a stop signal, and
 * calls the callback when the table changes. The destructor signals, joins and only then closes
 * the table, so the thread never polls a descriptor that is closed or already reused.
 */
#include "platform/mount_table_watcher.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tarvo {

MountTableWatcher::MountTableWatcher(std::function<void()> changed, const QString &mountTable)
    : m_changed(std::move(changed)),
      m_fd(::open(QFile::encodeName(mountTable).constData(), O_RDONLY | O_CLOEXEC))
{
    if (m_fd >= 0)
        m_thread = std::thread([this] { run(); });
}

MountTableWatcher::~MountTableWatcher()
{
    m_stop.signal();
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void MountTableWatcher::run()
{
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLPRI, 0}, {m_stop.fd(), POLLIN, 0}};
        const int n = ::poll(fds, 2, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Stop is looked at first: a change that arrives together with it is not reported.
        if (fds[1].revents)
            return;
        // Each poll reports a change once; the table need not be read.
        if (fds[0].revents & (POLLPRI | POLLERR))
            m_changed();
        else if (fds[0].revents & POLLNVAL)
            return;
    }
}

} // namespace tarvo
