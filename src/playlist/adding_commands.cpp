/*
 * Turns the add, drop and open actions into calls to addEntry and insertEntry. The add commands
 * append and end with a count refresh, which makes the new entries rows. Dropped files pass
 * through placeAll, where the drop position setting chooses between appending and inserting.
 * Desktop paths enter at dropPaths: without a folder among them they go straight to dropFiles,
 * otherwise a FolderDropJob walks the folders on the playlist's worker and its apply step gives
 * the files found to the same dropFiles.
 */
#include "playlist/adding_commands.h"

#include "core/app_state.h"
#include "platform/file_exists.h"
#include "platform/file_walker.h"
#include "platform/lossy_path.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/ordering.h"

#include <algorithm>
#include <optional>

namespace tarvo {
namespace {

const QString kCaption = QStringLiteral("Tarvo");
constexpr int kUnreadableNamesText = 90;

// Entries placed from the drop position on: the first accepted one at the
// target, each further accepted one right after the previous.
void placeAll(AppState &state, const QStringList &paths, int rowUnderDrop)
{
    const int position = state.settings.dropPosition;
    if (position == 0) {
        VirtualPlaylist::UpdateGuard guard(state.playlist);
        for (const QString &path : paths)
            addEntry(state, path, QString());
        return;
    }
    // Settings other than 0 (append), 1 (at the row) and 2 (at the top) place nothing.
    if (position != 1 && position != 2)
        return;
    int at = dropTarget(state, rowUnderDrop);
    // insertEntry returns how many entries it put in, so a refused path leaves the place as it is
    // and an expanded playlist moves it on by its length: from 3, results of 1, 0 and 4 give 4, 4
    // and 8.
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
    for (const FolderEntry &entry : listFolderEntries(folder)) {
        // A folder with nothing but the folder attribute never counts.
        if (entry.plainFolder)
            continue;
        if (passesTypeTest(enabledTypes, entry.name))
            names.append(entry.name);
    }
    return names;
}

void fillFileList(AppState &state, const QString &folder)
{
    music_list_class &list = state.playlist.fileListHolder();
    list.clearFileListPaths();
    // The path is plain concatenation, so folder must end with a slash.
    for (const QString &name : folderListing(state.settings.enabledTypes, folder))
        list.appendFileListPath(folder + name);
    emit state.events.fileListChanged();
}

void addSelectedFiles(AppState &state, const std::vector<int> &selectedRows)
{
    if (!selectedRows.empty()) {
        VirtualPlaylist::UpdateGuard guard(state.playlist);
        const music_list_class &list = state.playlist.list();
        // Rows count from 0 while fileListPathAt counts from 1, hence the row + 1 below; rows
        // outside the file list are skipped.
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
            // This test is not a repeat of the one in addEntry: addEntry expands a playlist file
            // without looking at its type, so here a playlist found by the walk is expanded only
            // if its own type is enabled.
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
    // Over no row, or over a row the list does not have, the target is the top rather than the
    // end.
    return rowUnderDrop >= 0 && rowUnderDrop < state.playlist.count() ? rowUnderDrop : 0;
}

void dropFileListRows(AppState &state, const std::vector<int> &rows, int rowUnderDrop)
{
    // With no rows dragged nothing is placed and the list is not shuffled either; dropFiles, by
    // contrast, shuffles even when its list is empty.
    if (!rows.empty()) {
        QStringList paths;
        const music_list_class &list = state.playlist.list();
        for (int row : rows)
            if (row >= 0 && row < list.fileListCount())
                paths.append(list.fileListPathAt(row + 1));
        placeAll(state, paths, rowUnderDrop);
        randomizeAfterDrop(state);
    }
    state.playlist.countRefresh();
}

// The drop position setting and the shuffle after a drop play no part here: addDirectory appends,
// and it takes the current folder, not a path from the node.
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
    // A program that read a name as UTF-8 may hand it over with U+FFFD for
    // its other bytes; one that fits several files cannot be added.
    QStringList named;
    named.reserve(paths.size());
    int unreadable = 0;
    for (const QString &path : paths) {
        if (const std::optional<QString> found = resolveLossyPath(path))
            named.append(*found);
        else
            ++unreadable;
    }
    placeAll(state, named, rowUnderDrop);
    randomizeAfterDrop(state); // also when no local file came
    state.playlist.countRefresh();
    // Told last, so that the readable files are already rows when the message box opens.
    if (unreadable > 0)
        state.prompts->messageBox(state.lang.text(kUnreadableNamesText) + QString::number(unreadable), kCaption);
}

namespace {

// A dropped name read as UTF-8 by the program it came from may name a folder
// only once its lost bytes are found again.
std::optional<QString> folderOf(const QString &path)
{
    // The name is tried as it stands first; the lookup of lost bytes is left to names that hold
    // U+FFFD and are not a folder already.
    if (folderExists(path))
        return path;
    if (!path.contains(QChar(0xFFFD)))
        return std::nullopt;
    const std::optional<QString> found = resolveLossyPath(path);
    return found && folderExists(*found) ? found : std::nullopt;
}

// The walk of the dropped folders, owed to the playlist until it is put in
// as a drop of the files it found.
class FolderDropJob : public PlaylistWork::Job {
public:
    // Paths and enabled types are copied here so that run, on the worker, reads nothing of the
    // application state. The state is kept by reference for apply and must outlive the job.
    FolderDropJob(AppState &state, QStringList paths, int rowUnderDrop)
        : m_state(state), m_paths(std::move(paths)), m_types(state.settings.enabledTypes), m_row(rowUnderDrop)
    {
    }
    void run(const std::atomic<bool> &cancelled, std::atomic<int> &done) override
    {
        m_files = expandFolders(m_types, m_paths, done, cancelled);
    }
    int total() const override { return 0; } // not known before the walk ends
    void apply() override { dropFiles(m_state, m_files, m_row); }

private:
    AppState &m_state;
    const QStringList m_paths;
    const QStringList m_types;
    const int m_row;
    // Filled by run and read by apply, which therefore has to come after run has ended.
    QStringList m_files;
};

} // namespace

QStringList expandFolders(const QStringList &enabledTypes, const QStringList &paths, std::atomic<int> &found,
                          const std::atomic<bool> &cancelled)
{
    QStringList files;
    for (const QString &path : paths) {
        if (cancelled)
            break;
        const std::optional<QString> folder = folderOf(path);
        if (!folder) {
            // A path that is no folder is passed on untested, even if its type is not enabled or
            // it does not exist; addEntry or insertEntry judges it when the drop is applied.
            files.append(path);
            ++found;
            continue;
        }
        walkFiles(*folder, WalkOptions{true}, [&](const QString &file) {
            if (passesTypeTest(enabledTypes, file)) {
                files.append(file);
                ++found;
            }
            // Returning false ends the walk of this folder, and the check at the top of the loop
            // then skips the remaining paths. The files found until then are still returned.
            return !cancelled;
        });
    }
    return files;
}

void dropPaths(AppState &state, const QStringList &paths, int rowUnderDrop)
{
    // This looks at the file system on the calling thread, but only until the first folder is met;
    // the walks themselves are left to the worker.
    if (std::none_of(paths.begin(), paths.end(), [](const QString &path) { return folderOf(path).has_value(); })) {
        dropFiles(state, paths, rowUnderDrop);
        return;
    }
    PlaylistWork &work = state.playlist.work();
    work.settle();
    // The row is kept as a number and checked when the job is applied: a drop over row 8 of a list
    // that has 5 entries by then goes to the top, as dropTarget answers 0.
    work.start(std::make_shared<FolderDropJob>(state, paths, rowUnderDrop), PlaylistWork::Kind::Load);
}

// With -1 for the row, drop positions 1 and 2 both insert at the top, while 0 still appends.
void openPaths(AppState &state, const QStringList &paths) { dropPaths(state, paths, -1); }

} // namespace tarvo
