/*
 * Turns a parsed settings file into one SettingsValues, which the caller can put in place as a
 * whole. Each key goes through the typed reader for its kind, and nothing outside the returned
 * value is changed. The two lists passed in decide which per-player and per-type keys are looked
 * up, so a player or type absent from them is not read.
 */
#include "core/settings_values.h"

#include "core/ini_codec.h"
#include "core/settings_keys.h"

#include <QFileInfo>

namespace tarvo {

SettingsValues readSettingsValues(const IniDocument &ini, const QStringList &playerNames,
                                  const QStringList &fileTypes)
{
    using namespace settings;
    SettingsValues v;
    // One append for each name, whatever the reader returns, keeps playerLocations[i] belonging to
    // playerNames[i].
    for (const QString &name : playerNames)
        v.playerLocations.append(readPlayerLocation(ini, name));

    v.colours.mainFore = readColour(ini, MainForeColor);
    v.colours.mainBack = readColour(ini, MainBackColor);
    v.colours.panel = readColour(ini, PanelColor);
    v.colours.panelBorder = readColour(ini, PanelBorderColor);
    v.colours.miscBackOff = readColour(ini, MiscBackColorOff);
    v.colours.miscBackOn = readColour(ini, MiscBackColorOn);
    v.colours.miscForeOff = readColour(ini, MiscForeColorOff);
    v.colours.miscForeOn = readColour(ini, MiscForeColorOn);

    const QString image = readText(ini, BackImage);
    // The type is read only along with a usable picture: for an empty path, a missing file or a
    // folder, backImage stays empty and backImageType stays 0.
    if (!image.isEmpty() && QFileInfo(image).isFile()) {
        v.backImage = image;
        v.backImageType = readInteger(ini, BackImageType);
    }

    v.plsFontSize = readInteger(ini, PlsFontSize);
    v.searchFileNameOnly = readBool(ini, SearchType);
    v.sortFileNameOnly = readBool(ini, SortType);
    v.selectedPlayer = readInteger(ini, SelectedPlayer);
    v.enhancedWinamp = readBool(ini, EnhancedWinamp);
    v.enhancedNad = readBool(ini, EnhancedNAD);
    v.playerBridge = readBool(ini, PlayerBridge);

    v.rules.underscoreWithSpace = readBool(ini, UnderscoreWithSpace);
    v.rules.percent20WithSpace = readBool(ini, Percent20WithSpace);
    v.rules.dotWithSpace = readBool(ini, DotWithSpace);
    v.rules.removeBrackets = readBool(ini, RemoveBrackets);
    v.verifyFiles = readBool(ini, VerifyOnStartup);
    v.rules.hideExtension = readBool(ini, ShowFileExtension);

    v.doubleClickAction = readInteger(ini, DoubleClick);
    v.randomizeTimes = readInteger(ini, RandomizeTimes);
    v.addPlaylistContents = readBool(ini, AddPlaylistType);
    v.systemTrayIcon = readInteger(ini, SystemTrayIcon);
    v.showIn = readText(ini, ShowIn);

    // Enabled types keep the order and spelling of fileTypes: with MP3, OGG, WAV and OGG switched
    // off, the result is MP3, WAV.
    for (const QString &type : fileTypes)
        if (readFileTypeEnabled(ini, type))
            v.enabledTypes.append(type);

    v.dropPosition = readInteger(ini, DragNDrop);
    v.randomizeAfterDrop = readBool(ini, DragNDropRnd);

    v.autoPlaylister.enqueue = readBool(ini, AutoEnqueue);
    v.autoPlaylister.addCurrentPlaylist = readBool(ini, AutoAddCurrPlaylist);
    v.autoPlaylister.addSavedPlaylist = readBool(ini, AutoAddSavedPlaylist);
    v.autoPlaylister.enabled = readBool(ini, AutoEnabled);
    v.autoPlaylister.dir = readText(ini, AutoDir);
    v.autoPlaylister.savedPlaylist = readText(ini, AutoSavedPlaylist);
    return v;
}

} // namespace tarvo
