#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace tarvo {

// The folder scanner: reports the full path of every file under root in the
// file system's own order (no sorting), entering each subfolder where it is
// met. Unreadable folders are skipped (unless told to stop there) and a
// folder reached a second time through symbolic links is never entered
// again, so loops end. The callback returns false to stop the walk.
struct WalkOptions {
    bool recurse = true;
    // A folder that cannot be listed, or a read error, ends the walk (a
    // catalogue must not be made of part of a medium). A name gone since
    // its folder was listed does not.
    bool stopAtErrors = false;
};

// How a walk ended.
struct WalkOutcome {
    enum class Kind {
        Complete,
        Stopped,    // the callback asked
        Unlistable, // a folder may not be listed (where, error)
        ReadError,  // the file system failed to answer (where, error)
    };
    Kind kind = Kind::Complete;
    QString where;
    int error = 0; // errno
};

WalkOutcome walkFiles(const QString &root, const WalkOptions &options,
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
