// Main window handlers of the tags and information panel.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wireTags() {}

} // namespace tarvo
