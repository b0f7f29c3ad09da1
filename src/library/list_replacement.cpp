/*
 * Keeps the shown list, its search snapshot and the names and mode around it while another list is
 * loaded into the emptied playlist; the destructor puts back the list and snapshot alone,
 * restore() everything.
 */
#include "library/list_replacement.h"

#include "core/app_state.h"
#include "playlist/adding.h"

namespace tarvo {

// The lists are shared, not copied: emptying the playlist leaves them to
// this alone.
ListReplacement::ListReplacement(AppState &state)
    : m_state(state), m_list(state.playlist.list()), m_snapshot(state.search.snapshot), m_listMode(state.listMode),
      m_playlistName(state.currentPlaylistName), m_mediaCdName(state.currentMediaCdName), m_panel(state.panel)
{
    emptyPlaylistAndSnapshot(state);
}

ListReplacement::~ListReplacement()
{
    if (m_kept)
        return;
    m_state.playlist.list() = std::move(m_list);
    m_state.search.snapshot = std::move(m_snapshot);
    m_state.playlist.countRefresh();
}

void ListReplacement::restore()
{
    // Compared before the assignments below, after which nothing would differ.
    const bool named = m_state.listMode != m_listMode || m_state.currentPlaylistName != m_playlistName ||
                       m_state.currentMediaCdName != m_mediaCdName;
    m_state.listMode = m_listMode;
    m_state.currentPlaylistName = m_playlistName;
    m_state.currentMediaCdName = m_mediaCdName;
    m_state.panel = m_panel;
    if (named)
        emit m_state.events.selectionPanelChanged();
    m_state.playlist.list() = std::move(m_list);
    m_state.search.snapshot = std::move(m_snapshot);
    m_state.playlist.countRefresh();
    // The saved list and snapshot have been moved out, so the destructor must not move them in a
    // second time.
    m_kept = true;
}

} // namespace tarvo
