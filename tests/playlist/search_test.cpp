/*
 * Drives the playlist search through its three modes, 0 exact, 1 partial and 2 filter, and through
 * the prompt that selects entries having a text. A test sets the mode, fills the playlist and
 * calls searchTextChanged as typing would, or runSearch to repeat a search; then it reads back the
 * selection, the shown paths or the message line. Modes 0 and 1 only move the selection, while
 * mode 2 refills the playlist from a snapshot taken on entering it and given back on leaving.
 */
#include "playlist/adding.h"
#include "playlist/search.h"

#include "app_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;

namespace {

struct Search : ::testing::Test {
    AppFixture f;
    // Bound to the state inside f, so f must stay declared before it: members are initialised in
    // order of declaration.
    AppState &s = f.state;
    QStringList messages;

    Search()
    {
        QObject::connect(&s.events, &AppEvents::messageLine, [this](const QString &m) { messages << m; });
    }
    std::vector<int> selected() const { return s.playlist.selection().selectedRows(); }
};

TEST_F(Search, ExactModeFindsTheFirstKeyBeginningWithTheText)
{
    f.putEntries({"/The Band/song.mp3", "/m/other.mp3", "/m/the_end.mp3", "/m/THEME.mp3"});
    s.search.mode = 0;
    f.select({1});
    // Rows 2 and 3 both begin with "the" in some letter case; only the first is taken, and the old
    // selection of row 1 goes.
    searchTextChanged(s, "the");
    EXPECT_EQ(selected(), std::vector<int>({2})) << "file names only: the folder does not count";
    EXPECT_EQ(s.playlist.selection().focused(), 2);

    s.settings.searchFileNameOnly = false;
    searchTextChanged(s, "/THE");
    EXPECT_EQ(selected(), std::vector<int>({0}));

    // Running the search again keeps the other rows' selection: only typing
    // deselects.
    s.settings.searchFileNameOnly = true;
    // Setting the text directly bypasses searchTextChanged and its deselecting. Only THEME.mp3
    // begins with "them", so row 3 joins row 0.
    s.search.text = "them";
    runSearch(s);
    EXPECT_EQ(selected(), std::vector<int>({0, 3}));

    searchTextChanged(s, "");
    EXPECT_TRUE(selected().empty());
    searchTextChanged(s, "zzz");
    EXPECT_TRUE(selected().empty());
}

TEST_F(Search, PartialModeFindsTheFirstKeyContainingTheText)
{
    f.putEntries({"/m/alpha.mp3", "/m/beta.mp3", "/m/alphabet.mp3"});
    s.search.mode = 1;
    QSignalSpy scrolled(&s.playlist, &VirtualPlaylist::focusRowRequested);
    // Both "beta" and "alphabet" contain "et"; the search stops at row 1 and asks for one scroll,
    // to that row.
    searchTextChanged(s, "ET");
    EXPECT_EQ(selected(), std::vector<int>({1}));
    ASSERT_EQ(scrolled.size(), 1);
    EXPECT_EQ(scrolled[0][0].toInt(), 1);
    EXPECT_EQ(s.playlist.list().paths().size(), 3) << "the full list stays shown";
}

TEST_F(Search, FilterModeShowsMatchesAndRestoresTheSnapshot)
{
    // Real files, because the filter drops paths that do not exist. All lie in folder x, so a
    // search for "x" that finds only box and taxi shows that the folder is not matched.
    const QString a = f.media("x/alpha.mp3"), b = f.media("x/box.mp3"), c = f.media("x/cat.mp3"),
                  d = f.media("x/taxi.mp3");
    f.putEntries({a, b, c}, "One");
    s.search.mode = 1;
    changeSearchMode(s); // 1 -> 2 takes the snapshot
    EXPECT_EQ(s.search.mode, 2);
    EXPECT_EQ(s.search.snapshotPaths(), QStringList({a, b, c}));
    EXPECT_EQ(s.search.snapshotListNames(), QStringList({"One", "One", "One"}));
    EXPECT_EQ(messages.value(0),
              "Search Type: Partial Search, Partial Display.  Click to change to Exact Search.");

    // Entries added while filtering join the snapshot.
    addEntry(s, d, "Two");
    s.playlist.countRefresh();

    searchTextChanged(s, "x");
    EXPECT_EQ(f.paths(), QStringList({b, d}));
    EXPECT_EQ(s.playlist.displayNames(), QStringList({"box", "taxi"}));
    EXPECT_EQ(s.playlist.column0Caption(), "Media Names   (Total Files 2)");
    EXPECT_FALSE(s.search.rebuildFlag);
    EXPECT_FALSE(s.search.typingFlag);
    // Four are the three entries put in at first and taxi; had the two filtered rows been copied
    // in as well, there would be six.
    EXPECT_EQ(s.search.snapshotPaths().size(), 4) << "the refill does not copy into the snapshot";

    // A file that disappeared leaves the filtered view and the restored list.
    QFile::remove(b);
    searchTextChanged(s, "");
    EXPECT_EQ(f.paths(), QStringList({a, c, d}));
    EXPECT_EQ(f.listNames(), QStringList({"One", "One", "Two"}));

    // Without the typing flag an empty text changes nothing.
    f.select({0});
    runSearch(s);
    EXPECT_EQ(f.paths(), QStringList({a, c, d}));
}

TEST_F(Search, LeavingFilterModeRestoresTheWholeList)
{
    // The paths below exist on no disk; with verification off the filter keeps them.
    s.settings.verifyFiles = false;
    f.putEntries({"/m/a.mp3", "/m/b.mp3", "/m/ab.mp3"}, "L");
    s.search.mode = 1;
    changeSearchMode(s);
    searchTextChanged(s, "b");
    ASSERT_EQ(f.paths(), QStringList({"/m/b.mp3", "/m/ab.mp3"}));

    // Drops the message of the change to mode 2, so that value(0) is the one for leaving it.
    messages.clear();
    changeSearchMode(s); // 2 -> 0
    EXPECT_EQ(s.search.mode, 0);
    EXPECT_EQ(f.paths(), QStringList({"/m/a.mp3", "/m/b.mp3", "/m/ab.mp3"}));
    EXPECT_TRUE(s.search.snapshotEmpty());
    EXPECT_EQ(s.playlist.rowCount(), 3);
    EXPECT_EQ(messages.value(0),
              "Search Type: Exact Search, Full Display.  Click to change to Partial Search, Full Display.");
    // The text "b" is searched again in the new mode: exact, so row 1.
    EXPECT_EQ(selected(), std::vector<int>({1}));

    changeSearchMode(s);
    EXPECT_EQ(s.search.mode, 1);
    EXPECT_EQ(messages.last(),
              "Search Type: Partial Search, Full Display.  Click to change to Partial Search, Partial Display.");

    s.search.mode = 7; // a settings file edited by hand
    changeSearchMode(s);
    // A mode out of range goes to 0 instead of counting on to 8.
    EXPECT_EQ(s.search.mode, 0);
    EXPECT_EQ(searchModeText(s, 2), "Search Type: Partial Search, Partial Display.  Click to change to Exact Search.");
    EXPECT_EQ(searchModeText(s, 3), "");
}

TEST_F(Search, SelectThatHave)
{
    f.putEntries({"/m/Love_Song.mp3", "/m/other.mp3", "/m/glove.mp3"});
    f.select({1});
    f.prompts.inputs.push_back(QString("LOVE"));
    selectThatHave(s);
    // Row 1 matches nothing but stays: this command adds to the selection, unlike typing in the
    // search.
    EXPECT_EQ(selected(), std::vector<int>({0, 1, 2}));
    ASSERT_EQ(f.prompts.asked.size(), 1);
    EXPECT_EQ(f.prompts.asked[0].text, "Select all entries that have...");
    EXPECT_EQ(f.prompts.asked[0].caption, "Tarvo");

    f.select({});
    // The file name has an underscore between the words, so only the shown name can match "e s".
    f.prompts.inputs.push_back(QString("e s")); // the shown name "Love Song"
    selectThatHave(s);
    EXPECT_EQ(selected(), std::vector<int>({0}));

    f.select({});
    // An answer without text must not count as contained in every name; it selects nothing, and
    // neither does a prompt that returns no answer.
    f.prompts.inputs.push_back(QString());
    selectThatHave(s);
    f.prompts.inputs.push_back(std::nullopt);
    selectThatHave(s);
    EXPECT_TRUE(selected().empty());
}

} // namespace
