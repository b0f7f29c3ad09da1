#include "autoplaylister/auto_playlister.h"

#include "autoplaylister/fsnotify.h"
#include "core/app_state.h"
#include "library/saved_playlists.h"
#include "platform/errors.h"
#include "platform/file_exists.h"
#include "platform/file_walker.h"
#include "players/player_commands.h"
#include "playlist/adding.h"

namespace tarvo {

bool KnownFiles::insert(const QString &path)
{
    const qsizetype before = m_keys.size();
    m_keys.insert(key(path));
    return m_keys.size() != before;
}

void AutoPlaylister::configureWatcher(TFSNotify &watcher)
{
    watcher.setFilters(cFileName);
    watcher.setSubTree(true);
}

void AutoPlaylister::settingsLoad(AppState &state, TFSNotify &watcher)
{
    const AutoPlaylisterSettings &s = state.settings.autoPlaylister;
    watcher.setActive(s.enabled);
    watcher.setPath(s.dir);
    m_autoPlaylistScanRoot = s.dir;
    m_initialScanRoot = s.dir;

    if (!watcher.active() || !folderExists(m_initialScanRoot))
        return;
    m_known.clear();
    const QStringList &types = state.settings.enabledTypes;
    walkFiles(m_initialScanRoot, WalkOptions{}, [&](const QString &path) {
        if (passesTypeTest(types, path))
            m_known.insert(path);
        return true;
    });
}

namespace {

// Appends the new files to the saved playlist named in the settings, when it
// exists. The playlist is read and written once per scan, so a burst of new
// files does not rewrite it file by file.
class SavedPlaylistAppender {
public:
    // Reads the playlist at once, so that a playlist that cannot be read
    // ends the scan before any file is taken as handled.
    SavedPlaylistAppender(const AppState &state, bool enabled)
        : m_store(playlistStore(state)), m_name(state.settings.autoPlaylister.savedPlaylist)
    {
        m_exists = enabled && m_store.exists(m_name);
        if (m_exists)
            m_lines = m_store.load(m_name);
    }

    void append(const QString &path)
    {
        if (m_exists) {
            m_lines.append(path);
            m_dirty = true;
        }
    }

    void save()
    {
        if (!m_dirty)
            return;
        m_dirty = false;
        if (!m_store.save(m_name, m_lines))
            throw TarvoError(QStringLiteral("Unable to write to %1").arg(m_store.pathOf(m_name)));
    }

private:
    playlist_class m_store;
    QString m_name;
    QStringList m_lines;
    bool m_exists = false;
    bool m_dirty = false;
};

} // namespace

QStringList AutoPlaylister::detectionScan(AppState &state, Players &players)
{
    const QStringList &types = state.settings.enabledTypes;
    QStringList candidates;
    walkFiles(m_autoPlaylistScanRoot, WalkOptions{}, [&](const QString &path) {
        if (passesTypeTest(types, path) && !m_known.contains(path))
            candidates.append(path);
        return true;
    });
    if (candidates.isEmpty())
        return {};

    const AutoPlaylisterSettings &s = state.settings.autoPlaylister;
    SavedPlaylistAppender saved(state, s.addSavedPlaylist);
    QStringList handled;
    try {
        VirtualPlaylist::UpdateGuard guard(state.playlist);
        for (const QString &path : candidates) {
            // Two names that differ only in letter case are one file here.
            if (!m_known.insert(path))
                continue;
            handled.append(path);
            if (s.enqueue && isWinampSelected(state, players))
                enqueueInWinamp(players, path);
            if (s.enqueue && isNadSelected(state, players))
                enqueueInNad(players, path);
            if (s.addCurrentPlaylist) {
                addEntry(state, path, QString());
                state.playlist.countRefresh();
            }
            saved.append(path);
        }
    } catch (...) {
        // The files handled so far are known now: they still reach the
        // saved playlist before the failure is reported.
        try {
            saved.save();
        } catch (...) {
        }
        throw;
    }
    saved.save();
    return handled;
}

} // namespace tarvo
