#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QTimer>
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

// The language text that says a player ended before it had every file
// ("%1 ended before it had every file: %2 of %3 files arrived.").
inline constexpr int kEndedBeforeEveryFileText = 121;
// The player's window went while files were handed to it, the player's end
// or its bridge's ("%1 stopped taking files: %2 of %3 files were handed over.").
inline constexpr int kStoppedTakingFilesText = 125;

// The settings as the settings load leaves them.
BridgeSettings bridgeSettingsOf(const AppState &state);

// The line that tells a running bridge new locations: one JSON object.
QByteArray bridgeLocationsLine(const BridgeSettings &settings);

// tarvo-bridge, beside the program: it gives players on the D-Bus session
// bus WinAMP's and NAD's windows on the message bus, so that the drivers
// reach them. Started by the first settings load, told new locations by
// later ones, ended with this object. A bridge that ended by itself (no
// session bus) is started again only when the settings change; one that
// died is started again after a pause that grows while it keeps dying.
// What the bridge reports (files that did not arrive, commands a player
// could not carry out) goes to the message line.
class PlayerBridge {
public:
    static constexpr int kFirstRestartMs = 500;
    static constexpr int kLongestRestartMs = 30000;
    // A bridge that ran this long before it died is started again soon.
    static constexpr int kSteadyMs = 60000;

    // busFolder: the message bus the drivers use; empty: the bridge's default.
    PlayerBridge(ProcessLauncher &launcher, QString busFolder);
    ~PlayerBridge();
    PlayerBridge(const PlayerBridge &) = delete;
    PlayerBridge &operator=(const PlayerBridge &) = delete;

    void apply(const BridgeSettings &settings);
    // Also tells the state's message line what the bridge reports.
    void apply(AppState &state);
    void end();
    bool isRunning() const;

    // The selected player was just started with a list to play: the bridge
    // tells it Play if it comes up stopped.
    void playerStarted(const QString &executable);

    // The message line's text for one line the bridge reported; empty for
    // none (progress). Texts from the state's language texts.
    static QString messageFor(const AppState &state, const BridgeSettings &settings, const QByteArray &line);

private:
    void start(const BridgeSettings &settings);
    void reported(const QByteArray &line);
    void died();

    ProcessLauncher &m_launcher;
    QString m_busFolder;
    std::unique_ptr<AttachedProcess> m_process;
    std::optional<BridgeSettings> m_applied;
    AppState *m_state = nullptr;
    // Files handed over so far of the run each window is in, while files
    // still wait: what was in flight when the bridge died.
    QHash<QString, qint64> m_inFlight;
    QTimer m_restart;
    int m_restartMs = kFirstRestartMs;
    QElapsedTimer m_running; // since the bridge was last started
};

} // namespace tarvo
