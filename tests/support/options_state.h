#pragma once

#include "core/app_state.h"
#include "mainwindow/artwork.h"
#include "options/options.h"
#include "scripted_prompts.h"
#include "test_folder.h"

namespace tarvo::testing {

// What the Options dialog needs of a program: the state of one over a
// temporary folder, with these players and the MP3 type, and a host whose
// settings load does nothing.
struct OptionsState {
    explicit OptionsState(const QStringList &players)
    {
        state.prompts = &prompts;
        state.paths = ProgramPaths::forFolder(program.path());
        state.lang.setDefaults();
        state.resources.playerNames = players;
        for (const QString &player : players)
            state.resources.playerExecutables << player.section(u' ', 0, 0) + ".exe";
        state.resources.fileTypes = {"MP3"};
        state.resources.fileTypeLabels = {"MPEG Layer III (MP3)"};
        state.settings.playerLocations = QStringList(players.size(), QString());
    }
    OptionsHost host()
    {
        OptionsHost h;
        h.state = &state;
        h.settingsLoad = [] {};
        h.trayIcons = artwork::trayIcons();
        return h;
    }

    TestFolder program;
    ScriptedPrompts prompts;
    AppState state;
};

} // namespace tarvo::testing
