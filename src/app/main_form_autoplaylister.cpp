// Main window handlers of the auto playlister.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wireAutoPlaylister() {}

} // namespace tarvo
