/*
 * Carries numbered messages between processes over Unix sockets, with one socket file per window
 * class in a private folder. The receiver binds its socket with listen() and then handles
 * connections and packets inside processEvents(), which does nothing before that. A sender looks
 * the class up and gets a link that keeps one connection open. Each packet travels as one record,
 * so there is no framing beyond the length check in the header. Posted packets get no answer; for
 * a Sent one the sender waits, and a link that fails or runs out of time closes for good.
 */
#include "platform/message_bus.h"

#include "platform/private_folder.h"
#include "platform/unix_socket.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvo {

namespace {

template <typename T> void putLE(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, sizeof(T));
}

// Reads sizeof(T) bytes at any alignment without checking bounds: callers test the size first.
template <typename T> T getLE(const char *at) { return qFromLittleEndian<T>(at); }

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The socket address of a class, or false when the path does not fit.
bool socketAddress(const QString &folder, const QString &windowClass, sockaddr_un &addr,
                   QByteArray *pathOut = nullptr)
{
    const QString path = withSlash(folder) + windowClass;
    if (!unixSocketAddress(path, addr))
        return false;
    // Filled in on success alone, for callers that need the file itself, as listen() does for
    // lstat and unlink.
    if (pathOut)
        *pathOut = QFile::encodeName(path);
    return true;
}

using Clock = std::chrono::steady_clock;

// The kernel caps a listen backlog at net.core.somaxconn: asking for the most
// gives the system's maximum, so a burst of connections waits in the queue.
constexpr int kListenBacklog = INT_MAX;
// How long a receiver out of descriptors leaves new connections queued.
constexpr std::chrono::milliseconds kAcceptBackoff{100};

// Clamped at 0 because poll takes a negative timeout as "wait for ever". Part of a millisecond
// counts as none.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Connects to a window, or -1 when there is none. A window whose queue of
// new connections is full is busy, not absent: the connect waits for room
// until the deadline. The link itself is non-blocking.
int connectTo(const sockaddr_un &addr, Clock::time_point deadline)
{
    // Left blocking for now, so that the send timeout below governs how long connect waits.
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    for (;;) {
        const int left = remainingMs(deadline);
        if (left <= 0)
            break; // a zero send timeout would mean "wait for ever"
        // Worked out anew each round, so an interrupted connect gets the time that is left, not
        // the full wait. 2500 ms becomes 2 s and 500000 us.
        const timeval wait{left / 1000, (left % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            return fd;
        }
        if (errno != EINTR && errno != EAGAIN)
            break; // refused or missing: no window
    }
    ::close(fd);
    return -1;
}

// The sender's end of one connection. It owns the descriptor; after a failed write or a missing
// reply the descriptor is -1 and later calls fail at once, so the caller has to find the window
// again.
class SocketLink : public WindowLink {
public:
    SocketLink(int fd, int timeoutMs) : m_fd(fd), m_timeoutMs(timeoutMs) {}
    ~SocketLink() override { closeLink(); }

    // True means the packet is in the receiver's queue, not that it has been handled.
    bool post(uint32_t msg, int64_t wparam, int64_t lparam, QByteArrayView data) override
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
        return write(BusPacket::Posted, msg, wparam, lparam, data, deadline);
    }

    std::optional<int64_t> send(uint32_t msg, int64_t wparam, int64_t lparam,
                                QByteArrayView data) override
    {
        // One deadline covers both the writing and the wait for the answer.
        const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeoutMs);
        if (!write(BusPacket::Sent, msg, wparam, lparam, data, deadline))
            return std::nullopt;
        // Larger than the 8 bytes of a reply on purpose: a record that is too long shows its wrong
        // size and is refused, where an 8-byte buffer would cut it to a valid-looking one.
        char reply[16];
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            const int rc = ::poll(&p, 1, remainingMs(deadline));
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc <= 0)
                break; // no answer in time: the window counts as not responding
            const ssize_t n = ::recv(m_fd, reply, sizeof reply, MSG_DONTWAIT);
            // Back to poll under the same deadline, so retries cannot stretch the wait.
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                break;
            if (const std::optional<int64_t> result = decodeBusReply(QByteArrayView(reply, n)))
                return result;
            break;
        }
        // A late reply must not be taken for the answer to a later message.
        closeLink();
        return std::nullopt;
    }

