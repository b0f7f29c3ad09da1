#pragma once

#include <QString>
#include <functional>

namespace tarvo {

// The folder scanner: reports the full path of every file under root in the
// file system's own order (no sorting), entering each subfolder where it is
// met. Unreadable folders are skipped and a folder reached a second time
// through symbolic links is never entered again, so loops end.
// The callback returns false to stop the walk.
struct WalkOptions {
    bool recurse = true;
};

void walkFiles(const QString &root, const WalkOptions &options,
               const std::function<bool(const QString &fullPath)> &onFile);

} // namespace tarvo
