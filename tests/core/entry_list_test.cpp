// The compact list: every path comes back as it went in, with its bytes and
// its keys, and copies share what they can without seeing each other's
// changes.
#include "core/entry_list.h"
#include "core/music_list_class.h"
#include "platform/native_path.h"

#include <gtest/gtest.h>
#include <thread>

using namespace tarvo;

namespace {

QByteArray keyOf(const EntryList &list, int i, bool fileNameOnly)
{
    const Entry &e = list.entry(i);
    const std::string_view name = list.pool().nameText(e.name).key;
    QByteArray key(name.data(), qsizetype(name.size()));
    if (!fileNameOnly) {
        const std::string_view folder = list.pool().folderText(e.folder).key;
        key.prepend(QByteArray(folder.data(), qsizetype(folder.size())));
    }
    return key;
}

// What a path's key is: the file name or the whole path upper-cased, a part
// that is not UTF-8 read as it is shown.
QString expectedKey(const QString &path, bool fileNameOnly)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.mid(slash + 1);
    return fileNameOnly ? upperKeyOfPart(name) : upperKeyOfPart(path.left(slash + 1)) + upperKeyOfPart(name);
}

TEST(EntryList, EveryKindOfPathComesBackWithItsBytesAndKeys)
{
    const QStringList paths = {
        "/home/u/Music/Abba/01 Waterloo.mp3",
        "/home/u/Music/Abba/01 WATERLOO.MP3", // same folder, no small letter
        "/m/Motörhead/Ace of Spades.flac",
        pathFromNative("/old/caf\xe9/M\xfasica.mp3"), // Latin-1 bytes
        QString::fromUtf16(u"/m/\uFEFFmarked.mp3"),  // a name that begins with a byte order mark
        "/m/straße ﬀ.ogg",                             // upper-cases into more letters
        QString::fromUtf16(u"/m/\U00010428.opus"),      // beyond the first plane
        // Lone surrogates that are no name's bytes: kept as typed.
        QString::fromUtf16(u"/typed/\xDCC3\xDCA9.mp3"),
        QString(QStringLiteral("/typed/x")) + QChar(0xD800) + QStringLiteral(".mp3"),
        "relative.mp3",
        "/at-the-root.mp3",
        "/folder/only/",
        "",
    };
    EntryList list;
    for (const QString &path : paths)
        list.append(path, QStringLiteral("L"));
    ASSERT_EQ(list.count(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i].toStdString());
        EXPECT_EQ(list.pathAt(i), paths[i]);
        EXPECT_EQ(list.nativePathAt(i), nativePath(paths[i]));
        EXPECT_EQ(list.listNameAt(i), "L");
        // Keys without lone surrogates are the key as UTF-8.
        for (const bool fileNameOnly : {true, false})
            if (!expectedKey(paths[i], fileNameOnly).contains(QChar(0xD800)))
                EXPECT_EQ(keyOf(list, i, fileNameOnly), expectedKey(paths[i], fileNameOnly).toUtf8()) << fileNameOnly;
    }
    EXPECT_EQ(list.entry(0).folder, list.entry(1).folder) << "a folder is kept once";
    EXPECT_EQ(list.folders().size(), 7);
    EXPECT_TRUE(list.sameEntry(0, EntryList::of({paths[0]}, "L"), 0));
    EXPECT_FALSE(list.sameEntry(0, list, 1));
}

TEST(EntryList, CopiesShareUntilOneChanges)
{
    EntryList list = EntryList::of({"/a/1.mp3", "/a/2.mp3", "/b/3.mp3"}, "One");
    const EntryList copy = list;
    list.remove(0);
    list.append(QStringLiteral("/c/4.mp3"), QStringLiteral("Two"));
    list.setAllListNames("Three");
    list.permute({2, 0, 1});
    EXPECT_EQ(copy.paths(), QStringList({"/a/1.mp3", "/a/2.mp3", "/b/3.mp3"}));
    EXPECT_EQ(copy.listNames(), QStringList(3, "One"));
    EXPECT_EQ(list.paths(), QStringList({"/c/4.mp3", "/a/2.mp3", "/b/3.mp3"}));
    EXPECT_EQ(list.listNames(), QStringList(3, "Three"));
    EXPECT_TRUE(list.sharesPoolWith(copy));

    // A copy on another thread reads while the list grows.
    const EntryList reader = list;
    std::thread other([&] {
        for (int round = 0; round < 200; ++round)
            ASSERT_EQ(reader.pathAt(0), "/c/4.mp3");
    });
    for (int i = 0; i < 20000; ++i)
        list.append(QStringLiteral("/grow/%1/track %2.mp3").arg(i % 97).arg(i), QStringLiteral("Four"));
    other.join();
    EXPECT_EQ(list.pathAt(20002), "/grow/17/track 19999.mp3");
}

TEST(MusicList, PathsAndListNamesPairUpAndRanksFollowMoves)
{
    music_list_class list;
    list.appendPath("/m/a.mp3");
    list.appendPath("/m/b.mp3");
    list.appendListName("A");
    list.appendListName("B");
    list.insertPath(1, "/m/c.mp3");
    list.insertListName(1, "C");
    EXPECT_EQ(list.paths(), QStringList({"/m/a.mp3", "/m/c.mp3", "/m/b.mp3"}));
    EXPECT_EQ(list.listNames(), QStringList({"A", "C", "B"}));

    list.setSortRanks(true, {0, 2, 1});
    list.moveEntry(0, 2);
    list.exchangeEntries(0, 1);
    ASSERT_NE(list.sortRanks(true), nullptr);
    EXPECT_EQ(*list.sortRanks(true), std::vector<uint32_t>({1, 2, 0}));
    EXPECT_EQ(list.sortRanks(false), nullptr) << "the other key";
    list.appendEntry("/m/d.mp3", "D");
    EXPECT_EQ(list.sortRanks(true), nullptr) << "a new key";
}

} // namespace
