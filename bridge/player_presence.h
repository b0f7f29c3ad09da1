#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace tarvo::bridge {

// Whether a bus name is the MPRIS name of the player whose executable is
// given: "/usr/bin/audacious" owns "org.mpris.MediaPlayer2.audacious", or
// "org.mpris.MediaPlayer2.audacious.instance1234" for one of several
// instances. Letter case is ignored.
bool isMprisNameOf(const QString &busName, const QString &executable);

// Follows one player on the session bus: which of its MPRIS names is owned
// now, through the bus's NameOwnerChanged.
class PlayerPresence : public QObject {
    Q_OBJECT
public:
    explicit PlayerPresence(QDBusConnection bus, QObject *parent = nullptr);

    // The player to follow; empty follows none.
    void setExecutable(const QString &executable);
    const QString &executable() const { return m_executable; }
    // The owned MPRIS name of the player, empty while it is not running.
    const QString &service() const { return m_service; }

signals:
    void serviceChanged(const QString &service);

private slots:
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    void rescan();

    QDBusConnection m_bus;
    QString m_executable;
    QString m_service;
};

} // namespace tarvo::bridge
