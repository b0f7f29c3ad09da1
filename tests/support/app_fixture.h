#pragma once

#include "core/app_state.h"
#include "playlist_entries.h"
#include "scripted_prompts.h"
#include "test_folder.h"

#include <QStringList>

namespace tarvo::testing {

// The shipped plug-in's seventeen file types.
extern const QStringList kShippedFileTypes;

// Appends entries straight into the virtual playlist of a state (no checks).
void putEntries(AppState &state, const QStringList &paths, const QString &listName = QString());

// An AppState over a temporary program folder with scripted prompts, the
// default settings, the built-in texts and every shipped file type enabled.
struct AppFixture {
    TestFolder folder;
    ScriptedPrompts prompts;
    AppState state;

    AppFixture();

    // Creates a (small) media file under the folder and returns its path.
    QString media(const QString &relative, const QByteArray &content = "x") const;
    // Appends entries straight into the virtual playlist (no checks).
    void putEntries(const QStringList &paths, const QString &listName = QString());
    QStringList paths() const { return state.playlist.list().paths(); }
    QStringList listNames() const { return state.playlist.list().listNames(); }
    // Selects exactly these rows of the virtual playlist.
    void select(std::initializer_list<int> rows);
};

} // namespace tarvo::testing
