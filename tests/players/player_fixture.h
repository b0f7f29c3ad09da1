/*
 * Gives the player tests a ready state and short ways to change it and read it back. Ini text
 * passes through the program's own reading of settings, and a selection through PlayerSelection,
 * so the tests meet the same rules as a user. What the players send or start ends up on the
 * fixture's bus and in its launcher.
 */
#pragma once

// An AppState with the shipped player list, a program folder of its own,
// scripted prompts, a bus folder of its own and a recording launcher.

#include "core/app_state.h"
#include "core/ini_file.h"
#include "core/settings_values.h"
#include "platform/message_bus.h"
#include "players/players.h"
#include "playlist_entries.h"
#include "recording_launcher.h"
#include "scripted_prompts.h"
#include "stand_in.h"
#include "test_folder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace tarvo::testing {

// The position is the player number used throughout: 0 is WinAMP, 1 Sonique, 5 NAD and 11 WPlay.
inline const QStringList kShippedPlayers = {
    "WinAMP", "Sonique", "Audioactive", "Unreal Player", "K-jofol", "NAD",
    "Aries Breathe", "MM Jukebox", "Media Player", "Pulse", "WinJey", "WPlay"};

class PlayerFixture : public ::testing::Test {
protected:
    PlayerFixture()
    {
        state.prompts = &prompts;
        state.paths = ProgramPaths::forFolder(program.path());
        state.lang.setDefaults();
        state.resources.playerNames = kShippedPlayers;
        state.resources.fileTypes = {"MP3", "WAV"};
        // Has to come after the paths, the names and the file types, because the reading uses all
        // three.
        loadSettings(QByteArray());
        players.selection.bindNames(kShippedPlayers);
    }

    // Writes tarvo.ini and reads it as the settings load does.
    void loadSettings(const QByteArray &ini)
    {
        // Empty text writes nothing, so a tarvo.ini from an earlier call stays and is read again.
        if (!ini.isEmpty())
            program.write("tarvo.ini", ini);
        state.settings = readSettingsValues(IniFile(state.paths.settingsFile).document(),
                                            state.resources.playerNames, state.resources.fileTypes);
    }

    // Gives player n an executable that exists.
    QString installPlayer(int n, QString executable = QString())
    {
        if (executable.isEmpty())
            executable = program.write("players/" + kShippedPlayers[n] + ".bin", "#");
        state.settings.playerLocations[n] = executable;
        return executable;
    }

    // Makes player n the selected one, as a click on its label would.
    void selectPlayer(int n)
    {
        // Replaces any location that the test gave this player before.
        installPlayer(n);
        if (n < PlayerSelection::kListSlot) {
            // A failed ASSERT leaves only this helper; the test that called it goes on.
            ASSERT_TRUE(players.selection.selectByLabel(state, n));
        } else {
            // The list counts from zero after the labelled players, so the slot number is taken
            // off.
            players.selection.setListIndex(n - PlayerSelection::kListSlot);
            ASSERT_TRUE(players.selection.selectFromList(state));
        }
    }

    int storedSelection() const
    {
        // -1 means that no selection has been stored.
        return IniFile(state.paths.settingsFile).readInteger("Settings", "SelectedPlayer", -1);
    }

    std::vector<int> highlighted() const
    {
        // Collects all highlighted labels, so that two at once would be noticed.
        std::vector<int> out;
        for (int k = 0; k < PlayerSelection::kLabels; ++k)
            if (players.selection.isHighlighted(state, k))
                out.push_back(k);
        return out;
    }

    void setPlaylist(const QStringList &paths, std::initializer_list<int> selected = {})
    {
        // Adds to the playlist without clearing it; the selected rows count from its start.
        appendEntries(state.playlist, paths);
        for (int row : selected)
            state.playlist.selection().setSelected(row, true);
    }

    QByteArray tempPlaylist() const { return program.read("temp_playlist.m3u"); }
    bool tempPlaylistExists() const { return QFile::exists(state.paths.tempPlaylist); }

    TestFolder program;
    ScriptedPrompts prompts;
    AppState state;
    BusFolder busFolder;
    SocketWindowBus bus{busFolder.path()};
    RecordingLauncher launcher;
    // Declared last because it is built with bus and launcher, which must outlive it.
    Players players{bus, launcher};
};

} // namespace tarvo::testing
