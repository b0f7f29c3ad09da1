// Opening a saved playlist or a media CD that fails to load, directly or
// through an M3U inside it that cannot be read: the list shown before stays,
// with its mode and name, so that Save writes it back where it came from and
// nothing else.
#include "library/media_cds.h"
#include "library/saved_playlists.h"
#include "playlist/adding.h"

#include "app_fixture.h"
#include "fake_volumes.h"
#include "raised_error.h"
#include "unreadable_file.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;
using tarvo::testing::FakeVolumes;
using tarvo::testing::UnreadableFile;
using tarvo::testing::raisedError;

namespace {

// Sets up the two lists that can be opened, Playlists/One and Media CDs/Jazz, and the lists that
// fail. AppFixture is the first base, so folder and state exist before the members here that use
// them. The members depend on their order as well: volumes must come before cd, and other before
// locked, whose content is the path of other.
struct FailedOpen : AppFixture, ::testing::Test {
    FakeVolumes volumes;
    QString cd = volumes.add(folder.path() + "cd", DriveType::CdRom, "DISC", 777);
    QString song = media("cd/song.mp3");
    QString other = media("m/other.mp3");
    QString edit = media("m/edit.mp3");
    QString locked = folder.write("Playlists/Locked.m3u", (other + "\r\n").toUtf8());
    QString lockedCd = folder.write("Media CDs/LockedCd.mcd", "/song.mp3\r\n");

    FailedOpen()
    {
        folder.write("Playlists/One.m3u", (song + "\r\n").toUtf8());
        // The readable entry stands before the locked one, so the load meets a good line first and
        // fails only afterwards.
        folder.write("Playlists/Nested.m3u", (other + "\r\n" + locked + "\r\n").toUtf8());
        folder.write("Media CDs/Jazz.mcd", "/song.mp3\r\n");
        folder.write("Media CDs/NestedCd.mcd", (locked + "\r\n").toUtf8());
        // A disc whose own playlist names the locked one.
        folder.write("cd/list.m3u", (locked + "\r\n").toUtf8());
    }

    struct Shown {
        QStringList paths, listNames;
        int mode;
        QString playlist, mediaCd, panel;
        bool operator==(const Shown &) const = default;
    };
    Shown shown() const
    {
        // The values fill Shown by position, so they must stay in the order of its fields. Three
        // of those are strings in a row, and swapping two of them would still compile.
        return {paths(), listNames(), state.listMode, state.currentPlaylistName, state.currentMediaCdName,
                state.panel.name};
    }
};

TEST_F(FailedOpen, ThePreviousListModeAndNameStayAndSaveWritesThemBack)
{
    const QByteArray oneBytes = (song + "\r\n").toUtf8(), jazzBytes = "/song.mp3\r\n";
    // Both expected results hold the list's own song followed by edit, which the test adds after
    // opening. In the Jazz case the song is written without its mount point as /song.mp3, while
    // edit lies outside the disc's folder and keeps its full path.
    const struct {
        const char *before;
        std::function<void()> open;
        const char *file;       // where Save writes it back
        QByteArray saved;       // what Save writes there
        const char *untouched;  // the other list's file
        QByteArray untouchedBytes;
    } previous[] = {
        {"saved playlist One, edited", [&] { loadPlaylist(state, "One"); }, "Playlists/One.m3u",
         (song + "\r\n" + edit + "\r\n").toUtf8(), "Media CDs/Jazz.mcd", jazzBytes},
        {"media CD Jazz, edited", [&] { loadMediaCd(state, "Jazz"); }, "Media CDs/Jazz.mcd",
         ("/song.mp3\r\n" + edit + "\r\n").toUtf8(), "Playlists/One.m3u", oneBytes},
    };
    const struct {
        const char *open;
        std::function<void()> run;
        QString unreadable; // the file the error names
    } failing[] = {
        {"an unreadable playlist", [&] { loadPlaylist(state, "Locked"); }, locked},
        {"a playlist naming an unreadable M3U", [&] { loadPlaylist(state, "Nested"); }, locked},
        {"an unreadable catalogue", [&] { loadMediaCd(state, "LockedCd"); }, lockedCd},
        {"a catalogue naming an unreadable M3U", [&] { loadMediaCd(state, "NestedCd"); }, locked},
        {"a new media CD holding such an M3U",
         [&] {
             // The folder is set inside the command because the loop clears it just before running
             // one.
             state.currentFolder = cd;
             prompts.inputs = {QStringLiteral("NewDisc")};
             addNewMediaCd(state);
         },
         locked},
    };
    // These bytes must be read before the guards below take reading away. They are compared after
    // the block, once the guards are gone.
    const QByteArray lockedBytes = folder.read("Playlists/Locked.m3u");
    const QByteArray lockedCdBytes = folder.read("Media CDs/LockedCd.mcd");
    {
        const UnreadableFile lockedList(locked), lockedCatalogue(lockedCd);
        if (!lockedList.unreadable() || !lockedCatalogue.unreadable())
            GTEST_SKIP() << "reading cannot be taken away from this process";

        for (const auto &before : previous) {
            for (const auto &open : failing) {
                SCOPED_TRACE(std::string(before.before) + " then " + open.open);
                // The save at the end of a round adds edit to one of these files, so both are put
                // back before the next of the ten combinations.
                folder.write("Playlists/One.m3u", oneBytes);
                folder.write("Media CDs/Jazz.mcd", jazzBytes);
                state.listMode = ListModeAllPlaylists; // so that the list opens again
                before.open();
                // The added entry makes the shown list differ from its file. A failed open that
                // merely reloaded the file would bring back one row instead of two and be noticed.
                addEntry(state, edit, QString());
                state.playlist.countRefresh();
                const Shown was = shown();
                state.currentFolder.clear();

                // The error names the file that could not be read, not the list that was asked
                // for: opening Nested reports Locked.m3u.
                EXPECT_EQ(raisedError(open.run), "Cannot open file " + open.unreadable);
                EXPECT_EQ(shown(), was);
                EXPECT_EQ(state.playlist.rowCount(), was.paths.size());
                // The attempt to add NewDisc must leave neither a register nor a catalogue behind.
                EXPECT_FALSE(QFile::exists(state.paths.mediaCdIndex));
                EXPECT_FALSE(QFile::exists(state.paths.mediaCdsFolder + "NewDisc.mcd"));

                // Save writes the list shown back to its own file, and only there.
                savePlaylist(state);
                EXPECT_EQ(folder.read(before.file), before.saved);
                EXPECT_EQ(folder.read(before.untouched), before.untouchedBytes);
            }
        }
    }
    EXPECT_EQ(folder.read("Playlists/Locked.m3u"), lockedBytes);
    EXPECT_EQ(folder.read("Media CDs/LockedCd.mcd"), lockedCdBytes);
}

} // namespace
