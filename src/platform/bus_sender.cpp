// The sending side of the message bus: finding a window and talking to it.
#include "platform/message_bus.h"

#include "platform/private_folder.h"
#include "platform/unix_socket.h"

#include <QHash>

#include <cerrno>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvo {

size_t WindowLink::postAll(const std::vector<BusPacket> &packets)
{
    size_t posted = 0;
    while (posted < packets.size() &&
           post(packets[posted].msg, packets[posted].wparam, packets[posted].lparam, packets[posted].data))
        ++posted;
    return posted;
}

struct SocketWindowBus::Silence {
    explicit Silence(int ms) : ms(ms) {}
    const int ms;
    std::mutex mutex;
    QHash<QString, SocketClock::time_point> until; // guarded by mutex

    void noted(const QString &windowClass)
    {
        if (ms <= 0)
            return;
        std::lock_guard lock(mutex);
        until[windowClass] = SocketClock::now() + std::chrono::milliseconds(ms);
    }
    bool holds(const QString &windowClass)
    {
        if (ms <= 0)
            return false;
        std::lock_guard lock(mutex);
        const auto it = until.constFind(windowClass);
        if (it == until.constEnd())
            return false;
        if (SocketClock::now() < *it)
            return true;
        until.erase(it);
        return false;
    }
};

namespace {

class SocketLink : public WindowLink {
public:
    SocketLink(int fd, int timeoutMs, std::shared_ptr<SocketWindowBus::Silence> silence, QString windowClass)
        : m_fd(fd), m_timeoutMs(timeoutMs), m_silence(std::move(silence)), m_class(std::move(windowClass))
    {
    }
    ~SocketLink() override { closeLink(); }

    bool post(uint32_t msg, int64_t wparam, int64_t lparam, QByteArrayView data) override
    {
        const auto deadline = SocketClock::now() + std::chrono::milliseconds(m_timeoutMs);
        return write(BusPacket::Posted, msg, wparam, lparam, data, deadline);
    }

    std::optional<int64_t> send(uint32_t msg, int64_t wparam, int64_t lparam,
                                QByteArrayView data) override
    {
        const auto deadline = SocketClock::now() + std::chrono::milliseconds(m_timeoutMs);
        if (!write(BusPacket::Sent, msg, wparam, lparam, data, deadline))
            return std::nullopt;
        char reply[16];
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            const int rc = ::poll(&p, 1, remainingMs(deadline));
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc == 0) {
                m_silence->noted(m_class); // no answer in time: the window counts as not responding
                break;
            }
            if (rc < 0)
                break;
            const ssize_t n = ::recv(m_fd, reply, sizeof reply, MSG_DONTWAIT);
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

    size_t postAll(const std::vector<BusPacket> &packets) override
    {
        // One call into the system for many packets: a file name goes to
        // WinAMP one character per message.
        constexpr size_t kPerCall = 256;
        std::vector<QByteArray> bytes;
        bytes.reserve(packets.size());
        for (BusPacket packet : packets) {
            packet.kind = BusPacket::Posted;
            bytes.push_back(encodeBusPacket(packet));
        }
        std::vector<iovec> iov(std::min(kPerCall, bytes.size()));
        std::vector<mmsghdr> headers(iov.size());
        const auto deadline = SocketClock::now() + std::chrono::milliseconds(m_timeoutMs);
        size_t posted = 0;
        while (posted < bytes.size() && m_fd >= 0) {
            const size_t count = std::min(kPerCall, bytes.size() - posted);
            for (size_t i = 0; i < count; ++i) {
                iov[i] = {const_cast<char *>(bytes[posted + i].constData()), size_t(bytes[posted + i].size())};
                headers[i] = {};
                headers[i].msg_hdr.msg_iov = &iov[i];
                headers[i].msg_hdr.msg_iovlen = 1;
            }
            const int n = ::sendmmsg(m_fd, headers.data(), unsigned(count), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                posted += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN && waitForRoom(deadline))
                continue;
            closeLink();
        }
        return posted;
    }

private:
    bool write(uint32_t kind, uint32_t msg, int64_t wparam, int64_t lparam, QByteArrayView data,
               SocketClock::time_point deadline)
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
            const ssize_t n = ::send(m_fd, bytes.constData(), size_t(bytes.size()),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n == bytes.size())
                return true;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN && waitForRoom(deadline))
                continue;
            closeLink();
            return false;
        }
    }

    // The receiver's queue is full: waits for room, within the limit; false
    // when none came in time (the window counts as not responding) or it went.
    bool waitForRoom(SocketClock::time_point deadline)
    {
        for (;;) {
            pollfd p{m_fd, POLLOUT, 0};
            const int rc = ::poll(&p, 1, remainingMs(deadline));
            if (rc > 0)
                return true;
            if (rc < 0 && errno == EINTR)
                continue;
            if (rc == 0)
                m_silence->noted(m_class);
            return false;
        }
    }

    void closeLink()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd;
    int m_timeoutMs;
    std::shared_ptr<SocketWindowBus::Silence> m_silence;
    QString m_class;
};

} // namespace

SocketWindowBus::SocketWindowBus(QString folder, int sendTimeoutMs, int silenceMs)
    : m_folder(withTrailingSlash(std::move(folder))), m_timeoutMs(sendTimeoutMs),
      m_silence(std::make_shared<Silence>(silenceMs))
{
}

bool SocketWindowBus::isSilent(const QString &windowClass) { return m_silence->holds(windowClass); }

std::unique_ptr<WindowLink> SocketWindowBus::findWindow(const QString &windowClass)
{
    // A folder another user could have planted sockets in is never trusted.
    sockaddr_un addr;
    if (!isValidWindowClass(windowClass) || m_silence->holds(windowClass) || !prepareBusFolder(m_folder) ||
        !unixSocketAddress(m_folder + windowClass, addr))
        return nullptr;
    // A window too busy to take the connection at once is waited for.
    SocketReach reach = SocketReach::Absent;
    const int fd = connectUnixSocket(addr, SOCK_SEQPACKET,
                                     SocketClock::now() + std::chrono::milliseconds(m_timeoutMs), &reach);
    if (fd < 0) {
        if (reach == SocketReach::Busy)
            m_silence->noted(windowClass);
        return nullptr;
    }
    return std::make_unique<SocketLink>(fd, m_timeoutMs, m_silence, windowClass);
}

} // namespace tarvo
