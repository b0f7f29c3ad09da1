/*
 * Opens list files or ready-made lines as the playlist's new content, as a background job when
 * they are large. The job's run reads and filters lines into m_entries, hands copies over in
 * pieces under m_mutex, and then tests existence if the setting asks for it. On the user-interface
 * thread applyPartial shows the pieces, and apply drops missing entries, settles the selection and
 * snapshot and calls the follow-up. Both lists grow in the same order, so a row number means the
 * same entry on either side until dropMissing runs.
 */
#include "playlist/list_loading.h"

#include "core/app_state.h"
#include "core/parallel.h"
#include "formats/m3u.h"
#include "platform/errors.h"
#include "platform/file_existence.h"
#include "platform/native_file.h"
#include "platform/native_path.h"
#include "playlist/entry_batch.h"
#include "playlist/adding.h"
#include "playlist/entry_checks.h"
#include "playlist/playlist_expansion.h"
#include "playlist/search.h"

#include <QSet>
#include <climits>
#include <algorithm>
#include <mutex>

namespace tarvo {
namespace {

// Lists shorter than this are opened at once: a worker would cost more
// than it saves.
constexpr qint64 kBackgroundBytes = 128 * 1024;
constexpr int kBackgroundLines = 2000;
// The first piece shows a screenful; later pieces come in bigger steps.
constexpr int kFirstPiece = 100;
constexpr int kPiece = 64 * 1024;
// Paths asked for at once in the existence test.
constexpr size_t kCheckBatch = 4096;
constexpr size_t kReadSize = 1 << 20;

// The constructor copies the settings the job needs, and the worker's methods do not touch
// m_state. Shared data goes through m_mutex or atomics; the remaining members belong to one side
// at a time.
class ListLoadJob : public PlaylistWork::Job {
public:
    ListLoadJob(AppState &state, std::vector<ListSource> sources, std::function<void()> then,
                std::function<void()> undo)
        : m_state(state), m_sources(std::move(sources)), m_then(std::move(then)), m_undo(std::move(undo)),
          m_types(state.settings.enabledTypes), m_verify(state.settings.verifyFiles),
          m_expand(state.settings.addPlaylistContents),
          m_toSnapshot(state.search.mode == 2 && !state.search.rebuildFlag), m_beingExpanded(state.playlistsBeingExpanded),
          m_checker(state.existence ? state.existence : &fileSystemExistence()),
          m_shownRows(state.playlist.shownRows())
    {
        // What the selection would be as the list's count refreshes: the
        // rows below every count keep theirs.
        const RowSelection &selection = state.playlist.selection();
        // Copied before the list is replaced below; restoreSelection puts back what still applies
        // once loading ends.
        m_flags = selection.flags();
        m_focus = selection.focused();
        // The playlist shows the entries as they come, from the texts the
        // worker adds to this pool.
        EntryList shown;
        // With one pool for both lists, takeReady can copy entries as they are: their folder and
        // name numbers mean the same in the shown list.
        shown.clearSharing(m_entries);
        state.playlist.list().setEntryList(std::move(shown));
    }

    // Either limit is enough: 131072 bytes over all files together, or 2000 ready-made lines.
    bool background() const
    {
        qint64 bytes = 0;
        qsizetype lines = 0;
        for (const ListSource &s : m_sources) {
            bytes += s.file ? s.file->size() : 0;
            lines += s.lines.size();
        }
        return bytes >= kBackgroundBytes || lines >= kBackgroundLines;
    }

    // Once every row is shown, only the existence test is owed: rows may be
    // selected meanwhile, and keep to their entries when the missing ones go.
    bool selectionFree() const override { return m_allShown; }
    // Counts the entries accepted so far, so it grows during reading; it is atomic because the
    // worker sets it.
    int total() const override { return m_total.load(); }

