#pragma once

#include "player_claims.h"
#include "player_remote.h"
#include "stand_in_window.h"
#include "window_protocol.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <memory>

namespace tarvo::bridge {

class PlayerPresence;

// The players the windows stand for: the executables the program has as
// WinAMP's and NAD's locations; empty for none.
struct PlayerLocations {
    QString winamp;
    QString nad;

    friend bool operator==(const PlayerLocations &, const PlayerLocations &) = default;
};

// Keeps WinAMP's and NAD's windows on the message bus exactly while the
// player at their location runs (on the session bus, or as a process of
// this user), and connects each window to that player.
class Bridge : public QObject {
    Q_OBJECT
public:
    Bridge(QDBusConnection bus, QString busFolder, QObject *parent = nullptr);
    ~Bridge() override;

    void setLocations(const PlayerLocations &locations);
    // The program started the player at this location as that process.
    void startedHere(const QString &executable, const ProcessIdentity &process);

private:
    struct Side {
        explicit Side(WindowKind k) : kind(k) {}
        WindowKind kind;
        PlayerPresence *presence = nullptr;
        std::unique_ptr<PlayerRemote> remote;
        QString service;    // the remote's
        QString executable; // the remote's
        std::optional<ProcessIdentity> process; // the remote's
        bool elsewhere = false;                 // the remote's
        std::unique_ptr<StandInWindow> window;
    };

    void follow(Side &side);
    void openWindows();

    QDBusConnection m_bus;
    QString m_busFolder;
    PlayerClaims m_claims;
    std::array<Side, 2> m_sides;
    // Retries a window whose class another peer still holds.
    QTimer m_retry;
};

} // namespace tarvo::bridge
