#include "playlist/entry_batch.h"

#include "core/app_state.h"
#include "platform/absent_place.h"
#include "platform/native_path.h"
#include "platform/file_existence.h"
#include "platform/file_exists.h"
#include "playlist/adding.h"
#include "playlist/ordering.h"
#include "playlist/playlist_expansion.h"
#include "playlist/search.h"

#include <algorithm>
#include <climits>

namespace tarvo {
namespace {

// Below this many paths the work is done at once: handing it to another
// thread would cost more than it saves.
constexpr int kBackgroundFrom = 2000;

// The work of the add-entry operation over many paths. Everything it reads
// of the program's state is copied when it is made, so that it can run on
// another thread; apply() puts the result in on the user-interface thread.
class EntryBatchJob : public PlaylistWork::Job {
public:
    EntryBatchJob(AppState &state, EntrySources sources)
        : m_state(state), m_sources(std::move(sources)),
          m_enabledTypes(state.settings.enabledTypes),
          m_verify(state.settings.verifyFiles), m_expand(state.settings.addPlaylistContents),
          m_searchFileNameOnly(state.settings.searchFileNameOnly),
          m_toSnapshot(!m_sources.fromSnapshot && state.search.mode == 2 && !state.search.rebuildFlag),
          m_beingExpanded(state.playlistsBeingExpanded),
          m_listings(m_sources.fromSnapshot ? state.search.listings : nullptr)
    {
    }

    // What the fill restores once the entries are in: the selection per row
    // as it was when the command emptied the list.
    void keepSelection(std::vector<uint8_t> flags, int focus, std::function<void()> then,
                       std::function<void()> undo)
    {
        m_fill = true;
        m_flags = std::move(flags);
        m_focus = focus;
        m_then = std::move(then);
        m_undo = std::move(undo);
    }

    void fail() override
    {
        if (m_undo)
            m_undo();
        m_state.playlist.countRefresh();
    }

    int total() const override { return int(m_sources.paths.size()); }

    void run(const std::atomic<bool> &cancelled, std::atomic<int> &done) override
    {
        const QStringList &paths = m_sources.paths;
        std::vector<int> chosen;
        if (m_sources.filter) {
            QString key;
            for (int i = 0; i < paths.size(); ++i) {
                upperKeyInto(paths[i], m_searchFileNameOnly, key);
                if (key.contains(*m_sources.filter))
                    chosen.push_back(i);
                if (i % 4096 == 0 && cancelled)
                    return;
            }
        } else {
            chosen.resize(size_t(paths.size()));
            for (size_t i = 0; i < chosen.size(); ++i)
                chosen[i] = int(i);
        }
        std::optional<FileExistenceBatch> existence;
        if (m_verify) {
            std::vector<int> asked;
            asked.reserve(chosen.size());
            for (const int i : chosen)
                if (!(m_expand && isPlaylistFile(paths[i])) && passesTypeTest(m_enabledTypes, paths[i]))
                    asked.push_back(i);
            existence.emplace(paths, m_listings.get(), &asked, &cancelled, &done);
            if (cancelled)
                return;
        }
        m_paths.reserve(qsizetype(chosen.size()));
        m_listNames.reserve(qsizetype(chosen.size()));
        m_origins.reserve(qsizetype(chosen.size()));
        for (const int i : chosen) {
            const int origin = m_sources.fromSnapshot ? i : -1;
            const std::optional<bool> exists =
                existence ? std::optional<bool>(existence->existsAt(i)) : std::nullopt;
            if (m_sources.keepMissing && exists == false && !(m_expand && isPlaylistFile(paths[i])) &&
                passesTypeTest(m_enabledTypes, paths[i]))
                m_missing.push_back({paths[i], int(m_paths.size())});
            else
                take(paths[i], m_sources.listNameOf(i), origin, exists);
            if (i % 4096 == 0 && cancelled)
                return;
        }
        m_missingPlaces = placesOf(m_missing, cancelled);
    }

    void apply() override
    {
        VirtualPlaylist &playlist = m_state.playlist;
        const bool oneName = m_sources.listNames.isEmpty();
        if (m_toSnapshot) {
            SearchState &search = m_state.search;
            for (qsizetype k = 0; k < m_paths.size(); ++k) {
                search.snapshotPaths.append(m_paths[k]);
                search.snapshotListNames.append(oneName ? m_sources.listName : m_listNames[k]);
                m_origins[k] = int(search.snapshotPaths.size()) - 1;
            }
        }
        music_list_class &list = playlist.list();
        if (oneName)
            list.appendEntries(std::move(m_paths), m_sources.listName, std::move(m_origins));
        else
            list.appendEntries(std::move(m_paths), m_listNames, std::move(m_origins));
        // Nothing of the work is needed any more: its memory can go.
        m_listNames = QStringList();
        m_sources.paths = QStringList();
        m_sources.listNames = QStringList();
        if (!m_missing.empty()) {
            const int count = int(m_missing.size());
            list.missing().assign(list.paths(), std::move(m_missing));
            emit m_state.events.messageLine(missingEntriesMessage(count, m_missingPlaces));
        }
        if (!m_fill)
            return;
        playlist.countRefresh();
        restoreSelection(playlist);
        if (m_then)
            m_then();
    }

private:
    // Where the lines went missing, the place of most lines first. Folders
    // are looked at once each: a missing drive leaves thousands of lines in
    // a few folders.
    static QStringList placesOf(const std::vector<MissingEntries::Line> &lines, const std::atomic<bool> &cancelled)
    {
        QHash<QString, QString> placeOfFolder;
        QHash<QString, int> count;
        QStringList order;
        for (const MissingEntries::Line &line : lines) {
            if (cancelled)
                return {};
            const QString folder = line.path.left(line.path.lastIndexOf(u'/') + 1);
            auto it = placeOfFolder.find(folder);
            if (it == placeOfFolder.end())
                it = placeOfFolder.insert(folder, absentPlaceOf(line.path));
            if (it->isEmpty())
                continue;
            if (!count.contains(*it))
                order.append(*it);
            ++count[*it];
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](const QString &a, const QString &b) { return count.value(a) > count.value(b); });
        return order;
    }

