#pragma once

#include <QString>

namespace tarvo {

struct AppState;

// A playlist file: extension ".M3U" or ".PLS" in any letter case.
bool isPlaylistFile(const QString &path);

// Adds the entries a playlist file lists, each through the add-entry
// operation with listName.
void expandPlaylistByAppending(AppState &state, const QString &playlistPath,
                               const QString &listName);

// Inserts the entries a playlist file lists from position on; returns how
// many were inserted.
int expandPlaylistByInserting(AppState &state, int position, const QString &playlistPath,
                              const QString &listName);

} // namespace tarvo
