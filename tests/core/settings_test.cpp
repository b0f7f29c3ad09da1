/*
 * Checks how settings travel from ini text to typed values, from memory to disk, and through the
 * load at start and the save of the window state. The value tests parse bytes in memory through
 * one helper that supplies the player and type lists. The file tests work in a folder of their own
 * and mostly compare whole files, because comments, key order and line ends must survive a write.
 * The load test puts a recorder in place of the window, which makes the order of the steps
 * visible.
 */
#include "core/app_state.h"
#include "core/ini_file.h"
#include "core/settings_keys.h"
#include "core/settings_load.h"
#include "core/settings_values.h"
#include "platform/errors.h"

#include "test_folder.h"
#include "raised_error.h"
#include "unreadable_file.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::TestFolder;
using tarvo::testing::UnreadableFile;
using tarvo::testing::raisedError;

namespace {

// The order matters: a player's position here is its position in playerLocations, so NAD, the
// sixth name, is looked up as at(5) below.
const QStringList kPlayers = {"WinAMP", "Sonique", "K-Jofol", "FreeAMP", "Unreal Player", "NAD",
                              "Aries Breathe"};
// The order carries over to enabledTypes: with MP3 switched off, WAV and M3U are expected in just
// this order.
const QStringList kTypes = {"MP3", "WAV", "M3U"};

// Parses the bytes in memory, so no settings file is needed. The two lists go in as well because
// the player and type keys are looked up by the names they hold.
SettingsValues load(const QByteArray &ini)
{
    return readSettingsValues(IniDocument::parse(ini), kPlayers, kTypes);
}

// An empty document stands for a settings file that is not there, so each lookup falls to its
// default. A default changed in the program has to be changed here too.
TEST(SettingsValues, NoFileGivesEveryDefault)
{
    const SettingsValues v = load(QByteArray());
    EXPECT_TRUE(v.rules.underscoreWithSpace && v.rules.percent20WithSpace && v.rules.dotWithSpace &&
                v.rules.removeBrackets);
    EXPECT_TRUE(v.rules.hideExtension);
    EXPECT_TRUE(v.verifyFiles);
    EXPECT_TRUE(v.addPlaylistContents);
    EXPECT_EQ(v.doubleClickAction, 1);
    EXPECT_EQ(v.randomizeTimes, 1);
    EXPECT_EQ(v.dropPosition, 0);
    EXPECT_FALSE(v.randomizeAfterDrop);
    EXPECT_TRUE(v.sortFileNameOnly);
    EXPECT_TRUE(v.searchFileNameOnly);
    // Minus one cannot be mistaken for a position in a list, as 0 could.
    EXPECT_EQ(v.selectedPlayer, -1);
    EXPECT_EQ(v.plsFontSize, 7);
    // Red sits in the low byte, so 0x800000 is a dark blue, and 0xFFFF80 has red 0x80 with full
    // green and blue, a light cyan.
    EXPECT_EQ(v.colours.mainBack, 0x800000u);
    EXPECT_EQ(v.colours.miscForeOn, 0xFFFF80u);
    EXPECT_EQ(v.showIn, "0");
    EXPECT_EQ(v.enabledTypes, kTypes);
    // One empty text per player, so a position in the player list is also valid in this list when
    // no location is stored.
    EXPECT_EQ(v.playerLocations, QStringList(kPlayers.size(), QString()));
    EXPECT_FALSE(v.autoPlaylister.enabled);
    EXPECT_TRUE(v.backImage.isEmpty());
}

// Good and bad values share one document, to show that a malformed one falls back alone and leaves
// its neighbours as stored. Names match in any case: [settings] and wav are found although the
// program writes [Settings] and the type list says WAV.
TEST(SettingsValues, StoredValuesAndMalformedOnes)
{
    const SettingsValues v = load("[settings]\r\n"
                                  "ShowFileExtension=0\r\n"
                                  "MainBackColor=0x000080\r\n"
                                  "pls_font_size=big\r\n"
                                  "show_in=7\r\n"
                                  "NAD=/opt/nad/nad\r\n"
                                  "SelectedPlayer=12\r\n"
                                  "back_image=/no/such/picture.png\r\n"
                                  "back_image_type=2\r\n"
                                  "[Advanced]\r\n"
                                  "MP3=0\r\n"
                                  "wav=yes\r\n"
                                  "RandomizeTimes=many\r\n"
                                  "Double_Click=5\r\n");
    // The key speaks of showing, but its value goes into hideExtension as it is: 0 gives false.
    // Inverting it on reading would turn the meaning of stored files around.
    EXPECT_FALSE(v.rules.hideExtension);
    EXPECT_EQ(v.colours.mainBack, 128u); // red is the low byte
    // Text that is no number gives the default of 7, not the 0 a plain conversion would yield.
    // RandomizeTimes=many falls back to 1 in the same way.
    EXPECT_EQ(v.plsFontSize, 7);
    EXPECT_EQ(v.randomizeTimes, 1);
    EXPECT_EQ(v.showIn, "7");
    EXPECT_EQ(v.playerLocations.at(5), "/opt/nad/nad");
    // Twelve lies beyond the seven players and still comes back as stored: reading does not check
    // the range against the list.
    EXPECT_EQ(v.selectedPlayer, 12);
    EXPECT_EQ(v.doubleClickAction, 5);
    EXPECT_TRUE(v.backImage.isEmpty()); // a missing picture is no picture
    EXPECT_EQ(v.enabledTypes, QStringList({"WAV", "M3U"})); // "yes" reads as the default
}

TEST(SettingsFile, ReadingNeverCreatesTheFile)
{
    // folder.path() ends with a slash, so file names are joined to it without adding one.
    TestFolder folder;
    const IniFile ini(folder.path() + "tarvo.ini");
    EXPECT_EQ(settings::readInteger(ini.document(), settings::SearchMode), 0);
    EXPECT_FALSE(QFile::exists(folder.path() + "tarvo.ini"));
}

// The file is read while ini is still alive, so the write itself must reach the disk, not a later
// flush or the destructor. The comment line and the unknown key X stay where they were, and the
// new key joins the end of its section.
TEST(SettingsFile, WritesReachTheDiskAtOnce)
{
    TestFolder folder;
    const QString path = folder.write("tarvo.ini", "; kept\r\n[Settings]\r\nX=1\r\n");
    IniFile ini(path);
    settings::writeText(ini, settings::LastDir, "/music/");
    EXPECT_EQ(folder.read("tarvo.ini"), "; kept\r\n[Settings]\r\nX=1\r\nLastDir=/music/\r\n");
}

TEST(SettingsFile, FailedWriteRaisesTheMessageAndKeepsTheOldFile)
{
    TestFolder folder;
    // The folder is missing as well as the file. A write does not create it but fails with the
    // full path in its message.
    const QString path = folder.path() + "missing-folder/tarvo.ini";
    IniFile ini(path);
    try {
        settings::writeInteger(ini, settings::SearchMode, 2);
        FAIL() << "no error";
    } catch (const TarvoError &e) {
        EXPECT_EQ(e.message(), "Unable to write to " + path);
    }

    // An existing file stays whole when it cannot be replaced.
    const QString kept = folder.write("kept.ini", "[Settings]\r\nSearchMode=1\r\n");
    IniFile existing(kept);
    // The permission is taken from the folder and not from the file, since creating or renaming a
    // file needs write permission on the folder that holds it.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    bool failed = false;
    try {
        settings::writeInteger(existing, settings::SearchMode, 2);
    } catch (const TarvoError &) {
        failed = true;
    }
    // Given back before the checks, because files in a folder without write permission cannot be
    // deleted when the test is over.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
    if (failed) { // root may write anyway; then there is nothing to check
        EXPECT_EQ(folder.read("kept.ini"), "[Settings]\r\nSearchMode=1\r\n");
    }
}

// A settings file that is there but cannot be read reads as the defaults,
// and is never replaced by a file holding only the keys written since.
TEST(SettingsFile, AnUnreadableFileIsNeverReplaced)
{
    TestFolder folder;
    const QByteArray kept = "[Settings]\r\nLastDir=/music/\r\nSearchMode=1\r\nMainBackColor=128\r\n";
    const QString path = folder.write("tarvo.ini", kept);
    {
        // The guard lives in this block alone: the comparison at the end has to read the file
        // again.
        const UnreadableFile unreadable(path);
        if (!unreadable.unreadable())
            GTEST_SKIP() << "reading cannot be taken away from this process";
        // Opened while the file cannot be read, so SearchMode gives its default 0 below although
        // the file says 1.
        IniFile ini(path);
        EXPECT_EQ(settings::readInteger(ini.document(), settings::SearchMode), 0);
        // A single key, a group of keys in a batch and a whole new document are three routes to
        // the same file. They run on one IniFile in turn, so a refused write must not let the next
        // one through.
        const std::function<void()> writes[] = {
            [&] { settings::writeInteger(ini, settings::SearchMode, 2); },
            [&] {
                IniFile::Batch batch(ini);
                settings::writeText(ini, settings::LastDir, "/other/");
                settings::writeBool(ini, settings::SearchType, false);
            },
            [&] { ini.replaceDocument(IniDocument::parse("[Settings]\r\nX=1\r\n")); },
        };
        for (const auto &write : writes)
            EXPECT_EQ(raisedError(write), "Unable to write to " + path);
    }
    EXPECT_EQ(folder.read("tarvo.ini"), kept);
}

// Stands in for the window during a load. Each hook adds one word to the same list, so a step that
// is left out, repeated or moved shows as a difference in a single comparison.
struct RecordingHooks : SettingsLoadHooks {
    QStringList calls;
    void applyColours() override { calls << "colours"; }
    void applyBackground() override { calls << "background"; }
    void applyFonts() override { calls << "fonts"; }
    void restorePlayerSelection() override { calls << "player"; }
    void applyControllerFlags() override { calls << "controllers"; }
    void applyPlayerBridge() override { calls << "bridge"; }
    void markDoubleClickDefault() override { calls << "double-click"; }
    void applyTrayIcon() override { calls << "tray"; }
    void applyAutoPlaylister() override { calls << "autoplaylister"; }
    void showButtonPictures() override { calls << "buttons"; }
};

TEST(SettingsLoad, RunsItsStepsInOrderAndRebuildsNames)
{
    TestFolder folder;
    // Both keys are set to 0 so that their effect can be told from the defaults; the other
    // settings stay at theirs.
    folder.write("tarvo.ini", "[Settings]\r\nunderscore_with_space=0\r\nsort_type=0\r\n");
    AppState state;
    state.paths = ProgramPaths::forFolder(folder.path());
    // Has to be filled before the load, which takes the known types from here; with no type key in
    // the file they all end up enabled.
    state.resources.fileTypes = kTypes;
    state.playlist.list().appendPath("/music/My_Song.mp3");
    state.playlist.list().appendListName(QString());
    // Wrong on purpose: the load must replace it with a name built under the rules it has just
    // read.
    state.playlist.displayNames().append("stale");
    state.playlist.countRefresh();

    RecordingHooks hooks;
    runSettingsLoad(state, hooks);
    EXPECT_EQ(hooks.calls, QStringList({"colours", "background", "fonts", "player", "controllers", "bridge",
                                        "double-click", "tray", "autoplaylister", "buttons"}));
    EXPECT_FALSE(state.playlist.list().sortKeyFlag());
    // The folder is dropped, .mp3 is hidden by default, and the underscore stays because the file
    // turns its replacement off. With the default rules the name would hold a space instead.
    EXPECT_EQ(state.playlist.displayNames().at(0), "My_Song");
    EXPECT_EQ(state.settings.enabledTypes, kTypes);
}

// There is no settings file at first, so the result holds exactly the keys a save writes, in the
// order it writes them. The widths and the two tree states differ from each other, so a swapped
// pair would show.
TEST(StateSave, WritesTheWindowStateKeys)
{
    TestFolder folder;
    AppState state;
    state.paths = ProgramPaths::forFolder(folder.path());
    state.search.mode = 2;
    state.listMode = ListModeSavedPlaylist;
    state.currentPlaylistName = "Party";
    state.currentMediaCdName = "Jazz";
    state.currentFolder = "/music/";
    runStateSave(state, WindowState{300, 80, true, false});
    EXPECT_EQ(folder.read("tarvo.ini"), "[Settings]\r\n"
                                        "MediaColumnWidth=300\r\n"
                                        "ListNameColumnWidth=80\r\n"
                                        "SearchMode=2\r\n"
                                        "PlaylistMode=0\r\n"
                                        "playlist_name=Party\r\n"
                                        "LastDir=/music/\r\n"
                                        "Tree_SavedPls_State=1\r\n"
                                        "Tree_MediaCD_State=0\r\n");

    // One key, playlist_name, serves both modes: the mode decides whether the playlist's or the
    // media CD's name goes in. With all playlists shown it reads back empty, so the Jazz saved
    // just before must not linger.
    state.listMode = ListModeMediaCd;
    runStateSave(state, WindowState{});
    EXPECT_EQ(IniFile(folder.path() + "tarvo.ini").readString("Settings", "playlist_name"), "Jazz");
    state.listMode = ListModeAllPlaylists;
    runStateSave(state, WindowState{});
    EXPECT_EQ(IniFile(folder.path() + "tarvo.ini").readString("Settings", "playlist_name"), "");
}

// The program folder is everything up to and including the last slash, so /tarvo gives the root
// folder. The other paths are joined straight to it, which is why it has to end with a slash.
TEST(ProgramPaths, FolderRuleAndDerivedPaths)
{
    EXPECT_EQ(programFolderFromExecutable("/tarvo"), "/");
    EXPECT_EQ(programFolderFromExecutable("/opt/tarvo/bin/tarvo"), "/opt/tarvo/bin/");
    const ProgramPaths root = ProgramPaths::forFolder("/");
    EXPECT_EQ(root.settingsFile, "/tarvo.ini");
    const ProgramPaths p = ProgramPaths::forFolder("/opt/t/");
    EXPECT_EQ(p.resourcePlugin, "/opt/t/plugins/resource.tvr");
    EXPECT_EQ(p.languagePlugin, "/opt/t/plugins/language.dll");
    // The doubled slash is part of the expected text; the system treats it as a single one when
    // the path is opened.
    EXPECT_EQ(p.mediaCdIndex, "/opt/t/Media CDs//media_cds.ini");
    EXPECT_EQ(p.tempPlaylist, "/opt/t/temp_playlist.m3u");
}

} // namespace