    void run(const std::atomic<bool> &cancelled, std::atomic<int> &done) override
    {
        for (const ListSource &source : m_sources) {
            if (cancelled)
                return;
            read(source, cancelled, done);
        }
        // This comes before the existence test, so the whole list can be seen while files are
        // still being checked. It is needed even if no entry is waiting, since it sets m_read.
        publish(true);
        m_sources.clear();
        if (m_verify)
            verify(cancelled, done);
        // A playlist file's expansion ends with a count refresh: rows below
        // the entries in by then keep their selection.
        for (const int end : m_expansionEnds) {
            // The end was counted with the missing entries still in. If an expansion ended at 10
            // and 3 of those first 10 are missing, 7 rows remain. The smallest such count limits
            // restoreSelection.
            int kept = end;
            if (!m_missing.empty())
                kept = int(std::count(m_missing.begin(), m_missing.begin() + end, uint8_t(0)));
            m_lowestCount = std::min(m_lowestCount, kept);
        }
    }

    void applyPartial() override { takeReady(); }

    void apply() override
    {
        // The last pieces may still be waiting, and the steps below need every row in the list.
        takeReady();
        VirtualPlaylist &playlist = m_state.playlist;
        music_list_class &list = playlist.list();
        // Rows the user selected while the list came in keep to their
        // entries; otherwise the rows keep the selection they had.
        const bool untouched = playlist.selection().selectedCount() == 0 && playlist.selection().focused() < 0;
        // Missing entries go before joinSnapshot, so they do not enter the snapshot either.
        if (m_missingCount > 0)
            dropMissing(playlist);
        if (untouched)
            restoreSelection(playlist);
        if (m_toSnapshot)
            joinSnapshot(list);
        // The job's own copy of the entries is no longer needed.
        m_entries = EntryList();
        // This has to follow dropMissing, because the position kept with a line counts the entries
        // that remain. The count is taken first, as the lines are moved away.
        if (!m_lines.empty()) {
            const int count = int(m_lines.size());
            list.missing().assign(list.entryList(), std::move(m_lines));
            emit m_state.events.messageLine(missingEntriesMessage(count, m_places));
        }
        playlist.countRefresh();
        // What the command kept to undo it goes now, not with the job.
        m_undo = nullptr;
        // Moved into a local, the callback is no longer held by the job while it runs.
        if (const std::function<void()> then = std::move(m_then))
            then();
    }

    // Pieces of the list may already be on show, so without an undo the playlist is emptied rather
    // than left half loaded.
    void fail() override
    {
        if (m_undo)
            m_undo();
        else
            m_state.playlist.list().clear();
        m_state.playlist.countRefresh();
    }

private:
    // ---- on the worker: reading

    void read(const ListSource &source, const std::atomic<bool> &cancelled, std::atomic<int> &done)
    {
        // The name is entered in the pool once per source, and its entries carry just the number.
        const uint32_t listName = m_entries.pool().listNameId(source.listName);
        if (!source.file) {
            for (const QString &line : source.lines) {
                addText(source.prefix + line, listName, false);
                ++done;
            }
            return;
        }
        // Room for the lines the file probably holds: the list does not
        // grow by copies.
        const qint64 expected = source.file->size() / 48;
        // At a guess of 48 bytes a line, a file of 4,800,000 bytes makes room for 100,000 entries.
        // The cap of 67,108,864 keeps the conversion to int in range. takeReady uses the same
        // figure to size the shown list.
        m_expected = m_entries.count() + int(std::min<qint64>(expected, 1 << 26));
        std::vector<Entry> &entries = m_entries.mutableEntries();
        // Growing to at least double keeps a row of small files from moving the entries each time:
        // with capacity 1000 and 1010 expected, 2000 are reserved.
        if (size_t(m_expected.load()) > entries.capacity())
            entries.reserve(std::max(size_t(m_expected.load()), entries.capacity() * 2));
        const QByteArray prefix = nativePath(source.prefix);
        QByteArray line;
        M3ULineSplitter splitter;
        // Called for the lines the splitter finds. done counts lines here, including those the
        // type test refuses, whereas m_total counts entries.
        const M3ULineSplitter::Line take = [&](QByteArrayView bytes) {
            if (prefix.isEmpty()) {
                addBytes(std::string_view(bytes.data(), size_t(bytes.size())), listName);
            } else {
                line = prefix;
                line.append(bytes.data(), bytes.size());
                addBytes(std::string_view(line.constData(), size_t(line.size())), listName);
            }
            ++done;
        };
        std::unique_ptr<char[]> buffer(new char[kReadSize]);
        for (;;) {
            // Cancelling is looked at once per block, so up to a mebibyte of lines may still be
            // handled after it.
            if (cancelled)
                return;
            const qint64 n = source.file->read(buffer.get(), kReadSize);
            // An error while reading is thrown, unlike the end of the file, so a list cut short is
            // not taken for a complete one.
            if (n < 0)
                throw TarvoError(QStringLiteral("Cannot open file %1").arg(readablePath(source.file->path())));
            if (n == 0 || !splitter.feed(QByteArrayView(buffer.get(), n), take))
                break;
        }
        splitter.finish(take);
    }

