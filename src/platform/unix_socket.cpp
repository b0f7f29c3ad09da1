/*
 * Opens both ends of a Unix-domain socket between processes of one user: the connecting end waits
 * within a deadline, the listening end takes connections and turns other users away.
 * ListeningSocket::listen probes an existing file with connectUnixSocket before it binds, and
 * remembers the file it bound so that close removes no other.
 */
#include "platform/unix_socket.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvo {

int remainingMs(SocketClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SocketClock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

bool unixSocketAddress(const QString &path, sockaddr_un &addr)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // Equal length is refused too, which keeps a zero byte after the path: of the 108 bytes on
    // Linux, 107 can be used.
    if (size_t(bytes.size()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

int connectUnixSocket(const sockaddr_un &addr, int type, SocketClock::time_point deadline, SocketReach *reach)
{
    SocketReach found = SocketReach::Absent;
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        for (;;) {
            // A blocking connect waits while the listener's queue is full,
            // up to the send timeout; a zero timeout would mean for ever.
            const int left = remainingMs(deadline);
            // 1500 ms left become 1 s and 500000 µs; with 0 left the wait is 1 µs, so even a
            // passed deadline allows one short try.
            const timeval wait{left / 1000, (left % 1000) * 1000 + (left > 0 ? 0 : 1)};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
            // The socket blocks up to here, since a send timeout has no effect on a non-blocking
            // connect.
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
                found = SocketReach::Connected;
                break;
            }
            if (errno == EAGAIN || errno == EINTR) {
                // A full queue or a signal: the next round sets the timeout from what is left, so
                // retries do not stretch the deadline.
                found = SocketReach::Busy;
                if (remainingMs(deadline) > 0)
                    continue;
                break;
            }
            found = SocketReach::Absent; // missing, refused or not a socket
            break;
        }
    }
    if (reach)
        *reach = found;
    if (found == SocketReach::Connected)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool peerIsThisUser(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    // A failed query counts as another user.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

bool isOutOfResources(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

int acceptFromThisUser(int listenFd, int &rejected)
{
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // An interrupted call or a connection its sender gave up says nothing of the rest of
            // the queue, so the next is tried.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return -1;
        }
        if (peerIsThisUser(fd))
            return fd;
        ::close(fd);
        ++rejected;
    }
}

bool ListeningSocket::listen(const QString &path, int type, int backlog, int busyWaitMs, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_fd >= 0)
        return true;
    sockaddr_un addr;
    if (!unixSocketAddress(path, addr))
        return fail(QStringLiteral("socket path too long"));
    const QByteArray bytes = QFile::encodeName(path);
    struct stat st;
    if (::lstat(bytes.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return fail(QStringLiteral("%1 is not a socket").arg(path));
        SocketReach reach;
        const int probe = connectUnixSocket(
            addr, type, SocketClock::now() + std::chrono::milliseconds(busyWaitMs), &reach);
        if (probe >= 0)
            ::close(probe);
        // Busy counts as in use, so a listener with a full queue keeps its file.
        if (reach != SocketReach::Absent)
            return fail(QStringLiteral("%1 is in use").arg(path));
        ::unlink(bytes.constData()); // left behind by a listener that ended
    }
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // This lstat refills st with the file bind has just made; close compares its device and inode.
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
        ::lstat(bytes.constData(), &st) != 0) {
        // Read before close, which may change errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return fail(why);
    }
    m_fd = fd;
    m_path = bytes;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    return true;
}

void ListeningSocket::close()
{
    // A second close, such as the destructor's after an explicit one, does nothing.
    if (m_fd < 0)
        return;
    // Only the file this socket was bound to: another may stand there now.
    struct stat st;
    if (::lstat(m_path.constData(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode)
        ::unlink(m_path.constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace tarvo
