#pragma once

#include <QString>

namespace tarvo {

struct AppState;

// Loads media CD name into the virtual playlist (list mode 1).
void loadMediaCd(AppState &state, const QString &name);

// "Display All Media CDs": list mode 4, every catalogue's entries.
void displayAllMediaCds(AppState &state);

// "Save Media CD": writes the virtual playlist as the open media CD.
void saveMediaCd(AppState &state);

// The media CD poll: marks which catalogued discs are inserted.
void pollMediaCds(AppState &state);

} // namespace tarvo
