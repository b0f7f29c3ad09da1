#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarvo {

// The copy a tag save edits lies beside the file as
// ".<name>.tarvo-XXXXXX.<extension>" (the name cut to fit the file system,
// the extension kept: the readers pick the format by it), made by the
// program's user with mode 0600 and locked (flock) while the save runs.

// Whether name has the copies' pattern.
bool isScratchCopyName(const QByteArray &name);

// Makes a new copy's file for file name fileName in the folder dirfd, opened
// read-write, exclusively (never an existing name or a link) and locked;
// -1 when none could be made. copyName gets its name.
int createScratchCopy(int dirfd, const QByteArray &fileName, QByteArray &copyName);
// The save of the copy at fd has ended (before fd is closed).
void scratchCopyEnded(int fd);

// Removes the copies that saves ended before their end (a kill, a crash, a
// power cut) left in the folder dirfd: files of the pattern, of this user,
// of mode 0600, that no running save holds locked. Nothing else is ever removed: not
// another user's file, not a link, not a copy being written. Returns how
// many were removed.
int removeLeftScratchCopies(int dirfd);
int removeLeftScratchCopies(const QString &folder);

// The same for folders the program meets (a hover, the list at start), on a
// worker of its own, each folder once a run. The worker is never waited
// for at the end: a folder on a stalled disk does not hold the program.
class ScratchCopySweep {
public:
    static ScratchCopySweep &instance();

    // folder ends with "/" or is a file's path (its folder is meant).
    void folderMet(const QString &folder);
    // The folders of these files.
    void foldersOf(const QStringList &paths);
    // Waits until what was handed over has been swept (tests).
    void waitForDone();

private:
    ScratchCopySweep() = default;
};

} // namespace tarvo
