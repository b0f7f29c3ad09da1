#pragma once

#include "players/player_bridge.h"
#include "players/player_drivers.h"
#include "players/player_selection.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <memory>

namespace tarvo {

class ProcessLauncher;
class WindowBus;

// What the main window keeps for the players: the selection, its own
// drivers and the bridge to real players, over one message bus and one
// process launcher.
class Players : public QObject {
    Q_OBJECT
public:
    // The real bus (the user's bus folder) and launcher.
    explicit Players(QObject *parent = nullptr);
    // Tests bring their own (not owned); the bridge is told their bus folder.
    Players(WindowBus &bus, ProcessLauncher &launcher, QObject *parent = nullptr,
            const QString &busFolder = QString());
    ~Players() override;

    WindowBus &bus() { return m_bus; }
    ProcessLauncher &launcher() { return m_launcher; }

    // Writes the temporary playlist and starts the player with it. A long
    // list is written and the player started on a worker thread (the file
    // reaches the disk before the player is started), one command after
    // the other in the order they came; a write that fails is reported.
    void playWithTempPlaylist(const QString &tempPlaylist, PathSequence paths, const QString &executable);
    // Waits until every such command has started its player.
    void finishPlaying() { m_writer.waitForDone(); }

private:
    Players(std::unique_ptr<WindowBus> bus, std::unique_ptr<ProcessLauncher> launcher, QObject *parent,
            const QString &busFolder);

    QThreadPool m_writer; // one thread: the commands keep their order
    std::unique_ptr<WindowBus> m_ownBus;
    std::unique_ptr<ProcessLauncher> m_ownLauncher;
    WindowBus &m_bus;
    ProcessLauncher &m_launcher;

public:
    PlayerSelection selection;
    WinampDriver winamp;
    NadDriver nad;
    sonique_class sonique;
    PlayerBridge bridge;
};

} // namespace tarvo
