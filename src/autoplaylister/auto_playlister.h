#pragma once

#include "autoplaylister/background_scan.h"
#include "platform/errors.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace tarvo {

struct AppState;
class Players;
class TFSNotify;

// Full paths, compared without regard to letter case, with hashed lookup so
// that a change in a large folder tree costs one probe per file. Copies
// share their contents until one of them changes, so a scan elsewhere can
// take a copy cheaply.
class KnownFiles {
public:
    void clear() { m_keys.clear(); }
    bool contains(const QString &path) const { return m_keys.contains(key(path)); }
    // False when the path was known already.
    bool insert(const QString &path);
    int size() const { return int(m_keys.size()); }

private:
    static QString key(const QString &path) { return path.toCaseFolded(); }
    QSet<QString> m_keys;
};

// The watched folder's media files of an enabled type that known does not
// hold, in scan order; the walk ends early when cancel is set.
QStringList unknownMediaFiles(const QString &root, const QStringList &enabledTypes, const KnownFiles &known,
                              const std::atomic<bool> *cancel = nullptr);

// The auto playlister: new media files in the watched folder tree are
// enqueued in WinAMP or NAD, appended to the virtual playlist and/or to a
// saved playlist, as the settings say.
class AutoPlaylister {
public:
    // How the folder tree is walked (tests hold a walk back to see where it runs).
    using Walker = std::function<void(const QString &root, const std::function<bool(const QString &)> &onFile)>;

    AutoPlaylister();
    // Waits for a walk of the known files still running (it ends early).
    ~AutoPlaylister();
    AutoPlaylister(const AutoPlaylister &) = delete;
    AutoPlaylister &operator=(const AutoPlaylister &) = delete;
    void setWalkerForTesting(Walker walker) { m_walker = std::move(walker); }

    // The folder watcher's settings for the auto playlister: file name
    // changes in the folder and all its sub-folders.
    static void configureWatcher(TFSNotify &watcher);

    // The settings load's part, after the enabled type list is rebuilt:
    // the watcher on or off and on its folder, the roots of both scans, and,
    // when the watcher is on and the folder exists, the known files rebuilt
    // from the folder tree. A change event's scan still running is dropped.
    // The folder tree is walked off this thread (a download folder may hold
    // a lifetime of files, and every Options OK loads the settings): the
    // known files are owed until then, and whatever needs them (a change
    // event's scan, knownFiles()) waits for them.
    void settingsLoad(AppState &state, TFSNotify &watcher);
    // The known files are still being walked.
    bool knownFilesPending() const { return m_walk.valid(); }

    // The watcher's change event: the folder tree is scanned off this thread
    // and the new files are handled here when the scan is over, scan after
    // scan in the order they were asked for. Changes that come while a scan
    // runs are answered by one more scan after it. state and players must
    // outlive this object.
    void changeEvent(AppState &state, Players &players);
    // A scan of a change event is running or is to follow.
    bool scanPending() const { return m_scan.running() || m_scanAgain; }
    // Called here with the files each change event's scan handled (tests
    // and benchmarks watch the hand-over).
    void setOnScanHandled(std::function<void(const QStringList &)> handler) { m_onScanHandled = std::move(handler); }

    // The detection scan of one change, scan and handling on this thread.
    // Returns the files handled, in scan order.
    QStringList detectionScan(AppState &state, Players &players);

    // The watcher could not watch every folder of the tree: the user is told
    // once per watched folder; the watcher's periodic change events let the
    // scans cover the rest.
    void watchLimitReached(AppState &state);

    const KnownFiles &knownFiles() const
    {
        settleKnownFiles();
        return m_known;
    }
    const QString &initialScanRoot() const { return m_initialScanRoot; }
    const QString &autoPlaylistScanRoot() const { return m_autoPlaylistScanRoot; }

private:
    // Each new file through every step in order; a failing step does not
    // stop the others, and the first failure is kept in failure. Returns the
    // files handled.
    QStringList handleNewFiles(AppState &state, Players &players, const QStringList &candidates,
                               std::optional<TarvoError> &failure);
    void startScan(AppState &state, Players &players);
    // Puts in the result of the walk of the known files, waiting for it.
    void settleKnownFiles() const;
    void dropKnownFilesWalk();
    void knownFilesWalked(uint64_t serial);

    QString m_initialScanRoot;      // InitialScan
    QString m_autoPlaylistScanRoot; // AutoPlaylistScan
    mutable KnownFiles m_known;
    Walker m_walker;
    mutable std::future<KnownFiles> m_walk; // the known files, while they are walked
    std::shared_ptr<std::atomic<bool>> m_walkCancel;
    uint64_t m_walkSerial = 0;
    // Where a change event that came during the walk is scanned.
    AppState *m_waitingState = nullptr;
    Players *m_waitingPlayers = nullptr;
    QObject m_context; // the walk's end is told on this thread
    QString m_limitToldFor; // the folder whose watch limit the user knows of
    bool m_scanAgain = false;
    std::function<void(const QStringList &)> m_onScanHandled;
    BackgroundScan m_scan; // last: goes first, while the rest is still there
};

} // namespace tarvo
