// Main window handlers of the saved playlists and media CDs.
#include "app/main_form.h"

namespace tarvo {

void TfrmMain::wireLibrary() {}

} // namespace tarvo
