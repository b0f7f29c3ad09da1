#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace tarvo::bridge {

class CommandQueue;

// The entries of the temporary playlist, as the program wrote them (one
// path per line); empty when it cannot be read.
QStringList readListEntries(const QString &list);

// Gives a list to a player that cannot be started with it, or that runs
// already: Rhythmbox would import the file as a playlist of its own and
// wait, so it plays the first entry (rhythmbox-client --play-uri) and
// queues the rest, in order; mpv and MPlayer started by this window replace
// their list through their remote control. The commands run on a worker of
// their own, one list after the other; what could not be done is reported.
class ListHandOver : public QObject {
    Q_OBJECT
public:
    static constexpr int kLookMs = 100;
    static constexpr int kWaitForPlayerMs = 15000;

    explicit ListHandOver(QDBusConnection bus, QObject *parent = nullptr);
    ~ListHandOver() override;

    // Whether the player takes its list here when the program starts it.
    static bool takesListWhenStarted(const QString &executable);

    // The program started the player (Rhythmbox without the list): the list
    // goes to it once it is on the session bus.
    void started(const QString &executable, const QString &list);
    // A player of this window's that runs is to play this list.
    void play(const QString &executable, const QString &list);

private:
    void handOver(const QString &executable, const QString &list);

    QDBusConnection m_bus;
    std::unique_ptr<CommandQueue> m_commands;
};

} // namespace tarvo::bridge