private:
    bool write(uint32_t kind, uint32_t msg, int64_t wparam, int64_t lparam, QByteArrayView data,
               Clock::time_point deadline)
    {
        if (m_fd < 0)
            return false;
        BusPacket packet;
        packet.kind = kind;
        packet.msg = msg;
        packet.wparam = wparam;
        packet.lparam = lparam;
        packet.data = data.toByteArray();
        const QByteArray bytes = encodeBusPacket(packet);
        for (;;) {
            // A record goes out whole or not at all, so there is no partial send to continue.
            // MSG_NOSIGNAL turns a vanished receiver into an error instead of a SIGPIPE that would
            // end the process.
            const ssize_t n = ::send(m_fd, bytes.constData(), size_t(bytes.size()),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n == bytes.size())
                return true;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN) {
                // The receiver's queue is full: wait for room, within the limit.
                pollfd p{m_fd, POLLOUT, 0};
                const int rc = ::poll(&p, 1, remainingMs(deadline));
                // Room or an interruption leads to another try. When the time is up, poll gives 0
                // and the link is closed below.
                if (rc > 0 || (rc < 0 && errno == EINTR))
                    continue;
            }
            closeLink();
            return false;
        }
    }

    // May be called repeatedly: the -1 keeps the destructor from closing a number that has since
    // been given to another file.
    void closeLink()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd;
    int m_timeoutMs;
};

} // namespace

// ---- packets

QByteArray encodeBusPacket(const BusPacket &packet)
{
    QByteArray out;
    out.reserve(kBusHeaderSize + packet.data.size());
    // Fixed widths and little-endian order: 4 + 4 + 8 + 8 + 4 = 28 bytes, then the data.
    // decodeBusPacket() reads the same offsets, so both change together.
    putLE<uint32_t>(out, packet.kind);
    putLE<uint32_t>(out, packet.msg);
    putLE<int64_t>(out, packet.wparam);
    putLE<int64_t>(out, packet.lparam);
    putLE<uint32_t>(out, uint32_t(packet.data.size()));
    out.append(packet.data);
    return out;
}

std::optional<BusPacket> decodeBusPacket(QByteArrayView bytes)
{
    // Must come before the reads below, which do not check bounds themselves.
    if (bytes.size() < kBusHeaderSize)
        return std::nullopt;
    const char *p = bytes.data();
    BusPacket packet;
    packet.kind = getLE<uint32_t>(p);
    packet.msg = getLE<uint32_t>(p + 4);
    packet.wparam = getLE<int64_t>(p + 8);
    packet.lparam = getLE<int64_t>(p + 16);
    const uint32_t length = getLE<uint32_t>(p + 24);
    if (packet.kind != BusPacket::Posted && packet.kind != BusPacket::Sent)
        return std::nullopt;
    // The length must fit the record exactly. The sum is made in 64 bits because a length of
    // 0xFFFFFFFF plus 28 would wrap to 27 in 32.
    if (uint64_t(bytes.size()) != uint64_t(kBusHeaderSize) + length)
        return std::nullopt;
    packet.data = QByteArray(p + kBusHeaderSize, qsizetype(length));
    return packet;
}

QByteArray encodeBusReply(int64_t result)
{
    QByteArray out;
    putLE<int64_t>(out, result);
    return out;
}

std::optional<int64_t> decodeBusReply(QByteArrayView bytes)
{
    if (bytes.size() != 8)
        return std::nullopt;
    return getLE<int64_t>(bytes.data());
}

// ---- the folder

QString defaultBusFolder() { return userRuntimeFolder(QStringLiteral("tarvo-windows")); }

// Both findWindow() and listen() pass through here before they touch a socket.
bool prepareBusFolder(const QString &folder, QString *error) { return preparePrivateFolder(folder, error); }

// The class becomes one file name in the bus folder. A slash or ".." would lead out of it, and a
// zero byte would cut the path short.
bool isValidWindowClass(const QString &windowClass)
{
    return !windowClass.isEmpty() && windowClass != QStringLiteral(".") &&
           windowClass != QStringLiteral("..") && !windowClass.contains(u'/') &&
           !windowClass.contains(QChar(0));
}

// ---- sender

SocketWindowBus::SocketWindowBus(QString folder, int sendTimeoutMs)
    : m_folder(withSlash(std::move(folder))), m_timeoutMs(sendTimeoutMs)
{
}

std::unique_ptr<WindowLink> SocketWindowBus::findWindow(const QString &windowClass)
{
    // A folder another user could have planted sockets in is never trusted.
    sockaddr_un addr;
    // A null result does not tell the reasons apart: a bad name, an unfit folder, a path too long
    // or no window.
    if (!isValidWindowClass(windowClass) || !prepareBusFolder(m_folder) ||
        !socketAddress(m_folder, windowClass, addr))
        return nullptr;
    const int fd = connectTo(addr, Clock::now() + std::chrono::milliseconds(m_timeoutMs));
    if (fd < 0)
        return nullptr;
    return std::make_unique<SocketLink>(fd, m_timeoutMs);
}

// ---- receiver

BusWindow::BusWindow(QString folder, QString windowClass)
    : m_folder(withSlash(std::move(folder))), m_class(std::move(windowClass))
{
}

BusWindow::~BusWindow()
{
    for (int fd : m_clients)
        ::close(fd);
    // The file is removed just by the object that bound it. One whose listen() failed must leave
    // the socket of the window already there.
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink(m_socketPath.constData());
    }
}

