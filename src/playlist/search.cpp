#include "playlist/search.h"

#include "core/app_state.h"
#include "core/parallel.h"
#include "platform/file_existence.h"
#include "platform/file_exists.h"
#include "platform/prompts.h"
#include "playlist/adding.h"
#include "playlist/entry_checks.h"
#include "playlist/playlist_expansion.h"
#include "playlist/search_match.h"

#include <QSet>
#include <climits>
#include <optional>
#include <vector>

namespace tarvo {
namespace {

// Below this many entries a search is done at once: a worker would cost
// more than it saves.
constexpr int kBackgroundFrom = 2000;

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

void showFoundRow(AppState &state, int row)
{
    emit state.playlist.focusRowRequested(row);
    state.playlist.selection().setSelected(row, true);
    state.playlist.selection().setFocused(row);
}

// Modes 0 and 1: the first row that matches, looked for on workers over
// the list's keys; the row is selected when it is found.
class FindJob : public PlaylistWork::Job {
public:
    FindJob(AppState &state, bool beginning)
        : m_state(state), m_list(state.playlist.list().entryList()),
          m_rows(std::min(state.playlist.rowCount(), state.playlist.count())),
          m_query(state.search.text, state.settings.searchFileNameOnly), m_beginning(beginning)
    {
    }
    int total() const override { return m_rows; }
    void run(const std::atomic<bool> &cancelled, std::atomic<int> &) override
    {
        m_found = firstMatch(m_list, m_rows, m_query, m_beginning, cancelled);
        m_list = EntryList();
    }
    void apply() override
    {
        if (m_found >= 0)
            showFoundRow(m_state, m_found);
    }

private:
    AppState &m_state;
    EntryList m_list;
    const int m_rows;
    const SearchQuery m_query;
    const bool m_beginning;
    int m_found = -1;
};

// Mode 2: the virtual playlist refilled from the snapshot with the entries
// whose key contains the text (every entry without one), each through the
// add-entry operation. Each row remembers the snapshot entry it came from,
// so deleting it later removes that entry and no other. The list shows the
// rows it had until the new ones are ready.
class RefillJob : public PlaylistWork::Job {
public:
    RefillJob(AppState &state, std::optional<QString> filter, std::function<void()> then)
        : m_state(state), m_snapshot(state.search.snapshot),
          m_query(filter ? std::optional<SearchQuery>(SearchQuery(*filter, state.settings.searchFileNameOnly))
                         : std::nullopt),
          m_types(state.settings.enabledTypes), m_verify(state.settings.verifyFiles),
          m_expand(state.settings.addPlaylistContents), m_beingExpanded(state.playlistsBeingExpanded),
          m_listings(state.search.listings), m_then(std::move(then))
    {
        m_result.clearSharing(m_snapshot);
    }

    int total() const override { return m_snapshot.count(); }

    void run(const std::atomic<bool> &cancelled, std::atomic<int> &done) override
    {
        std::vector<int> chosen;
        if (m_query) {
            chosen = allContaining(m_snapshot, *m_query, cancelled);
        } else {
            chosen.resize(size_t(m_snapshot.count()));
            for (size_t i = 0; i < chosen.size(); ++i)
                chosen[i] = int(i);
        }
        if (cancelled)
            return;
        // What the add-entry operation decides for each: a playlist file is
        // expanded, a type not enabled left out, and (with verification on)
        // the existence of the rest asked in one go.
        std::vector<uint8_t> kind(chosen.size(), 0); // 0 plain, 1 expand, 2 leave out
        std::vector<int> asked, askedAt;
        for (size_t k = 0; k < chosen.size(); ++k) {
            const int i = chosen[k];
            if (m_expand && m_types.isPlaylistFile(m_snapshot, i))
                kind[k] = 1;
            else if (!m_types.passes(m_snapshot, i))
                kind[k] = 2;
            else if (m_verify) {
                asked.push_back(i);
                askedAt.push_back(int(k));
            }
        }
        std::vector<uint8_t> exists;
        if (m_verify)
            exists = existingEntries(m_snapshot, asked, *m_listings, cancelled, done);
        if (cancelled)
            return;
        for (size_t a = 0; a < askedAt.size(); ++a)
            if (!exists[a])
                kind[size_t(askedAt[a])] = 2;
        std::vector<Entry> &out = m_result.mutableEntries();
        out.reserve(chosen.size());
        for (size_t k = 0; k < chosen.size(); ++k) {
            const int i = chosen[k];
            if (kind[k] == 2)
                continue;
            if (kind[k] == 1) {
                expand(m_snapshot.pathAt(i), m_snapshot.entry(i).listName, i);
                continue;
            }
            Entry e = m_snapshot.entry(i);
            e.origin = i;
            e.flags = 0;
            out.push_back(e);
            if ((k & 4095) == 0 && cancelled)
                return;
        }
        m_snapshot = EntryList();
    }

