#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <sys/stat.h>
#include <sys/un.h>

namespace tarvo {

// What the message bus and the single-instance channel share: Unix-domain
// sockets named by files in a private folder.

using SocketClock = std::chrono::steady_clock;

// Milliseconds left until deadline, 0 once it has passed.
int remainingMs(SocketClock::time_point deadline);

// The address of a Unix-domain socket file; false when the path is too long.
bool unixSocketAddress(const QString &path, sockaddr_un &addr);

// What a connect found at a socket file.
enum class SocketReach {
    Connected,
    Absent, // no file, or nobody listens on it (refused): nobody there
    Busy,   // somebody listens but took no connection until the deadline
};

// Connects a socket of the given type (SOCK_STREAM, SOCK_SEQPACKET). A
// listener whose queue of new connections is full is busy, not absent: the
// connect waits for room until the deadline. The connected socket is
// non-blocking; -1 unless reach is Connected.
int connectUnixSocket(const sockaddr_un &addr, int type, SocketClock::time_point deadline,
                      SocketReach *reach = nullptr);

// True when the process at the other end of a connected socket runs as this
// process's effective user.
bool peerIsThisUser(int fd);

// The next pending connection of this user on a non-blocking listening
// socket (itself non-blocking), or -1 with errno from accept when none can
// be taken (EAGAIN: none is pending; EMFILE and the like: no descriptor is
// free, the listener should leave the queue alone for a while). Connections
// of other users are closed unread and counted in rejected.
int acceptFromThisUser(int listenFd, int &rejected);
// Errors of accept that mean "out of descriptors or memory", not "none".
bool isOutOfResources(int error);

// A listening socket bound to its file, which it removes when it goes,
// unless the file is no longer the one it bound (another process has put
// its own socket there since): a live socket is never removed.
class ListeningSocket {
public:
    ListeningSocket() = default;
    ~ListeningSocket() { close(); }
    ListeningSocket(const ListeningSocket &) = delete;
    ListeningSocket &operator=(const ListeningSocket &) = delete;

    // Binds a non-blocking socket of the type to path and listens; a socket
    // file left there by a listener that ended (one that refuses
    // connections) is replaced, anything else is not. False with the
    // reason otherwise; busyWaitMs: how long a full queue there is waited
    // for before it counts as a live listener.
    bool listen(const QString &path, int type, int backlog, int busyWaitMs, QString *error = nullptr);
    int fd() const { return m_fd; }
    bool isListening() const { return m_fd >= 0; }
    void close();

private:
    int m_fd = -1;
    QByteArray m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

} // namespace tarvo
