#pragma once

#include <QString>

namespace tarvo {

// A per-user folder for sockets: $XDG_RUNTIME_DIR/<name>/, else
// /tmp/<name>-<uid>/ (with the trailing "/").
QString userRuntimeFolder(const QString &name);

// Creates the folder with mode 0700 when it is missing. Refuses (false, with
// the reason) a folder that is a symbolic link, not a folder, owned by
// another user or open to group or others: another user could have planted
// sockets in it.
bool preparePrivateFolder(const QString &folder, QString *error = nullptr);

} // namespace tarvo
