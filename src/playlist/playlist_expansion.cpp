#include "playlist/playlist_expansion.h"

#include "core/app_state.h"
#include "formats/m3u.h"
#include "formats/pls.h"
#include "platform/file_exists.h"
#include "platform/native_file.h"
#include "playlist/adding.h"

namespace tarvo {
namespace {

std::optional<QStringList> entriesToExpand(AppState &state, const QString &path, QString &key)
{
    if (!state.settings.addPlaylistContents)
        return std::nullopt;
    return playlistFileEntries(path, state.playlistsBeingExpanded, key);
}

struct ExpansionGuard {
    AppState &state;
    QString key;
    ExpansionGuard(AppState &s, QString k) : state(s), key(std::move(k))
    {
        state.playlistsBeingExpanded.insert(key);
    }
    ~ExpansionGuard() { state.playlistsBeingExpanded.remove(key); }
};

} // namespace

std::optional<QStringList> playlistFileEntries(const QString &path, const QSet<QString> &beingExpanded,
                                               QString &key)
{
    if (!fileExists(path))
        return std::nullopt;
    key = canonicalPath(path);
    if (beingExpanded.contains(key))
        return std::nullopt;
    // An M3U that is there but cannot be read stops the command with the
    // file-open error.
    if (path.endsWith(QStringLiteral(".m3u"), Qt::CaseInsensitive))
        return readM3UFile(path);
    if (path.endsWith(QStringLiteral(".pls"), Qt::CaseInsensitive))
        return readPLSFile(path);
    return std::nullopt;
}

bool isPlaylistFile(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(path).mid(dot);
    return extension.compare(u".m3u", Qt::CaseInsensitive) == 0 ||
           extension.compare(u".pls", Qt::CaseInsensitive) == 0;
}

void expandPlaylistByAppending(AppState &state, const QString &playlistPath, const QString &listName)
{
    QString key;
    const auto entries = entriesToExpand(state, playlistPath, key);
    if (!entries)
        return;
    {
        ExpansionGuard guard(state, key);
        for (const QString &entry : *entries)
            addEntry(state, entry, listName);
    }
    state.playlist.countRefresh();
}

int expandPlaylistByInserting(AppState &state, int position, const QString &playlistPath,
                              const QString &listName)
{
    QString key;
    const auto entries = entriesToExpand(state, playlistPath, key);
    if (!entries)
        return 0;
    ExpansionGuard guard(state, key);
    int inserted = 0;
    for (const QString &entry : *entries)
        inserted += insertEntry(state, position + inserted, entry, listName);
    return inserted;
}

} // namespace tarvo