    // A line as the add-entry operation takes it: a playlist file brings its
    // entries, a file of a type not enabled nothing; the existence test
    // comes later.
    void addBytes(std::string_view path, uint32_t listName)
    {
        // The playlist test comes first: with expansion on, a playlist file brings its entries
        // even if its own type is not enabled.
        if (m_expand && m_types.isPlaylistFile(path)) {
            expand(pathFromNative(QByteArrayView(path.data(), qsizetype(path.size()))), listName);
            return;
        }
        if (!m_types.passes(path))
            return;
        const PathPool::Parts parts = m_entries.pool().addNative(path);
        add(parts, listName, false);
    }

    // The counterpart of addBytes for text. It serves ready-made lines and the entries of playlist
    // files, and calls expand again for a playlist file inside another.
    void addText(const QString &path, uint32_t listName, bool expanded)
    {
        if (m_expand && isPlaylistFile(path)) {
            expand(path, listName);
            return;
        }
        if (!passesTypeTest(m_types.types(), path))
            return;
        add(m_entries.pool().add(path), listName, expanded);
    }

    // Without a result the line is dropped. The key is in m_beingExpanded only while the file's
    // own entries are added, so nested lookups see which files are open around them, and a later
    // line naming the same file does not find it there.
    void expand(const QString &path, uint32_t listName)
    {
        QString key;
        const std::optional<QStringList> entries = playlistFileEntries(path, m_beingExpanded, key);
        if (!entries)
            return;
        m_beingExpanded.insert(key);
        for (const QString &entry : *entries)
            addText(entry, listName, true);
        m_beingExpanded.remove(key);
        // A nested file records its end before the one around it; run takes the smallest, so their
        // order does not matter.
        m_expansionEnds.push_back(m_entries.count());
    }

    void add(const PathPool::Parts &parts, uint32_t listName, bool expanded)
    {
        Entry e;
        e.folder = parts.folder;
        e.name = parts.name;
        e.listName = listName;
        e.flags = expanded ? EntryExpanded : 0;
        m_entries.append(e);
        m_total = m_entries.count();
        // With nothing handed over yet, 100 entries are enough to publish; after that it takes
        // 65536 more, so the second piece goes out at entry 65636.
        const int waiting = m_entries.count() - m_published;
        if (waiting >= (m_published == 0 ? kFirstPiece : kPiece))
            publish(false);
    }

    // The entries are copied, since m_entries may move its storage while the other thread reads.
    // With all set it goes on even without new entries, to set m_read.
    void publish(bool all)
    {
        const int from = m_published;
        const int to = m_entries.count();
        if (to == from && !all)
            return;
        {
            std::lock_guard lock(m_mutex);
            m_ready.insert(m_ready.end(), m_entries.entries().begin() + from, m_entries.entries().begin() + to);
            m_read = m_read || all;
        }
        m_published = to;
        partialReady();
    }

    // ---- on the worker: the existence test

