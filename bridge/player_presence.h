#pragma once

#include "platform/process_identity.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace tarvo::bridge {

class PlayerClaims;

// Whether a bus name is the MPRIS name of the player whose executable is
// given: "/usr/bin/audacious" owns "org.mpris.MediaPlayer2.audacious", or
// "org.mpris.MediaPlayer2.audacious.instance1234" for one of several
// instances. Letter case is ignored.
bool isMprisNameOf(const QString &busName, const QString &executable);

// Follows one player: which of its MPRIS names is owned now, through the
// bus's NameOwnerChanged, and, while it owns none, whether a process of its
// executable runs (looked at every second), for players without MPRIS. Of
// several, it follows the one this window drives: one it started (told by
// startedHere), else one no other window drives, which it claims; a player
// only just started is left a moment to the window that started it. Where
// every one runs for another window, the player is elsewhere.
class PlayerPresence : public QObject {
    Q_OBJECT
public:
    // How long a new player is left to the window that started it, where
    // another window's bridge runs.
    static constexpr int kFreshMs = 1000;

    PlayerPresence(QDBusConnection bus, PlayerClaims &claims, QObject *parent = nullptr);

    // The player to follow; empty follows none.
    void setExecutable(const QString &executable);
    const QString &executable() const { return m_executable; }
    // A process this window started the player as: it is this window's.
    void startedHere(const ProcessIdentity &player);

    // The owned MPRIS name of the player, empty while it owns none.
    const QString &service() const { return m_service; }
    // The process of the player this window drives, where known.
    const std::optional<ProcessIdentity> &process() const { return m_process; }
    // It runs for this window (it owns its name, or a process of it runs).
    bool running() const { return m_mine; }
    // It runs, but for another window only.
    bool elsewhere() const { return m_elsewhere; }

signals:
    // What it follows changed.
    void changed();

private slots:
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    struct Candidate {
        QString service; // empty: a process without a name
        std::optional<ProcessIdentity> process;
    };
    void rescan();
    QList<Candidate> candidates();

    QDBusConnection m_bus;
    PlayerClaims &m_claims;
    QString m_executable;
    QString m_service;
    std::optional<ProcessIdentity> m_process;
    bool m_mine = false;
    bool m_elsewhere = false;
    QList<ProcessIdentity> m_startedHere;
    QTimer m_poll;
};

} // namespace tarvo::bridge