    // The add-entry operation's decision for one path (existence known
    // when the batch asked for it).
    void take(const QString &path, const QString &listName, int origin, std::optional<bool> exists)
    {
        if (m_expand && isPlaylistFile(path)) {
            expand(path, listName, origin);
            return;
        }
        if (!passesTypeTest(m_enabledTypes, path))
            return;
        if (m_verify && !(exists ? *exists : fileExists(path)))
            return;
        m_paths.append(path);
        if (!m_sources.listNames.isEmpty())
            m_listNames.append(listName);
        m_origins.append(origin);
    }

    void expand(const QString &path, const QString &listName, int origin)
    {
        QString key;
        const std::optional<QStringList> entries = playlistFileEntries(path, m_beingExpanded, key);
        if (!entries)
            return;
        m_beingExpanded.insert(key);
        for (const QString &entry : *entries)
            take(entry, listName, origin, std::nullopt);
        m_beingExpanded.remove(key);
        // The expansion ends with a count refresh: rows beyond the entries
        // appended so far lose their selection.
        m_lowestCount = std::min(m_lowestCount, int(m_paths.size()));
    }

    // Rows keep their selection as the count refreshes since the list was
    // emptied would have left it: only below every row count they had.
    void restoreSelection(VirtualPlaylist &playlist) const
    {
        RowSelection &selection = playlist.selection();
        const int rows = selection.rowCount();
        const int kept = std::min({int(m_flags.size()), m_lowestCount, rows});
        std::vector<uint8_t> flags(size_t(rows), 0);
        std::copy(m_flags.begin(), m_flags.begin() + kept, flags.begin());
        selection.assign(std::move(flags), m_focus < kept ? m_focus : -1);
    }

    AppState &m_state;
    EntrySources m_sources;
    const QStringList m_enabledTypes;
    const bool m_verify;
    const bool m_expand;
    const bool m_searchFileNameOnly;
    const bool m_toSnapshot;
    QSet<QString> m_beingExpanded;
    const std::shared_ptr<FolderListingCache> m_listings;

    bool m_fill = false;
    std::vector<uint8_t> m_flags;
    int m_focus = -1;
    std::function<void()> m_then;
    std::function<void()> m_undo;

    QStringList m_paths;
    QStringList m_listNames; // only when the sources name lists entry by entry
    QList<int> m_origins;
    int m_lowestCount = INT_MAX;
    std::vector<MissingEntries::Line> m_missing;
    QStringList m_missingPlaces;
};

} // namespace

QString missingEntriesMessage(int count, const QStringList &places)
{
    QString where;
    if (places.size() == 1)
        where = QStringLiteral(" (%1 is not there: is its drive mounted?)").arg(readablePath(places[0]));
    else if (places.size() > 1)
        where = QStringLiteral(" (%1 and %2 more places are not there: are their drives mounted?)")
                    .arg(readablePath(places[0]))
                    .arg(places.size() - 1);
    return QStringLiteral("%1 %2 of the list not found%3; saving the list keeps %4.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("file") : QStringLiteral("files"), where,
             count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

void addEntries(AppState &state, const EntrySources &sources)
{
    EntryBatchJob job(state, sources);
    std::atomic<bool> never{false};
    std::atomic<int> done{0};
    job.run(never, done);
    job.apply();
}

void fillInBackground(AppState &state, EntrySources sources, PlaylistWork::Kind kind,
                      std::function<void()> then, std::function<void()> undo)
{
    VirtualPlaylist &playlist = state.playlist;
    const bool background = sources.paths.size() >= kBackgroundFrom;
    auto job = std::make_shared<EntryBatchJob>(state, std::move(sources));
    const RowSelection &selection = playlist.selection();
    job->keepSelection(selection.flags(), selection.focused(), std::move(then), std::move(undo));
    playlist.countRefresh();
    playlist.work().start(std::move(job), kind, background);
}

void fillThenSearch(AppState &state, EntrySources sources, std::function<void()> undo)
{
    fillInBackground(state, std::move(sources), PlaylistWork::Kind::Load, [&state] { runSearch(state); },
                     std::move(undo));
}

void fillWithListsThenSearch(AppState &state, const QStringList &names,
                             const std::function<QStringList(const QString &name)> &read)
{
    EntrySources sources;
    try {
        for (const QString &name : names) {
            const QStringList lines = read(name);
            sources.paths += lines;
            sources.listNames += QStringList(lines.size(), name);
        }
    } catch (...) {
        fillInBackground(state, std::move(sources), PlaylistWork::Kind::Load);
        throw;
    }
    fillThenSearch(state, std::move(sources));
}

} // namespace tarvo
