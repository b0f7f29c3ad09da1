#pragma once

#include "core/display_name.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvo {

class IniDocument;

// The eight colours, 0x00BBGGRR.
struct SkinColours {
    uint32_t mainFore = 0xFFFFFF;
    uint32_t mainBack = 0x800000;
    uint32_t panel = 0xC08000;
    uint32_t panelBorder = 0x000000;
    uint32_t miscBackOff = 0x400000;
    uint32_t miscBackOn = 0xA00000;
    uint32_t miscForeOff = 0xC08000;
    uint32_t miscForeOn = 0xFFFF80;
};

struct AutoPlaylisterSettings {
    bool enabled = false;
    QString dir;
    bool enqueue = false;
    bool addCurrentPlaylist = false;
    bool addSavedPlaylist = false;
    QString savedPlaylist;
};

// The process-wide values the settings load copies out of tarvo.ini; each
// subsystem reads its own.
struct SettingsValues {
    QStringList playerLocations; // parallel to the player names
    SkinColours colours;
    QString backImage;           // empty when the file does not exist
    int backImageType = 0;       // 0 tile, 1 centre, 2 stretch, other: none
    int plsFontSize = 7;
    bool searchFileNameOnly = true; // "search_type"
    bool sortFileNameOnly = true;   // "sort_type"
    int selectedPlayer = -1;
    bool enhancedWinamp = true;
    bool enhancedNad = true;
    bool playerBridge = true;
    DisplayNameRules rules;
    bool verifyFiles = true;          // "verify_on_startup"
    int doubleClickAction = 1;        // 0 enqueue, 1 play, 2 delete, 3 select all
    int randomizeTimes = 1;
    bool addPlaylistContents = true;  // "add_playlist_type"
    int systemTrayIcon = 0;
    QString showIn = QStringLiteral("0");
    QStringList enabledTypes;         // upper case, no dot
    int dropPosition = 0;             // "drag_n_drop": 0 end, 1 cursor, 2 top
    bool randomizeAfterDrop = false;
    AutoPlaylisterSettings autoPlaylister;
};

// Reads every value of the settings load from a parsed settings file.
SettingsValues readSettingsValues(const IniDocument &ini, const QStringList &playerNames,
                                  const QStringList &fileTypes);

} // namespace tarvo
