// Main window handlers of the players.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wirePlayers() {}

} // namespace tarvo
