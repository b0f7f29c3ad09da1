#pragma once

#include <QByteArray>

#include <sys/types.h>

namespace tarvo::testing {

// Starts a child process that connects to the Unix socket at path (of type
// SOCK_STREAM or SOCK_SEQPACKET) as another user (65534) who can still reach
// the socket file, sends bytes and waits up to two seconds for an answer.
// Needs root: the peer credentials carry the effective user, the path lookup
// keeps root's file-system user. The child's exit code: 0 nothing came back,
// 1 an answer came, 2 or more it could not connect.
pid_t sendAsAnotherUser(const QByteArray &path, int type, const QByteArray &bytes);

} // namespace tarvo::testing
