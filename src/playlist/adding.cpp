/*
 * Decides whether a path becomes a row of the virtual playlist and puts it there. With the
 * playlist contents setting on, a playlist file goes to the expansion before the type test is
 * asked; other paths must have an enabled type. Appending leaves the row count to the caller,
 * while inserting a single file sets it at once. In search mode 2 an appended entry joins the
 * snapshot too, and the row's origin holds its index there.
 */
#include "playlist/adding.h"

#include "core/app_state.h"
#include "playlist/playlist_expansion.h"

#include "platform/file_exists.h"

namespace tarvo {

bool passesTypeTest(const QStringList &enabledTypes, const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder name: in "/a.b/song" the dot is at 2 and the
    // slash at 4, so the path has no extension.
    if (dot < 0 || dot < path.lastIndexOf(u'/'))
        return false;
    const QStringView extension = QStringView(path).mid(dot + 1);
    if (extension.isEmpty())
        return false;
    for (const QString &type : enabledTypes)
        if (extension.compare(type, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void addEntry(AppState &state, const QString &path, const QString &listName)
{
    if (state.settings.addPlaylistContents && isPlaylistFile(path)) {
        expandPlaylistByAppending(state, path, listName);
        return;
    }
    if (!passesTypeTest(state.settings.enabledTypes, path))
        return;
    if (state.settings.verifyFiles && !fileExists(path))
        return;
    appendAcceptedEntry(state, path, listName);
}

void appendAcceptedEntry(AppState &state, const QString &path, const QString &listName)
{
    VirtualPlaylist &playlist = state.playlist;
    playlist.appendEntry(path, listName);
    if (state.search.mode == 2 && !state.search.rebuildFlag) {
        // The snapshot holds the same texts as the list.
        EntryList &snapshot = state.search.snapshot;
        music_list_class &list = playlist.list();
        // Just an empty snapshot is switched to the list's text pool; clearing one with entries
        // would lose them.
        if (snapshot.isEmpty() && !snapshot.sharesPoolWith(list.entryList()))
            snapshot.clearSharing(list.entryList());
        snapshot.append(snapshot.adopt(list.entryList(), list.count() - 1));
        snapshot.at(snapshot.count() - 1).origin = -1;
        list.setOriginAt(list.count() - 1, snapshot.count() - 1);
    }
}

int insertEntry(AppState &state, int position, const QString &path, const QString &listName)
{
    if (state.settings.addPlaylistContents && isPlaylistFile(path))
        return expandPlaylistByInserting(state, position, path, listName);
    if (!passesTypeTest(state.settings.enabledTypes, path))
        return 0;
    VirtualPlaylist &playlist = state.playlist;
    position = std::clamp(position, 0, playlist.count());
    playlist.insertEntry(position, path, listName);
    playlist.setRowCount(playlist.count());
    playlist.rowRefresh(position);
    return 1;
}

void emptyPlaylistAndSnapshot(AppState &state)
{
    state.playlist.work().cancel();
    state.playlist.clearEntries();
    state.search.clearSnapshot();
}

} // namespace tarvo
