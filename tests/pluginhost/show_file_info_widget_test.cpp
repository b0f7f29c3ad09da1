// "Show File Info" hands the focused entry to the resource plug-in's dialog.
#include "app/main_form.h"

#include "main_window_fixture.h"

#include <QAction>
#include <QFile>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::appendEntries;
using tarvo::testing::MainWindowOptions;
using tarvo::testing::MainWindowTest;

namespace {

// The stand-in plug-in records the paths its information dialog was given.
struct ShowFileInfo : MainWindowTest {
    ShowFileInfo()
        : MainWindowTest(
              MainWindowOptions().withResourcePlugin(QStringLiteral(TARVO_FAKES_DIR "/fake_resource_counting.so")))
    {
    }
};

TEST_F(ShowFileInfo, OnlyTheFocusedEntryOfASelectionWhenItsFileExists)
{
    const QString plugin = folder.path() + "plugins/resource.tvr";
    ASSERT_TRUE(QFile::exists(plugin));
    TfrmMain &window = *open();
    ASSERT_FALSE(window.terminateRequested());
    // The window's own handle keeps the library loaded; this one reads it.
    void *probe = dlopen(QFile::encodeName(plugin).constData(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(probe, nullptr);
    auto infoPaths = reinterpret_cast<const char *(*)()>(dlsym(probe, "fake_info_paths"));
    ASSERT_NE(infoPaths, nullptr);

    AppState &s = window.state();
    const QStringList paths = {folder.write("music/one.mp3"), folder.path() + "music/gone.mp3",
                               folder.write("music/three song.mp3")};
    appendEntries(s.playlist, paths);

    const struct {
        const char *what;
        std::vector<int> selected;
        int focused;
        QString shown; // empty: the plug-in is not called
    } cases[] = {
        {"nothing selected", {}, 0, {}},
        {"the focused file is missing", {1, 2}, 1, {}},
        {"the focused entry", {0, 2}, 2, paths[2]},
        {"the focused entry, selected or not", {0}, 2, paths[2]},
    };
    const auto asked = prompts.asked.size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        s.playlist.selection().clear();
        for (int row : c.selected)
            s.playlist.selection().setSelected(row, true);
        s.playlist.selection().setFocused(c.focused);
        const QString before = QString::fromUtf8(infoPaths());
        window.mnuShowFileInfo->trigger();
        EXPECT_EQ(QString::fromUtf8(infoPaths()), c.shown.isEmpty() ? before : before + c.shown + "\n");
    }
    EXPECT_EQ(prompts.asked.size(), asked); // no message either way
    dlclose(probe);
}

} // namespace
