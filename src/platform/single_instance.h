#pragma once

#include "platform/hand_over_codec.h"
#include "platform/timeouts.h"
#include "platform/unix_socket.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace tarvo {

// One Tarvo per user, graphical session and data folder takes the paths of
// later starts, so that "Open with" from a file manager adds to the open
// window instead of opening another; a start on another display, or of a
// copy with its own data, opens its own window.
class InstanceChannel {
public:
    enum class Claim {
        Listening,  // this process is the instance now
        HandedOver, // the running instance took the paths: this start ends
        Alone,      // no hand-over possible (another instance holds the place
                    // without the paths, or the folder is refused): run alone
    };
    using Receiver = std::function<void(const QStringList &paths)>;

    virtual ~InstanceChannel() = default;
    // First offers the paths to the instance already running (none asks it
    // to come forward: a second start from the menu raises the window
    // instead of opening another); where none runs, this process becomes
    // that instance when it can.
    virtual Claim claim(const QStringList &paths) = 0;
    // Where the paths of later starts go (on the event loop, after their
    // sender has been answered).
    virtual void setReceiver(Receiver receiver) = 0;
};

// The graphical session a start belongs to: the Wayland socket under the
// Qt platform "wayland", else the X display (its screen number left out:
// ":0" and ":0.0" are one server), else the platform's name.
QString graphicalSession(const QString &platformName, const QString &waylandDisplay, const QString &x11Display);
// The same from this process's environment.
QString graphicalSession(const QString &platformName);

// The instance's name for a session and a data folder: "i" and 16 hex
// digits, usable in a D-Bus name, an object path and a file name.
QString instanceName(const QString &session, const QString &dataFolder);

// $XDG_RUNTIME_DIR/tarvo/, else the private folder userRuntimeFolder gives.
QString defaultInstanceFolder();

// The channel over a Unix-domain stream socket <name> in a private folder
// (mode 0700, owned by the user, refused otherwise). Both ends check that
// the other runs as the same user. A later start whose instance is busy
// (its queue of connections full) waits for room within the time-out and
// never takes it for gone; the instance's socket file is removed only by the
// instance that bound it, and only while it is still that socket. Connections
// never take the last quarter of the instance's descriptors: beyond that they
// wait in the queue.
class SocketInstanceChannel : public QObject, public InstanceChannel {
public:
    static constexpr int kTimeoutMs = timeouts::kHandOverMs;

    explicit SocketInstanceChannel(QString folder = defaultInstanceFolder(), int timeoutMs = kTimeoutMs,
                                   QString name = QStringLiteral("instance"));
    ~SocketInstanceChannel() override;

    Claim claim(const QStringList &paths) override;
    void setReceiver(Receiver receiver) override { m_receiver = std::move(receiver); }
    // The listening side alone: this process becomes the instance where no
    // live one holds the socket, and nothing is sent to one that does.
    bool listenForLaterStarts();

    // The sending side alone: true when a running instance took the paths.
    bool handOver(const QStringList &paths) const;
    bool isListening() const { return m_socket.isListening(); }
    QString socketPath() const;
    // Connections dropped because they belonged to another user.
    int rejectedConnections() const { return m_rejected; }

private:
    struct Connection;
    // What a hand-over found: the paths taken, or the instance's socket.
    bool handOver(const QStringList &paths, SocketReach &reach) const;
    bool listen();
    void acceptPending();
    void readFrom(int fd);
    void dropConnection(int fd);

    QString m_folder;
    int m_timeoutMs;
    QString m_name;
    ListeningSocket m_socket;
    QSocketNotifier *m_listenNotifier = nullptr;
    QHash<int, std::shared_ptr<Connection>> m_connections;
    Receiver m_receiver;
    int m_rejected = 0;
    int m_reservedFrom = 0;
    bool m_holdingReserve = false;
};

} // namespace tarvo
