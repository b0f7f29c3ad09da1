#pragma once

#include "platform/process_identity.h"
#include "players/enqueue_worker.h"
#include "players/player_bridge.h"
#include "players/player_drivers.h"
#include "players/player_selection.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <memory>

namespace tarvo {

struct AppState;
class ProcessLauncher;
class WindowBus;

// What the main window keeps for the players: the selection, its own
// drivers and the bridge to real players, over its own window bus and
// players folder (one per instance, so that two windows never drive each
// other's players) and one process launcher.
class Players : public QObject {
    Q_OBJECT
public:
    // A command of the window waits no longer than this for WinAMP's or
    // NAD's window; one that did not answer is not waited for again for a
    // while.
    static constexpr int kCommandWaitMs = 250;
    static constexpr int kSilenceMs = 10000;
    // Enqueues from this many files on count on the message line.
    static constexpr int kCountFrom = 1000;

    // The instance's window bus and players folder (instanceName()), the
    // real launcher.
    explicit Players(const QString &instance, QObject *parent = nullptr);
    // Tests bring their own bus and launcher (not owned), used by the
    // window and by the enqueues alike; the bridge is told the bus folder
    // and the players folder (empty: the user's).
    Players(WindowBus &bus, ProcessLauncher &launcher, QObject *parent = nullptr,
            const QString &busFolder = QString(), const QString &playerFolder = QString());
    ~Players() override;

    WindowBus &bus() { return m_bus; }
    ProcessLauncher &launcher() { return m_launcher; }
    // The window bus folder the bridge serves (empty: the bridge's default),
    // and where mpv's socket and MPlayer's pipe are made for the players
    // this window starts.
    const QString &busFolder() const { return m_busFolder; }
    const QString &playerFolder() const { return m_playerFolder; }

    // Writes the temporary playlist for the player and has it play the list:
    // a player this window started that still runs gets the new list (mpv
    // and MPlayer through their remote control, VLC ended first), any other
    // is started with it. A long list is written and the player started on
    // a worker thread (the file reaches the disk before the player is
    // started), one command after the other in the order they came; a write
    // that fails is reported, and names left out of the list are said.
    void playWithTempPlaylist(AppState &state, const QString &tempPlaylist, QStringList paths,
                              const QString &executable);
    // Waits until every such command has started its player.
    void finishPlaying() { m_writer.waitForDone(); }

    // Hands the files to WinAMP's or NAD's window (or Sonique) off the
    // window's thread, after the enqueues before; the message line counts a
    // long enqueue and says what was cut short. state null: nothing is said.
    void enqueueFiles(AppState *state, EnqueueWorker::Target target, QStringList paths,
                      const QString &soniqueExecutable = QString());
    // Waits until every enqueue so far has ended and what it says was said.
    void finishEnqueues();

private:
    Players(std::unique_ptr<WindowBus> bus, std::unique_ptr<WindowBus> enqueueBus,
            std::unique_ptr<ProcessLauncher> launcher, QObject *parent, const QString &busFolder,
            const QString &playerFolder);

    struct Play;
    struct Enqueue {
        AppState *state = nullptr;
        EnqueueWorker::Target target;
        bool counted = false; // its progress was shown
    };
    void play(const Play &play);
    bool hasOwnControl(const QString &executable) const;
    void started(const QString &executable, std::optional<qint64> pid);
    void enqueueProgressed(quint32 id, qint64 handed, qint64 total);
    void enqueueFinished(quint32 id, qint64 handed, qint64 total, bool cancelled);

    QThreadPool m_writer; // one thread: the commands keep their order
    std::unique_ptr<WindowBus> m_ownBus;
    std::unique_ptr<WindowBus> m_ownEnqueueBus;
    std::unique_ptr<ProcessLauncher> m_ownLauncher;
    WindowBus &m_bus;
    ProcessLauncher &m_launcher;
    QString m_busFolder;
    QString m_playerFolder;
    // The players this window started, by executable, while they may run.
    QHash<QString, ProcessIdentity> m_started;
    QHash<quint32, Enqueue> m_enqueues;
    EnqueueWorker m_enqueuer;

public:
    PlayerSelection selection;
    WinampDriver winamp;
    NadDriver nad;
    sonique_class sonique;
    PlayerBridge bridge;
};

} // namespace tarvo
