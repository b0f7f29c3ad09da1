#include "platform/single_instance.h"

#include "platform/folder_lock.h"
#include "platform/private_folder.h"

#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvo {

namespace {

// A later start waits for room when the queue is full, so a short one
// loses nothing.
constexpr int kListenBacklog = 16;
// How long an instance out of descriptors leaves new connections queued
// (the message bus's receiver does the same): the queued one would wake
// the notifier at once, round and round, and the window with it.
constexpr int kAcceptBackoffMs = 100;

// The lowest descriptor number the channel leaves to the rest of the
// program: connections stop being taken once accept hands out one at or
// above it. A process out of descriptors cannot even start a thread (the
// event loop of every new thread needs one, and Qt aborts without it), so
// idle connections must never take the last quarter.
int reservedDescriptorsFrom()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > (1u << 20))
        return 1 << 20;
    const int count = int(limit.rlim_cur);
    return count - std::max(16, count / 4);
}

// Waits for fd to become ready for events; false on time-out or error.
bool waitFor(int fd, short events, SocketClock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int rc = ::poll(&p, 1, remainingMs(deadline));
        if (rc < 0 && errno == EINTR)
            continue;
        return rc > 0 && (p.revents & events);
    }
}

} // namespace

// State of one sender, kept between calls of readFrom. The notifier and the timer are children of
// the channel, and dropConnection disposes of them.
struct SocketInstanceChannel::Connection {
    QSocketNotifier *notifier = nullptr;
    QTimer *deadline = nullptr;
    QByteArray received;
};

QString graphicalSession(const QString &platformName, const QString &waylandDisplay, const QString &x11Display)
{
    if (platformName.startsWith(QStringLiteral("wayland")))
        return QStringLiteral("wayland:") + (waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay);
    if (!x11Display.isEmpty()) {
        QString display = x11Display;
        const qsizetype colon = display.lastIndexOf(u':');
        const qsizetype dot = display.indexOf(u'.', colon < 0 ? 0 : colon);
        if (colon >= 0 && dot > colon)
            display.truncate(dot);
        if (display.startsWith(QStringLiteral("unix:")))
            display.remove(0, 4);
        return QStringLiteral("x11:") + display;
    }
    return platformName;
}

QString graphicalSession(const QString &platformName)
{
    return graphicalSession(platformName, qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"));
}

QString instanceName(const QString &session, const QString &dataFolder)
{
    const QByteArray key = session.toUtf8() + '\0' + withTrailingSlash(dataFolder).toUtf8();
    return u'i' + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
}

QString defaultInstanceFolder() { return userRuntimeFolder(QStringLiteral("tarvo")); }

SocketInstanceChannel::SocketInstanceChannel(QString folder, int timeoutMs, QString name)
    : m_folder(withTrailingSlash(std::move(folder))), m_timeoutMs(timeoutMs), m_name(std::move(name))
{
}

SocketInstanceChannel::~SocketInstanceChannel()
{
    // Notifiers go before their descriptors close.
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        delete it.value()->notifier;
        ::close(it.key());
    }
    delete m_listenNotifier;
    m_socket.close();
}

QString SocketInstanceChannel::socketPath() const { return m_folder + m_name; }

InstanceChannel::Claim SocketInstanceChannel::claim(const QStringList &paths)
{
    if (m_socket.isListening())
        return Claim::Listening;
    if (!preparePrivateFolder(m_folder))
        return Claim::Alone;
    FolderLock lock(m_folder + m_name + QStringLiteral(".lock"));
    SocketReach reach = SocketReach::Absent;
    if (handOver(paths, reach))
        return Claim::HandedOver;
    if (reach != SocketReach::Absent)
        return Claim::Alone; // an instance that did not take the paths in time
    return listen() ? Claim::Listening : Claim::Alone;
}

bool SocketInstanceChannel::listenForLaterStarts()
{
    if (m_socket.isListening())
        return true;
    if (!preparePrivateFolder(m_folder))
        return false;
    FolderLock lock(m_folder + m_name + QStringLiteral(".lock"));
    return listen();
}

bool SocketInstanceChannel::handOver(const QStringList &paths) const
{
    SocketReach reach;
    return handOver(paths, reach);
}

