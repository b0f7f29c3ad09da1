// The receiving side of the message bus: a window of one class.
#include "platform/message_bus.h"

#include "platform/private_folder.h"
#include "platform/timeouts.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvo {

namespace {

// The kernel caps a listen backlog at net.core.somaxconn: asking for the most
// gives the system's maximum, so a burst of connections waits in the queue.
constexpr int kListenBacklog = INT_MAX;
// How long a receiver out of descriptors leaves new connections queued.
constexpr std::chrono::milliseconds kAcceptBackoff{100};

} // namespace

BusWindow::BusWindow(QString folder, QString windowClass)
    : m_folder(withTrailingSlash(std::move(folder))), m_class(std::move(windowClass))
{
}

BusWindow::~BusWindow()
{
    for (int fd : m_clients)
        ::close(fd);
}

bool BusWindow::listen(QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_socket.isListening())
        return true;
    if (!isValidWindowClass(m_class))
        return fail(QStringLiteral("invalid window class"));
    if (!prepareBusFolder(m_folder, error))
        return false;
    QString why;
    if (!m_socket.listen(m_folder + m_class, SOCK_SEQPACKET, kListenBacklog, timeouts::kBusSendMs, &why))
        return fail(why.endsWith(QStringLiteral(" is in use")) ? QStringLiteral("a window of class %1 exists").arg(m_class)
                                                              : why);
    return true;
}

void BusWindow::acceptPending()
{
    for (;;) {
        const int fd = acceptFromThisUser(m_socket.fd(), m_rejected);
        if (fd < 0) {
            // The connection stays queued and would wake every poll at once:
            // leave it there for a while and serve the open ones meanwhile.
            if (isOutOfResources(errno))
                m_acceptPausedUntil = SocketClock::now() + kAcceptBackoff;
            return;
        }
        m_clients.push_back(fd);
    }
}

bool BusWindow::drain(int fd, const LinkHandler &handler)
{
    // Several packets per call into the system: a sender posts a file name
    // one character per packet.
    constexpr int kPerCall = 16;
    constexpr qsizetype kSlot = kBusHeaderSize + kBusMaxData;
    if (m_buffer.isEmpty())
        m_buffer = QByteArray(kSlot * kPerCall, Qt::Uninitialized);
    iovec iov[kPerCall];
    mmsghdr headers[kPerCall];
    for (;;) {
        for (int i = 0; i < kPerCall; ++i) {
            iov[i] = {m_buffer.data() + i * kSlot, size_t(kSlot)};
            headers[i] = {};
            headers[i].msg_hdr.msg_iov = &iov[i];
            headers[i].msg_hdr.msg_iovlen = 1;
        }
        const int got = ::recvmmsg(fd, headers, kPerCall, MSG_DONTWAIT, nullptr);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        if (got == 0)
            return false; // the sender closed its end
        for (int i = 0; i < got; ++i) {
            const unsigned n = headers[i].msg_len;
            if (n == 0)
                return false; // the sender closed its end after what came before
            if (headers[i].msg_hdr.msg_flags & MSG_TRUNC)
                continue;
            const auto packet = decodeBusPacket(QByteArrayView(m_buffer.constData() + i * kSlot, n));
            if (!packet)
                continue;
            const std::optional<int64_t> result = handler(fd, *packet);
            if (packet->kind == BusPacket::Sent && result) {
                const QByteArray reply = encodeBusReply(*result);
                ::send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
        if (got < kPerCall)
            return true; // emptied: recvmmsg without a wait returns what was there
    }
}

void BusWindow::processEvents(int timeoutMs, const Handler &handler)
{
    processEvents(timeoutMs, [&handler](int, const BusPacket &packet) { return handler(packet); }, [](int) {});
}

void BusWindow::processEvents(int timeoutMs, const LinkHandler &handler, const std::function<void(int)> &closed)
{
    if (!m_socket.isListening())
        return;
    const int paused = remainingMs(m_acceptPausedUntil);
    std::vector<pollfd> fds;
    if (paused == 0)
        fds.push_back({m_socket.fd(), POLLIN, 0});
    for (int fd : m_clients)
        fds.push_back({fd, POLLIN, 0});
    const int ready = ::poll(fds.data(), fds.size(), paused > 0 ? std::min(timeoutMs, paused) : timeoutMs);
    if (ready < 0 || (ready == 0 && paused == 0))
        return;
    if (remainingMs(m_acceptPausedUntil) == 0)
        acceptPending();
    // Oldest connection first, each emptied before the next, so that what
    // one sender queued is handled before what it sends on a later link.
    std::vector<int> open;
    for (int fd : m_clients) {
        if (drain(fd, handler)) {
            open.push_back(fd);
        } else {
            closed(fd);
            ::close(fd);
        }
    }
    m_clients = std::move(open);
}

} // namespace tarvo
