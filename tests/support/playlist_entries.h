#pragma once

// Entries put straight into a virtual playlist, past the add-entry checks
// (the files need not exist), with the count refreshed.

#include "core/display_name.h"
#include "core/virtual_playlist.h"

#include <QString>
#include <QStringList>

namespace tarvo::testing {

// One entry shown as `shown`; returns its row.
inline int appendEntry(VirtualPlaylist &playlist, const QString &path, const QString &shown,
                       const QString &listName = QString())
{
    playlist.list().appendPath(path);
    playlist.list().appendListName(listName);
    playlist.displayNames().append(shown);
    playlist.countRefresh();
    return playlist.count() - 1;
}

// Entries shown under the names the playlist's rules give them.
inline void appendEntries(VirtualPlaylist &playlist, const QStringList &paths,
                          const QString &listName = QString())
{
    for (const QString &path : paths) {
        playlist.list().appendPath(path);
        playlist.list().appendListName(listName);
        playlist.displayNames().append(displayName(path, playlist.rules()));
    }
    playlist.countRefresh();
}

} // namespace tarvo::testing
