#pragma once

namespace tarvo {

struct AppState;

// Writes every path of the virtual playlist to a file the user chooses.
void exportPlaylistAsM3U(AppState &state);
void exportPlaylistAsPLS(AppState &state);

} // namespace tarvo
