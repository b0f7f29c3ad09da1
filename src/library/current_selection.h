#pragma once

#include <QString>

namespace tarvo {

struct AppState;

// What the selection panel shows and the current folder. Each updates the
// state and tells the window; setCurrentFolder also writes "LastDir" at once.
void setCurrentPlaylist(AppState &state, const QString &name);
void setCurrentMediaCd(AppState &state, const QString &name);
void showNothingSelected(AppState &state);
void setCurrentFolder(AppState &state, const QString &path);

} // namespace tarvo