    void apply() override
    {
        VirtualPlaylist &playlist = m_state.playlist;
        playlist.list().setEntryList(std::move(m_result));
        playlist.list().missing().clear();
        // Rows keep their selection as the count refresh leaves it: below
        // every row count the list had since it was emptied.
        RowSelection &selection = playlist.selection();
        const int rows = playlist.count();
        const int kept = std::min({selection.rowCount(), m_lowestCount, rows});
        std::vector<uint8_t> flags(size_t(rows), 0);
        std::copy(selection.flags().begin(), selection.flags().begin() + kept, flags.begin());
        const int focus = selection.focused() < kept ? selection.focused() : -1;
        {
            VirtualPlaylist::UpdateGuard guard(playlist);
            playlist.countRefresh();
            playlist.selection().assign(std::move(flags), focus);
        }
        if (m_then)
            m_then();
    }

    void fail() override
    {
        m_state.playlist.list().clear();
        m_state.playlist.countRefresh();
    }

private:
    // A playlist file of the snapshot: its entries in its place, through
    // the add-entry operation (their texts join the snapshot's pool).
    void expand(const QString &path, uint32_t listName, int origin)
    {
        QString key;
        const std::optional<QStringList> entries = playlistFileEntries(path, m_beingExpanded, key);
        if (!entries)
            return;
        m_beingExpanded.insert(key);
        const QString &name = m_snapshot.pool().listName(listName);
        for (const QString &entry : *entries) {
            if (m_expand && isPlaylistFile(entry)) {
                expand(entry, listName, origin);
                continue;
            }
            if (!passesTypeTest(m_types.types(), entry) || (m_verify && !fileExists(entry)))
                continue;
            Entry e = m_result.make(entry, name);
            e.origin = origin;
            m_result.append(e);
        }
        m_beingExpanded.remove(key);
        // The expansion ends with a count refresh: rows beyond the entries
        // appended so far lose their selection.
        m_lowestCount = std::min(m_lowestCount, m_result.count());
    }

    AppState &m_state;
    EntryList m_snapshot;
    const std::optional<SearchQuery> m_query;
    const TypeTest m_types;
    const bool m_verify;
    const bool m_expand;
    QSet<QString> m_beingExpanded;
    const std::shared_ptr<FolderListingShards> m_listings;
    std::function<void()> m_then;
    EntryList m_result;
    int m_lowestCount = INT_MAX;
};

void startJob(AppState &state, std::shared_ptr<PlaylistWork::Job> job, PlaylistWork::Kind kind, int size)
{
    PlaylistWork &work = state.playlist.work();
    work.settle();
    work.start(std::move(job), kind, size >= kBackgroundFrom);
}

void refillFromSnapshot(AppState &state, const std::optional<QString> &filter, std::function<void()> then = {})
{
    const int size = state.search.snapshot.count();
    startJob(state, std::make_shared<RefillJob>(state, filter, std::move(then)), PlaylistWork::Kind::Filter,
             size);
}

void find(AppState &state, bool beginning)
{
    const int size = state.playlist.count();
    startJob(state, std::make_shared<FindJob>(state, beginning), PlaylistWork::Kind::Find, size);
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
    switch (search.mode) {
    case 2:
        if (!text.isEmpty())
            refillFromSnapshot(state, text);
        else if (search.typingFlag)
            refillFromSnapshot(state, std::nullopt);
        return;
    case 1:
        if (!text.isEmpty())
            find(state, false);
        return;
    case 0:
        if (!text.isEmpty())
            find(state, true);
        return;
    default:
        return;
    }
}

void searchTextChanged(AppState &state, const QString &text)
{
    // The newest keystroke wins: a search still being worked out is dropped.
    PlaylistWork &work = state.playlist.work();
    if (work.pending(PlaylistWork::Kind::Filter) || work.pending(PlaylistWork::Kind::Find))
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
        // The snapshot is the list: it shares the list's entries until
        // either changes (its entries' origins mean nothing).
        music_list_class &list = playlist.list();
        list.mutableEntryList().setAllOrigins(true);
        search.snapshot = list.entryList();
        runSearchSuspended(state);
        playlist.work().then([&playlist] { playlist.countRefresh(); });
        break;
    }
    case 2:
        // The whole snapshot back, in the background when it is long; the
        // snapshot and its kept listings go once it is in. The mode changes
        // first: a short refill is in at once and searches in the new mode.
        search.mode = 0;
        refillFromSnapshot(state, std::nullopt, [&state] {
            state.playlist.list().clearOrigins();
            runSearchSuspended(state);
            state.playlist.countRefresh();
        });
        search.clearSnapshot();
        search.listings = std::make_shared<FolderListingShards>();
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
    const int rows = std::min(playlist.rowCount(), playlist.count());
    // The shown names are made and compared on several threads.
    std::vector<uint8_t> hits(size_t(rows), 0);
    parallelFor(size_t(rows), 8 * 1024, [&](size_t begin, size_t end) {
        for (size_t row = begin; row < end; ++row)
            hits[row] = playlist.rowCaption(int(row)).toUpper().contains(upper);
    });
    VirtualPlaylist::UpdateGuard guard(playlist);
    std::vector<uint8_t> flags = playlist.selection().flags();
    for (int row = 0; row < rows && row < int(flags.size()); ++row)
        flags[size_t(row)] |= hits[size_t(row)];
    playlist.selection().assign(std::move(flags), playlist.selection().focused());
}

} // namespace tarvo
