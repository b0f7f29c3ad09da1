#include "library/media_cds.h"

#include "app/app_state.h"

namespace tarvo {

// Media CD catalogues arrive with their own subsystem; until then these keep
// only the list mode.
void loadMediaCd(AppState &state, const QString &) { state.listMode = ListModeMediaCd; }

void displayAllMediaCds(AppState &state) { state.listMode = ListModeAllMediaCds; }

void saveMediaCd(AppState &) {}

void pollMediaCds(AppState &) {}

} // namespace tarvo
