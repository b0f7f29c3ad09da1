/*
 * Checks where the program keeps its files: which folder is chosen for data, how the user's folder
 * is worked out, and which paths follow from the two. The functions take folders and the
 * writability check as arguments, so the tests need no real folders or environment.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

using namespace tarvo;

namespace {

TEST(DataFolder, ProgramFolderWhileWritableElseTheUsersFolder)
{
    const QString program = "/usr/lib/tarvo/";
    const QString user = "/home/ann/.local/share/tarvo/";
    QStringList asked;
    for (const bool writable : {true, false}) {
        // The check is passed in as a function, which lets the test fix its answer and note the
        // folder it was asked about.
        const QString chosen = chooseDataFolder(
            program,
            [&](const QString &folder) {
                asked << folder;
                return writable;
            },
            user);
        EXPECT_EQ(chosen, writable ? program : user) << writable;
    }
    // One question per call, about the program folder only; the user's folder is taken without a
    // check.
    EXPECT_EQ(asked, QStringList({program, program}));
}

TEST(DataFolder, UsersFolderFollowsXdgDataHome)
{
    // Results end in exactly one slash, whether or not the input had one. An empty XDG_DATA_HOME
    // counts as unset.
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
    // Both folders are given without a final slash and must gain one, as file names are appended
    // to them.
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
