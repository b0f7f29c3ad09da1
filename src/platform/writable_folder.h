#pragma once

#include <QString>

namespace tarvo {

// True when this process may create files in folder: it exists, is a folder,
// and neither its permissions nor a read-only mount stand in the way (the
// kernel's own answer for the effective user, so root on a read-only mount
// gets false).
bool isWritableFolder(const QString &folder);

} // namespace tarvo
