/*
 * Sets the current list and search snapshot aside while another is loaded, and puts them back on
 * destruction unless keep() was called.
 */
#include "library/list_replacement.h"

#include "core/app_state.h"
#include "playlist/adding.h"

namespace tarvo {

// The lists are shared, not copied, until the new list is filled in.
ListReplacement::ListReplacement(AppState &state)
    : m_state(state), m_list(state.playlist.list()), m_displayNames(state.playlist.displayNames()),
      m_snapshotPaths(state.search.snapshotPaths), m_snapshotListNames(state.search.snapshotListNames)
{
    // Must follow the member copies above, which would otherwise hold empty lists.
    emptyPlaylistAndSnapshot(state);
}

ListReplacement::~ListReplacement()
{
    if (m_kept)
        return;
    m_state.playlist.list() = std::move(m_list);
    m_state.playlist.displayNames() = std::move(m_displayNames);
    m_state.search.snapshotPaths = std::move(m_snapshotPaths);
    m_state.search.snapshotListNames = std::move(m_snapshotListNames);
    // Brings row count and caption back in line with the restored list.
    m_state.playlist.countRefresh();
}

} // namespace tarvo
