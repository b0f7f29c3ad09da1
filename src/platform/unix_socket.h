#pragma once

#include <QString>

#include <sys/un.h>

namespace tarvo {

// The address of a Unix-domain socket file; false when the path is too long.
bool unixSocketAddress(const QString &path, sockaddr_un &addr);

// A connected, non-blocking socket of the given type (SOCK_STREAM,
// SOCK_SEQPACKET), or -1 when nobody listens there. Non-blocking, so a peer
// that no longer takes connections counts as missing instead of stalling
// the caller.
int connectUnixSocket(const sockaddr_un &addr, int type);

// True when the process at the other end of a connected socket runs as this
// process's effective user.
bool peerIsThisUser(int fd);

// The next pending connection of this user on a non-blocking listening
// socket (itself non-blocking), or -1 with errno from accept when none can
// be taken (EAGAIN: none is pending). Connections of
// other users are closed unread and counted in rejected.
int acceptFromThisUser(int listenFd, int &rejected);

} // namespace tarvo
