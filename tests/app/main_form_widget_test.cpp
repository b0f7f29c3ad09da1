/*
 * Starts the main window on a folder prepared by the fixture and checks what it shows, what it
 * saves on exit and what the next start restores. A test first writes or removes files in that
 * folder, since the window reads its settings, plug-ins and last playlist while it is being
 * opened. It then compares the form's widgets and state, and the messages gathered in errors and
 * prompts. Saved values are read back from tarvo.ini after Exit, and a second window on the same
 * folder shows that they return. Failed writes, a missing plug-in and playlists that cannot be
 * read are covered as well.
 */
#include "shipped_types.h"
#include "core/ini_file.h"
#include "app/main_form.h"
#include "library/saved_playlists.h"
#include "mainwindow/active_label.h"
#include "playlist/playlist_model.h"
#include "playlist/playlist_view.h"
#include "platform/atomic_file.h"

#include "main_window_fixture.h"
#include "unreadable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Reported errors are gathered in the errors list, so a test can compare their exact text and
// number, or check that there were none.
struct MainForm : MainWindowTest {
    MainForm() : MainWindowTest(MainWindowOptions().collectingErrors()) {}
};

TEST_F(MainForm, FirstRunShowsTheWindowAndWritesNothing)
{
    open();
    EXPECT_FALSE(form->terminateRequested());
    EXPECT_EQ(form->size(), QSize(709, 481));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->windowTitle(), "Tarvo v3.6 Plena");
    EXPECT_EQ(form->playlistModel().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Media Names   (Total Files 0)");
    EXPECT_EQ(form->LstMusicList->horizontalHeader()->sectionSize(0), 244);
    EXPECT_EQ(form->LstMusicList->horizontalHeader()->sectionSize(1), 65);
    const char *expected[7] = {"WinAMP", "Sonique", "K-Jofol", "FreeAMP", "Unreal Player", "NAD",
                               "Aries Breathe"};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(form->lblPlayer[k]->text(), QString::fromLatin1(expected[k])) << k;
    EXPECT_EQ(form->lblMP3PluginVer->text(), "v. 2.03");
    EXPECT_EQ(form->SelectedName->text(), "<none>");
    EXPECT_EQ(form->lblmycomputer->text(), "<none>");
    // Taken from the shipped list, so the checks below hold when a type is added. With 10 types,
    // for example, the header's image would be number 12.
    const int types = int(shippedFileTypeList().size());
    EXPECT_EQ(form->state().playlist.headerImage(), types + 2); // the types, then the sort indicators
    EXPECT_EQ(form->state().settings.enabledTypes.size(), types); // every type enabled by default
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.path() + "tarvo.ini"));
}

TEST_F(MainForm, ExitSavesTheStateAndTheNextStartRestoresIt)
{
    const QString music = folder.mkdir("music");
    open();
    form->LstMusicList->horizontalHeader()->resizeSection(0, 300);
    form->LstMusicList->horizontalHeader()->resizeSection(1, 90);
    // Values that differ from those of a first start are set straight in the state; the second
    // window could otherwise pass by showing its defaults.
    form->state().search.mode = 2;
    form->state().currentFolder = music;
    form->state().listMode = ListModeAllPlaylists;
    form->ToolbarExitClick();
    // The first window is gone before the file is read and before another opens, so what the
    // second one shows can only come from the settings file.
    close();
    EXPECT_EQ(settingsValue("MediaColumnWidth"), "300");
    EXPECT_EQ(settingsValue("ListNameColumnWidth"), "90");
    EXPECT_EQ(settingsValue("SearchMode"), "2");
    // ListModeAllPlaylists is stored as its number.
    EXPECT_EQ(settingsValue("PlaylistMode"), "3");
    EXPECT_EQ(settingsValue("playlist_name"), "");
    EXPECT_EQ(settingsValue("LastDir"), music);
    EXPECT_EQ(settingsValue("Tree_SavedPls_State"), "0");

    TfrmMain *again = open();
    EXPECT_EQ(again->LstMusicList->horizontalHeader()->sectionSize(0), 300);
    EXPECT_EQ(again->LstMusicList->horizontalHeader()->sectionSize(1), 90);
    EXPECT_EQ(again->state().search.mode, 2);
    EXPECT_EQ(again->state().currentFolder, music);
    EXPECT_EQ(again->lblmycomputer->text(), music);
}

