#pragma once

#include "platform/timeouts.h"
#include "platform/unix_socket.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

// The per-user message bus that stands for window lookup, posted and sent
// messages. A "window" of class C is a listening SOCK_SEQPACKET socket named
// C in the bus folder; every message is one packet. Peers written by others
// (test doubles, bridges to real players) speak the same bytes, so the
// layout below must not change.

// Message numbers the players understand.
namespace winmsg {
inline constexpr uint32_t Null = 0;       // does nothing; answers a sent ping
inline constexpr uint32_t CopyData = 74;  // data record: lparam = identifier
inline constexpr uint32_t Command = 273;
inline constexpr uint32_t User = 1024;
} // namespace winmsg

// Tarvo's own messages around a batch of file names, beside WinAMP's and
// NAD's (a window that does not know them ignores them, and a reply without
// kCounted says nothing). Both are user messages:
// - posted before the names: lparam kBegin, wparam the enqueue's number in
//   its high 32 bits and the number of files of the whole enqueue in its low
//   32 bits;
// - sent after them: lparam kEnd, wparam as before; the window answers
//   kCounted plus the number of names of that enqueue it has taken so far,
//   on every connection.
namespace batchmsg {
inline constexpr int64_t kBegin = 0x54410001;
inline constexpr int64_t kEnd = 0x54410002;
inline constexpr int64_t kCounted = int64_t(0x5456) << 48;
inline constexpr int64_t kCountMask = (int64_t(1) << 48) - 1;
inline int64_t tag(uint32_t enqueue, uint32_t total) { return int64_t(uint64_t(enqueue) << 32 | total); }
inline uint32_t enqueueOf(int64_t tag) { return uint32_t(uint64_t(tag) >> 32); }
inline uint32_t totalOf(int64_t tag) { return uint32_t(uint64_t(tag) & 0xFFFFFFFFu); }
} // namespace batchmsg

struct BusPacket {
    enum Kind : uint32_t { Posted = 1, Sent = 2 };
    uint32_t kind = Posted;
    uint32_t msg = 0;
    int64_t wparam = 0;
    int64_t lparam = 0;
    QByteArray data;

    friend bool operator==(const BusPacket &, const BusPacket &) = default;
};

// Little-endian uint32 kind, uint32 msg, int64 wparam, int64 lparam,
// uint32 length, then the data bytes.
inline constexpr int kBusHeaderSize = 28;
// Largest packet a receiver takes; longer ones are dropped.
inline constexpr int kBusMaxData = 65536;

QByteArray encodeBusPacket(const BusPacket &packet);
// nullopt unless the bytes are exactly one well-formed packet of a known kind.
std::optional<BusPacket> decodeBusPacket(QByteArrayView bytes);
// The reply to a sent message: a little-endian int64.
QByteArray encodeBusReply(int64_t result);
std::optional<int64_t> decodeBusReply(QByteArrayView bytes);

// $XDG_RUNTIME_DIR/tarvo-windows/, else /tmp/tarvo-windows-<uid>/ (with the
// trailing "/").
QString defaultBusFolder();

// Creates the folder with mode 0700 when it is missing. Refuses (false, with
// the reason) a folder that is a symbolic link, not a folder, owned by
// another user or open to group or others.
bool prepareBusFolder(const QString &folder, QString *error = nullptr);

// A class name must be a plain socket name inside the bus folder.
bool isValidWindowClass(const QString &windowClass);

// A found window: messages go to it until it closes.
class WindowLink {
public:
    virtual ~WindowLink() = default;
    // Queued and not waited for; false when the window is gone.
    virtual bool post(uint32_t msg, int64_t wparam, int64_t lparam, QByteArrayView data = {}) = 0;
    // Waits for the window's result; nullopt when it is gone or does not
    // answer in time.
    virtual std::optional<int64_t> send(uint32_t msg, int64_t wparam, int64_t lparam,
                                        QByteArrayView data = {}) = 0;
    // Posts the messages in order, as post() would one by one (a link may
    // hand many to the system at once); how many went: all, unless the
    // window went or took no more in time.
    virtual size_t postAll(const std::vector<BusPacket> &packets);
};

// Window lookup by class.
class WindowBus {
public:
    virtual ~WindowBus() = default;
    // The window of that class, or null when none exists. A window too busy
    // to take the connection at once is waited for, within the send limit.
    virtual std::unique_ptr<WindowLink> findWindow(const QString &windowClass) = 0;
    bool windowExists(const QString &windowClass) { return findWindow(windowClass) != nullptr; }
    // A window of the class that lately took no connection, or left a sent
    // message unanswered, within the limit: it counts as not there for a
    // while, so that one that hangs costs one wait, not one per command.
    virtual bool isSilent(const QString &windowClass) { return false; }
};

// The bus over Unix-domain sockets.
class SocketWindowBus : public WindowBus {
public:
    static constexpr int kSendTimeoutMs = timeouts::kBusSendMs;

    // silenceMs: how long a window that did not answer in time counts as
    // not there (isSilent); 0 keeps trying every time.
    explicit SocketWindowBus(QString folder = defaultBusFolder(), int sendTimeoutMs = kSendTimeoutMs,
                             int silenceMs = 0);
    std::unique_ptr<WindowLink> findWindow(const QString &windowClass) override;
    bool isSilent(const QString &windowClass) override;

    const QString &folder() const { return m_folder; }

    struct Silence; // shared with the links, which may outlive a lookup

private:
    QString m_folder;
    int m_timeoutMs;
    std::shared_ptr<Silence> m_silence;
};

// The receiving side: registers a window of one class and hands each packet
// to a handler. Connections of other users are dropped unread.
class BusWindow {
public:
    // Gives the result of a sent message (ignored for posted ones); nullopt
    // sends no reply, and the sender then times out.
    using Handler = std::function<std::optional<int64_t>(const BusPacket &)>;
    // The same, told which connection the packet came on; a connection's
    // number is told to closed() when it ends, before it can be reused.
    using LinkHandler = std::function<std::optional<int64_t>(int link, const BusPacket &)>;

    BusWindow(QString folder, QString windowClass);
    ~BusWindow();
    BusWindow(const BusWindow &) = delete;
    BusWindow &operator=(const BusWindow &) = delete;

    // Starts listening. Fails when the folder is refused, the class name is
    // not valid or a window of that class is already there.
    bool listen(QString *error = nullptr);
    bool isListening() const { return m_socket.isListening(); }

    // Waits up to timeoutMs for activity, then handles everything pending:
    // new connections, and every queued packet of each connection in the
    // order the connections arrived.
    void processEvents(int timeoutMs, const Handler &handler);
    void processEvents(int timeoutMs, const LinkHandler &handler, const std::function<void(int link)> &closed);

    // Connections dropped because they belonged to another user.
    int rejectedConnections() const { return m_rejected; }

private:
    void acceptPending();
    bool drain(int fd, const LinkHandler &handler);

    QString m_folder;
    QString m_class;
    ListeningSocket m_socket; // its file goes with it, unless another took its place
    std::vector<int> m_clients;
    QByteArray m_buffer;
    int m_rejected = 0;
    // Until then new connections are left queued (no descriptor was free).
    SocketClock::time_point m_acceptPausedUntil{};
};

} // namespace tarvo
