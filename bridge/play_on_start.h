#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

namespace tarvo::bridge {

// Some players load the list they are started with and wait (Strawberry,
// Rhythmbox, qmmp). After the program started a player with its list, this
// looks for the player on the session bus for a while: once it is there and
// stays stopped, it is told Play, once. A player that runs all that while
// without an MPRIS name gets its own play command instead, once. Either way
// it reports what it told: {"started": EXECUTABLE, "told": "Play" | ""}.
class PlayOnStart : public QObject {
    Q_OBJECT
public:
    static constexpr int kLookMs = 250;
    static constexpr int kStoppedLooks = 4; // stopped this many looks in a row
    static constexpr int kNamelessLooks = 12; // running without an MPRIS name
    static constexpr int kWatchMs = 15000;

    explicit PlayOnStart(QDBusConnection bus, QObject *parent = nullptr);

    // The player at this location was just started with a list.
    void started(const QString &executable);

private:
    void look();
    void done(const QString &told);

    QDBusConnection m_bus;
    QString m_executable;
    QElapsedTimer m_since;
    QTimer m_poll;
    int m_stopped = 0;
    int m_nameless = 0;
};

} // namespace tarvo::bridge
