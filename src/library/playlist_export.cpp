#include "library/playlist_export.h"

#include "app/app_state.h"
#include "library/m3u.h"
#include "library/pls.h"
#include "platform/errors.h"
#include "platform/prompts.h"

namespace tarvo {
namespace {

QString withExtension(QString path, const QString &extension)
{
    if (!path.isEmpty() && !path.section(u'/', -1).contains(u'.'))
        path += u'.' + extension;
    return path;
}

} // namespace

void exportPlaylistAsM3U(AppState &state)
{
    const QString path = withExtension(
        state.prompts->saveFile(state.lang.text(31),
                                QStringLiteral("Playlist File (*.m3u *.M3U);;All Files (*)")),
        QStringLiteral("m3u"));
    if (path.isEmpty())
        return;
    // Replaced whole: a failed write leaves the previous file.
    if (!writeM3UFile(path, state.playlist.list().paths()))
        state.prompts->messageBox(QStringLiteral("Can't Write to File."), QStringLiteral("Tarvo"),
                                  Prompts::Buttons::OkCancel);
}

void exportPlaylistAsPLS(AppState &state)
{
    const QString path = withExtension(
        state.prompts->saveFile(state.lang.text(30),
                                QStringLiteral("Playlist File (*.pls *.PLS);;All Files (*)")),
        QStringLiteral("pls"));
    if (path.isEmpty())
        return;
    if (!writePLSFile(path, state.playlist.list().paths()))
        throw TarvoError(QStringLiteral("Unable to write to %1").arg(path));
}

} // namespace tarvo
