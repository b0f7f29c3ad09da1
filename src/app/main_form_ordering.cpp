// Main window handlers of the ordering and search.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wireOrdering() {}

} // namespace tarvo
