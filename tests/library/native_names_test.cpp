// Paths whose names are not UTF-8 written to the program's text files: saved
// playlists, exported playlists and tarvo.ini hold the names' own bytes, and
// reading them back gives the same paths.
#include "core/ini_file.h"
#include "core/settings_keys.h"
#include "formats/pls.h"
#include "library/current_selection.h"
#include "library/playlist_export.h"
#include "library/saved_playlists.h"
#include "platform/native_path.h"

#include "app_fixture.h"
#include "native_names.h"

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

struct NativeNamesStored : AppFixture, ::testing::Test {
    void SetUp() override
    {
        latin1 = makeNativeFile(folder.path(), "M\xfasica/" + kLatin1Name);
        if (latin1.isEmpty())
            GTEST_SKIP() << "this file system refuses file names that are not UTF-8";
        unreadable = makeNativeFile(folder.path(), "M\xfasica/" + kUnreadableName);
        lines = nativePath(latin1) + "\r\n" + nativePath(unreadable) + "\r\n";
    }

    QString latin1, unreadable;
    QByteArray lines;
};

TEST_F(NativeNamesStored, ASavedPlaylistHoldsTheBytesAndLoadsBackTheSameFiles)
{
    putEntries({latin1, unreadable});
    prompts.inputs.push_back(QStringLiteral("Old songs"));
    savePlaylistAs(state);
    EXPECT_EQ(folder.read("Playlists/Old songs.m3u"), lines);

    state.currentPlaylistName.clear();
    loadPlaylist(state, QStringLiteral("Old songs"));
    EXPECT_EQ(paths(), QStringList({latin1, unreadable})); // both still exist
}

TEST_F(NativeNamesStored, ExportedPlaylistsHoldTheBytes)
{
    putEntries({latin1, unreadable});
    prompts.saveFileAnswers.push_back(folder.path() + "out.m3u");
    exportPlaylistAsM3U(state);
    EXPECT_EQ(folder.read("out.m3u"), lines);

    prompts.saveFileAnswers.push_back(folder.path() + "out.pls");
    exportPlaylistAsPLS(state);
    EXPECT_EQ(folder.read("out.pls"), "[playlist]\r\nFile1=" + nativePath(latin1) + "\r\nFile2=" +
                                          nativePath(unreadable) + "\r\nNumberOfEntries=2\r\n");
    EXPECT_EQ(readPLSFile(folder.path() + "out.pls"), QStringList({latin1, unreadable}));
}

// tarvo.ini is UTF-8 text, but a folder whose name is not UTF-8 is kept as
// its bytes, like a playlist line: the next start finds the same folder.
TEST_F(NativeNamesStored, TheCurrentFolderIsStoredByteForByte)
{
    const QString musica = latin1.left(latin1.lastIndexOf(u'/') + 1);
    setCurrentFolder(state, musica);
    const QByteArray ini = folder.read("tarvo.ini");
    EXPECT_TRUE(ini.contains("LastDir=" + nativePath(musica) + "\r\n")) << ini.toStdString();
    EXPECT_EQ(IniFile(state.paths.settingsFile).readString("Settings", "LastDir", QString()), musica);
}

} // namespace
