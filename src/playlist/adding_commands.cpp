/*
 * Turns the user's add, drop and open commands into playlist entries. Paths come from the file
 * list, a folder or the drop itself; addEntry then appends them or insertEntry inserts them, and
 * the command ends with countRefresh. Where an UpdateGuard covers a batch of appends, its scope
 * closes before that final refresh. openPaths hands its files to dropFiles, so opening obeys the
 * drop position and shuffle settings too.
 */
#include "playlist/adding_commands.h"

#include "core/app_state.h"
#include "platform/file_walker.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/ordering.h"

#include <QDirIterator>
#include <QFileInfo>

namespace tarvo {
namespace {

const QString kCaption = QStringLiteral("Tarvo");

// Entries placed from the drop position on: the first accepted one at the
// target, each further accepted one right after the previous.
void placeAll(AppState &state, const QStringList &paths, int rowUnderDrop)
{
    // 0 appends, 1 inserts from the row under the drop, and 2 inserts from the top; another value
    // adds nothing.
    const int position = state.settings.dropPosition;
    if (position == 0) {
        VirtualPlaylist::UpdateGuard guard(state.playlist);
        for (const QString &path : paths)
            addEntry(state, path, QString());
        return;
    }
    if (position != 1 && position != 2)
        return;
    // The target is computed once and then moves by what insertEntry reports. Starting at 4, a
    // refused path leaves it at 4, an accepted file moves it to 5, and a playlist that brings in
    // three entries moves it on to 8.
    int at = dropTarget(state, rowUnderDrop);
    for (const QString &path : paths)
        at += insertEntry(state, at, path, QString());
}

void randomizeAfterDrop(AppState &state)
{
    if (!state.settings.randomizeAfterDrop)
        return;
    // Entries appended at the end are no rows yet, and the shuffle renames
    // only rows.
    state.playlist.countRefresh();
    randomizeCommand(state);
}

} // namespace

QStringList folderListing(const QStringList &enabledTypes, const QString &folder)
{
    QStringList names;
    // Without the Subdirectories flag only the folder itself is read, and the names come in the
    // order the directory yields them, unsorted.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A folder with nothing but the folder attribute never counts.
        if (info.isDir() && !info.isHidden() && info.isWritable())
            continue;
        // Hidden or read-only folders also get this far and are listed when their name ends in an
        // enabled extension.
        if (passesTypeTest(enabledTypes, info.fileName()))
            names.append(info.fileName());
    }
    return names;
}

void fillFileList(AppState &state, const QString &folder)
{
    music_list_class &list = state.playlist.list();
    list.clearFileListPaths();
    // The name is joined directly to the folder, so the folder must end with a separator: /music/
    // and a.mp3 give /music/a.mp3.
    for (const QString &name : folderListing(state.settings.enabledTypes, folder))
        list.appendFileListPath(folder + name);
    emit state.events.fileListChanged();
}

void addSelectedFiles(AppState &state, const std::vector<int> &selectedRows)
{
    if (!selectedRows.empty()) {
        VirtualPlaylist::UpdateGuard guard(state.playlist);
        const music_list_class &list = state.playlist.list();
        // Rows count from 0 but fileListPathAt from 1, so row 0 reads path 1. Rows outside the
        // list are skipped.
        for (int row : selectedRows)
            if (row >= 0 && row < list.fileListCount())
                addEntry(state, list.fileListPathAt(row + 1), QString());
    }
    state.playlist.countRefresh();
}

void addDirectory(AppState &state)
{
    if (state.currentFolder.isEmpty()) {
        state.prompts->messageBox(state.lang.text(29), kCaption);
    } else {
        VirtualPlaylist::UpdateGuard guard(state.playlist);
        walkFiles(state.currentFolder, WalkOptions{true}, [&state](const QString &path) {
            // addEntry expands a playlist file before it tests the type, so this earlier test
            // keeps playlists of a type that is not enabled from being expanded.
            if (passesTypeTest(state.settings.enabledTypes, path))
                addEntry(state, path, QString());
            return true;
        });
    }
    state.playlist.countRefresh();
}

void addFiles(AppState &state)
{
    if (state.currentFolder.isEmpty()) {
        state.prompts->messageBox(state.lang.text(94), kCaption);
    } else {
        VirtualPlaylist::UpdateGuard guard(state.playlist);
        for (const QString &name : folderListing(state.settings.enabledTypes, state.currentFolder))
            addEntry(state, state.currentFolder + name, QString());
    }
    state.playlist.countRefresh();
}

void addFocusedFile(AppState &state, int focusedRow)
{
    const music_list_class &list = state.playlist.list();
    if (focusedRow >= 0 && focusedRow < list.fileListCount())
        addEntry(state, list.fileListPathAt(focusedRow + 1), QString());
    state.playlist.countRefresh();
}

int dropTarget(const AppState &state, int rowUnderDrop)
{
    if (state.settings.dropPosition == 2)
        return 0;
    // A drop on no row (-1) or past the last entry goes to the top, not the end. With 10 entries,
    // row 9 is kept and row 10 becomes 0.
    return rowUnderDrop >= 0 && rowUnderDrop < state.playlist.count() ? rowUnderDrop : 0;
}

void dropFileListRows(AppState &state, const std::vector<int> &rows, int rowUnderDrop)
{
    if (!rows.empty()) {
        QStringList paths;
        const music_list_class &list = state.playlist.list();
        for (int row : rows)
            if (row >= 0 && row < list.fileListCount())
                paths.append(list.fileListPathAt(row + 1));
        placeAll(state, paths, rowUnderDrop);
        // An empty row selection never reaches the shuffle, whereas dropFiles shuffles even for an
        // empty list of paths.
        randomizeAfterDrop(state);
    }
    state.playlist.countRefresh();
}

void dropTreeNode(AppState &state, bool isDriveOrFolder)
{
    if (isDriveOrFolder) {
        addDirectory(state);
        state.playlist.countRefresh();
        return;
    }
    state.prompts->messageBox(state.lang.text(40), kCaption);
    state.playlist.countRefresh();
}

void dropFiles(AppState &state, const QStringList &paths, int rowUnderDrop)
{
    placeAll(state, paths, rowUnderDrop);
    randomizeAfterDrop(state); // also when no local file came
    state.playlist.countRefresh();
}

void openPaths(AppState &state, const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        // Anything that is not a folder is passed on untested, since addEntry and insertEntry
        // apply their own checks. Files found inside a folder must pass the type test first.
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        walkFiles(path, WalkOptions{true}, [&](const QString &file) {
            if (passesTypeTest(state.settings.enabledTypes, file))
                files.append(file);
            return true;
        });
    }
    // -1 stands for no row under the drop, so with either inserting setting the files go in from
    // the top, in the order collected.
    dropFiles(state, files, -1);
}

} // namespace tarvo
