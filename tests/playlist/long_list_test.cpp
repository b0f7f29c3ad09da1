// A long list held compactly gives what the list of texts gave: the sort
// (with the quicksort's order of equal keys), the shuffle for a seed, every
// search mode and the delete of selected rows with the search snapshot,
// compared with the former implementation, written out here, on 100,000
// random entries with many equal keys, letters beyond ASCII and names that
// are not UTF-8.
#include "core/entry_list.h"
#include "platform/native_path.h"
#include "playlist/adding.h"
#include "playlist/editing.h"
#include "playlist/ordering.h"
#include "playlist/search.h"

#include "app_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <random>

using namespace tarvo;
using tarvo::testing::AppFixture;

namespace {

constexpr int kEntries = 100000;

// ---- the former implementation: parallel lists of texts

struct OldList {
    QStringList paths, listNames;
};

void oldQuicksort(const std::vector<QByteArray> &keys, std::vector<int> &order, int lo, int hi)
{
    const QByteArray pivot = keys[size_t(order[size_t(lo + hi) / 2])];
    int i = lo, j = hi;
    do {
        while (keys[size_t(order[size_t(i)])] < pivot)
            ++i;
        while (pivot < keys[size_t(order[size_t(j)])])
            --j;
        if (i <= j) {
            std::swap(order[size_t(i)], order[size_t(j)]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (lo < j)
        oldQuicksort(keys, order, lo, j);
    if (i < hi)
        oldQuicksort(keys, order, i, hi);
}

void oldSort(OldList &list, bool fileNameOnly, bool descending)
{
    std::vector<QByteArray> keys;
    for (const QString &path : list.paths)
        keys.push_back(upperKey(path, fileNameOnly).toUtf8());
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    if (!order.empty())
        oldQuicksort(keys, order, 0, int(order.size()) - 1);
    if (descending)
        std::reverse(order.begin(), order.end());
    OldList sorted;
    for (const int k : order) {
        sorted.paths << list.paths[k];
        sorted.listNames << list.listNames[k];
    }
    list = sorted;
}

void oldShuffle(OldList &list, std::mt19937 &random)
{
    const int n = int(list.paths.size());
    if (n == 0)
        return;
    std::vector<int> table(size_t(n) + 1, -1);
    int i = 1;
    uint32_t r = uint32_t(random()) % uint32_t(n) + 1;
    for (;;) {
        if (table[r] < 0)
            table[r] = i++ - 1;
        if (i == n + 1)
            break;
        r = uint32_t(random()) % uint32_t(n) + 1;
    }
    OldList shuffled;
    for (int j = 1; j <= n; ++j) {
        shuffled.paths << list.paths[table[size_t(j)]];
        shuffled.listNames << list.listNames[table[size_t(j)]];
    }
    list = shuffled;
}

int oldFindPart(const QStringList &paths, const QString &text, bool fileNameOnly)
{
    const QString upper = text.toUpper();
    for (int row = 0; row < paths.size(); ++row)
        if (upperKey(paths[row], fileNameOnly).contains(upper))
            return row;
    return -1;
}

int oldFindBeginning(const QStringList &paths, const QString &text, bool fileNameOnly)
{
    const QString upper = text.toUpper();
    for (int row = 0; row < paths.size(); ++row) {
        QStringView key(paths[row]);
        if (fileNameOnly)
            key = key.mid(paths[row].lastIndexOf(u'/') + 1);
        if (key.left(text.size()).toString().toUpper() == upper)
            return row;
    }
    return -1;
}

// ---- random entries

QString randomPath(std::mt19937 &random)
{
    // Few folders and few names, so that many keys are equal; some letters
    // upper-case into two (ß, the ligature ﬀ), some names are Latin-1 bytes.
    static const QStringList folders = {"/music/Abba/", "/music/abba/", "/media/stick/Öl/", "/m/",
                                        "/music/The Band/", "/"};
    static const QStringList stems = {"song", "Song", "straße", "ﬀ", "élan", "Élan", "x", "the end",
                                      "01 Intro", "zebra", "ǅ", "𐐨"};
    static const QStringList types = {".mp3", ".MP3", ".ogg", ".flac", ""};
    QString name = stems[int(random() % stems.size())];
    if (random() % 4 == 0)
        name += QString::number(random() % 40);
    if (random() % 25 == 0)
        name = pathFromNative(QByteArray("caf\xE9") + QByteArray::number(int(random() % 3)));
    return folders[int(random() % folders.size())] + name + types[int(random() % types.size())];
}

struct LongList : ::testing::Test {
    AppFixture f;
    AppState &s = f.state;
    OldList old;

    LongList()
    {
        std::mt19937 random(2027);
        for (int i = 0; i < kEntries; ++i) {
            old.paths << randomPath(random);
            old.listNames << QStringLiteral("L%1").arg(random() % 3);
        }
        s.resources.fileTypeIcons.resize(20);
        s.playlist.list().replaceAll(old.paths, old.listNames);
        s.playlist.countRefresh();
    }

    // The list is the old one, entry by entry.
    void expectSame(const char *what)
    {
        ASSERT_EQ(s.playlist.list().paths(), old.paths) << what;
        ASSERT_EQ(s.playlist.list().listNames(), old.listNames) << what;
    }

    void settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (s.playlist.work().pending() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        s.playlist.settle();
    }
};

TEST_F(LongList, SortsShufflesAndSortsAgainAsTheTextsDid)
{
    for (const bool fileNameOnly : {true, false}) {
        s.playlist.list().setSortKeyFlag(fileNameOnly);
        sortAscendingCommand(s);
        oldSort(old, fileNameOnly, false);
        expectSame("ascending");
        // Sorted again from sorted, and descending: the kept ranks meet
        // the quicksort's equal keys in another order.
        sortDescendingCommand(s);
        oldSort(old, fileNameOnly, true);
        expectSame("descending");
    }
    // The same seed draws the same numbers, pass after pass.
    seedRandomGenerator(77);
    std::mt19937 random(77);
    s.settings.randomizeTimes = 2;
    randomizeCommand(s);
    oldShuffle(old, random);
    oldShuffle(old, random);
    expectSame("shuffled");
    EXPECT_EQ(nextRandom(), uint32_t(random())) << "as many numbers drawn";
    // The ranks of the full paths went along with the shuffle.
    sortAscendingCommand(s);
    oldSort(old, false, false);
    expectSame("sorted after the shuffle");
    s.playlist.list().setSortKeyFlag(true);
    sortDescendingCommand(s);
    oldSort(old, true, true);
    expectSame("sorted by file name after the shuffle");
}

TEST_F(LongList, EverySearchModeFindsWhatTheTextsFound)
{
    const QStringList texts = {"song", "SS", "ß", "straße", "ÉL", "é", "caf", "CAFÉ", "ﬀ", "FF", "/", "a/s",
                               "𐐀", "ǅ", "zq", "THE E", "MP3", "1.o"};
    for (const bool fileNameOnly : {true, false}) {
        s.settings.searchFileNameOnly = fileNameOnly;
        for (const int mode : {0, 1}) {
            s.search.mode = mode;
            for (const QString &text : texts) {
                searchTextChanged(s, text);
                settle();
                const int expected = mode == 0 ? oldFindBeginning(old.paths, text, fileNameOnly)
                                               : oldFindPart(old.paths, text, fileNameOnly);
                const std::vector<int> rows = s.playlist.selection().selectedRows();
                ASSERT_EQ(rows, expected < 0 ? std::vector<int>() : std::vector<int>{expected})
                    << "mode " << mode << " " << text.toStdString() << " file names " << fileNameOnly;
            }
        }
    }
}

TEST_F(LongList, TheFilterAndDeletesKeepTheSnapshotAsTheTextsDid)
{
    // The files need not exist: the filter's refill asks for none.
    s.settings.verifyFiles = false;
    s.settings.enabledTypes = {"MP3", "OGG", "FLAC"};
    searchTextChanged(s, QString());
    changeSearchMode(s); // 0 -> 1
    changeSearchMode(s); // 1 -> 2: the snapshot is the list
    settle();
    OldList snapshot = old;
    for (const QString &text : {QStringLiteral("é"), QStringLiteral("SONG"), QStringLiteral("ß")}) {
        searchTextChanged(s, text);
        settle();
        // The refill as written: every snapshot entry whose key holds the
        // text and whose type is enabled, in snapshot order.
        std::vector<int> kept;
        for (int i = 0; i < snapshot.paths.size(); ++i)
            if (upperKey(snapshot.paths[i], true).contains(text.toUpper()) &&
                passesTypeTest(s.settings.enabledTypes, snapshot.paths[i]))
                kept.push_back(i);
        old = {};
        for (const int i : kept) {
            old.paths << snapshot.paths[i];
            old.listNames << snapshot.listNames[i];
        }
        expectSame(qPrintable(text));
        // Every third row deleted: they leave the snapshot too.
        std::vector<uint8_t> flags(size_t(s.playlist.count()), 0);
        for (size_t row = 0; row < flags.size(); row += 3)
            flags[row] = 1;
        s.playlist.selection().assign(flags, -1);
        deleteSelected(s);
        OldList left;
        std::vector<uint8_t> gone(size_t(snapshot.paths.size()), 0);
        for (size_t k = 0; k < kept.size(); ++k) {
            if (flags[k]) {
                gone[size_t(kept[k])] = 1;
                continue;
            }
            left.paths << old.paths[int(k)];
            left.listNames << old.listNames[int(k)];
        }
        old = left;
        expectSame("after the delete");
        OldList rest;
        for (int i = 0; i < snapshot.paths.size(); ++i)
            if (!gone[size_t(i)]) {
                rest.paths << snapshot.paths[i];
                rest.listNames << snapshot.listNames[i];
            }
        snapshot = rest;
        ASSERT_EQ(s.search.snapshotPaths(), snapshot.paths);
        ASSERT_EQ(s.search.snapshotListNames(), snapshot.listNames);
    }
    // Back to mode 0: the whole snapshot, as it is now.
    changeSearchMode(s);
    settle();
    old = {};
    for (int i = 0; i < snapshot.paths.size(); ++i)
        if (passesTypeTest(s.settings.enabledTypes, snapshot.paths[i])) {
            old.paths << snapshot.paths[i];
            old.listNames << snapshot.listNames[i];
        }
    expectSame("mode 0");
}

} // namespace
