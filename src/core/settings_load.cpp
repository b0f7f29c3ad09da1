/*
 * Fills state.settings from the settings file, then applies the values to the playlist and,
 * through the hooks, to the window. The name rebuild comes last, since rows are drawn with the
 * rules and file types set before it. The save goes the other way and writes the session's state
 * key by key.
 */
#include "core/settings_load.h"

#include "core/app_state.h"
#include "core/ini_file.h"
#include "core/settings_keys.h"

namespace tarvo {

void runSettingsLoad(AppState &state, SettingsLoadHooks &hooks)
{
    {
        const IniFile ini(state.paths.settingsFile);
        state.settings = readSettingsValues(ini.document(), state.resources.playerNames,
                                            state.resources.fileTypes);
    }
    hooks.applyColours();
    hooks.applyBackground();
    hooks.applyFonts();
    state.playlist.list().setSortKeyFlag(state.settings.sortFileNameOnly);
    hooks.restorePlayerSelection();
    hooks.applyControllerFlags();
    hooks.applyPlayerBridge();
    state.playlist.setRules(state.settings.rules);
    hooks.markDoubleClickDefault();
    hooks.applyTrayIcon();
    state.playlist.setFileTypes(state.resources.fileTypes);
    hooks.applyAutoPlaylister();
    hooks.showButtonPictures();
    // Row count and row changes from the rebuild are held until the guard leaves scope; caption
    // and header image changes go out at once.
    VirtualPlaylist::UpdateGuard guard(state.playlist);
    state.playlist.nameRebuild();
}

void runStateSave(const AppState &state, const WindowState &window)
{
    using namespace settings;
    IniFile ini(state.paths.settingsFile);
    writeInteger(ini, MediaColumnWidth, window.mediaColumnWidth);
    writeInteger(ini, ListNameColumnWidth, window.listNameColumnWidth);
    writeInteger(ini, SearchMode, state.search.mode);
    writeInteger(ini, PlaylistMode, state.listMode);
    // Stays empty in the other list modes, so a name saved earlier is overwritten instead of
    // outliving its mode.
    QString name;
    if (state.listMode == ListModeSavedPlaylist)
        name = state.currentPlaylistName;
    else if (state.listMode == ListModeMediaCd)
        name = state.currentMediaCdName;
    writeText(ini, PlaylistName, name);
    writeText(ini, LastDir, state.currentFolder);
    writeBool(ini, TreeSavedPlsState, window.savedPlaylistsExpanded);
    writeBool(ini, TreeMediaCdState, window.mediaCdsExpanded);
}

} // namespace tarvo
