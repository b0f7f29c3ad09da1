#include "library/revert_playlist.h"

#include "core/app_state.h"
#include "library/list_replacement.h"
#include "library/media_cds.h"
#include "library/saved_playlists.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/list_loading.h"
#include "playlist/search.h"

#include <memory>

namespace tarvo {

void revertPlaylist(AppState &state)
{
    if (state.listMode != ListModeSavedPlaylist && state.listMode != ListModeMediaCd)
        return;
    if (state.prompts->messageBox(state.lang.text(41), QStringLiteral("Tarvo"), Prompts::Buttons::YesNoDefaultNo) !=
        Prompts::Answer::Yes)
        return;
    if (state.listMode == ListModeMediaCd) {
        loadMediaCd(state, state.currentMediaCdName);
        return;
    }
    // A playlist that fails to load leaves the list as it was: a Save that
    // follows must not write an emptied one over the file.
    ListSource source = savedPlaylistSource(state, state.currentPlaylistName);
    auto replacement = std::make_shared<ListReplacement>(state);
    replacement->keep();
    openListsThenSearch(state, {std::move(source)}, [replacement] { replacement->restore(); });
}

} // namespace tarvo
