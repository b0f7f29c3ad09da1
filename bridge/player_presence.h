#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>

namespace tarvo::bridge {

// Whether a bus name is the MPRIS name of the player whose executable is
// given: "/usr/bin/audacious" owns "org.mpris.MediaPlayer2.audacious", or
// "org.mpris.MediaPlayer2.audacious.instance1234" for one of several
// instances. Letter case is ignored.
bool isMprisNameOf(const QString &busName, const QString &executable);

// Follows one player: which of its MPRIS names is owned now, through the
// bus's NameOwnerChanged, and, while it owns none, whether a process of its
// executable runs (looked at every second), for players without MPRIS.
class PlayerPresence : public QObject {
    Q_OBJECT
public:
    explicit PlayerPresence(QDBusConnection bus, QObject *parent = nullptr);

    // The player to follow; empty follows none.
    void setExecutable(const QString &executable);
    const QString &executable() const { return m_executable; }
    // The owned MPRIS name of the player, empty while it owns none.
    const QString &service() const { return m_service; }
    // It owns its name, or a process of it runs.
    bool running() const { return !m_service.isEmpty() || m_processRuns; }

signals:
    // The name or the running state changed.
    void changed();

private slots:
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    void rescan();

    QDBusConnection m_bus;
    QString m_executable;
    QString m_service;
    bool m_processRuns = false;
    QTimer m_poll;
};

} // namespace tarvo::bridge