bool BusWindow::listen(QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_listenFd >= 0)
        return true;
    if (!isValidWindowClass(m_class))
        return fail(QStringLiteral("invalid window class"));
    if (!prepareBusFolder(m_folder, error))
        return false;
    sockaddr_un addr;
    QByteArray path;
    if (!socketAddress(m_folder, m_class, addr, &path))
        return fail(QStringLiteral("socket path too long"));

    struct stat st;
    // lstat does not follow links, so a symbolic link is refused as "not a socket" and stays where
    // it is.
    if (::lstat(path.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return fail(QStringLiteral("%1 is not a socket").arg(QFile::decodeName(path)));
        // bind fails while the file exists, even when its window has ended, so a trial connection
        // tells whether someone still listens. The other window sees it as a link that opens and
        // closes.
        const int probe =
            connectTo(addr, Clock::now() + std::chrono::milliseconds(SocketWindowBus::kSendTimeoutMs));
        if (probe >= 0) {
            ::close(probe);
            return fail(QStringLiteral("a window of class %1 exists").arg(m_class));
        }
        ::unlink(path.constData()); // left behind by a window that ended
    }

    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(fd, kListenBacklog) != 0) {
        // Taken before close, which may change errno.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return fail(why);
    }
    // Set once everything has succeeded, so a failed call leaves the object able to try again.
    m_listenFd = fd;
    m_socketPath = path;
    return true;
}

void BusWindow::acceptPending()
{
    for (;;) {
        const int fd = acceptFromThisUser(m_listenFd, m_rejected);
        if (fd < 0) {
            // The connection stays queued and would wake every poll at once:
            // leave it there for a while and serve the open ones meanwhile.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                m_acceptPausedUntil = std::chrono::steady_clock::now() + kAcceptBackoff;
            return;
        }
        // Appended in order of arrival, which processEvents() relies on to serve the oldest first.
        m_clients.push_back(fd);
    }
}

// Handles what is queued on one link. True keeps the link open; false means it ended or failed and
// the caller must close it.
bool BusWindow::drain(int fd, const LinkHandler &handler)
{
    // Allocated on first use and kept for all links. Decoding copies the data out, so the next
    // record may overwrite it.
    if (m_buffer.isEmpty())
        m_buffer = QByteArray(kBusHeaderSize + kBusMaxData, Qt::Uninitialized);
    for (;;) {
        iovec iov{m_buffer.data(), size_t(m_buffer.size())};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        const ssize_t n = ::recvmsg(fd, &msg, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // An empty queue is the normal end of the loop; other errors give up the link.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        if (n == 0)
            return false; // the sender closed its end
        // The record was larger than the buffer and its tail is lost. The next read starts at the
        // next record, so the link stays usable.
        if (msg.msg_flags & MSG_TRUNC)
            continue;
        const auto packet = decodeBusPacket(QByteArrayView(m_buffer.constData(), n));
        if (!packet)
            continue;
        const std::optional<int64_t> result = handler(fd, *packet);
        // A posted packet gets no reply even when the handler returns a result: its sender does
        // not read one, and would take it for the answer to its next message. A sent packet
        // without a result leaves its sender waiting until its time limit.
        if (packet->kind == BusPacket::Sent && result) {
            const QByteArray reply = encodeBusReply(*result);
            ::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        }
    }
}

void BusWindow::processEvents(int timeoutMs, const Handler &handler)
{
    processEvents(timeoutMs, [&handler](int, const BusPacket &packet) { return handler(packet); }, [](int) {});
}

void BusWindow::processEvents(int timeoutMs, const LinkHandler &handler, const std::function<void(int)> &closed)
{
    if (m_listenFd < 0)
        return;
    const int paused = remainingMs(m_acceptPausedUntil);
    std::vector<pollfd> fds;
    // While accepting is paused the listener is left out, as its waiting connections would end the
    // poll at once.
    if (paused == 0)
        fds.push_back({m_listenFd, POLLIN, 0});
    for (int fd : m_clients)
        fds.push_back({fd, POLLIN, 0});
    // The wait is cut to the rest of the pause: with a timeout of 1000 ms and 60 ms of pause left,
    // it lasts 60 ms.
    const int ready = ::poll(fds.data(), fds.size(), paused > 0 ? std::min(timeoutMs, paused) : timeoutMs);
    // A wait that ran out during a pause goes on, since the queued connections may now be
    // accepted.
    if (ready < 0 || (ready == 0 && paused == 0))
        return;
    if (remainingMs(m_acceptPausedUntil) == 0)
        acceptPending();
    // Oldest connection first, each emptied before the next, so that what
    // one sender queued is handled before what it sends on a later link.
    std::vector<int> open;
    // Links accepted just above are included although poll did not cover them; reading does not
    // block, so an idle one costs little.
    for (int fd : m_clients) {
        if (drain(fd, handler)) {
            open.push_back(fd);
        } else {
            // Called before close, while the number still belongs to this link and cannot have
            // been given out again.
            closed(fd);
            ::close(fd);
        }
    }
    m_clients = std::move(open);
}

} // namespace tarvo
