#include "playlist/search.h"

#include "core/app_state.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/ordering.h"

#include <vector>

namespace tarvo {
namespace {

// Sets a flag for as long as it lives, also when the add-entry operation
// throws.
class FlagScope {
public:
    explicit FlagScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &m_flag;
};

// Empties the virtual playlist and hands the listed snapshot entries, in
// order, to the add-entry operation. Each row remembers the snapshot entry it
// came from, so deleting it later removes that entry and no other.
void refillFromSnapshot(AppState &state, const std::vector<int> &indices)
{
    const SearchState &search = state.search;
    VirtualPlaylist &playlist = state.playlist;
    VirtualPlaylist::UpdateGuard guard(playlist);
    playlist.list().clear();
    playlist.displayNames().clear();
    QStringList paths;
    paths.reserve(qsizetype(indices.size()));
    for (int i : indices)
        paths.append(search.snapshotPaths[i]);
    playlist.list().reserve(int(indices.size()));
    playlist.displayNames().reserve(qsizetype(indices.size()));
    {
        ExistenceScope existence(state, paths, search.listings.get());
        FlagScope rebuilding(state.search.rebuildFlag);
        for (int i : indices) {
            const int before = playlist.count();
            addEntry(state, search.snapshotPaths[i], search.snapshotListNames[i]);
            for (int row = before; row < playlist.count(); ++row)
                playlist.list().setOriginAt(row, i);
        }
    }
    playlist.countRefresh();
}

std::vector<int> allSnapshotEntries(const SearchState &search)
{
    std::vector<int> indices(size_t(search.snapshotPaths.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = int(i);
    return indices;
}

void showFoundRow(AppState &state, int row)
{
    emit state.playlist.focusRowRequested(row);
    state.playlist.selection().setSelected(row, true);
    state.playlist.selection().setFocused(row);
}

int searchedRows(const AppState &state)
{
    return std::min(state.playlist.rowCount(), state.playlist.count());
}

void filter(AppState &state, const QString &upper)
{
    const SearchState &search = state.search;
    const bool fileNameOnly = state.settings.searchFileNameOnly;
    std::vector<int> matches;
    QString key;
    for (int i = 0; i < search.snapshotPaths.size(); ++i) {
        upperKeyInto(search.snapshotPaths[i], fileNameOnly, key);
        if (key.contains(upper))
            matches.push_back(i);
    }
    refillFromSnapshot(state, matches);
}

void findPart(AppState &state, const QString &upper)
{
    const bool fileNameOnly = state.settings.searchFileNameOnly;
    const QStringList &paths = state.playlist.list().paths();
    QString key;
    for (int row = 0, rows = searchedRows(state); row < rows; ++row) {
        upperKeyInto(paths[row], fileNameOnly, key);
        if (key.contains(upper)) {
            showFoundRow(state, row);
            return;
        }
    }
}

void findBeginning(AppState &state, const QString &text, const QString &upper)
{
    const bool fileNameOnly = state.settings.searchFileNameOnly;
    const QStringList &paths = state.playlist.list().paths();
    for (int row = 0, rows = searchedRows(state); row < rows; ++row) {
        const QString &path = paths[row];
        QStringView key(path);
        if (fileNameOnly)
            key = key.mid(path.lastIndexOf(u'/') + 1);
        if (key.left(text.size()).toString().toUpper() == upper) {
            showFoundRow(state, row);
            return;
        }
    }
}

void runSearchSuspended(AppState &state)
{
    VirtualPlaylist::UpdateGuard guard(state.playlist);
    runSearch(state);
}

} // namespace

void runSearch(AppState &state)
{
    const SearchState &search = state.search;
    const QString &text = search.text;
    const QString upper = text.toUpper();
    switch (search.mode) {
    case 2:
        if (!text.isEmpty())
            filter(state, upper);
        else if (search.typingFlag)
            refillFromSnapshot(state, allSnapshotEntries(search));
        return;
    case 1:
        if (!text.isEmpty())
            findPart(state, upper);
        return;
    case 0:
        if (!text.isEmpty())
            findBeginning(state, text, upper);
        return;
    default:
        return;
    }
}

void searchTextChanged(AppState &state, const QString &text)
{
    state.search.text = text;
    VirtualPlaylist::UpdateGuard guard(state.playlist);
    state.playlist.selection().clear();
    FlagScope typing(state.search.typingFlag);
    runSearch(state);
}

QString searchModeText(const AppState &state, int mode)
{
    switch (mode) {
    case 0: return state.lang.text(100);
    case 1: return state.lang.text(98);
    case 2: return state.lang.text(99);
    default: return QString();
    }
}

void changeSearchMode(AppState &state)
{
    SearchState &search = state.search;
    VirtualPlaylist &playlist = state.playlist;
    switch (search.mode) {
    case 0:
        search.mode = 1;
        runSearchSuspended(state);
        emit state.events.messageLine(searchModeText(state, 1));
        break;
    case 1: {
        search.mode = 2;
        emit state.events.messageLine(searchModeText(state, 2));
        search.clearSnapshot();
        const music_list_class &list = playlist.list();
        search.snapshotPaths = list.paths();
        search.snapshotListNames = list.listNames();
        for (int row = 0; row < list.count(); ++row)
            playlist.list().setOriginAt(row, row);
        runSearchSuspended(state);
        playlist.countRefresh();
        break;
    }
    case 2:
        refillFromSnapshot(state, allSnapshotEntries(search));
        search.clearSnapshot();
        search.listings->clear();
        playlist.list().clearOrigins();
        search.mode = 0;
        runSearchSuspended(state);
        playlist.countRefresh();
        emit state.events.messageLine(searchModeText(state, 0));
        break;
    default:
        // A mode the program does not know (a hand-edited settings file)
        // starts the cycle again instead of leaving the button stuck.
        search.clearSnapshot();
        playlist.list().clearOrigins();
        search.mode = 0;
        emit state.events.messageLine(searchModeText(state, 0));
        break;
    }
    if (!search.text.isEmpty())
        runSearch(state);
    playlist.countRefresh();
}

void selectThatHave(AppState &state)
{
    const std::optional<QString> answer =
        state.prompts->inputBox(QStringLiteral("Tarvo"), state.lang.text(61), QString());
    if (!answer || answer->isEmpty())
        return;
    const QString upper = answer->toUpper();
    VirtualPlaylist &playlist = state.playlist;
    VirtualPlaylist::UpdateGuard guard(playlist);
    const QStringList &names = playlist.displayNames();
    const int rows = std::min(playlist.rowCount(), int(names.size()));
    for (int row = 0; row < rows; ++row)
        if (names[row].toUpper().contains(upper))
            playlist.selection().setSelected(row, true);
}

} // namespace tarvo
