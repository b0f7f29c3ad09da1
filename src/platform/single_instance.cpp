/*
 * Lets a later start pass its paths to an instance of the same user that is already listening on a
 * Unix socket. claim holds a file lock while it tries the hand-over, probes for a listener and,
 * finding none, begins to listen. On the listening side, notifiers lead from acceptPending to
 * readFrom, which gathers a message, answers with one byte and passes the paths on later; this
 * needs a running event loop. Both sides share one message form: magic, payload size, then paths
 * that each end in a zero byte.
 */
#include "platform/single_instance.h"

#include "platform/private_folder.h"
#include "platform/unix_socket.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvo {

namespace {

const char kMagic[4] = {'T', 'V', 'O', '1'};
const char kAccepted = 1;

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    // Clamped at zero because poll takes a negative time-out as "wait for ever".
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for fd to become ready for events; false on time-out or error.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        // The remaining time is worked out anew on each round, so interrupting signals cannot
        // stretch the wait past the deadline.
        const int rc = ::poll(&p, 1, remainingMs(deadline));
        if (rc < 0 && errno == EINTR)
            continue;
        return rc > 0 && (p.revents & events);
    }
}

// Returns a connected descriptor that the caller must close, or -1.
int connectTo(const QString &path)
{
    sockaddr_un addr;
    return unixSocketAddress(path, addr) ? connectUnixSocket(addr, SOCK_STREAM) : -1;
}

// Serialises the claims of starts that run at the same moment, so that only
// one of them becomes the instance.
class FolderLock {
public:
    // O_CLOEXEC matters for the lock: a started program that inherited the descriptor would keep
    // the lock held. O_NOFOLLOW refuses a symbolic link under this name.
    explicit FolderLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock()
    {
        // Closing releases the lock. The file stays, since removing it could let two starts lock
        // different files of the same name.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd;
};

} // namespace

// State of one sender, kept between calls of readFrom. The notifier and the timer are children of
// the channel, and dropConnection disposes of them.
struct SocketInstanceChannel::Connection {
    QSocketNotifier *notifier = nullptr;
    QTimer *deadline = nullptr;
    QByteArray received;
};

QString defaultInstanceFolder() { return userRuntimeFolder(QStringLiteral("tarvo")); }

// "/a" and "/bc" give a payload of 3 + 4 = 7 bytes, so the message is the magic, 07 00 00 00 and
// the payload, 15 bytes in all. Empty paths are left out.
QByteArray encodeHandOver(const QStringList &paths)
{
    QByteArray payload;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        payload += path.toUtf8();
        payload += '\0';
    }
    QByteArray out(kMagic, sizeof kMagic);
    char size[4];
    qToLittleEndian<quint32>(quint32(payload.size()), size);
    out.append(size, sizeof size);
    out += payload;
    return out;
}

std::optional<QStringList> decodeHandOver(QByteArrayView bytes)
{
    if (bytes.size() < kHandOverHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return std::nullopt;
    const quint32 size = qFromLittleEndian<quint32>(bytes.data() + 4);
    // The sum is taken in 64 bits so that a large size field cannot wrap round and match. Both
    // missing and surplus bytes are refused.
    if (size > kHandOverMaxBytes || quint64(bytes.size()) != quint64(kHandOverHeaderSize) + size)
        return std::nullopt;
    const QByteArrayView payload = bytes.sliced(kHandOverHeaderSize);
    // The loop below stores a path only at its zero byte, so an unended last path would otherwise
    // vanish silently.
    if (!payload.isEmpty() && payload.back() != '\0')
        return std::nullopt;
    QStringList paths;
    qsizetype start = 0;
    for (qsizetype i = 0; i < payload.size(); ++i) {
        if (payload[i] != '\0')
            continue;
        if (i > start)
            paths.append(QString::fromUtf8(payload.sliced(start, i - start)));
        start = i + 1;
    }
    return paths;
}

// The time-out serves both roles: it limits a whole hand-over when sending and the life of each
// connection when receiving.
SocketInstanceChannel::SocketInstanceChannel(QString folder, int timeoutMs)
    : m_folder(std::move(folder)), m_timeoutMs(timeoutMs)
{
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
}

SocketInstanceChannel::~SocketInstanceChannel()
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
        ::close(it.key());
    // Only the channel that listens removes the socket file; one that ended up alone must not take
    // away another instance's socket.
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
}

QString SocketInstanceChannel::socketPath() const { return m_folder + QStringLiteral("instance"); }

InstanceChannel::Claim SocketInstanceChannel::claim(const QStringList &paths)
{
    if (m_listenFd >= 0)
        return Claim::Listening;
    if (!preparePrivateFolder(m_folder))
        return Claim::Alone;
    // Held until claim returns, listen() included. A second start waits here and then finds the
    // finished socket instead of replacing it.
    FolderLock lock(m_folder + QStringLiteral("instance.lock"));
    if (!paths.isEmpty() && handOver(paths))
        return Claim::HandedOver;
    // Also reached with no paths to hand over. As long as somebody answers, listen() must not run,
    // because it would unlink that instance's socket.
    if (const int probe = connectTo(socketPath()); probe >= 0) {
        ::close(probe); // an instance that did not take the paths in time
        return Claim::Alone;
    }
    return listen() ? Claim::Listening : Claim::Alone;
}

