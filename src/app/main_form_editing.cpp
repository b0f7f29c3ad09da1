// Main window handlers of the editing commands.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wireEditing() {}

} // namespace tarvo
