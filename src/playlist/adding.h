#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

struct AppState;

// The only two ways entries enter the virtual playlist. Neither refreshes
// the view: callers end with the count refresh.

// True when the path's extension (upper-cased, without its dot) is in the
// enabled type list; a path without an extension or ending in a lone dot fails.
bool passesTypeTest(const QStringList &enabledTypes, const QString &path);

// Appends one entry. A playlist file is expanded instead when the playlist
// contents flag is on; with verification on, only existing files are added.
// In search mode 2 (outside a snapshot rebuild) the entry also joins the
// search snapshot.
void addEntry(AppState &state, const QString &path, const QString &listName);
// Its last step, for a path that passed its tests: the entry is appended,
// and joins the search snapshot in mode 2.
void appendAcceptedEntry(AppState &state, const QString &path, const QString &listName);

// Inserts one entry at position; returns true when something was inserted
// (a playlist file expanded by inserting counts by what it inserted).
// The file need not exist and the search snapshot is not touched.
int insertEntry(AppState &state, int position, const QString &path, const QString &listName);

// Empties the virtual playlist (paths, list names, display names) and the
// search snapshot, as loading another list does. Work still owed to the
// list is dropped: nothing of it would remain.
void emptyPlaylistAndSnapshot(AppState &state);

} // namespace tarvo
