#include "library/playlist_export.h"

#include "core/app_state.h"
#include "formats/m3u.h"
#include "formats/pls.h"
#include "platform/errors.h"
#include "platform/prompts.h"

namespace tarvo {

// The dialog adds the extension to a name typed without one, so the file it
// asked about replacing is the file written.

void exportPlaylistAsM3U(AppState &state)
{
    const QString path = state.prompts->saveFile(
        state.lang.text(31), QStringLiteral("Playlist File (*.m3u *.M3U);;All Files (*)"), QString(),
        QStringLiteral("m3u"));
    if (path.isEmpty())
        return;
    // Replaced whole: a failed write leaves the previous file.
    if (!writeM3UFile(path, state.playlist.list().pathSequence()))
        state.prompts->messageBox(QStringLiteral("Can't Write to File."), QStringLiteral("Tarvo"),
                                  Prompts::Buttons::OkCancel);
}

void exportPlaylistAsPLS(AppState &state)
{
    const QString path = state.prompts->saveFile(
        state.lang.text(30), QStringLiteral("Playlist File (*.pls *.PLS);;All Files (*)"), QString(),
        QStringLiteral("pls"));
    if (path.isEmpty())
        return;
    if (!writePLSFile(path, state.playlist.list().paths()))
        throw TarvoError(QStringLiteral("Unable to write to %1").arg(path));
}

} // namespace tarvo
