#include "playlist/playlist_expansion.h"

#include "core/app_state.h"
#include "formats/m3u.h"
#include "formats/pls.h"
#include "playlist/adding.h"

#include <QFileInfo>

namespace tarvo {
namespace {

// The entries a playlist file lists, or nullopt when it must not be expanded
// (the contents flag is off, the file is missing, or it is already being
// expanded further up: a playlist that includes itself stops there). Throws
// TarvoError("Cannot open file <path>") for an M3U that cannot be read.
std::optional<QStringList> entriesToExpand(AppState &state, const QString &path, QString &key)
{
    if (!state.settings.addPlaylistContents)
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    key = info.canonicalFilePath();
    if (state.playlistsBeingExpanded.contains(key))
        return std::nullopt;
    // An M3U that is there but cannot be read stops the command with the
    // file-open error.
    if (path.endsWith(QStringLiteral(".m3u"), Qt::CaseInsensitive))
        return readM3UFile(path);
    if (path.endsWith(QStringLiteral(".pls"), Qt::CaseInsensitive))
        return readPLSFile(path);
    return std::nullopt;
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
