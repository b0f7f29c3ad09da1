#pragma once

#include <QList>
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

// One entry directly in a folder. A folder is "plain" when it carries
// nothing beyond being a folder: it is not hidden (its name does not begin
// with ".") and it may be written to.
struct FolderEntry {
    QString name;
    bool isFolder = false; // links followed; a dangling link is no folder
    bool plainFolder = false;
};

// The entries of folder other than "." and "..", in the file system's
// order; empty when the folder cannot be read.
QList<FolderEntry> listFolderEntries(const QString &folder);

} // namespace tarvo
