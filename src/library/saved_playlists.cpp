#include "library/saved_playlists.h"

#include "app/app_state.h"
#include "platform/errors.h"

#include <QFile>

namespace tarvo {

QStringList readSavedPlaylist(const AppState &state, const QString &name)
{
    const QString path = state.paths.playlistsFolder + name + QStringLiteral(".m3u");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TarvoError(QStringLiteral("Cannot open file %1").arg(path));
    // The M3U reader arrives with the playlist formats.
    return {};
}

void displayAllSavedPlaylists(AppState &state) { state.listMode = ListModeAllPlaylists; }

} // namespace tarvo
