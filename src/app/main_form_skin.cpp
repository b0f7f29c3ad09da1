// Main window handlers of the skin, menus, volume and tray.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wireSkin() {}

} // namespace tarvo
