/*
 * Forks a child that takes on another user's identity, sends bytes to a socket and reports through
 * its exit code; the parent gets the process id at once and has to wait for it.
 */
#include "other_user.h"

#include <cstring>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvo::testing {

pid_t sendAsAnotherUser(const QByteArray &path, int type, const QByteArray &bytes)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // The group changes first, while the process still has root's right to do so.
    if (::setegid(65534) != 0 || ::seteuid(65534) != 0)
        ::_exit(3);
    ::setfsuid(0);
    const int fd = ::socket(AF_UNIX, type, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
        ::_exit(4);
    ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
    // A peer that closes also wakes poll, but recv then returns 0, so that counts as no answer.
    pollfd p{fd, POLLIN, 0};
    char answer = 0;
    ::_exit(::poll(&p, 1, 2000) == 1 && ::recv(fd, &answer, 1, 0) == 1 ? 1 : 0);
}

} // namespace tarvo::testing
