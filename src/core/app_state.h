#pragma once

#include "core/app_events.h"
#include "core/language_texts.h"
#include "core/paths.h"
#include "core/registry.h"
#include "core/resource_tables.h"
#include "core/search_state.h"
#include "core/settings_values.h"
#include "core/virtual_playlist.h"

#include <QSet>
#include <optional>
#include <QVector>
#include <QString>

#include <functional>

namespace tarvo {

class ExistenceChecker;
class Prompts;

// What the virtual playlist shows: a saved playlist (0), a media CD (1), all
// saved playlists (3) or all media CDs (4).
enum ListMode : int {
    ListModeSavedPlaylist = 0,
    ListModeMediaCd = 1,
    ListModeAllPlaylists = 3,
    ListModeAllMediaCds = 4,
};

// What the selection panel names: the list the virtual playlist shows.
struct SelectionPanel {
    enum Kind { Nothing, Playlist, MediaCd };
    Kind kind = Nothing;
    QString name; // "<none>" (language text 27) for Nothing
};

// A child node of "My Media CDs": its text and whether its disc is in a
// CD-ROM drive (picture 13) or not (picture 12).
struct MediaCdNode {
    QString text;
    bool inserted = false;
};

// The program's UI-free state: everything the commands work on. The main
// window owns one; tests build their own with scripted prompts.
struct AppState {
    AppState() : playlist(&lang) {}
    AppState(const AppState &) = delete;
    AppState &operator=(const AppState &) = delete;

    ProgramPaths paths;
    LanguageTexts lang;
    ResourceTables resources;
    SettingsValues settings;

    VirtualPlaylist playlist;
    SearchState search;

    int listMode = ListModeSavedPlaylist;
    QString currentPlaylistName;
    QString currentMediaCdName;
    QString currentFolder; // ends with "/" when set
    SelectionPanel panel;
    QVector<MediaCdNode> mediaCdNodes; // children of "My Media CDs", in tree order
    bool headerSortAscendingNext = true; // the next header click sorts ascending

    Prompts *prompts = nullptr;
    AppEvents events;
    // Where opened lists ask whether their files exist (null: the file
    // system itself).
    ExistenceChecker *existence = nullptr;

    // The registry stand-in's file (tests point it elsewhere).
    QString registryFile = Registry::defaultFile();
    // Playlist files being expanded right now: a playlist that includes
    // itself, directly or through others, is not expanded again.
    QSet<QString> playlistsBeingExpanded;
    // Starts a round of the media CD poll off the UI thread; set while the
    // window's poll runs (empty: commands poll at once).
    std::function<void()> mediaCdPollRequest;

    // The file system the Media CDs folder was on when it was made sure of:
    // a catalogue is never written to another (a stick unmounted under a
    // running program leaves its mount point's folder in its place).
    std::optional<quint64> mediaCdsDevice;

    // The virtual playlist learns the file types and rules that the resource
    // plug-in and the settings load provide.
    void applyPlaylistSettings()
    {
        playlist.setRules(settings.rules);
        playlist.setFileTypes(resources.fileTypes);
        playlist.list().setSortKeyFlag(settings.sortFileNameOnly);
    }
};

} // namespace tarvo
