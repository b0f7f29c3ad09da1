#include "library/saved_playlists.h"

#include "app/app_state.h"
#include "platform/errors.h"

#include "library/m3u.h"

#include <QDir>

namespace tarvo {

QStringList readSavedPlaylist(const AppState &state, const QString &name)
{
    const QString path = state.paths.playlistsFolder + name + QStringLiteral(".m3u");
    return readM3UFile(path);
}

QStringList savedPlaylistNames(const AppState &state)
{
    QStringList names;
    QDir dir(state.paths.playlistsFolder);
    for (const QString &file : dir.entryList({QStringLiteral("*.m3u")}, QDir::Files, QDir::NoSort))
        names.append(file.left(file.size() - 4));
    return names;
}

void displayAllSavedPlaylists(AppState &state) { state.listMode = ListModeAllPlaylists; }

} // namespace tarvo
