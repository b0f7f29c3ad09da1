// The filtering search keeps folder listings between keystrokes: whatever
// happens to the files in between, each keystroke sees them as they are.
#include "platform/file_existence.h"
#include "playlist/editing.h"
#include "playlist/search.h"

#include "app_fixture.h"
#include "fat_mount.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::testing::AppFixture;
using tarvo::testing::FatMount;

namespace {

TEST(SearchListings, KeptListingsNeverHideAChange)
{
    AppFixture f;
    AppState &s = f.state;
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths << f.media(QStringLiteral("old/track%1.mp3").arg(i));
    paths << f.media("other/song.mp3");
    const QString later = f.folder.path() + "old/track12.mp3";
    paths << later; // not there yet
    s.search.mode = 2;
    s.search.setSnapshot(paths, QStringList(paths.size(), "L"));
    // The folders settle, so that their listings are kept.
    QThread::sleep(3);

    searchTextChanged(s, "track");
    EXPECT_EQ(s.playlist.count(), 12);
    searchTextChanged(s, "trac"); // nothing changed: the kept listing answers
    EXPECT_EQ(s.playlist.count(), 12);

    QFile::remove(paths[3]);
    f.media("old/track12.mp3");
    searchTextChanged(s, "track");
    EXPECT_FALSE(s.playlist.list().paths().contains(paths[3]));
    EXPECT_TRUE(s.playlist.list().paths().contains(later));
    EXPECT_EQ(s.playlist.count(), 12);

    // A folder replaced by another of the same name is read again.
    QDir(f.folder.path() + "other").removeRecursively();
    searchTextChanged(s, "song");
    EXPECT_EQ(s.playlist.count(), 0);
    f.media("other/song.mp3");
    searchTextChanged(s, "song");
    EXPECT_EQ(s.playlist.count(), 1);
}

TEST(SearchListings, BatchAnswersAreTheSameWithAndWithoutACache)
{
    AppFixture f;
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << f.media(QStringLiteral("a/%1.mp3").arg(i));
    paths << f.folder.path() + "a/missing.mp3" << f.folder.path() + "nowhere/x.mp3"
          << f.folder.path() + "a" << f.media("b/one.mp3");
    QFile::link(paths[0], f.folder.path() + "a/link.mp3");
    paths << f.folder.path() + "a/link.mp3";
    FolderListingCache cache;
    const FileExistenceBatch plain(paths), cached(paths, &cache), again(paths, &cache);
    for (int i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(cached.existsAt(i), plain.existsAt(i)) << paths[i].toStdString();
        EXPECT_EQ(again.existsAt(i), plain.existsAt(i)) << paths[i].toStdString();
    }
    EXPECT_TRUE(plain.existsAt(0));
    EXPECT_FALSE(plain.existsAt(10));
    EXPECT_FALSE(plain.existsAt(12)) << "a folder is no file";
    EXPECT_TRUE(plain.existsAt(14));
}

// A card whose files a playlist made on Windows names in other letter case:
// neither the filter nor "Delete Broken Files" loses them.
TEST(SearchListings, FilesNamedInAnotherLetterCaseOnAFatCardStay)
{
    FatMount fat;
    if (!fat.mounted())
        GTEST_SKIP() << fat.skipReason().toStdString();
    AppFixture f;
    AppState &s = f.state;
    QStringList named;
    QDir().mkpath(fat.path() + "Album");
    for (int i = 0; i < 10; ++i) {
        QFile(fat.path() + QStringLiteral("Album/Song%1.mp3").arg(i)).open(QIODevice::WriteOnly);
        named << fat.path() + QStringLiteral("ALBUM/song%1.MP3").arg(i);
    }
    f.putEntries(named, "Card");
    deleteBroken(s);
    EXPECT_EQ(f.paths(), named);

    changeSearchMode(s); // 0 -> 1
    changeSearchMode(s); // 1 -> 2
    searchTextChanged(s, "song");
    EXPECT_EQ(f.paths(), named);
    searchTextChanged(s, "song1");
    EXPECT_EQ(f.paths(), QStringList({named[1]}));
    searchTextChanged(s, "");
    EXPECT_EQ(f.paths(), named);
}

} // namespace
