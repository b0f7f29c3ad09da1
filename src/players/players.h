#pragma once

#include "players/player_bridge.h"
#include "players/player_drivers.h"
#include "players/player_selection.h"

#include <QObject>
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

private:
    Players(std::unique_ptr<WindowBus> bus, std::unique_ptr<ProcessLauncher> launcher, QObject *parent,
            const QString &busFolder);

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
