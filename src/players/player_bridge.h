#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace tarvo {

struct AppState;
class AttachedProcess;
class ProcessLauncher;

// What the bridge to real players is to do.
struct BridgeSettings {
    bool enabled = true; // "PlayerBridge"
    QString program;     // tarvo-bridge in the program folder
    QString winamp;      // WinAMP's location: the player its window stands for
    QString nad;         // NAD's location

    friend bool operator==(const BridgeSettings &, const BridgeSettings &) = default;
};

// The settings as the settings load leaves them.
BridgeSettings bridgeSettingsOf(const AppState &state);

// The line that tells a running bridge new locations: one JSON object.
QByteArray bridgeLocationsLine(const BridgeSettings &settings);

// tarvo-bridge, beside the program: it gives players on the D-Bus session
// bus WinAMP's and NAD's windows on the message bus, so that the drivers
// reach them. Started by the first settings load, told new locations by
// later ones, ended with this object. A bridge that ended by itself (no
// session bus) is started again only when the settings change.
class PlayerBridge {
public:
    // busFolder: the message bus the drivers use; empty: the bridge's default.
    PlayerBridge(ProcessLauncher &launcher, QString busFolder);
    ~PlayerBridge();
    PlayerBridge(const PlayerBridge &) = delete;
    PlayerBridge &operator=(const PlayerBridge &) = delete;

    void apply(const BridgeSettings &settings);
    void apply(const AppState &state) { apply(bridgeSettingsOf(state)); }
    void end();
    bool isRunning() const;

private:
    void start(const BridgeSettings &settings);

    ProcessLauncher &m_launcher;
    QString m_busFolder;
    std::unique_ptr<AttachedProcess> m_process;
    std::optional<BridgeSettings> m_applied;
};

} // namespace tarvo