    void verify(const std::atomic<bool> &cancelled, std::atomic<int> &done)
    {
        const int n = m_entries.count();
        if (n == 0)
            return;
        // Until now done counted lines read; from here it counts entries tested.
        done = 0;
        std::vector<int> all(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            all[size_t(i)] = i;
        // Folder by folder, so that a folder is listed once; the rows on
        // screen before every round.
        const std::vector<int> order = byFolder(m_entries, std::move(all));
        // Marks entries already taken for a check, so a row tested early because it was on screen
        // is passed over when its folder comes up.
        std::vector<uint8_t> asked(size_t(n), 0);
        m_missing.assign(size_t(n), 0);
        size_t next = 0;
        const size_t perRound = kCheckBatch * size_t(parallelWidth());
        while (!cancelled) {
            // The rows on screen first, alone, so that they are marked at once.
            std::vector<int> shown;
            // The limits are atomics that change as the user scrolls. Clamping keeps them inside
            // the list, and last may be -1, which makes the loop below empty.
            const int first = std::clamp(m_shownRows->first.load(), 0, n - 1);
            const int last = std::clamp(m_shownRows->last.load(), -1, n - 1);
            for (int row = first; row <= last; ++row)
                if (!asked[size_t(row)]) {
                    asked[size_t(row)] = 1;
                    shown.push_back(row);
                }
            if (!shown.empty()) {
                check({std::move(shown)}, cancelled, done);
                // Back to the top without a folder round, in case other rows have come on screen
                // meanwhile. This ends because rows once asked are not collected again.
                continue;
            }
            std::vector<std::vector<int>> batches;
            std::vector<int> batch;
            size_t taken = 0;
            // A batch closes only once it holds 4096 entries and the folder changes, so a folder
            // of 10,000 files stays in one batch and is not split between threads. perRound limits
            // how long newly shown rows have to wait.
            while (next < order.size() && taken < perRound) {
                const int p = order[next++];
                if (asked[size_t(p)])
                    continue;
                asked[size_t(p)] = 1;
                batch.push_back(p);
                ++taken;
                // A batch ends between folders.
                if (batch.size() >= kCheckBatch &&
                    (next == order.size() || m_entries.entry(order[next]).folder != m_entries.entry(p).folder))
                    batches.push_back(std::move(batch)), batch.clear();
            }
            if (!batch.empty())
                batches.push_back(std::move(batch));
            // No batch means that the folder order is used up and nothing is left to ask.
            if (batches.empty())
                break;
            check(batches, cancelled, done);
        }
        // After a cancel the unasked entries are not known to exist, so no counts or lines are
        // drawn from m_missing.
        if (cancelled)
            return;
        // The lines of the file that were not found, kept for saving; those
        // a playlist file in it brought go without a word.
        int shownBefore = 0;
        // Each kept line notes how many entries that stay come before it: with A, B, C, D and B
        // and D missing, B gets 1 and D gets 2.
        for (int p = 0; p < n; ++p) {
            if (!m_missing[size_t(p)]) {
                ++shownBefore;
                continue;
            }
            // Counts expanded entries too, as dropMissing removes both kinds; m_lines can
            // therefore be shorter.
            ++m_missingCount;
            if (!(m_entries.entry(p).flags & EntryExpanded))
                m_lines.push_back({m_entries.pathAt(p), shownBefore});
        }
        // Worked out on the worker, since it has to look at folders and apply runs on the
        // user-interface thread.
        m_places = missingPlaces(m_lines, cancelled);
    }

    // Asks for the batches side by side and hands on the missing entries.
    void check(const std::vector<std::vector<int>> &batches, const std::atomic<bool> &cancelled,
               std::atomic<int> &done)
    {
        // One result list per batch lets the threads write without a lock; they are joined after
        // parallelFor returns.
        std::vector<std::vector<int>> found(batches.size());
        parallelFor(batches.size(), 1, [&](size_t begin, size_t end) {
            for (size_t b = begin; b < end; ++b) {
                std::vector<QByteArray> paths;
                paths.reserve(batches[b].size());
                for (const int p : batches[b])
                    paths.push_back(m_entries.nativePathAt(p));
                // The answers may be fewer than the paths, and an entry without one counts as
                // missing. That would be wrong after a cancel, so the results are then thrown away
                // below.
                const std::vector<uint8_t> answers = m_checker->check(paths, cancelled);
                for (size_t k = 0; k < batches[b].size(); ++k)
                    if (k >= answers.size() || !answers[k])
                        found[b].push_back(batches[b][k]);
                done += int(batches[b].size());
            }
        });
        if (cancelled)
            return;
        std::vector<int> missing;
        for (const std::vector<int> &f : found)
            for (const int p : f) {
                // m_missing is the worker's own record for the final pass; m_missingReady below
                // carries the same rows to the screen.
                m_missing[size_t(p)] = 1;
                missing.push_back(p);
            }
        if (!missing.empty()) {
            std::lock_guard lock(m_mutex);
            m_missingReady.insert(m_missingReady.end(), missing.begin(), missing.end());
            partialReady();
        }
    }

    // ---- on the user-interface thread

    void takeReady()
    {
        std::vector<Entry> ready;
        std::vector<int> missing;
        {
            // Swapping keeps the lock short, and m_read is taken under the same lock as the
            // entries: when it is set, the last piece is in this very batch or came earlier.
            std::lock_guard lock(m_mutex);
            ready.swap(m_ready);
            missing.swap(m_missingReady);
            m_allShown = m_read;
        }
        VirtualPlaylist &playlist = m_state.playlist;
        if (!ready.empty()) {
            std::vector<Entry> &entries = playlist.list().mutableEntryList().mutableEntries();
            // Room grows to the largest of what is needed, double the present capacity and the
            // expected count, so that many pieces do not each copy the list.
            if (entries.capacity() < entries.size() + ready.size())
                entries.reserve(std::max({entries.size() + ready.size(), entries.capacity() * 2,
                                          size_t(m_expected.load())}));
            entries.insert(entries.end(), ready.begin(), ready.end());
            playlist.countRefresh();
        }
        // New entries go in first, so that rows reported missing are there to be flagged.
        if (!missing.empty()) {
            EntryList &shown = playlist.list().mutableEntryList();
            for (const int p : missing)
                if (p < shown.count())
                    shown.at(p).flags |= EntryMissing;
            std::sort(missing.begin(), missing.end());
            // The range runs from the lowest to the highest missing row and may take in unchanged
            // rows between them.
            playlist.notifyRowsChanged(missing.front(), missing.back());
        }
    }

    // The missing entries leave the list; the selection stays with the
    // entries that stay.
    void dropMissing(VirtualPlaylist &playlist)
    {
        music_list_class &list = playlist.list();
        const int n = list.count();
        std::vector<int> kept;
        // Maps old rows to new ones, -1 for a row that goes. With rows 1 and 3 of five missing, it
        // holds 0, -1, 1, -1, 2.
        std::vector<int> newRow(size_t(n), -1);
        kept.reserve(size_t(n - m_missingCount));
        for (int p = 0; p < n; ++p)
            if (size_t(p) >= m_missing.size() || !m_missing[size_t(p)]) {
                newRow[size_t(p)] = int(kept.size());
                kept.push_back(p);
            }
        list.take(kept);
        m_missing = {};
        // The selection is read before the count refresh, while its rows still carry the old
        // numbers.
        const RowSelection &selection = playlist.selection();
        std::vector<uint8_t> flags(kept.size(), 0);
        const int rows = std::min(selection.rowCount(), n);
        for (int row = selection.nextSelected(0); row >= 0 && row < rows; row = selection.nextSelected(row + 1))
            if (newRow[size_t(row)] >= 0)
                flags[size_t(newRow[size_t(row)])] = 1;
        int focus = -1;
        if (const int old = selection.focused(); old >= 0 && old < n && !kept.empty()) {
            // The focus moves to the next entry that stays, or to the last one if none follows. In
            // the example above, focus on old row 3 goes to new row 2.
            focus = int(kept.size()) - 1;
            for (int row = old; row < n; ++row)
                if (newRow[size_t(row)] >= 0) {
                    focus = newRow[size_t(row)];
                    break;
                }
        }
        playlist.countRefresh();
        playlist.selection().assign(std::move(flags), focus);
    }

    void restoreSelection(VirtualPlaylist &playlist)
    {
        // Refreshed first, so that rowCount is that of the loaded list.
        playlist.countRefresh();
        const int rows = playlist.selection().rowCount();
        // With 500 flags saved, 300 rows loaded and an expansion that ended at 120, the first 120
        // rows get their selection back. A focus beyond them is given up.
        const int kept = std::min({int(m_flags.size()), m_lowestCount, rows});
        std::vector<uint8_t> flags(size_t(rows), 0);
        std::copy(m_flags.begin(), m_flags.begin() + kept, flags.begin());
        playlist.selection().assign(std::move(flags), m_focus < kept ? m_focus : -1);
        m_flags = {};
    }

    // In search mode 2 the opened entries join the snapshot.
    void joinSnapshot(music_list_class &list)
    {
        EntryList &snapshot = m_state.search.snapshot;
        // Only an empty snapshot may switch to the list's pool, as entries in it would hold
        // numbers of the old one.
        if (snapshot.isEmpty())
            snapshot.clearSharing(list.entryList());
        EntryList &entries = list.mutableEntryList();
        for (int k = 0; k < entries.count(); ++k) {
            // adopt yields the entry in terms of the snapshot's pool. The snapshot's copy has no
            // origin, while the list's entry points to it: if the snapshot held 10 entries, the
            // first opened one gets origin 10.
            Entry e = snapshot.adopt(entries, k);
            e.origin = -1;
            snapshot.append(e);
            entries.at(k).origin = snapshot.count() - 1;
        }
    }

    AppState &m_state;
    std::vector<ListSource> m_sources;
    std::function<void()> m_then;
    std::function<void()> m_undo;
    const TypeTest m_types;
    const bool m_verify;
    const bool m_expand;
    const bool m_toSnapshot;
    QSet<QString> m_beingExpanded;
    // Not owned: the checker has to outlive the job.
    ExistenceChecker *m_checker;
    const std::shared_ptr<VirtualPlaylist::ShownRows> m_shownRows;

    // The worker's own: every entry read, in order.
    EntryList m_entries;
    // How many of m_entries have been handed over; publish starts its next piece here.
    int m_published = 0;
    std::atomic<int> m_total{0};
    // Written by the worker while reading, read by takeReady on the other thread.
    std::atomic<int> m_expected{0};
    // One byte per entry, 1 for missing; it stays empty if no existence test ran.
    std::vector<uint8_t> m_missing;
    int m_missingCount = 0;
    std::vector<uint8_t> m_flags;
    int m_focus = -1;
    std::vector<int> m_expansionEnds;
    // INT_MAX stands for no expansion, so it sets no limit in restoreSelection.
    int m_lowestCount = INT_MAX;
    std::vector<MissingEntries::Line> m_lines;
    QStringList m_places;

    // Handed from the worker to the user-interface thread.
    std::mutex m_mutex;
    // Both lists are guarded by m_mutex, filled by the worker and emptied by takeReady.
    std::vector<Entry> m_ready;
    std::vector<int> m_missingReady;
    bool m_read = false;     // every line is read (under the lock)
    bool m_allShown = false; // and shown (on the user-interface thread)
};

} // namespace

// The file is opened here and not in the job, so a failure reaches the caller before the playlist
// is touched.
ListSource listFileSource(const QString &path, const QString &listName)
{
    std::unique_ptr<OpenedFile> file = OpenedFile::open(path);
    if (!file)
        throw TarvoError(QStringLiteral("Cannot open file %1").arg(readablePath(path)));
    ListSource source;
    source.file = std::move(file);
    source.listName = listName;
    return source;
}

void openLists(AppState &state, std::vector<ListSource> sources, std::function<void()> then,
               std::function<void()> undo)
{
    VirtualPlaylist &playlist = state.playlist;
    // Earlier work is stopped before the job is built, because the job's constructor already
    // replaces the playlist's entries.
    playlist.work().cancel();
    auto job = std::make_shared<ListLoadJob>(state, std::move(sources), std::move(then), std::move(undo));
    // Asked before the job is moved into start.
    const bool background = job->background();
    // The constructor has left an empty list, and the refresh brings the row count in line before
    // pieces arrive.
    playlist.countRefresh();
    playlist.work().start(std::move(job), PlaylistWork::Kind::Load, background);
}

void openListsThenSearch(AppState &state, std::vector<ListSource> sources, std::function<void()> undo)
{
    // The callback holds a reference, so state must outlive the loading.
    openLists(state, std::move(sources), [&state] { runSearch(state); }, std::move(undo));
}

void openNamedListsThenSearch(AppState &state, const QStringList &names,
                              const std::function<QString(const QString &name)> &pathOf)
{
    std::vector<ListSource> sources;
    try {
        for (const QString &name : names)
            sources.push_back(listFileSource(pathOf(name), name));
    } catch (...) {
        // The lists opened before the failure are still loaded, without a search, and the error
        // then goes on to the caller. If the second of three names fails, the first is loaded and
        // the third is not tried; if the first fails, the playlist ends up empty.
        openLists(state, std::move(sources));
        throw;
    }
    openListsThenSearch(state, std::move(sources));
}

} // namespace tarvo
