#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvo {

struct AppState;

// A playlist file: extension ".M3U" or ".PLS" in any letter case.
bool isPlaylistFile(const QString &path);

// The entries a playlist file lists, or nullopt when it is not to be
// expanded: it is missing or unreadable, or it is being expanded further up
// (beingExpanded holds canonical paths; a playlist that includes itself
// stops there). key: its canonical path. Safe off the user-interface thread.
std::optional<QStringList> playlistFileEntries(const QString &path, const QSet<QString> &beingExpanded,
                                               QString &key);

// Adds the entries a playlist file lists, each through the add-entry
// operation with listName.
void expandPlaylistByAppending(AppState &state, const QString &playlistPath,
                               const QString &listName);

// Inserts the entries a playlist file lists from position on; returns how
// many were inserted.
int expandPlaylistByInserting(AppState &state, int position, const QString &playlistPath,
                              const QString &listName);

} // namespace tarvo
