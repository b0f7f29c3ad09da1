#pragma once

namespace tarvo {

struct AppState;

// "Revert Playlist": after the user confirms, reloads the open saved playlist
// (list mode 0) or media CD (list mode 1); does nothing while all saved
// playlists or all media CDs are shown.
void revertPlaylist(AppState &state);

} // namespace tarvo
