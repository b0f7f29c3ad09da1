// The program's folders at start-up, and saved playlists whose drive is away.
#include "app/main_form.h"
#include "library/saved_playlists.h"
#include "playlist/editing.h"

#include "main_window_fixture.h"
#include "pump.h"
#include "small_tmpfs.h"

#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

#include <optional>

using namespace tarvo;
using tarvo::testing::MainWindowTest;
using tarvo::testing::SmallTmpfs;

namespace {

const QString kPlaylists = "Tarvo was NOT able to create the Playlists directory.";
const QString kMediaCds = "Tarvo was NOT able to create the Media CDs directory.";

struct BlockedFolders {
    QStringList blocked; // regular files where these folders belong
    QString message;
    QStringList made;
};

struct FoldersAtStart : MainWindowTest, ::testing::WithParamInterface<BlockedFolders> {};

// The Media CDs folder is looked at first (its store exists before the main
// window), then the Playlists folder; the first that cannot be made ends the
// program with its message, and nothing further of the start runs.
TEST_P(FoldersAtStart, OneThatCannotBeMadeEndsTheProgram)
{
    const BlockedFolders &c = GetParam();
    // A regular file where the folder belongs: no one can make the folder,
    // root included.
    for (const QString &name : c.blocked)
        folder.write(name);
    EXPECT_TRUE(open()->terminateRequested());
    close();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].text, c.message);
    EXPECT_EQ(prompts.asked[0].caption, "Tarvo");
    EXPECT_EQ(prompts.asked[0].buttons, Prompts::Buttons::Ok);
    EXPECT_TRUE(errors.isEmpty());
    QStringList made;
    for (const QString &name : {QStringLiteral("Playlists"), QStringLiteral("Media CDs")})
        if (QFileInfo(folder.path() + name).isDir())
            made.append(name);
    EXPECT_EQ(made, c.made);
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "tarvo.ini"));
}

INSTANTIATE_TEST_SUITE_P(Blocked, FoldersAtStart,
                         ::testing::Values(BlockedFolders{{"Playlists"}, kPlaylists, {"Media CDs"}},
                                           BlockedFolders{{"Media CDs"}, kMediaCds, {}},
                                           BlockedFolders{{"Playlists", "Media CDs"}, kMediaCds, {}}),
                         [](const auto &info) {
                             return info.param.blocked.join("And").remove(' ').toStdString();
                         });

// A playlist whose stick is not mounted opens short; Save must not write
// the short list over it: the lines not found go back where they stood,
// the entries the user deleted stay deleted.
TEST_F(MainWindowTest, SaveKeepsTheLinesOfAnUnmountedDrive)
{
    const QString local = folder.mkdir("local");
    std::optional<SmallTmpfs> stick(std::in_place, folder.path() + "stick", 256);
    if (!stick->mounted())
        GTEST_SKIP() << stick->refusal();
    const QString onStick = folder.path() + "stick/music/";
    QDir().mkpath(onStick);
    const QStringList lines = {onStick + "a.mp3", local + "c.mp3", onStick + "b.mp3", local + "d.mp3",
                               local + "e.mp3"};
    for (const QString &line : lines)
        QFile(line).open(QIODevice::WriteOnly);
    folder.write("Playlists/Trip.m3u", tarvo::testing::crlfLines(lines));
    stick.reset(); // unmounted: the files and their folder are gone, the mount point stays

    open("[Settings]\r\nplaylist_name=Trip\r\nPlaylistMode=0\r\n");
    ASSERT_TRUE(tarvo::testing::pumpUntil([&] { return !form->state().playlist.work().pending(); }));
    EXPECT_EQ(form->state().playlist.list().paths(), QStringList({local + "c.mp3", local + "d.mp3", local + "e.mp3"}));
    EXPECT_EQ(form->lblMessage->text(),
              QString("2 files of the list not found (%1 is not there: is its drive mounted?); saving the list "
                      "keeps them.")
                  .arg(folder.path() + "stick"));

    // The user deletes d, moves e to the top, then presses Ctrl+S.
    select({1}, 1);
    deleteSelected(form->state());
    form->state().playlist.list().moveEntry(1, 0);
    form->SavePlaylist->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(readSavedPlaylist(form->state(), "Trip"),
              QStringList({onStick + "a.mp3", local + "e.mp3", local + "c.mp3", onStick + "b.mp3"}));

    // Saving again writes the same; emptying the list lets them go.
    form->SavePlaylist->trigger();
    EXPECT_EQ(readSavedPlaylist(form->state(), "Trip").size(), 4);
    deleteAll(form->state());
    form->SavePlaylist->trigger();
    EXPECT_EQ(readSavedPlaylist(form->state(), "Trip"), QStringList());
}

} // namespace