bool SocketInstanceChannel::handOver(const QStringList &paths) const
{
    // A folder another user could have planted a socket in is never trusted.
    if (!preparePrivateFolder(m_folder))
        return false;
    // One deadline covers both the sending and the wait for the answer.
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
    const int fd = connectTo(socketPath());
    if (fd < 0)
        return false;
    bool accepted = false;
    if (peerIsThisUser(fd)) {
        const QByteArray message = encodeHandOver(paths);
        qsizetype sent = 0;
        while (sent < message.size()) {
            // MSG_NOSIGNAL turns a peer that has gone into an error instead of a SIGPIPE that
            // would end the program. MSG_DONTWAIT leaves all waiting to waitFor, which knows the
            // deadline.
            const ssize_t n = ::send(fd, message.constData() + sent, size_t(message.size() - sent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else if (!(n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline)))
                break;
        }
        char answer = 0;
        // Entered only after the whole message went out. If the peer closes without answering,
        // recv gives 0 and the hand-over counts as failed.
        while (sent == message.size() && waitFor(fd, POLLIN, deadline)) {
            const ssize_t n = ::recv(fd, &answer, 1, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            accepted = n == 1 && answer == kAccepted;
            break;
        }
    }
    ::close(fd);
    return accepted;
}

bool SocketInstanceChannel::listen()
{
    sockaddr_un addr;
    if (!unixSocketAddress(socketPath(), addr))
        return false;
    // Left behind by an instance that ended without cleaning up (the claim
    // has just found nobody listening there).
    const QByteArray path = QFile::encodeName(socketPath());
    struct stat st;
    if (::lstat(path.constData(), &st) == 0) {
        // Anything but a socket under this name is left untouched, and the claim ends as Alone.
        if (!S_ISSOCK(st.st_mode))
            return false;
        ::unlink(path.constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_listenNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, [this] { acceptPending(); });
    return true;
}

void SocketInstanceChannel::acceptPending()
{
    // One notification can stand for several waiting senders, so the loop runs until no descriptor
    // comes back.
    for (int fd; (fd = acceptFromThisUser(m_listenFd, m_rejected)) >= 0;) {
        auto connection = std::make_shared<Connection>();
        connection->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        // The handlers hold the descriptor number, not the connection, and look it up in
        // m_connections when they run.
        connect(connection->notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
        // A sender that stalls is dropped instead of being waited for.
        connection->deadline = new QTimer(this);
        connection->deadline->setSingleShot(true);
        connect(connection->deadline, &QTimer::timeout, this, [this, fd] { dropConnection(fd); });
        // Started once and not renewed when data arrives, so a sender that trickles bytes is cut
        // off as well.
        connection->deadline->start(m_timeoutMs);
        m_connections.insert(fd, connection);
    }
}

void SocketInstanceChannel::readFrom(int fd)
{
    // This copy keeps the connection, and with it the buffer referred to below, alive after
    // dropConnection has taken it out of the map.
    const std::shared_ptr<Connection> connection = m_connections.value(fd);
    if (!connection)
        return;
    QByteArray &buffer = connection->received;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            dropConnection(fd); // closed before the message was complete
            return;
        }
        buffer.append(chunk, n);
        // The header is checked as soon as it is there, so a foreign or oversized message is
        // dropped without being collected first.
        if (buffer.size() >= kHandOverHeaderSize) {
            const quint32 size = qFromLittleEndian<quint32>(buffer.constData() + 4);
            if (std::memcmp(buffer.constData(), kMagic, sizeof kMagic) != 0 || size > kHandOverMaxBytes ||
                quint64(buffer.size()) > quint64(kHandOverHeaderSize) + size) {
                dropConnection(fd);
                return;
            }
            // The sender keeps its end open for the answer, so the size, not the end of the
            // stream, marks a complete message.
            if (quint64(buffer.size()) == quint64(kHandOverHeaderSize) + size)
                break;
        }
    }
    const std::optional<QStringList> paths = decodeHandOver(buffer);
    // The bytes stay in the connection for the next call, and the deadline timer ends a wait that
    // lasts too long.
    if (!paths)
        return; // more to come
    ::send(fd, &kAccepted, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    dropConnection(fd);
    // The sender has its answer and ends; the paths are added afterwards, so
    // a long folder walk never makes it wait.
    if (m_receiver)
        QTimer::singleShot(0, this, [this, list = *paths] {
            // Tested again because the receiver may have been cleared before the event loop got
            // here. With the channel as context, the call is dropped if the channel is destroyed
            // first.
            if (m_receiver)
                m_receiver(list);
        });
}

void SocketInstanceChannel::dropConnection(int fd)
{
    // Taking the entry out first makes a second call for the same descriptor do nothing; otherwise
    // it could close a number the system has already given out again.
    const std::shared_ptr<Connection> connection = m_connections.take(fd);
    if (!connection)
        return;
    connection->notifier->setEnabled(false);
    // Deleted later, not at once, since this can run inside a signal of the very notifier or
    // timer.
    connection->notifier->deleteLater();
    connection->deadline->stop();
    connection->deadline->deleteLater();
    ::close(fd);
}

} // namespace tarvo
