#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace tarvo {

// One Tarvo per user takes the paths of later starts, so that "Open with"
// from a file manager adds to the open window instead of opening another.
class InstanceChannel {
public:
    enum class Claim {
        Listening,  // this process is the user's instance now
        HandedOver, // the running instance took the paths: this start ends
        Alone,      // no hand-over possible (another instance holds the place
                    // without the paths, or the folder is refused): run alone
    };
    using Receiver = std::function<void(const QStringList &paths)>;

    virtual ~InstanceChannel() = default;
    // With paths, first offers them to the instance already running for this
    // user; otherwise this process becomes that instance when it can.
    virtual Claim claim(const QStringList &paths) = 0;
    // Where the paths of later starts go (on the event loop, after their
    // sender has been answered).
    virtual void setReceiver(Receiver receiver) = 0;
};

// $XDG_RUNTIME_DIR/tarvo/, else /tmp/tarvo-<uid>/.
QString defaultInstanceFolder();

// What a later start sends: "TVO1", a little-endian uint32 byte count, then
// each path in UTF-8 followed by a NUL byte. The instance answers one byte,
// 1, once it has them.
QByteArray encodeHandOver(const QStringList &paths);
// The paths of a complete message; nullopt when the bytes are not one.
std::optional<QStringList> decodeHandOver(QByteArrayView bytes);
inline constexpr int kHandOverHeaderSize = 8;
inline constexpr quint32 kHandOverMaxBytes = 64u << 20;

// The channel over a Unix-domain stream socket "instance" in a private
// folder (mode 0700, owned by the user, refused otherwise). Both ends check
// that the other runs as the same user.
class SocketInstanceChannel : public QObject, public InstanceChannel {
public:
    static constexpr int kTimeoutMs = 5000;

    explicit SocketInstanceChannel(QString folder = defaultInstanceFolder(), int timeoutMs = kTimeoutMs);
    ~SocketInstanceChannel() override;

    Claim claim(const QStringList &paths) override;
    void setReceiver(Receiver receiver) override { m_receiver = std::move(receiver); }

    // The sending side alone: true when a running instance took the paths.
    bool handOver(const QStringList &paths) const;
    bool isListening() const { return m_listenFd >= 0; }
    QString socketPath() const;
    // Connections dropped because they belonged to another user.
    int rejectedConnections() const { return m_rejected; }

private:
    struct Connection;
    bool listen();
    void acceptPending();
    void readFrom(int fd);
    void dropConnection(int fd);

    QString m_folder;
    int m_timeoutMs;
    int m_listenFd = -1;
    QSocketNotifier *m_listenNotifier = nullptr;
    QHash<int, std::shared_ptr<Connection>> m_connections;
    Receiver m_receiver;
    int m_rejected = 0;
};

} // namespace tarvo
