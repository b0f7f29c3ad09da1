// Main window handlers of the adding media.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wireAdding() {}

} // namespace tarvo