// A state save that fails is reported, once, and Exit ends the program all
// the same; a second Exit while the report is open does nothing more.
TEST_F(MainForm, ExitReportsAFailedStateSaveThenEnds)
{
    open();
    int quits = 0;
    // Replaces the real quit with a counter, so that Exit can be pressed here without ending the
    // test program.
    form->setQuitter([&] { ++quits; });
    {
        // Writes fail for as long as this object lives. The inner block ends that before the
        // results are checked.
        const ShortWriteForTesting fullDisk(0);
        form->ToolbarExitClick();
        form->ToolbarExitClick();
        form->endSession(); // the session ends meanwhile: not tried again
    }
    // Three attempts to leave give one report in all, while the quitter has still run.
    EXPECT_EQ(errors, QStringList{"Unable to write to " + folder.path() + "tarvo.ini"});
    EXPECT_EQ(quits, 2);
}

// An installed copy: plug-ins from the program folder, everything written and
// read back in the data folder, which the first write creates.
TEST_F(MainForm, DataFolderHoldsWhatTheProgramWritesAndReadsBack)
{
    const QString data = folder.path() + "home/.local/share/tarvo/";
    const ProgramPaths paths = ProgramPaths::forFolders(folder.path(), data);
    // Listed before the music and data folders exist, so that these two can be added by name to
    // what is expected later.
    const QStringList shipped = QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    const QString music = folder.mkdir("music");
    {
        // Built directly instead of through open(), because here the program folder and the data
        // folder differ. The block destroys this window before its settings are read back.
        TfrmMain form(paths, prompts);
        EXPECT_FALSE(form.terminateRequested()); // the plug-in was found
        EXPECT_TRUE(QFileInfo(data + "Playlists").isDir());
        EXPECT_TRUE(QFileInfo(data + "Media CDs").isDir());
        form.LstMusicList->horizontalHeader()->resizeSection(0, 300);
        form.state().currentFolder = music;
        form.ToolbarExitClick();
    }
    EXPECT_EQ(IniFile(data + "tarvo.ini").readString("Settings", "MediaColumnWidth"), "300");
    QStringList expected = shipped + QStringList({"home", "music"}); // nothing written beside the program
    // QDir lists names sorted without regard to case, so the expected names, with two appended at
    // the end, have to be put in the same order.
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), expected);

    TfrmMain again(paths, prompts);
    EXPECT_EQ(again.LstMusicList->horizontalHeader()->sectionSize(0), 300);
    EXPECT_EQ(again.state().currentFolder, music);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(MainForm, MissingResourcePluginEndsTheProgramWithItsMessage)
{
    // Has to happen before open(), which looks for the plug-in while the window is built.
    QFile::remove(folder.path() + "plugins/resource.tvr");
    open();
    EXPECT_TRUE(form->terminateRequested());
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].caption, "Tarvo");
    EXPECT_EQ(prompts.asked[0].text,
              "Please go to the prefrences menu and specify the location of:  plugins/resource.tvr");
    EXPECT_TRUE(form->state().resources.fileTypes.isEmpty());
    EXPECT_EQ(form->lblPlayer[2]->text(), "Audioactive"); // designed captions stay
    EXPECT_EQ(form->lblPlayer[4]->text(), "K-jofol");
    EXPECT_FALSE(QFile::exists(folder.path() + "tarvo.ini"));
}

