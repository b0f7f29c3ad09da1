// Media files whose names are not UTF-8 (old Latin-1 collections) on a real
// file system: every way of adding them adds them under their own bytes,
// shows a readable name, and keeps them where the file is there.
#include "platform/native_path.h"
#include "playlist/adding.h"
#include "playlist/adding_commands.h"
#include "playlist/editing.h"
#include "playlist/search.h"

#include "app_fixture.h"
#include "native_names.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

QList<QByteArray> nativePaths(const QStringList &paths)
{
    QList<QByteArray> out;
    for (const QString &p : paths)
        out.append(nativePath(p));
    std::sort(out.begin(), out.end());
    return out;
}

// A folder "M\xfasica" (itself not UTF-8) holding a Latin-1 name, a name no
// encoding reads, and a plain one in a subfolder.
struct NativeNames : AppFixture, ::testing::Test {
    void SetUp() override
    {
        latin1 = makeNativeFile(folder.path(), "M\xfasica/" + kLatin1Name);
        if (latin1.isEmpty())
            GTEST_SKIP() << "this file system refuses file names that are not UTF-8";
        unreadable = makeNativeFile(folder.path(), "M\xfasica/" + kUnreadableName);
        nested = makeNativeFile(folder.path(), "M\xfasica/sub/\xe0 la.wav");
        musica = latin1.left(latin1.lastIndexOf(u'/') + 1);
    }

    // The names on disk, byte for byte.
    QList<QByteArray> onDisk(std::initializer_list<const char *> names) const
    {
        QList<QByteArray> out;
        for (const char *name : names)
            out.append(nativePath(folder.path()) + "M\xfasica/" + name);
        std::sort(out.begin(), out.end());
        return out;
    }

    QString latin1, unreadable, nested, musica;
};

// Before, such names became U+FFFD, failed the existence check and were
// skipped without a word.
TEST_F(NativeNames, AddDirectoryAddsThemUnderTheirOwnBytes)
{
    state.currentFolder = musica;
    addDirectory(state);
    EXPECT_EQ(nativePaths(paths()), onDisk({"caf\xe9.mp3", "\x81\x8d\xff x.mp3", "sub/\xe0 la.wav"}));
    // Shown in their Windows-1252 reading.
    QStringList shown = state.playlist.displayNames();
    QStringList expected = {QStringLiteral("café"), QStringLiteral("\u0081\u008d\u00ff x"), QStringLiteral("à la")};
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(prompts.asked.isEmpty());
}

// A folder named on the command line or handed over by a later start.
TEST_F(NativeNames, OpeningAFolderAddsItsFiles)
{
    openPaths(state, {musica});
    EXPECT_EQ(nativePaths(paths()), onDisk({"caf\xe9.mp3", "\x81\x8d\xff x.mp3", "sub/\xe0 la.wav"}));
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(NativeNames, AddFilesAndTheFileListTakeThemFromTheFolder)
{
    state.currentFolder = musica;
    addFiles(state);
    const QList<QByteArray> direct = onDisk({"caf\xe9.mp3", "\x81\x8d\xff x.mp3"});
    EXPECT_EQ(nativePaths(paths()), direct);
    fillFileList(state, musica);
    EXPECT_EQ(nativePaths(state.playlist.list().fileListPaths()), direct);
}

TEST_F(NativeNames, DropsFindNamesThatOtherProgramsReadAsUtf8)
{
    // A file manager's URL carries the bytes; a program that decoded the
    // name first hands over U+FFFD, which is looked up again.
    const QString lossy = QFile::decodeName(nativePath(nested));
    dropFiles(state, {latin1, lossy}, -1);
    EXPECT_EQ(paths(), QStringList({latin1, nested}));
    EXPECT_TRUE(prompts.asked.isEmpty());

    // Two files that read alike: which one was meant cannot be told, so it
    // is left out, and said so once for all of them.
    makeNativeFile(musica, "caf\xe8.mp3");
    const QString twice = QFile::decodeName(nativePath(latin1));
    dropFiles(state, {twice, unreadable, twice}, -1);
    EXPECT_EQ(paths(), QStringList({latin1, nested, unreadable}));
    EXPECT_EQ(prompts.messages(),
              QStringList{"Files not added because their names could not be read: 2"});
}

TEST_F(NativeNames, DeleteBrokenFilesKeepsThemAndSearchFindsTheShownName)
{
    putEntries({latin1, unreadable, nested, musica + pathFromNative("gone \xe9.mp3")});
    deleteBroken(state);
    EXPECT_EQ(paths(), QStringList({latin1, unreadable, nested}));

    state.search.mode = 1;
    searchTextChanged(state, QStringLiteral("CAFÉ"));
    EXPECT_TRUE(state.playlist.selection().isSelected(0));
    EXPECT_FALSE(state.playlist.selection().isSelected(1));
}

TEST_F(NativeNames, PlaylistFilesNamingThemByteForByteAreExpanded)
{
    // The first line is the file's own bytes; the second, from a Windows
    // program, names no file here but keeps its bytes too.
    const QString list =
        makeNativeFile(folder.path(), "list.m3u", nativePath(latin1) + "\r\nC:\\M\xfasica\\x.mp3\r\n");
    state.settings.verifyFiles = false;
    addEntry(state, list, "L");
    EXPECT_EQ(paths(), QStringList({latin1, pathFromNative("C:\\M\xfasica\\x.mp3")}));
}

} // namespace
