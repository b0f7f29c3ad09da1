/*
 * Builds an AppState over a temporary folder and writes playlist entries and selections straight
 * into it. The constructor wires the state up first, and the other methods then work on that same
 * state and folder.
 */
#include "app_fixture.h"

#include "shipped_types.h"

#include <QDir>

namespace tarvo::testing {

const QStringList kShippedFileTypes = shippedFileTypeList();

AppFixture::AppFixture()
{
    state.paths = ProgramPaths::forFolder(folder.path());
    state.prompts = &prompts;
    state.lang.setDefaults();
    state.resources.fileTypes = kShippedFileTypes;
    state.settings.enabledTypes = kShippedFileTypes;
    state.registryFile = folder.path() + "registry.ini";
    state.applyPlaylistSettings();
    QDir().mkpath(state.paths.playlistsFolder);
}

QString AppFixture::media(const QString &relative, const QByteArray &content) const
{
    return folder.write(relative, content);
}

void putEntries(AppState &state, const QStringList &paths, const QString &listName)
{
    appendEntries(state.playlist, paths, listName);
}

void AppFixture::putEntries(const QStringList &paths, const QString &listName)
{
    // The qualified name is needed: inside the class, putEntries alone finds the member, which
    // takes no state.
    tarvo::testing::putEntries(state, paths, listName);
}

void AppFixture::select(std::initializer_list<int> rows)
{
    // Cleared first, so an empty list leaves nothing selected.
    state.playlist.selection().clear();
    for (int r : rows)
        state.playlist.selection().setSelected(r, true);
}

} // namespace tarvo::testing
