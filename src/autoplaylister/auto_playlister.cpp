#include "autoplaylister/auto_playlister.h"

#include "autoplaylister/fsnotify.h"
#include "core/app_state.h"
#include "core/error_report.h"
#include "library/saved_playlists.h"
#include "platform/change_time.h"
#include "platform/errors.h"
#include "platform/file_exists.h"
#include "platform/file_walker.h"
#include "platform/prompts.h"
#include "players/player_commands.h"
#include "playlist/adding.h"

#include <exception>
#include <optional>

namespace tarvo {

namespace {
// The warning that not every folder of the watched tree can be watched.
constexpr int kWatchLimitText = 120;

void reportFailure(const std::optional<TarvoError> &failure)
{
    if (failure)
        showErrorReport(failure->message());
}
} // namespace

bool KnownFiles::insert(const QString &path)
{
    // A set ignores a key it already holds, so an unchanged size means a duplicate: after
    // "/m/A.mp3", inserting "/m/a.mp3" leaves the size at 1 and gives false.
    const qsizetype before = m_keys.size();
    m_keys.insert(key(path));
    return m_keys.size() != before;
}

QStringList unknownMediaFiles(const QString &root, const QStringList &enabledTypes, const KnownFiles &known,
                              const std::atomic<bool> *cancel)
{
    QStringList found;
    walkFiles(root, WalkOptions{}, [&](const QString &path) {
        if (passesTypeTest(enabledTypes, path) && !known.contains(path))
            found.append(path);
        // The flag is looked at after each file. Relaxed order is enough, since no other data is
        // read on the strength of it.
        return !(cancel && cancel->load(std::memory_order_relaxed));
    });
    return found;
}

void AutoPlaylister::configureWatcher(TFSNotify &watcher)
{
    watcher.setFilters(cFileName);
    watcher.setSubTree(true);
}

AutoPlaylister::AutoPlaylister()
    : m_walker([](const QString &root, const std::function<bool(const QString &)> &onFile) {
          walkFiles(root, WalkOptions{}, onFile);
      })
{
}

AutoPlaylister::~AutoPlaylister() { dropKnownFilesWalk(); }

void AutoPlaylister::settleKnownFiles() const
{
    if (m_walk.valid())
        m_known = m_walk.get();
}

void AutoPlaylister::dropKnownFilesWalk()
{
    if (!m_walk.valid())
        return;
    m_walkCancel->store(true);
    m_walk.get();
    m_known.clear();
}

void AutoPlaylister::knownFilesWalked(uint64_t serial)
{
    if (serial != m_walkSerial)
        return; // a walk since dropped
    settleKnownFiles();
    if (m_scanAgain && m_waitingState && !m_scan.running())
        startScan(*m_waitingState, *m_waitingPlayers);
}

void AutoPlaylister::settingsLoad(AppState &state, TFSNotify &watcher)
{
    // A scan under the earlier settings would judge files by them.
    m_scan.cancel();
    m_scanAgain = false;

    const AutoPlaylisterSettings &s = state.settings.autoPlaylister;
    watcher.setActive(s.enabled);
    watcher.setPath(s.dir);
    m_autoPlaylistScanRoot = s.dir;
    m_initialScanRoot = s.dir;

    if (!watcher.active() || !folderExists(m_initialScanRoot)) {
        settleKnownFiles(); // they stay as they were
        return;
    }
    dropKnownFilesWalk();
    m_known.clear();
    m_walkCancel = std::make_shared<std::atomic<bool>>(false);
    const uint64_t serial = ++m_walkSerial;
    // Files that come while the walk runs were not there at the settings
    // load: they stay new.
    const timespec loaded = fileClockNow();
    m_walk = std::async(std::launch::async, [this, serial, loaded, walker = m_walker, root = m_initialScanRoot,
                                             types = state.settings.enabledTypes, cancel = m_walkCancel] {
        KnownFiles known;
        walker(root, [&](const QString &path) {
            if (passesTypeTest(types, path) && !changedSince(path, loaded))
                known.insert(path);
            return !cancel->load(std::memory_order_relaxed);
        });
        QMetaObject::invokeMethod(&m_context, [this, serial] { knownFilesWalked(serial); }, Qt::QueuedConnection);
        return known;
    });
}

void AutoPlaylister::changeEvent(AppState &state, Players &players)
{
    // Judged against the known files once they are walked.
    if (m_scan.running() || m_walk.valid()) {
        m_waitingState = &state;
        m_waitingPlayers = &players;
        m_scanAgain = true;
        return;
    }
    startScan(state, players);
}

void AutoPlaylister::startScan(AppState &state, Players &players)
{
    settleKnownFiles();
    m_scanAgain = false;
    m_scan.start(
        [root = m_autoPlaylistScanRoot, types = state.settings.enabledTypes,
         known = m_known](const std::atomic<bool> &cancel) {
            return unknownMediaFiles(root, types, known, &cancel);
        },
        [this, &state, &players](const QStringList &candidates) {
            // A failure is reported; the watcher and the scans go on.
            std::optional<TarvoError> failure;
            const QStringList handled = handleNewFiles(state, players, candidates, failure);
            reportFailure(failure);
            if (m_onScanHandled)
                m_onScanHandled(handled);
            if (m_scanAgain)
                startScan(state, players);
        });
}

QStringList AutoPlaylister::detectionScan(AppState &state, Players &players)
{
    settleKnownFiles();
    std::optional<TarvoError> failure;
    const QStringList handled = handleNewFiles(
        state, players, unknownMediaFiles(m_autoPlaylistScanRoot, state.settings.enabledTypes, m_known), failure);
    if (failure)
        throw *failure;
    return handled;
}

void AutoPlaylister::watchLimitReached(AppState &state)
{
    if (m_limitToldFor == m_autoPlaylistScanRoot)
        return;
    // Noted before the box opens, so that a further limit event arriving while it is up does not
    // open a second one.
    m_limitToldFor = m_autoPlaylistScanRoot;
    state.prompts->messageBox(state.lang.text(kWatchLimitText), QStringLiteral("Tarvo"), Prompts::Buttons::Ok,
                              Prompts::Icon::Warning);
}

namespace {

// Appends the new files to the saved playlist named in the settings, when it
// exists. The playlist is read at the first file and written once after the
// last, so a burst of new files does not rewrite it file by file; a
// playlist that cannot be read is tried again at the next file.
class SavedPlaylistAppender {
public:
    SavedPlaylistAppender(const AppState &state, bool enabled)
        : m_store(playlistStore(state)), m_name(state.settings.autoPlaylister.savedPlaylist),
          m_enabled(enabled)
    {
    }

