/*
 * Checks revertPlaylist against files on disk, with queued answers standing in for the dialog.
 * Each test saves a list, puts different entries in the open one, then reverts with No before Yes,
 * so the refused call is seen to change nothing before the accepted one reloads. The list mode
 * chooses between saved playlist, media CD and doing nothing. Recorded questions add up within a
 * test, so their count shows which calls asked.
 */
#include "library/revert_playlist.h"

#include "app_fixture.h"
#include "fake_volumes.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;
using tarvo::testing::crlfLines;

TEST(RevertPlaylist, ReloadsTheOpenSavedPlaylistAfterConfirmation)
{
    AppFixture f;
    AppState &s = f.state;
    const QString a = f.media("a.mp3"), b = f.media("b.mp3");
    QFile list(s.paths.playlistsFolder + "Party.m3u");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write((a + "\r\n" + b + "\r\n").toUtf8());
    list.close();
    s.currentPlaylistName = "Party";
    f.putEntries({"/m/unsaved.mp3"});

    // Party is already named as the current playlist, so only the list mode can hold these two
    // calls back.
    s.listMode = ListModeAllPlaylists;
    revertPlaylist(s);
    s.listMode = ListModeAllMediaCds;
    revertPlaylist(s);
    EXPECT_TRUE(f.prompts.asked.isEmpty()) << "nothing asked in list modes 3 and 4";
    EXPECT_EQ(f.paths().size(), 1);

    s.listMode = ListModeSavedPlaylist;
    f.prompts.answers.push_back(Prompts::Answer::No);
    revertPlaylist(s);
    EXPECT_EQ(f.paths(), QStringList({"/m/unsaved.mp3"}));
    ASSERT_EQ(f.prompts.asked.size(), 1);
    EXPECT_EQ(f.prompts.asked[0].text,
              "Are you sure you want to Revert the current Playlist?  All Changes will be Lost!");
    EXPECT_EQ(f.prompts.asked[0].caption, "Tarvo");
    EXPECT_EQ(f.prompts.asked[0].buttons, Prompts::Buttons::YesNoDefaultNo); // Return keeps the changes

    f.prompts.answers.push_back(Prompts::Answer::Yes);
    revertPlaylist(s);
    EXPECT_EQ(f.paths(), QStringList({a, b}));
    EXPECT_EQ(f.listNames(), QStringList({"Party", "Party"}));
    // The row count is checked beside the paths so that what the view is told agrees with the list
    // itself.
    EXPECT_EQ(s.playlist.rowCount(), 2);

    // The file can no longer be read: reported, and the list stays as it
    // was, so that a Save cannot write an emptied list over the playlist.
    QFile::remove(list.fileName());
    // Yes is needed again here: without it the call would not get as far as reading the missing
    // file.
    f.prompts.answers.push_back(Prompts::Answer::Yes);
    EXPECT_ANY_THROW(revertPlaylist(s));
    EXPECT_EQ(f.paths(), QStringList({a, b}));
    EXPECT_EQ(s.playlist.rowCount(), 2);
}

TEST(RevertPlaylist, ReloadsTheOpenMediaCdNotThePlaylistOfTheSameSession)
{
    AppFixture f;
    AppState &s = f.state;
    tarvo::testing::FakeVolumes volumes;
    volumes.add(f.folder.path() + "cd", DriveType::CdRom, "JAZZ", 7);
    const QString a = f.media("cd/a.mp3"), b = f.media("cd/Albums/b.mp3");
    // Catalogue lines start at the disc's root, so /Albums/b.mp3 has to come back as the full path
    // under cd.
    f.folder.write("Media CDs/Jazz.mcd", crlfLines({"/a.mp3", "/Albums/b.mp3"}));
    // The playlist name still names a saved playlist; it is not what is open.
    f.folder.write("Playlists/Party.m3u", crlfLines({f.media("party.mp3")}));
    s.currentPlaylistName = "Party";
    s.currentMediaCdName = "Jazz";
    s.listMode = ListModeMediaCd;
    // Only b is left, as if a had been deleted; a successful revert therefore shows as a returning
    // in first place.
    f.putEntries({b}, "Jazz"); // the disc's list after an edit

    f.prompts.answers.push_back(Prompts::Answer::No);
    revertPlaylist(s);
    EXPECT_EQ(f.paths(), QStringList({b}));
    ASSERT_EQ(f.prompts.asked.size(), 1);
    EXPECT_EQ(f.prompts.asked[0].text,
              "Are you sure you want to Revert the current Playlist?  All Changes will be Lost!");
    EXPECT_EQ(f.prompts.asked[0].buttons, Prompts::Buttons::YesNoDefaultNo); // Return keeps the changes

    f.prompts.answers.push_back(Prompts::Answer::Yes);
    revertPlaylist(s);
    EXPECT_EQ(f.prompts.asked.size(), 2);
    EXPECT_EQ(f.paths(), QStringList({a, b}));
    EXPECT_EQ(f.listNames(), QStringList({"Jazz", "Jazz"}));
    EXPECT_EQ(s.playlist.rowCount(), 2);
    // Reverting must leave the media CD open, not switch the session over to Party, whose name is
    // still set.
    EXPECT_EQ(s.listMode, ListModeMediaCd);
    EXPECT_EQ(s.currentMediaCdName, "Jazz");
}
