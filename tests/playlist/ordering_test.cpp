/*
 * Checks sorting and shuffling by running a plain reference next to the real function and
 * comparing whole lists. Both sides start from the same entries and, for the shuffle, the same
 * random draws, so even the order of equal keys must agree. In these comparisons each entry
 * carries a list name telling its first position, which shows when a path and its name part
 * company. The later tests run the commands on a shared application state and watch the header
 * image and the direction of the next header click.
 */
#include "playlist/ordering.h"

#include "app_fixture.h"

#include <gtest/gtest.h>
#include <random>

using namespace tarvo;
using tarvo::testing::AppFixture;

namespace {

// The quicksort exactly as the list operation describes it, exchanging
// entries in place and computing keys as it goes.
void referenceQuicksort(music_list_class &list, int lo, int hi)
{
    auto key = [&](int i) { return upperKey(list.pathAt(i), list.sortKeyFlag()).toUtf8(); };
    // The pivot is kept as bytes, not as a row, since an exchange may move the entry it came from.
    // Callers must pass a range with at least one entry.
    const QByteArray pivot = key((lo + hi) / 2);
    int i = lo, j = hi;
    do {
        // Both scans stop at a key equal to the pivot, so equal keys are exchanged too. With keys
        // 1, 1, 3, 0, 3 the pivot is 3, i stops at 2 and j at 4, and the two 3s change places.
        while (key(i) < pivot)
            ++i;
        while (key(j) > pivot)
            --j;
        if (i <= j) {
            list.exchangeEntries(i, j);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j)
        referenceQuicksort(list, lo, j);
    if (i < hi)
        referenceQuicksort(list, i, hi);
}

// The shuffle pass with its table of texts, an empty slot being free.
void referenceShuffle(music_list_class &list, const std::function<uint32_t()> &random)
{
    const int n = list.count();
    if (n == 0)
        return;
    // Slot 0 stays unused, as draws are mapped to 1..n; mid(1) drops it at the end. A free slot is
    // told by its empty path, so the paths themselves must not be empty.
    QStringList pathSlots(n + 1), nameSlots(n + 1);
    int i = 1;
    uint32_t r = random() % uint32_t(n) + 1;
    for (;;) {
        // A draw that hits a taken slot is thrown away and i stays. For n = 3 the draws 4, 7, 2
        // give slots 2, 2, 3: the first entry goes to slot 2, the second draw is lost, and the
        // second entry goes to slot 3.
        if (pathSlots[r].isEmpty()) {
            pathSlots[r] = list.pathAt(i - 1);
            nameSlots[r] = list.listNameAt(i - 1);
            ++i;
        }
        // Leaving before the next draw matters: one draw too many would shift the random sequence
        // for a following pass.
        if (i == n + 1)
            break;
        r = random() % uint32_t(n) + 1;
    }
    list.replaceAll(pathSlots.mid(1), nameSlots.mid(1));
}

music_list_class listOf(const QStringList &paths, bool fileNameOnly = true)
{
    music_list_class list;
    list.setSortKeyFlag(fileNameOnly);
    for (int i = 0; i < paths.size(); ++i) {
        list.appendPath(paths[i]);
        list.appendListName(QStringLiteral("L%1").arg(i));
    }
    return list;
}

QStringList entries(const music_list_class &list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.pathAt(i) + u'|' + list.listNameAt(i);
    return out;
}

TEST(Sorting, TheQuicksortLeavesEqualKeysInItsOwnOrder)
{
    // Keys 1, 1, 3, 0, 3: the list names show where each equal key ends.
    music_list_class list = listOf({"/m/1.mp3", "/n/1.mp3", "/m/3.mp3", "/m/0.mp3", "/n/3.mp3"});
    sortAscending(list);
    EXPECT_EQ(entries(list), QStringList({"/m/0.mp3|L3", "/n/1.mp3|L1", "/m/1.mp3|L0",
                                          "/n/3.mp3|L4", "/m/3.mp3|L2"}));
    list = listOf({"/m/1.mp3", "/n/1.mp3", "/m/3.mp3", "/m/0.mp3", "/n/3.mp3"});
    // The expected order is the ascending result read backwards, equal keys included.
    sortDescending(list);
    EXPECT_EQ(entries(list), QStringList({"/m/3.mp3|L2", "/n/3.mp3|L4", "/m/1.mp3|L0",
                                          "/n/1.mp3|L1", "/m/0.mp3|L3"}));
}

TEST(Sorting, KeysAndTheirOrder)
{
    struct Case {
        QStringList paths;
        bool fileNameOnly;
        QStringList sorted;
    } cases[] = {
        // the sort key flag: file name only, or the whole path
        {{"/a/B.mp3", "/b/A.mp3"}, true, {"/b/A.mp3", "/a/B.mp3"}},
        {{"/b/A.mp3", "/a/B.mp3"}, false, {"/a/B.mp3", "/b/A.mp3"}},
        // letter case does not count; accented letters are upper-cased too
        // and come after the plain ones, byte by byte
        {{"/m/zeta.mp3", "/m/Éclair.mp3", "/m/alpha.mp3"}, true,
         {"/m/alpha.mp3", "/m/zeta.mp3", "/m/Éclair.mp3"}},
        {{"/m/éa.mp3", "/m/Éb.mp3"}, true, {"/m/éa.mp3", "/m/Éb.mp3"}},
        // a key that is the beginning of another sorts first
        {{"/m/abc", "/m/ab"}, true, {"/m/ab", "/m/abc"}},
    };
    for (const Case &c : cases) {
        music_list_class list = listOf(c.paths, c.fileNameOnly);
        sortAscending(list);
        EXPECT_EQ(list.paths(), c.sorted) << c.paths.join(',').toStdString();
    }
}

TEST(Sorting, MatchesTheQuicksortOnRandomLists)
{
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        const int n = int(random() % 300);
        const int distinct = 1 + int(random() % 20); // many equal keys
        QStringList paths;
        for (int i = 0; i < n; ++i)
            paths << QStringLiteral("/d%1/k%2.mp3").arg(random() % 5).arg(random() % distinct);
        // With the file name alone, /d0/k1.mp3 and /d3/k1.mp3 have equal keys; with the whole path
        // they differ, and only repeated paths tie.
        for (bool fileNameOnly : {true, false}) {
            music_list_class fast = listOf(paths, fileNameOnly);
            music_list_class reference = listOf(paths, fileNameOnly);
            sortAscending(fast);
            if (n > 0)
                referenceQuicksort(reference, 0, n - 1);
            ASSERT_EQ(entries(fast), entries(reference)) << round;
        }
    }
    // Sorted and reversed input keep the recursion shallow and the order exact.
    QStringList sorted;
    // The five-digit padding makes text order equal number order; unpadded, 10 would come before
    // 2.
    for (int i = 0; i < 5000; ++i)
        sorted << QStringLiteral("/m/%1.mp3").arg(i, 5, 10, QChar(u'0'));
    music_list_class fast = listOf(sorted), reference = listOf(sorted);
    sortDescending(fast);
    referenceQuicksort(reference, 0, 4999);
    // Turns the ascending reference round: 0 trades with 4999, 1 with 4998, up to 2499 with 2500.
    for (int k = 0; k < 2500; ++k)
        reference.exchangeEntries(k, 4999 - k);
    EXPECT_EQ(entries(fast), entries(reference));
}

TEST(Shuffling, MatchesTheSlotTableForTheSameDraws)
{
    for (int n : {0, 1, 2, 7, 100, 25000}) {
        QStringList paths;
        for (int i = 0; i < n; ++i)
            paths << QStringLiteral("/m/%1.mp3").arg(i);
        music_list_class fast = listOf(paths), reference = listOf(paths);
        // Two generators with the same seed, because each side must draw the sequence from its
        // start.
        std::mt19937 a(n), b(n);
        shufflePass(fast, [&] { return uint32_t(a()); });
        referenceShuffle(reference, [&] { return uint32_t(b()); });
        ASSERT_EQ(entries(fast), entries(reference)) << n;
        QStringList again = fast.paths();
        again.sort();
        paths.sort();
        EXPECT_EQ(again, paths) << "a permutation, also past 19,999 entries";
    }
}

struct OrderingCommands : ::testing::Test {
    AppFixture f;
    OrderingCommands()
    {
        f.state.resources.fileTypeIcons.resize(20); // 17 types, then the three indicators
    }
};

TEST_F(OrderingCommands, SortCommandsShowTheIndicatorAndFlipTheHeaderDirection)
{
    AppState &s = f.state;
    s.playlist.setNeutralHeaderImage(19);
    columnClickCommand(s, 0); // empty list: nothing
    EXPECT_TRUE(s.headerSortAscendingNext);
    EXPECT_EQ(s.playlist.headerImage(), 19);

    f.putEntries({"/m/b.mp3", "/m/c.mp3", "/m/a.mp3"});
    columnClickCommand(s, 1); // "List Name" does not sort
    EXPECT_EQ(f.paths(), QStringList({"/m/b.mp3", "/m/c.mp3", "/m/a.mp3"}));

    // A header click sorts in the direction the flag names and then flips it, so the first click
    // gives image 17 and the second 18.
    columnClickCommand(s, 0);
    EXPECT_EQ(f.paths(), QStringList({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}));
    EXPECT_EQ(s.playlist.headerImage(), 17);
    EXPECT_FALSE(s.headerSortAscendingNext);
    columnClickCommand(s, 0);
    EXPECT_EQ(f.paths(), QStringList({"/m/c.mp3", "/m/b.mp3", "/m/a.mp3"}));
    EXPECT_EQ(s.playlist.headerImage(), 18);
    EXPECT_TRUE(s.headerSortAscendingNext);
    EXPECT_EQ(s.playlist.displayNames(), QStringList({"c", "b", "a"}));

    sortDescendingCommand(s); // the buttons set the next header direction too
    sortAscendingCommand(s);
    EXPECT_FALSE(s.headerSortAscendingNext);

    // Any later change of the rows' texts makes the order unknown again.
    s.playlist.rowRefresh(0);
    EXPECT_EQ(s.playlist.headerImage(), 19);
    sortAscendingCommand(s);
    EXPECT_EQ(s.playlist.headerImage(), 17);
    randomizeCommand(s);
    EXPECT_EQ(s.playlist.headerImage(), 19);
}

TEST_F(OrderingCommands, RandomizeRunsTheConfiguredPassesAndRebuildsNames)
{
    AppState &s = f.state;
    QStringList paths;
    for (int i = 0; i < 50; ++i)
        paths << QStringLiteral("/m/song_%1.mp3").arg(i);
    f.putEntries(paths, "L");

    s.settings.randomizeTimes = 0;
    randomizeCommand(s);
    EXPECT_EQ(f.paths(), paths);
    EXPECT_EQ(s.playlist.displayNames()[0], "song 0");

    s.settings.randomizeTimes = 3;
    seedRandomGenerator(42);
    randomizeCommand(s);
    // Each pass uses up a varying number of draws, so one reseed must cover all three passes in a
    // row. listOf names its entries L0, L1 and so on, so only the paths can be compared with it.
    music_list_class expected = listOf(paths);
    seedRandomGenerator(42);
    for (int pass = 0; pass < 3; ++pass)
        referenceShuffle(expected, nextRandom);
    EXPECT_EQ(f.paths(), expected.paths());
    EXPECT_EQ(f.listNames(), QStringList(50, "L"));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(s.playlist.displayNames()[i], displayName(f.paths()[i], s.playlist.rules()));

    // With one entry each draw modulo 1 leads to slot 1, so there is nothing to move.
    AppFixture one;
    one.putEntries({"/m/only.mp3"});
    randomizeCommand(one.state);
    EXPECT_EQ(one.paths(), QStringList({"/m/only.mp3"}));
}

} // namespace