TEST_F(MainForm, StateRestoreReloadsTheSavedPlaylist)
{
    const QString a = folder.write("music/a_song.mp3", "x");
    const QString b = folder.write("music/b.wav", "x");
    // The middle line names a file that does not exist. It is dropped without a report, so three
    // lines give two entries, both marked with the list's name.
    folder.write("Playlists/Party.m3u", (a + "\r\n/gone/missing.mp3\r\n" + b + "\r\n").toUtf8());
    folder.write("tarvo.ini", "[Settings]\r\nPlaylistMode=0\r\nplaylist_name=Party\r\nLastDir=" +
                                  folder.path().toUtf8() + "music\r\n");
    open();
    const VirtualPlaylist &playlist = form->state().playlist;
    EXPECT_EQ(playlist.list().paths(), QStringList({a, b}));
    EXPECT_EQ(playlist.list().listNames(), QStringList({"Party", "Party"}));
    // The shown name loses its folder and extension, and an underscore becomes a space: a_song.mp3
    // reads "a song".
    EXPECT_EQ(playlist.displayNames(), QStringList({"a song", "b"}));
    EXPECT_EQ(playlist.column0Caption(), "Media Names   (Total Files 2)");
    EXPECT_EQ(form->state().currentPlaylistName, "Party");
    EXPECT_EQ(form->SelectedName->text(), "Party");
    EXPECT_EQ(form->state().currentFolder, folder.path() + "music/"); // slash appended
}

TEST_F(MainForm, StateRestoreCasesThatLoadNothing)
{
    // Restoring needs both playlist mode 0 and a name. The first case has the mode without a name,
    // the second a name with another mode.
    struct Case {
        const char *ini;
        int entries;
    } cases[] = {
        {"[Settings]\r\nPlaylistMode=0\r\nplaylist_name=\r\n", 0},
        {"[Settings]\r\nPlaylistMode=2\r\nplaylist_name=Party\r\n", 0},
    };
    for (const Case &c : cases) {
        // Each round replaces the whole settings file before the window is opened again.
        folder.write("tarvo.ini", c.ini);
        open();
        EXPECT_EQ(form->state().playlist.count(), c.entries) << c.ini;
        EXPECT_EQ(form->SelectedName->text(), "<none>") << c.ini;
        // Party.m3u does not exist here, so an attempt to load it would leave an error. An empty
        // list shows that it was not even tried.
        EXPECT_TRUE(errors.isEmpty()) << c.ini;
    }
}

TEST_F(MainForm, ReloadOfAVanishedPlaylistIsReportedAndStopsTheStart)
{
    folder.mkdir("music");
    // The folder in LastDir does exist, so an empty current folder at the end comes from the
    // failed playlist and not from the folder.
    folder.write("tarvo.ini", "[Settings]\r\nPlaylistMode=0\r\nplaylist_name=Gone\r\nLastDir=" +
                                  folder.path().toUtf8() + "music\r\n");
    open();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], "Cannot open file " + folder.path() + "Playlists/Gone.m3u");
    EXPECT_EQ(form->state().playlist.count(), 0);
    EXPECT_TRUE(form->state().currentFolder.isEmpty()); // the handler stopped before it
}

// The playlist open at the last exit cannot be read now: it is not made the
// current playlist, so a Save cannot write the empty list over it.
TEST_F(MainForm, AnUnreadablePlaylistToRestoreIsNotMadeCurrent)
{
    const QByteArray kept = "/m/a.mp3\r\n/m/b.mp3\r\n";
    const QString party = folder.write("Playlists/Party.m3u", kept);
    folder.write("tarvo.ini", "[Settings]\r\nPlaylistMode=0\r\nplaylist_name=Party\r\n");
    {
        // Reading is taken away while this object lives; the end of the block gives it back, so
        // the last check can read the file.
        const UnreadableFile unreadable(party);
        // Some processes, such as one run as root, may read a file whatever its permissions. The
        // case cannot be set up there, so it is skipped instead of failing.
        if (!unreadable.unreadable())
            GTEST_SKIP() << "reading cannot be taken away from this process";
        auto form = open();
        EXPECT_EQ(errors, QStringList{"Cannot open file " + party});
        EXPECT_TRUE(form->state().currentPlaylistName.isEmpty());
        EXPECT_EQ(form->SelectedName->text(), "<none>");
        // With no current playlist, saving has no file to write to and asks the user to choose
        // one. The file must hold the same bytes afterwards.
        savePlaylist(form->state());
        EXPECT_EQ(prompts.messages(),
                  QStringList{"Can't Save! Please Choose a Playlist to Save or Not in Playlist Mode."});
    }
    EXPECT_EQ(folder.read("Playlists/Party.m3u"), kept);
}

} // namespace
