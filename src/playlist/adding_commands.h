#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

namespace tarvo {

struct AppState;

// Names of the media files directly in folder (which ends with "/"), in the
// file system's order: entries whose type is enabled; plain folders are
// skipped, while a hidden or read-only folder is kept when its name ends in
// an enabled extension.
QStringList folderListing(const QStringList &enabledTypes, const QString &folder);

// Fills the file list ("Files in current directory:") for folder.
void fillFileList(AppState &state, const QString &folder);

// "Add Selected Files.": the file list's selected rows, top to bottom.
void addSelectedFiles(AppState &state, const std::vector<int> &selectedRows);
// "Add Directory": every media file under the current folder.
void addDirectory(AppState &state);
// "Add Files.": the media files directly in the current folder.
void addFiles(AppState &state);
// Double click on the file list (focused row; -1 when none is selected).
void addFocusedFile(AppState &state, int focusedRow);

// Where dropped files go: the drop position setting and the row under the
// drop point (-1 over no row).
int dropTarget(const AppState &state, int rowUnderDrop);

// File list rows dragged onto the virtual playlist.
void dropFileListRows(AppState &state, const std::vector<int> &rows, int rowUnderDrop);
// A tree node dropped on the virtual playlist: a drive or folder adds the
// current folder's files; anything else is refused with a message.
void dropTreeNode(AppState &state, bool isDriveOrFolder);
// Files dropped from the desktop (local paths), in the order given. A name
// that reached the program with U+FFFD in place of bytes is looked up again
// (resolveLossyPath); those that fit several files are left out, and how
// many is told once.
void dropFiles(AppState &state, const QStringList &paths, int rowUnderDrop);
// The files that paths stand for, in order: each folder's media files under
// it (type enabled, the folder scanner's order), every other path as it is.
// found counts the files found so far; the walk ends early once cancelled is
// set. Reads only the file system: it may run on any thread.
QStringList expandFolders(const QStringList &enabledTypes, const QStringList &paths, std::atomic<int> &found,
                          const std::atomic<bool> &cancelled);
// Files and folders dropped from the desktop: as dropFiles, a folder
// bringing the media files under it as on the command line. With a folder
// among them the walk runs on the playlist's worker (the playlist is owed
// its result, PlaylistWork), its progress the count of files found so far.
void dropPaths(AppState &state, const QStringList &paths, int rowUnderDrop);
// Paths given on the command line (or handed over by a later start): a
// desktop drop over no row, a folder's walk on the playlist's worker as
// well, so that a large folder handed over never stops the window.
void openPaths(AppState &state, const QStringList &paths);

} // namespace tarvo
