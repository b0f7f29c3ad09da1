/*
 * Appends many paths to the playlist in one call, and words the report on list entries that were
 * not found. addEntries asks for the existence of the plain files in one batch, then walks the
 * paths in order, so batch answers and addEntry calls together keep the given order. missingPlaces
 * ranks the places behind the missing lines, and missingEntriesMessage names the first of them.
 */
#include "playlist/entry_batch.h"

#include "core/app_state.h"
#include "platform/absent_place.h"
#include "platform/file_existence.h"
#include "platform/native_path.h"
#include "playlist/adding.h"
#include "playlist/playlist_expansion.h"

#include <QHash>
#include <algorithm>

namespace tarvo {

QString missingEntriesMessage(int count, const QStringList &places)
{
    QString where;
    if (places.size() == 1)
        where = QStringLiteral(" (%1 is not there: is its drive mounted?)").arg(readablePath(places[0]));
    else if (places.size() > 1)
        where = QStringLiteral(" (%1 and %2 more places are not there: are their drives mounted?)")
                    .arg(readablePath(places[0]))
                    .arg(places.size() - 1);
    // The last three texts go in through one arg call, so a percent sign and digit inside a path
    // are not taken for a placeholder.
    return QStringLiteral("%1 %2 of the list not found%3; saving the list keeps %4.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("file") : QStringLiteral("files"), where,
             count == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

QStringList missingPlaces(const std::vector<MissingEntries::Line> &lines, const std::atomic<bool> &cancelled)
{
    QHash<QString, QString> placeOfFolder;
    QHash<QString, int> count;
    QStringList order;
    for (const MissingEntries::Line &line : lines) {
        if (cancelled)
            return {};
        // "/a/b/x.mp3" gives "/a/b/"; a path without a slash gives the empty key.
        const QString folder = line.path.left(line.path.lastIndexOf(u'/') + 1);
        auto it = placeOfFolder.find(folder);
        if (it == placeOfFolder.end())
            it = placeOfFolder.insert(folder, absentPlaceOf(line.path));
        if (it->isEmpty())
            continue;
        // The hash has no order of its own, so places are listed as they first appear; the stable
        // sort below keeps that order among equal counts.
        if (!count.contains(*it))
            order.append(*it);
        ++count[*it];
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](const QString &a, const QString &b) { return count.value(a) > count.value(b); });
    return order;
}

void addEntries(AppState &state, const EntrySources &sources)
{
    const QStringList &paths = sources.paths;
    const bool verify = state.settings.verifyFiles;
    const bool expand = state.settings.addPlaylistContents;
    // The existence of the plain files in one go, folder by folder.
    std::vector<int> asked;
    // This condition must match the one in the loop below, which reads existsAt(i) for exactly
    // these positions.
    if (verify) {
        asked.reserve(size_t(paths.size()));
        for (int i = 0; i < paths.size(); ++i)
            if (!(expand && isPlaylistFile(paths[i])) && passesTypeTest(state.settings.enabledTypes, paths[i]))
                asked.push_back(i);
    }
    const FileExistenceBatch existence(verify ? paths : QStringList(), nullptr, &asked);
    state.playlist.settle();
    for (int i = 0; i < paths.size(); ++i) {
        const QString &path = paths[i];
        if (verify && !(expand && isPlaylistFile(path)) && passesTypeTest(state.settings.enabledTypes, path)) {
            // Known to exist or not: the operation need not ask again.
            if (existence.existsAt(i))
                appendAcceptedEntry(state, path, sources.listNameOf(i));
            continue;
        }
        // Playlist files to expand and refused types come here, and with verify off every path
        // does.
        addEntry(state, path, sources.listNameOf(i));
    }
}

} // namespace tarvo
