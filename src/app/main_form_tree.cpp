// Main window handlers of the organisation tree.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wireTree() {}

} // namespace tarvo
