// A .pls (or .m3u) file handed to the add and insert operations with the
// playlist contents flag on.
#include "playlist/adding.h"
#include "playlist/playlist_expansion.h"

#include "app_fixture.h"
#include "raised_error.h"
#include "unreadable_file.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;
using tarvo::testing::UnreadableFile;
using tarvo::testing::raisedError;

namespace {

// Hands playlist files to addEntry and insertEntry and checks which of the entries inside them
// reach the playlist, in what order and under which list name. The three media files are created
// for each test because an entry whose file does not exist is left out. Nested playlists are
// expanded in place, and one that is already being expanded adds nothing, which ends loops. That
// record lives in the shared state and must be empty again after an error too.
struct PlsExpansion : AppFixture, ::testing::Test {
    QString a = media("m/a.mp3"), b = media("m/b.wav"), c = media("m/c.mp3");

    QString pls(const QString &name, const QString &body) { return folder.write("lists/" + name, body.toUtf8()); }
};

// The count decides how far the numbered keys are read. The first case has three files but
// NumberOfEntries=2, so only b and a are added, and the last case has no count and adds nothing.
TEST_F(PlsExpansion, AddingAppendsTheEntriesUpToTheCount)
{
    const struct {
        const char *name;
        QString file;
        QString body;
        QStringList added;
    } cases[] = {
        {"in order, up to NumberOfEntries", "list.pls",
         "[playlist]\r\nFile1=" + b + "\r\nFile2=" + a + "\r\nFile3=" + c + "\r\nNumberOfEntries=2\r\n", {b, a}},
        {"capital extension and key names in any case", "LIST.PLS",
         "[Playlist]\nfile1=" + a + "\nnumberofentries=1\n", {a}},
        {"titles and lengths ignored", "list.pls",
         "[playlist]\nTitle1=Song\nFile1=" + a + "\nLength1=30\nVersion=2\nNumberOfEntries=1\n", {a}},
        {"missing key, missing file and other types add nothing", "list.pls",
         "[playlist]\nFile1=" + a + "\nFile3=/gone/x.mp3\nFile4=" + media("m/notes.txt") + "\nFile5=" + c +
             "\nNumberOfEntries=5\n",
         {a, c}},
        {"duplicates kept", "list.pls", "[playlist]\nFile1=" + a + "\nFile2=" + a + "\nNumberOfEntries=2\n", {a, a}},
        {"no count, no entries", "list.pls", "[playlist]\nFile1=" + a + "\n", {}},
    };
    for (const auto &t : cases) {
        emptyPlaylistAndSnapshot(state);
        // The row count is kept apart from the entries, so it is brought back to zero here;
        // otherwise the check on it below would start from the previous case.
        state.playlist.countRefresh();
        putEntries({"/x/first.mp3"});
        addEntry(state, pls(t.file, t.body), "L");
        EXPECT_EQ(paths(), QStringList{"/x/first.mp3"} + t.added) << t.name;
        // The entry put in directly has an empty list name, while those from the file carry the
        // name passed to addEntry.
        EXPECT_EQ(listNames(), QStringList{""} + QStringList(t.added.size(), "L")) << t.name;
        // The expansion refreshes the count itself.
        EXPECT_EQ(state.playlist.rowCount(), 1 + t.added.size()) << t.name;
        QFile::remove(folder.path() + "lists/" + t.file);
    }
}

TEST_F(PlsExpansion, InsertingKeepsTheEntriesTogetherFromThePosition)
{
    putEntries({"/x/0.mp3", "/x/1.mp3", "/x/2.mp3", "/x/3.mp3"});
    const QString inner = folder.write("lists/inner.m3u", (b + "\r\n" + c + "\r\n").toUtf8());
    // File1 is missing: its empty candidate is rejected and takes no position.
    const QString outer = pls("outer.pls", "[playlist]\nFile2=" + a + "\nFile3=" + inner + "\nFile4=" + media("m/d.mp3") +
                                               "\nNumberOfEntries=4\n");
    // Positions run on through the nested file: a goes to 3, b and c from inner.m3u to 4 and 5,
    // and d to 6, so the result is 4 and the old entry 3 moves to 7.
    EXPECT_EQ(insertEntry(state, 3, outer, "P"), 4);
    EXPECT_EQ(paths(), QStringList({"/x/0.mp3", "/x/1.mp3", "/x/2.mp3", a, b, c, folder.path() + "m/d.mp3",
                                    "/x/3.mp3"}));
    EXPECT_EQ(listNames().mid(3, 4), QStringList(4, "P"));
}

TEST_F(PlsExpansion, APlsThatIncludesItselfStops)
{
    // The path is spelled out before the file exists because self.pls and back.m3u name each
    // other.
    const QString self = folder.path() + "lists/self.pls";
    const QString back = folder.write("lists/back.m3u", (self + "\r\n" + b + "\r\n").toUtf8());
    pls("self.pls", "[playlist]\nFile1=" + a + "\nFile2=" + self + "\nFile3=" + back + "\nNumberOfEntries=3\n");
    addEntry(state, self, "S");
    // self.pls adds a, skips itself, then opens back.m3u, which skips self.pls and adds b.
    EXPECT_EQ(paths(), QStringList({a, b}));
    EXPECT_EQ(insertEntry(state, 0, self, "S"), 2);
    EXPECT_EQ(paths(), QStringList({a, b, a, b}));
}

TEST_F(PlsExpansion, WithoutTheFlagOrTheFileNothingIsExpanded)
{
    const QString list = pls("list.pls", "[playlist]\nFile1=" + a + "\nNumberOfEntries=1\n");
    addEntry(state, folder.path() + "lists/missing.pls", "L");
    EXPECT_EQ(insertEntry(state, 0, folder.path() + "lists/missing.pls", "L"), 0);
    EXPECT_TRUE(paths().isEmpty());
    EXPECT_TRUE(prompts.asked.isEmpty());

    // Off, a .pls is a file like any other.
    state.settings.addPlaylistContents = false;
    addEntry(state, list, "L");
    EXPECT_EQ(paths(), QStringList{list});
    // With its type disabled and expansion off, the .pls is refused like other files, so the list
    // keeps the one entry added before.
    state.settings.enabledTypes.removeAll("PLS");
    addEntry(state, list, "L");
    EXPECT_EQ(insertEntry(state, 0, list, "L"), 0);
    EXPECT_EQ(paths(), QStringList{list});
}

// An M3U that is there but cannot be read stops the adding command with the
// file-open error; a missing one is passed over quietly.
TEST_F(PlsExpansion, AnUnreadableM3UInsideAnotherRaisesTheOpenError)
{
    const QString locked = folder.write("lists/locked.m3u", (c + "\r\n").toUtf8());
    const QString outer = folder.write(
        "lists/outer.m3u", (a + "\r\n" + folder.path() + "lists/missing.m3u\r\n" + locked + "\r\n").toUtf8());
    const UnreadableFile unreadable(locked);
    // A process with enough rights, such as root, can read the file whatever its permissions, and
    // then no error could be raised.
    if (!unreadable.unreadable())
        GTEST_SKIP() << "reading cannot be taken away from this process";
    const std::function<void()> adds[] = {
        [&] { addEntry(state, outer, "L"); },
        [&] { insertEntry(state, 0, outer, "L"); },
    };
    // The second call also tests the clean-up after the first: if outer.m3u were still marked as
    // being expanded, it would be skipped and no error would come.
    for (const auto &add : adds)
        EXPECT_EQ(raisedError(add), "Cannot open file " + locked);
    EXPECT_TRUE(prompts.asked.isEmpty());
    // The expansion is over: the same file may be expanded again.
    EXPECT_TRUE(state.playlistsBeingExpanded.isEmpty());
}

} // namespace
