/*
 * Pins down where written files go, in three steps: the choice between the program's folder and
 * the user's, how the user's folder is derived from two environment values, and the full paths
 * built from both folders. The values are passed in as arguments, and the expected paths are
 * compared as exact text, so a missing or doubled slash fails a test.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

// An installed program never writes into its folder, root's included; a
// copy of its own keeps its files beside it while it may.
TEST(DataFolder, ProgramFolderOfAWritableCopyElseTheUsersFolder)
{
    const QString program = "/opt/t/";
    const QString user = "/home/ann/.local/share/tarvo/";
    const struct {
        bool installed, writable;
        QString expected;
    } cases[] = {{false, true, program}, {false, false, user}, {true, true, user}, {true, false, user}};
    for (const auto &c : cases) {
        QStringList asked;
        // Builds a predicate that gives a fixed answer and records the folder it was asked about.
        // The inner lambda must copy value, a parameter that is gone once answer returns; asked
        // outlives the call and is taken by reference.
        const auto answer = [&](bool value) {
            return [&asked, value](const QString &folder) {
                asked << folder;
                return value;
            };
        };
        EXPECT_EQ(chooseDataFolder(program, answer(c.installed), answer(c.writable), user), c.expected)
            << c.installed << c.writable;
        EXPECT_FALSE(asked.isEmpty());
        // Equal counts mean no question was about another folder, the user's included. With
        // nothing asked, 0 == 0 would pass too, hence the check before it.
        EXPECT_EQ(asked.count(program), asked.size());
    }
}

TEST(DataFolder, UsersFolderFollowsXdgDataHome)
{
    const struct {
        const char *xdgDataHome;
        const char *home;
        const char *expected;
    } cases[] = {
        {"/data/ann", "/home/ann", "/data/ann/tarvo/"},
        {"/data/ann/", "/home/ann", "/data/ann/tarvo/"},
        {"", "/home/ann", "/home/ann/.local/share/tarvo/"},
        {"relative/share", "/home/ann/", "/home/ann/.local/share/tarvo/"}, // not absolute: ignored
    };
    for (const auto &c : cases)
        EXPECT_EQ(userDataFolder(c.xdgDataHome, c.home), c.expected) << c.xdgDataHome;
}

TEST(DataFolder, WrittenFilesMoveThereWhilePlugInsStay)
{
    // Both folders go in without a closing slash and come back with one, which the paths below
    // them rely on.
    const ProgramPaths p = ProgramPaths::forFolders("/usr/lib/tarvo", "/home/ann/.local/share/tarvo");
    EXPECT_EQ(p.programFolder, "/usr/lib/tarvo/");
    EXPECT_EQ(p.dataFolder, "/home/ann/.local/share/tarvo/");
    EXPECT_EQ(p.resourcePlugin, "/usr/lib/tarvo/plugins/resource.tvr");
    EXPECT_EQ(p.languagePlugin, "/usr/lib/tarvo/plugins/language.dll");
    EXPECT_EQ(p.pluginsFolder, "/usr/lib/tarvo/plugins/");
    EXPECT_EQ(p.settingsFile, "/home/ann/.local/share/tarvo/tarvo.ini");
    EXPECT_EQ(p.playlistsFolder, "/home/ann/.local/share/tarvo/Playlists/");
    EXPECT_EQ(p.mediaCdsFolder, "/home/ann/.local/share/tarvo/Media CDs/");
    EXPECT_EQ(p.mediaCdIndex, "/home/ann/.local/share/tarvo/Media CDs//media_cds.ini");
    EXPECT_EQ(p.tempPlaylist, "/home/ann/.local/share/tarvo/temp_playlist.m3u");
    // The portable layout keeps everything in the one folder.
    const ProgramPaths portable = ProgramPaths::forFolder("/opt/t/");
    EXPECT_EQ(portable.dataFolder, portable.programFolder);
    EXPECT_EQ(portable.settingsFile, "/opt/t/tarvo.ini");
}

} // namespace
