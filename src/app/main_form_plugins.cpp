// Main window handlers of the plug-ins.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wirePlugins() {}

} // namespace tarvo
