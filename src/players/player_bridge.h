#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QJsonObject;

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
// A running player that another Tarvo window drives.
inline constexpr int kDrivenElsewhereText = 126;
// A long enqueue under way, and done ("%1" the player, "%2" so far, "%3" all).
inline constexpr int kHandingOverText = 127;
inline constexpr int kHandedOverText = 128;
// WinAMP's or NAD's window did not answer in time.
inline constexpr int kDoesNotAnswerText = 129;
// Names left out of the temporary playlist ("%1" the first, "%2" how many more).
inline constexpr int kLeftOutOfListText = 130;
inline constexpr int kLeftOutOfListMoreText = 131;

// The settings as the settings load leaves them.
BridgeSettings bridgeSettingsOf(const AppState &state);

// The player WinAMP's or NAD's window stands for, by the name of its
// location's executable ("audacious"), else "WinAMP" or "NAD".
QString playerNameOf(const AppState &state, const QString &windowClass);
// The message line's text for paths left out of the temporary playlist.
QString leftOutMessage(const AppState &state, const QStringList &leftOut);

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
    // How long an enqueue cut short waits for the bridge to tell what became
    // of its files before the program says what it knows itself.
    static constexpr int kReportGraceMs = 2000;

    // busFolder: the message bus the drivers use; playerFolder: where the
    // players this window starts have their remote control; empty: the
    // bridge's defaults.
    PlayerBridge(ProcessLauncher &launcher, QString busFolder, QString playerFolder = QString());
    ~PlayerBridge();
    PlayerBridge(const PlayerBridge &) = delete;
    PlayerBridge &operator=(const PlayerBridge &) = delete;

    void apply(const BridgeSettings &settings);
    // Also tells the state's message line what the bridge reports.
    void apply(AppState &state);
    void end();
    bool isRunning() const;

    // The selected player was just started with a list to play (pid: its
    // process, 0 when unknown): the bridge takes it for this window's, tells
    // it Play if it comes up stopped, and hands Rhythmbox the entries.
    void playerStarted(const QString &executable, qint64 pid, const QString &list);
    // A player this window started, and that runs, is to play a new list
    // through its remote control (mpv, MPlayer, Rhythmbox).
    void playList(const QString &executable, const QString &list);

    // What stops an enqueue the bridge found cut short by the player's end.
    void setCancelEnqueue(std::function<void(quint32 enqueue)> cancel) { m_cancelEnqueue = std::move(cancel); }
    // An enqueue ended short of its files because its window went, or took
    // no more: the bridge's own report of it (counted against the whole
    // enqueue) is said where one comes, else ownMessage.
    void enqueueCutShort(AppState &state, quint32 enqueue, const QString &ownMessage);

    // The message line's text for one line the bridge reported; empty for
    // none (progress). Texts from the state's language texts.
    static QString messageFor(const AppState &state, const BridgeSettings &settings, const QByteArray &line);

private:
    struct InFlight {
        qint64 arrived = 0;
        qint64 of = 0;
        quint32 enqueue = 0;
    };

    void start(const BridgeSettings &settings);
    void write(const QJsonObject &line);
    void reported(const QByteArray &line);
    void died();
    void say(const QString &text);
    void settle(quint32 enqueue); // the bridge said what became of it

    ProcessLauncher &m_launcher;
    QString m_busFolder;
    QString m_playerFolder;
    std::unique_ptr<AttachedProcess> m_process;
    std::optional<BridgeSettings> m_applied;
    AppState *m_state = nullptr;
    // Files handed over so far of the run each window is in, while files
    // still wait: what was in flight when the bridge died.
    QHash<QString, InFlight> m_inFlight;
    // Enqueues the bridge told of, and the program's own messages waiting
    // for what it tells.
    QSet<quint32> m_settled;
    QHash<quint32, QString> m_waiting;
    std::function<void(quint32)> m_cancelEnqueue;
    QObject m_context; // ends the timers with the bridge
    QTimer m_restart;
    int m_restartMs = kFirstRestartMs;
    QElapsedTimer m_running; // since the bridge was last started
};

} // namespace tarvo
