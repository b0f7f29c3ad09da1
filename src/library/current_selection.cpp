/*
 * Records what is selected in the state, then signals the window, so listeners already find the
 * new values.
 */
#include "library/current_selection.h"

#include "core/app_state.h"
#include "core/ini_file.h"
#include "core/settings_keys.h"

namespace tarvo {

void setCurrentPlaylist(AppState &state, const QString &name)
{
    state.currentPlaylistName = name;
    state.panel = {SelectionPanel::Playlist, name};
    emit state.events.selectionPanelChanged();
}

void setCurrentMediaCd(AppState &state, const QString &name)
{
    state.currentMediaCdName = name;
    state.panel = {SelectionPanel::MediaCd, name};
    emit state.events.selectionPanelChanged();
}

void showNothingSelected(AppState &state)
{
    state.panel = {SelectionPanel::Nothing, state.lang.text(27)};
    emit state.events.selectionPanelChanged();
}

void setCurrentFolder(AppState &state, const QString &path)
{
    state.currentFolder = path;
    emit state.events.currentFolderChanged();
    // Written after the state and the signal: if writing fails, the new folder is already current
    // for this session.
    IniFile ini(state.paths.settingsFile);
    settings::writeText(ini, settings::LastDir, path);
}

} // namespace tarvo
