/*
 * Checks how files become playlist entries: the type test, single entries added or inserted, the
 * add commands, drops, and paths from the command line. The tests that need an app state take it
 * from the fixture, create real files where existence matters, run a command and compare the
 * resulting paths, names, row count or caption. A shuffle after a drop is checked by running the
 * same shuffle, from the same seed, on entries already placed in the expected order.
 */
#include "playlist/adding.h"
#include "playlist/adding_commands.h"
#include "core/display_name.h"
#include "playlist/ordering.h"

#include "app_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;

namespace {

TEST(TypeTest, ExtensionLookedUpWithoutCase)
{
    // Types are given in upper case without a dot, and "/m/a.Wav" still matches WAV. Only the last
    // suffix of the file name counts: "a.mp3.txt" fails, and the dot in the folder of "/m.mp3/x"
    // is ignored.
    const QStringList types = {"MP3", "WAV"};
    struct {
        const char *path;
        bool passes;
    } cases[] = {{"/m/a.mp3", true},  {"/m/a.MP3", true},     {"/m/a.Wav", true},
                 {"/m/x", false},     {"/m/x.", false},       {"/m.mp3/x", false},
                 {"/m/a.mp4", false}, {"/m/a.mp3.txt", false}, {"a.mp3", true}};
    for (const auto &c : cases)
        EXPECT_EQ(passesTypeTest(types, QString::fromLatin1(c.path)), c.passes) << c.path;
    EXPECT_FALSE(passesTypeTest({}, "/m/a.mp3"));
}

struct Adding : AppFixture, ::testing::Test {};

TEST_F(Adding, VerificationDecidesForMissingFiles)
{
    const QString there = media("music/here.mp3");
    addEntry(state, there, "L");
    // The type of gone.mp3 is enabled, so only the existence test can turn it away.
    addEntry(state, folder.path() + "music/gone.mp3", "L");
    addEntry(state, folder.path() + "music", "L"); // a folder is no file
    EXPECT_EQ(paths(), QStringList({there}));
    EXPECT_EQ(state.playlist.displayNames(), QStringList({"here"}));
    EXPECT_EQ(listNames(), QStringList({"L"}));

    state.settings.verifyFiles = false;
    addEntry(state, folder.path() + "music/gone.mp3", "");
    // The type test holds even without verification: gone.mp3 goes in, notes.txt does not, which
    // makes two entries with here.mp3.
    addEntry(state, folder.path() + "music/notes.txt", "");
    EXPECT_EQ(paths().size(), 2);
    state.playlist.countRefresh();
    EXPECT_EQ(state.playlist.rowIcon(1), 3); // the icon of its type
}

TEST_F(Adding, InsertEntriesAtTheDropPosition)
{
    putEntries({"/m/0.mp3", "/m/1.mp3", "/m/2.mp3", "/m/3.mp3", "/m/4.mp3", "/m/5.mp3"});
    // Position 1 inserts before the row under the drop. With row 5, b.mp3 lands at 5 and c.wav at
    // 6, and the old entry 5 moves to 7; the refused a.txt uses up no row.
    state.settings.dropPosition = 1;
    // The first file's type is not enabled: the others take its place.
    dropFiles(state, {"/d/a.txt", "/d/b.mp3", "/d/c.wav"}, 5);
    EXPECT_EQ(paths(), QStringList({"/m/0.mp3", "/m/1.mp3", "/m/2.mp3", "/m/3.mp3", "/m/4.mp3",
                                    "/d/b.mp3", "/d/c.wav", "/m/5.mp3"}));
    EXPECT_EQ(state.playlist.displayNames().at(5), "b");
    EXPECT_EQ(state.playlist.rowCount(), 8);
    EXPECT_EQ(state.playlist.column0Caption(), "Media Names   (Total Files 8)");

    // Below the last row counts as no row: the top.
    dropFiles(state, {"/d/x.mp3"}, -1);
    EXPECT_EQ(paths().first(), "/d/x.mp3");

    state.settings.dropPosition = 2;
    // Position 2 goes to the top whatever the row, here 4, and keeps the order of the files.
    dropFiles(state, {"/d/y.mp3", "/d/z.mp3"}, 4);
    EXPECT_EQ(paths().mid(0, 2), QStringList({"/d/y.mp3", "/d/z.mp3"}));

    state.settings.dropPosition = 0;
    // Position 0 appends and ignores row 2. These two files are created on disk because
    // verification is still on and appending turns away files that do not exist; the inserts above
    // went through with paths that were never created.
    const QString a = media("d/a.mp3"), b = media("d/b.mp3");
    dropFiles(state, {a, b}, 2);
    EXPECT_EQ(paths().mid(paths().size() - 2), QStringList({a, b}));
}

TEST_F(Adding, SearchSnapshotTakesAddedButNotInsertedEntries)
{
    // The paths below do not exist, so verification has to be off for addEntry to take them.
    state.settings.verifyFiles = false;
    state.search.mode = 2;
    addEntry(state, "/m/a.mp3", "L");
    insertEntry(state, 0, "/m/b.mp3", "L");
    EXPECT_EQ(state.search.snapshotPaths(), QStringList({"/m/a.mp3"}));
    // While the rebuild flag is set, addEntry leaves the snapshot alone, so c.mp3 does not join it
    // and the size stays 1.
    state.search.rebuildFlag = true;
    addEntry(state, "/m/c.mp3", "L");
    EXPECT_EQ(state.search.snapshotPaths().size(), 1);
}

TEST_F(Adding, EmptyTypeListAddsNothing)
{
    state.settings.enabledTypes.clear();
    // With verification off, the empty type list is the one reason left to refuse the entry.
    state.settings.verifyFiles = false;
    addEntry(state, "/m/a.mp3", "");
    EXPECT_EQ(insertEntry(state, 0, "/m/a.mp3", ""), 0);
    EXPECT_TRUE(paths().isEmpty());
}

TEST_F(Adding, FolderListingAndTheAddCommands)
{
    const QString dir = folder.mkdir("music");
    media("music/one.mp3");
    media("music/two.WAV");
    media("music/cover.jpg");
    folder.mkdir("music/plain.mp3");           // a plain folder: skipped
    folder.mkdir("music/.hidden.mp3");         // a hidden folder ending in .mp3: kept
    media("music/sub/deep.mp3");
    QStringList names = folderListing(state.settings.enabledTypes, dir);
    // Sorted because the order of a folder listing is up to the file system. The listing does not
    // go into subfolders, so deep.mp3 is not among the names.
    names.sort();
    EXPECT_EQ(names, QStringList({".hidden.mp3", "one.mp3", "two.WAV"}));

    // No folder is chosen yet, so both commands only prompt. Their texts differ in the final full
    // stop.
    addFiles(state);
    addDirectory(state);
    EXPECT_EQ(prompts.messages(), QStringList({"Please go to My Computer and choose a Directory.",
                                               "Please go to My Computer and choose a Directory"}));
    EXPECT_TRUE(paths().isEmpty());

    state.currentFolder = dir;
    addFiles(state);
    EXPECT_EQ(paths().size(), 2); // the hidden folder fails the existence test
    // The list is emptied behind the playlist's back; the row count of 3 checked at the end shows
    // that addDirectory brings the rows in line with the list again.
    state.playlist.list().clear();
    // Unlike addFiles, this walks the subfolders, so sub/deep.mp3 comes in as well.
    addDirectory(state);
    QStringList found = paths();
    found.sort();
    EXPECT_EQ(found, QStringList({dir + "one.mp3", dir + "sub/deep.mp3", dir + "two.WAV"}));
    EXPECT_EQ(state.playlist.rowCount(), 3);
}

TEST_F(Adding, FileListRowsAndTreeDrops)
{
    const QString dir = folder.mkdir("music");
    for (const char *name : {"music/a.mp3", "music/b.mp3", "music/c.mp3"})
        media(QString::fromLatin1(name));
    fillFileList(state, dir);
    ASSERT_EQ(state.playlist.list().fileListCount(), 3);
    std::vector<int> rows;
    for (int r = 0; r < 3; ++r)
        rows.push_back(r);
    addSelectedFiles(state, rows);
    EXPECT_EQ(paths().size(), 3);
    addFocusedFile(state, 1);
    EXPECT_EQ(paths().size(), 4);
    // Rows count from 0 and fileListPathAt from 1, so row 1 is the path at 2.
    EXPECT_EQ(paths().last(), state.playlist.list().fileListPathAt(2));

    dropTreeNode(state, false);
    EXPECT_EQ(prompts.messages().last(), "Only Drives and Folders can be dropped on the Virtual Playlist.");
    state.currentFolder = dir;
    // The flag says whether the node is a drive or folder. The three files of the current folder
    // join the four entries already there.
    dropTreeNode(state, true);
    EXPECT_EQ(paths().size(), 7);
}

// Rows of the file list dragged onto the playlist and files dropped from the
// desktop: where they go, and the shuffle that may follow.
TEST(Dropping, PlacesEntriesByTheDropPositionThenMayRandomize)
{
    enum Source { FileList, Desktop };
    struct Case {
        const char *what;
        Source source;
        std::vector<int> rows; // file list rows, or indices into the desktop files
        // 0 appends, 1 inserts at the row under the drop, 2 inserts at the top.
        int position;
        int rowUnderDrop;
        bool randomize;       // "drag_n_drop_rnd"
        // Not the same as randomize: a file list drag without rows skips the shuffle, while a
        // desktop drop without local files still shuffles.
        bool shuffled;        // the entries end in the shuffle's order
        // The letters a, b and c are the three files by index; b.txt never appears, as its type is
        // not enabled.
        const char *expected; // before any shuffle: digits are the playlist's entries
    } cases[] = {
        {"rows at the end", FileList, {0, 1, 2}, 0, 1, false, false, "0 1 2 a c"},
        {"rows under the cursor", FileList, {0, 1, 2}, 1, 1, false, false, "0 a c 1 2"},
        {"rows onto the last row", FileList, {0, 1, 2}, 1, 2, false, false, "0 1 a c 2"},
        {"rows below the last row", FileList, {0, 1, 2}, 1, -1, false, false, "a c 0 1 2"},
        {"rows at the top", FileList, {0, 1, 2}, 2, 1, false, false, "a c 0 1 2"},
        {"one row under the cursor", FileList, {2}, 1, 0, false, false, "c 0 1 2"},
        {"rows at the end, shuffled", FileList, {0, 1, 2}, 0, 1, true, true, "0 1 2 a c"},
        {"rows under the cursor, shuffled", FileList, {0, 2}, 1, 1, true, true, "0 a c 1 2"},
        {"rows at the top, shuffled", FileList, {1, 2}, 2, -1, true, true, "c 0 1 2"},
        {"no selected row: no shuffle", FileList, {}, 0, 1, true, false, "0 1 2"},
        {"desktop files at the end, shuffled", Desktop, {0, 2}, 0, 2, true, true, "0 1 2 a c"},
        {"desktop files under the cursor, shuffled", Desktop, {0, 2}, 1, 2, true, true, "0 1 a c 2"},
        {"no local desktop file", Desktop, {}, 1, 1, false, false, "0 1 2"},
        {"no local desktop file, shuffled", Desktop, {}, 1, 1, true, true, "0 1 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture f;
        const QStringList files = {f.media("music/a.mp3"), f.media("music/b.txt"), f.media("music/c.wav")};
        for (const QString &file : files)
            f.state.playlist.list().appendFileListPath(file);
        const QStringList playlist = {"/m/0.mp3", "/m/1.mp3", "/m/2.mp3"};
        f.putEntries(playlist);
        f.state.settings.dropPosition = c.position;
        f.state.settings.randomizeAfterDrop = c.randomize;

        QStringList expected;
        // Turns each token into a path: "1" is playlist[1], and "c" is files[2], since 'c' - 'a'
        // is 2.
        for (const QString &token : QString::fromLatin1(c.expected).split(u' '))
            expected << (token[0].isDigit() ? playlist[token.toInt()]
                                            : files[token[0].unicode() - 'a']);
        if (c.shuffled) {
            // The same shuffle run on the placed entries.
            AppFixture placed;
            // The shuffle setting has to agree in both states, or the two orders could differ.
            placed.state.settings.randomizeTimes = f.state.settings.randomizeTimes;
            placed.putEntries(expected);
            seedRandomGenerator(5);
            randomizeCommand(placed.state);
            ASSERT_NE(placed.paths(), expected); // the shuffle shows
            expected = placed.paths();
        }

        // Seeded again right before the drop, so that it draws the same numbers as the reference
        // shuffle. Anything drawn in between would shift the sequence and change the order.
        seedRandomGenerator(5);
        if (c.source == FileList) {
            dropFileListRows(f.state, c.rows, c.rowUnderDrop);
        } else {
            QStringList dropped;
            for (int i : c.rows)
                dropped << files[i];
            dropFiles(f.state, dropped, c.rowUnderDrop);
        }
        EXPECT_EQ(f.paths(), expected);
        // Neither the entries put in first nor the dropped ones carry a list name.
        EXPECT_EQ(f.listNames(), QStringList(expected.size(), QString()));
        EXPECT_EQ(f.state.playlist.rowCount(), expected.size());
        // Every row named after its own entry, appended rows included.
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_EQ(f.state.playlist.displayNames().value(i), displayName(expected[i], f.state.playlist.rules()))
                << i;
        EXPECT_EQ(f.state.playlist.column0Caption(),
                  QStringLiteral("Media Names   (Total Files %1)").arg(expected.size()));
    }
}

// Files and folders named on the command line come in as a drop over no
// row; a folder brings the media files under it, a playlist its entries.
TEST(OpeningPaths, ArriveAsADropOverNoRowWithFoldersWalked)
{
    for (const int position : {0, 1, 2}) {
        SCOPED_TRACE(position);
        AppFixture f;
        const QString a = f.media("cli/a.mp3");
        const QString b = f.media("cli/album/disc 2/b.wav");
        const QString c = f.media("cli/album/c.mp3");
        f.media("cli/album/notes.txt");
        // The playlist holds one line, the path of a.mp3, with a Windows line ending that must not
        // end up in the path.
        const QString list = f.media("cli/list.m3u", (a + "\r\n").toUtf8());
        f.putEntries({"/m/0.mp3"});
        f.state.settings.dropPosition = position;

        openPaths(f.state, {list, f.folder.path() + "cli/album"});
        EXPECT_TRUE(f.state.playlist.work().pending()); // the folder is walked off the window's thread

        // A drop over no row appends at position 0, after the old entry, and goes to the top at
        // positions 1 and 2.
        QStringList added = position == 0 ? f.paths().mid(1) : f.paths().mid(0, 3);
        ASSERT_EQ(added.size(), 3) << f.paths().join(u' ').toStdString();
        // The playlist was named before the folder, so its entry comes first.
        EXPECT_EQ(added.takeFirst(), a);
        // The folder's files come in the file system's order.
        QStringList walked = {b, c};
        walked.sort();
        added.sort();
        EXPECT_EQ(added, walked);
        EXPECT_EQ(position == 0 ? f.paths().first() : f.paths().last(), "/m/0.mp3");
        // One old entry, one from the playlist and two from the folder; notes.txt is left out.
        EXPECT_EQ(f.state.playlist.column0Caption(), "Media Names   (Total Files 4)");
    }
}

} // namespace
