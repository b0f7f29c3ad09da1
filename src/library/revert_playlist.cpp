#include "library/revert_playlist.h"

#include "core/app_state.h"
#include "library/media_cds.h"
#include "library/saved_playlists.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/entry_batch.h"
#include "playlist/search.h"

namespace tarvo {

void revertPlaylist(AppState &state)
{
    if (state.listMode != ListModeSavedPlaylist && state.listMode != ListModeMediaCd)
        return;
    if (state.prompts->messageBox(state.lang.text(41), QStringLiteral("Tarvo"), Prompts::Buttons::YesNo) !=
        Prompts::Answer::Yes)
        return;
    if (state.listMode == ListModeMediaCd) {
        loadMediaCd(state, state.currentMediaCdName);
        return;
    }
    emptyPlaylistAndSnapshot(state);
    QStringList paths;
    try {
        paths = readSavedPlaylist(state, state.currentPlaylistName);
    } catch (...) {
        // The list stays empty, and the view shows it so.
        state.playlist.countRefresh();
        throw;
    }
    fillThenSearch(state, EntrySources::withListName(std::move(paths), state.currentPlaylistName));
}

} // namespace tarvo