bool SocketInstanceChannel::handOver(const QStringList &paths, SocketReach &reach) const
{
    reach = SocketReach::Absent;
    // A folder another user could have planted a socket in is never trusted.
    sockaddr_un addr;
    if (!preparePrivateFolder(m_folder) || !unixSocketAddress(socketPath(), addr))
        return false;
    const auto deadline = SocketClock::now() + std::chrono::milliseconds(m_timeoutMs);
    const int fd = connectUnixSocket(addr, SOCK_STREAM, deadline, &reach);
    if (fd < 0)
        return false;
    bool accepted = false;
    if (peerIsThisUser(fd)) {
        const QByteArray message = encodeHandOver(paths);
        qsizetype sent = 0;
        while (sent < message.size()) {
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
        while (sent == message.size() && waitFor(fd, POLLIN, deadline)) {
            const ssize_t n = ::recv(fd, &answer, 1, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            accepted = n == 1 && answer == kHandOverAccepted;
            break;
        }
    }
    ::close(fd);
    return accepted;
}

bool SocketInstanceChannel::listen()
{
    // A socket there that still takes connections, or is too busy to, is a
    // live instance's: only one left by an instance that ended is replaced.
    if (!m_socket.listen(socketPath(), SOCK_STREAM, kListenBacklog, m_timeoutMs))
        return false;
    m_reservedFrom = reservedDescriptorsFrom();
    m_listenNotifier = new QSocketNotifier(qintptr(m_socket.fd()), QSocketNotifier::Read, this);
    connect(m_listenNotifier, &QSocketNotifier::activated, this, [this] { acceptPending(); });
    return true;
}

void SocketInstanceChannel::acceptPending()
{
    while (!m_holdingReserve) {
        const int fd = acceptFromThisUser(m_socket.fd(), m_rejected);
        if (fd < 0) {
            if (isOutOfResources(errno)) {
                m_listenNotifier->setEnabled(false);
                QTimer::singleShot(kAcceptBackoffMs, this, [this] {
                    if (m_listenNotifier && !m_holdingReserve)
                        m_listenNotifier->setEnabled(true);
                });
            }
            return;
        }
        auto connection = std::make_shared<Connection>();
        connection->notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(connection->notifier, &QSocketNotifier::activated, this, [this, fd] { readFrom(fd); });
        // A sender that stalls is dropped instead of being waited for.
        connection->deadline = new QTimer(this);
        connection->deadline->setSingleShot(true);
        connect(connection->deadline, &QTimer::timeout, this, [this, fd] { dropConnection(fd); });
        connection->deadline->start(m_timeoutMs);
        m_connections.insert(fd, connection);
        if (fd >= m_reservedFrom) {
            // Later connections wait in the queue until one of these ends.
            m_holdingReserve = true;
            m_listenNotifier->setEnabled(false);
        }
    }
}

void SocketInstanceChannel::readFrom(int fd)
{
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
        if (buffer.size() >= kHandOverHeaderSize) {
            const std::optional<quint64> size = handOverMessageSize(buffer);
            if (!size || quint64(buffer.size()) > *size) {
                dropConnection(fd);
                return;
            }
            if (quint64(buffer.size()) == *size)
                break;
        }
    }
    const std::optional<QStringList> paths = decodeHandOver(buffer);
    if (!paths)
        return; // more to come
    ::send(fd, &kHandOverAccepted, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    dropConnection(fd);
    // The sender has its answer and ends; the paths are added afterwards, so
    // a long folder walk never makes it wait.
    if (m_receiver)
        QTimer::singleShot(0, this, [this, list = *paths] {
            if (m_receiver)
                m_receiver(list);
        });
}

void SocketInstanceChannel::dropConnection(int fd)
{
    const std::shared_ptr<Connection> connection = m_connections.take(fd);
    if (!connection)
        return;
    connection->notifier->setEnabled(false);
    connection->notifier->deleteLater();
    connection->deadline->stop();
    connection->deadline->deleteLater();
    ::close(fd);
    if (m_holdingReserve) {
        m_holdingReserve = false;
        m_listenNotifier->setEnabled(true);
    }
}

} // namespace tarvo
