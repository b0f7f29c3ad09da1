#include "playlist/ordering.h"

#include "app/app_state.h"

namespace tarvo {

// The shuffle arrives with the ordering commands; until then the command
// only rebuilds the names.
void randomizeCommand(AppState &state)
{
    VirtualPlaylist::UpdateGuard guard(state.playlist);
    state.playlist.nameRebuild();
}

} // namespace tarvo
