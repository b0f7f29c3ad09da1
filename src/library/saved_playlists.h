#pragma once

#include "library/named_file_store.h"
#include "library/playlist_class.h"
#include "playlist/list_loading.h"

#include <QString>
#include <QStringList>

namespace tarvo {

struct AppState;

// The store over the program's Playlists folder.
playlist_class playlistStore(const AppState &state);

// Creates the Playlists folder when missing. On failure shows "Tarvo was NOT
// able to create the Playlists directory." and asks the program to end;
// returns false then.
bool ensurePlaylistsFolder(AppState &state);

// After the list was written as name: every entry takes that name, the
// lines it kept from the opened file count from the saved list, and the
// names are rebuilt.
void markListSavedAs(AppState &state, const QString &name);

// Names of the saved playlists, sorted without regard to case.
QStringList savedPlaylistNames(AppState &state);

// The paths of saved playlist name, in file order. Throws TarvoError
// ("Cannot open file <path>") when the playlist cannot be read.
QStringList readSavedPlaylist(const AppState &state, const QString &name);
// A saved playlist opened for openLists (read on a worker); throws as
// reading it would.
ListSource savedPlaylistSource(const AppState &state, const QString &name);
// The same for a list of any store (saved playlists, media CDs).
ListSource storedListSource(const NamedFileStore &store, const QString &name);

// Commands. Each asks the user through state.prompts and tells the window
// through state.events.

// Click on a playlist node: shows the playlist (keeps unsaved edits when it
// is already the one shown).
void loadPlaylist(AppState &state, const QString &name);
void newPlaylist(AppState &state);
// playlistNodeSelected: the tree's selected node is a child of My Playlists.
void deletePlaylist(AppState &state, bool playlistNodeSelected);
void renamePlaylist(AppState &state);
// "Save Playlist" (list mode 0; list mode 1 saves the media CD).
void savePlaylist(AppState &state);
// "Save Playlist As" (list mode 0; list mode 1 saves the media CD).
void savePlaylistAs(AppState &state);
// "Display All Saved Playlists": list mode 3, every playlist's entries.
void displayAllSavedPlaylists(AppState &state);
// "Send To" <name>: appends the selected entries' paths to that playlist.
void sendSelectedToPlaylist(AppState &state, const QString &name);
void importM3UPlaylist(AppState &state);
void importPLSPlaylist(AppState &state);

// Playlists of the earlier version kept in the registry stand-in.
bool oldPlaylistsExist(const AppState &state);
void convertOldPlaylists(AppState &state);

// Which save items of the commands menu are enabled in the current list mode.
bool savePlaylistEnabled(const AppState &state);
bool savePlaylistAsEnabled(const AppState &state);

} // namespace tarvo
