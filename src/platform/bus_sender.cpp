// The sending side of the message bus: finding a window and talking to it.
#include "platform/message_bus.h"

#include "platform/private_folder.h"
#include "platform/unix_socket.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvo {

namespace {

class SocketLink : public WindowLink {
public:
    SocketLink(int fd, int timeoutMs) : m_fd(fd), m_timeoutMs(timeoutMs) {}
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
            if (rc <= 0)
                break; // no answer in time: the window counts as not responding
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
            if (n < 0 && errno == EAGAIN) {
                // The receiver's queue is full: wait for room, within the limit.
                pollfd p{m_fd, POLLOUT, 0};
                const int rc = ::poll(&p, 1, remainingMs(deadline));
                if (rc > 0 || (rc < 0 && errno == EINTR))
                    continue;
            }
            closeLink();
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
};

} // namespace

SocketWindowBus::SocketWindowBus(QString folder, int sendTimeoutMs)
    : m_folder(withTrailingSlash(std::move(folder))), m_timeoutMs(sendTimeoutMs)
{
}

std::unique_ptr<WindowLink> SocketWindowBus::findWindow(const QString &windowClass)
{
    // A folder another user could have planted sockets in is never trusted.
    sockaddr_un addr;
    if (!isValidWindowClass(windowClass) || !prepareBusFolder(m_folder) ||
        !unixSocketAddress(m_folder + windowClass, addr))
        return nullptr;
    // A window too busy to take the connection at once is waited for.
    const int fd = connectUnixSocket(addr, SOCK_SEQPACKET,
                                     SocketClock::now() + std::chrono::milliseconds(m_timeoutMs));
    if (fd < 0)
        return nullptr;
    return std::make_unique<SocketLink>(fd, m_timeoutMs);
}

} // namespace tarvo
