#include "playlist/search.h"

#include "core/app_state.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/entry_batch.h"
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

// Empties the virtual playlist and hands the snapshot entries whose search
// key contains the filter (all of them without one), in order, to the
// add-entry operation; each row remembers the snapshot entry it came from,
// so deleting it later removes that entry and no other. The entries come
// in the background when there are many; then runs once they are in.
void refillFromSnapshot(AppState &state, const std::optional<QString> &filter, PlaylistWork::Kind kind,
                        std::function<void()> then = {})
{
    const SearchState &search = state.search;
    VirtualPlaylist &playlist = state.playlist;
    // Loaded entries still on their way join the snapshot first.
    playlist.settle();
    VirtualPlaylist::UpdateGuard guard(playlist);
    playlist.clearEntries();
    EntrySources sources;
    sources.paths = search.snapshotPaths;
    sources.listNames = search.snapshotListNames;
    sources.fromSnapshot = true;
    sources.filter = filter;
    fillInBackground(state, std::move(sources), kind, std::move(then));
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
            refillFromSnapshot(state, upper, PlaylistWork::Kind::Filter);
        else if (search.typingFlag)
            refillFromSnapshot(state, std::nullopt, PlaylistWork::Kind::Filter);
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
    // In mode 2 this keystroke's refill replaces one still being worked out.
    PlaylistWork &work = state.playlist.work();
    if (state.search.mode == 2 && work.pending(PlaylistWork::Kind::Filter))
        work.cancel();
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
    playlist.settle();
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
        playlist.work().then([&playlist] { playlist.countRefresh(); });
        break;
    }
    case 2:
        // The whole snapshot back, in the background when it is long; the
        // snapshot and its kept listings go at once (the refill has them).
        // The mode changes first: a short refill is in at once and searches
        // in the new mode.
        search.mode = 0;
        refillFromSnapshot(state, std::nullopt, PlaylistWork::Kind::Load, [&state] {
            state.playlist.list().clearOrigins();
            runSearchSuspended(state);
            state.playlist.countRefresh();
        });
        search.clearSnapshot();
        search.listings = std::make_shared<FolderListingCache>();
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
    playlist.work().then([&state] {
        if (!state.search.text.isEmpty())
            runSearch(state);
        state.playlist.countRefresh();
    });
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
    const QStringList names = playlist.displayNames();
    const int rows = std::min(playlist.rowCount(), int(names.size()));
    for (int row = 0; row < rows; ++row)
        if (names[row].toUpper().contains(upper))
            playlist.selection().setSelected(row, true);
}

} // namespace tarvo
