#pragma once

#include <QString>

namespace tarvo {

// A per-user folder for sockets: $XDG_RUNTIME_DIR/<name>/, else
// /tmp/<name>-<uid>/ (made private when missing) unless another user has
// taken that name first, else privateFallbackFolder(name). With the
// trailing "/".
QString userRuntimeFolder(const QString &name);

// <cache>/tarvo/runtime-<host>/<name>/ under $XDG_CACHE_HOME (else
// ~/.cache): inside the user's home, where no other user can put a folder
// first. Its parent is made private here.
QString privateFallbackFolder(const QString &name);

// folder with exactly one trailing "/" added when it has none.
QString withTrailingSlash(QString folder);

// Creates the folder with mode 0700 when it is missing. Refuses (false, with
// the reason) a folder that is a symbolic link, not a folder, owned by
// another user or open to group or others: another user could have planted
// sockets in it.
bool preparePrivateFolder(const QString &folder, QString *error = nullptr);

// A named pipe at path with mode 0600, made anew unless one of this user's
// is there already. path lies in a folder preparePrivateFolder accepted.
bool makePrivateFifo(const QString &path);

} // namespace tarvo
