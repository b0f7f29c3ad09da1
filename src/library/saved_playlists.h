#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

struct AppState;

// The paths of saved playlist name, in file order. Throws TarvoError
// ("Cannot open file <path>") when the playlist cannot be read.
QStringList readSavedPlaylist(const AppState &state, const QString &name);

// Names of the saved playlists (the Playlists folder's .m3u files without
// their extension), in the folder's order.
QStringList savedPlaylistNames(const AppState &state);

// "Display All Saved Playlists": list mode 3, every saved playlist's entries.
void displayAllSavedPlaylists(AppState &state);

} // namespace tarvo
