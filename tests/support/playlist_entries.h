#pragma once

// Entries put straight into a virtual playlist, past the add-entry checks
// (the files need not exist), with the count refreshed.

#include "core/virtual_playlist.h"

#include <QString>
#include <QStringList>

namespace tarvo::testing {

// One entry; returns its row.
inline int appendEntry(VirtualPlaylist &playlist, const QString &path, const QString &listName = QString())
{
    playlist.list().appendPath(path);
    playlist.list().appendListName(listName);
    playlist.countRefresh();
    return playlist.count() - 1;
}

// Entries; their names come from the playlist's rules.
inline void appendEntries(VirtualPlaylist &playlist, const QStringList &paths,
                          const QString &listName = QString())
{
    for (const QString &path : paths) {
        playlist.list().appendPath(path);
        playlist.list().appendListName(listName);
    }
    playlist.countRefresh();
}

} // namespace tarvo::testing