    void append(const QString &path)
    {
        if (!m_enabled)
            return;
        if (!m_lines) {
            if (!m_store.exists(m_name)) {
                // A missing playlist switches the appender off for this batch, so the store is
                // asked once and not for each file.
                m_enabled = false;
                return;
            }
            m_lines = m_store.load(m_name);
        }
        m_lines->append(path);
        m_dirty = true;
    }

    void save()
    {
        if (!m_dirty)
            return;
        m_dirty = false;
        if (!m_store.save(m_name, *m_lines))
            throw TarvoError(QStringLiteral("Unable to write to %1").arg(m_store.pathOf(m_name)));
    }

private:
    playlist_class m_store;
    QString m_name;
    bool m_enabled;
    std::optional<QStringList> m_lines;
    bool m_dirty = false;
};

// Runs one step; the first failure is kept to be reported after the rest.
template <typename Step> void runStep(std::optional<TarvoError> &failure, Step step)
{
    // The program's own error type is caught first and kept whole; other standard exceptions are
    // reduced to their text.
    try {
        step();
    } catch (const TarvoError &e) {
        if (!failure)
            failure = e;
    } catch (const std::exception &e) {
        if (!failure)
            failure = TarvoError(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

QStringList AutoPlaylister::handleNewFiles(AppState &state, Players &players, const QStringList &candidates,
                                           std::optional<TarvoError> &failure)
{
    if (candidates.isEmpty())
        return {};
    const AutoPlaylisterSettings &s = state.settings.autoPlaylister;
    SavedPlaylistAppender saved(state, s.addSavedPlaylist);
    QStringList handled;
    {
        // The guard spans the whole batch, and the inner block ends it before the saved playlist
        // is written.
        VirtualPlaylist::UpdateGuard guard(state.playlist);
        for (const QString &path : candidates) {
            // Two names that differ only in letter case are one file here.
            if (!m_known.insert(path))
                continue;
            // The file counts as known from here on, so a step that fails below is not tried again
            // by a later scan.
            handled.append(path);
            runStep(failure, [&] {
                if (s.enqueue && isWinampSelected(state, players))
                    enqueueInWinamp(players, path);
            });
            runStep(failure, [&] {
                if (s.enqueue && isNadSelected(state, players))
                    enqueueInNad(players, path);
            });
            runStep(failure, [&] {
                if (s.addCurrentPlaylist) {
                    addEntry(state, path, QString());
                    state.playlist.countRefresh();
                }
            });
            runStep(failure, [&] { saved.append(path); });
        }
    }
    runStep(failure, [&] { saved.save(); });
    return handled;
}

} // namespace tarvo
