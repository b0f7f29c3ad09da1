#include "library/playlist_expansion.h"

#include "app/app_state.h"

namespace tarvo {

bool isPlaylistFile(const QString &path)
{
    return path.endsWith(QStringLiteral(".m3u"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".pls"), Qt::CaseInsensitive);
}

// Reading M3U and PLS files arrives with the playlist formats; until then a
// playlist file adds nothing.
void expandPlaylistByAppending(AppState &, const QString &, const QString &) {}

int expandPlaylistByInserting(AppState &, int, const QString &, const QString &) { return 0; }

} // namespace tarvo
