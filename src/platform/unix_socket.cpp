/*
 * Wraps the raw calls of a local socket: filling in an address, connecting, and accepting with a
 * check of the peer's user. Each descriptor opened here is non-blocking and close-on-exec, and one
 * that is not returned to the caller is closed first.
 */
#include "platform/unix_socket.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvo {

bool unixSocketAddress(const QString &path, sockaddr_un &addr)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // A path that exactly fills sun_path is refused too, so a zero byte from the memset always
    // ends it.
    if (size_t(bytes.size()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

int connectUnixSocket(const sockaddr_un &addr, int type)
{
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool peerIsThisUser(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

int acceptFromThisUser(int listenFd, int &rejected)
{
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // An interrupting signal or a client that gave up leaves other pending connections
            // untouched, so accepting goes on.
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

} // namespace tarvo
