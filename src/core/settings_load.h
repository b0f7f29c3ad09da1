#pragma once

namespace tarvo {

struct AppState;

// What the settings load asks of the window and the other subsystems, in the
// order it asks. The main window implements these; tests record them.
class SettingsLoadHooks {
public:
    virtual ~SettingsLoadHooks() = default;
    virtual void applyColours() {}            // skin and player label colours
    virtual void applyBackground() {}         // background picture and mode
    virtual void applyFonts() {}              // playlist font size; repaint
    virtual void restorePlayerSelection() {}  // "SelectedPlayer"
    virtual void applyControllerFlags() {}    // "EnhancedWinamp", "EnhancedNAD"
    virtual void applyPlayerBridge() {}       // "PlayerBridge" and the player locations
    virtual void markDoubleClickDefault() {}  // bold default item by "Double_Click"
    virtual void applyTrayIcon() {}           // "system_tray_icon" and "show_in"
    virtual void applyAutoPlaylister() {}     // watcher on/off, folders, initial scan
    virtual void showButtonPictures() {}      // normal pictures of the command buttons
};

// Reads every setting into state.settings and applies it, in the fixed
// order: values first, then each hook, then the name rebuild of the virtual
// playlist with the new display-name rules.
void runSettingsLoad(AppState &state, SettingsLoadHooks &hooks);

// Window state written by the Exit command.
struct WindowState {
    int mediaColumnWidth = 244;
    int listNameColumnWidth = 65;
    bool savedPlaylistsExpanded = false;
    bool mediaCdsExpanded = false;
};

// Writes the column widths, search mode, list mode with its name, current
// folder and the two tree states, in that order. Throws TarvoError when the
// settings file cannot be written.
void runStateSave(const AppState &state, const WindowState &window);

} // namespace tarvo
