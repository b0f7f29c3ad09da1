#pragma once

#include "core/app_state.h"
#include "core/music_list_class.h"

#include <QStringList>

namespace tarvo {

struct AppState;

// Opening another list: the virtual playlist and the search snapshot are
// emptied for it, and come back as they were unless keep() is called, so a
// list that fails to load part way (an M3U in it that cannot be read) never
// stands in for the one shown before, and a Save that follows cannot write it
// over a file.
class ListReplacement {
public:
    explicit ListReplacement(AppState &state);
    ~ListReplacement();
    ListReplacement(const ListReplacement &) = delete;
    ListReplacement &operator=(const ListReplacement &) = delete;

    // The new list is in: it stays.
    void keep() { m_kept = true; }
    // Puts the list shown before back, with the mode and the names of the
    // current playlist and media CD (a list that failed while it came in in
    // the background); keeps that from then on.
    void restore();

private:
    AppState &m_state;
    music_list_class m_list;
    EntryList m_snapshot;
    int m_listMode;
    QString m_playlistName;
    QString m_mediaCdName;
    SelectionPanel m_panel;
    bool m_kept = false;
};

} // namespace tarvo
