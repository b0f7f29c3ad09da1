// Main window handlers of the virtual playlist.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wirePlaylist() {}

} // namespace tarvo
