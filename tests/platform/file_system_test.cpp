/*
 * Runs the file helpers on real folders and mounts, because what they must get right comes from
 * the file system: links, letter case, permissions, read-only mounts and full disks. Existence
 * tests compare the batch with fileExists path by path, walks collect what their callback
 * receives, and write tests look at the content and the folder listing afterwards. Where a mount
 * or a run without privileges cannot be had, the test is skipped with the reason. Each test builds
 * its own folder or mount, so they share no state and need no order.
 */
#include "platform/atomic_file.h"
#include "platform/file_existence.h"
#include "platform/file_exists.h"
#include "platform/file_walker.h"
#include "platform/writable_folder.h"

#include "read_only_mount.h"

#include "fat_mount.h"
#include "small_tmpfs.h"
#include "test_folder.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;
using tarvo::testing::FatMount;
using tarvo::testing::runUnprivileged;
using tarvo::testing::ReadOnlyMount;
using tarvo::testing::SmallTmpfs;
using tarvo::testing::TestFolder;

namespace {

// Mixes one folder with many paths, one with two and one that does not exist, so the batch has to
// keep each answer at its path's position while the folders change.
TEST(FileExistence, BatchAgreesWithOneByOne)
{
    TestFolder folder;
    QStringList paths;
    for (int i = 0; i < 20; ++i)
        paths << folder.write(QStringLiteral("many/%1.mp3").arg(i));
    paths << folder.path() + "many/missing.mp3";
    folder.mkdir("many/sub.mp3");
    paths << folder.path() + "many/sub.mp3"; // a folder is not a file
    ::symlink(QFile::encodeName(paths[0]).constData(),
              QFile::encodeName(folder.path() + "many/link.mp3").constData());
    ::symlink("/nowhere/at/all", QFile::encodeName(folder.path() + "many/dangling.mp3").constData());
    paths << folder.path() + "many/link.mp3" << folder.path() + "many/dangling.mp3";
    paths << folder.write("few/one.mp3") << folder.path() + "few/two.mp3";
    paths << folder.path() + "gone/x.mp3" << "relative.mp3" << folder.path() + "many/";

    const FileExistenceBatch batch(paths);
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ(batch.existsAt(i), fileExists(paths[i])) << paths[i].toStdString();
    // Agreement alone would also hold if both ways were wrong alike, so the links are pinned down:
    // a link counts as its target does, and one pointing nowhere counts as missing.
    EXPECT_TRUE(batch.existsAt(paths.indexOf(folder.path() + "many/link.mp3")));
    EXPECT_FALSE(batch.existsAt(paths.indexOf(folder.path() + "many/dangling.mp3")));

    // Only the positions asked for are looked at.
    const std::vector<int> asked = {0, 1};
    const FileExistenceBatch some(paths, nullptr, &asked);
    EXPECT_TRUE(some.existsAt(0));
    EXPECT_TRUE(some.existsAt(1));
    // many/2.mp3 exists, yet its position reads false because it was not asked for: a false from
    // such a batch does not prove a file missing.
    EXPECT_FALSE(some.existsAt(2));
}

// Every answer of the batch, with and without kept listings, against
// asking for each file.
bool batchAgreesWithOneByOne(const QStringList &paths)
{
    FolderListingCache cache;
    // Initialised from left to right, so cached meets an empty cache and again meets whatever
    // cached left in it.
    const FileExistenceBatch plain(paths), cached(paths, &cache), again(paths, &cache);
    for (int i = 0; i < paths.size(); ++i) {
        const bool one = fileExists(paths[i]);
        if (plain.existsAt(i) != one || cached.existsAt(i) != one || again.existsAt(i) != one)
            return false;
    }
    return true;
}

// A FAT card or stick: names are found whatever their letter case, and
// playlists made on Windows often spell them otherwise.
TEST(FileExistence, NamesInAnotherLetterCaseOnAFatFileSystem)
{
    FatMount fat;
    if (!fat.mounted())
        GTEST_SKIP() << fat.skipReason().toStdString();
    QStringList paths;
    QDir().mkpath(fat.path() + "Music");
    for (int i = 0; i < 10; ++i) {
        QFile file(fat.path() + QStringLiteral("Music/Track%1.mp3").arg(i));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Folder and file are both spelled unlike the disk: Music/Track3.mp3 is asked for as
        // MUSIC/track3.MP3.
        paths << fat.path() + QStringLiteral("MUSIC/track%1.MP3").arg(i);
    }
    paths << fat.path() + "Music/Track1.mp3" << fat.path() + "Music/gone.mp3";
    // Makes sure the mount really ignores letter case; otherwise the two ways could agree by
    // finding none of these names.
    ASSERT_TRUE(fileExists(paths[0]));
    EXPECT_TRUE(batchAgreesWithOneByOne(paths));
    const FileExistenceBatch batch(paths);
    EXPECT_TRUE(batch.existsAt(3));
    EXPECT_FALSE(batch.existsAt(paths.size() - 1));
}

// A folder that can be entered but not listed (mode 711, some network
// mounts): its files are there all the same.
TEST(FileExistence, FilesOfAFolderThatCannotBeListed)
{
    TestFolder folder;
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << folder.write(QStringLiteral("locked/%1.mp3").arg(i));
    paths << folder.path() + "locked/gone.mp3";
    // Everyone may pass through the test folder; nobody but its owner may
    // list the locked one.
    ::chmod(QFile::encodeName(folder.path()).constData(), 0711);
    ::chmod(QFile::encodeName(folder.path() + "locked").constData(), 0711);
    QString why;
    const std::optional<bool> agrees = runUnprivileged(
        [&] {
            // The folder must really refuse a listing. If it could be opened, the test would prove
            // nothing about unlisted folders, so that counts as a failure.
            DIR *listed = ::opendir(QFile::encodeName(folder.path() + "locked").constData());
            if (listed)
                ::closedir(listed);
            return !listed && fileExists(paths[0]) && !fileExists(paths.last()) && batchAgreesWithOneByOne(paths);
        },
        &why);
    ::chmod(QFile::encodeName(folder.path() + "locked").constData(), 0755);
    // No value means the check could not be run at all; a value of false means it ran and failed.
    if (!agrees)
        GTEST_SKIP() << why.toStdString();
    EXPECT_TRUE(*agrees);
}

TEST(FileWalker, VisitsEveryFileOnceAndSurvivesLoops)
{
    TestFolder folder;
    folder.write("root/a.mp3");
    folder.write("root/sub/b.mp3");
    folder.write("root/sub/deeper/c.wav");
    // A link back up the tree, and one to a sibling folder: each folder once.
    ::symlink(QFile::encodeName(folder.path() + "root").constData(),
              QFile::encodeName(folder.path() + "root/sub/loop").constData());
    ::symlink("../sub", QFile::encodeName(folder.path() + "root/again").constData());
    QStringList found;
    walkFiles(folder.path() + "root", WalkOptions{true}, [&](const QString &p) {
        found << p.mid(folder.path().size());
        return true;
    });
    found.sort();
    // The files of sub can also be reached through again and through sub/loop/sub, but each must
    // appear once, under its path without links. The list is sorted first, so the order of the
    // walk does not matter.
    EXPECT_EQ(found, QStringList({"root/a.mp3", "root/sub/b.mp3", "root/sub/deeper/c.wav"}));

    QStringList top;
    // The slash at the end of the root must not be doubled in the reported paths, and without
    // recursion sub and the link again are not entered.
    walkFiles(folder.path() + "root/", WalkOptions{false}, [&](const QString &p) {
        top << p;
        return true;
    });
    EXPECT_EQ(top, QStringList({folder.path() + "root/a.mp3"}));

    int calls = 0;
    // Returning false ends the walk: 1 < 2 lets it go on, 2 < 2 stops it, so the last of the three
    // files is not reported.
    walkFiles(folder.path() + "root", WalkOptions{true}, [&](const QString &) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
    walkFiles(folder.path() + "missing", WalkOptions{true}, [&](const QString &) { return ++calls; });
    EXPECT_EQ(calls, 2);
}

// A folder that may not be listed ends a walk told to stop at errors, and
// says where; other walks go past it.
TEST(FileWalker, StopsAtAFolderItMayNotListWhenTold)
{
    TestFolder folder;
    folder.write("root/a.mp3");
    folder.write("root/locked/b.mp3");
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder.path() + "root").constData(), 0755);
    ::chmod(QFile::encodeName(folder.path() + "root/locked").constData(), 0);
    QString why;
    const std::optional<bool> stops = runUnprivileged(
        [&] {
            // Both walks add to this one list. The strict one may stop before it meets a.mp3, but
            // the lenient one goes on past the locked folder and has to find it.
            QStringList found;
            auto collect = [&](const QString &p) {
                found << p;
                return true;
            };
            const WalkOutcome strict = walkFiles(folder.path() + "root", WalkOptions{true, true}, collect);
            const WalkOutcome lenient = walkFiles(folder.path() + "root", WalkOptions{true, false}, collect);
            // (a.mp3 may come before the locked folder or after it)
            return strict.kind == WalkOutcome::Kind::Unlistable && strict.where == folder.path() + "root/locked" &&
                   strict.error == EACCES && lenient.kind == WalkOutcome::Kind::Complete &&
                   found.contains(folder.path() + "root/a.mp3") && !found.contains(folder.path() + "root/locked/b.mp3");
        },
        &why);
    ::chmod(QFile::encodeName(folder.path() + "root/locked").constData(), 0755);
    if (!stops)
        GTEST_SKIP() << why.toStdString();
    EXPECT_TRUE(*stops);
}

TEST(AtomicFile, ReplacesWholeOrNotAtAll)
{
    TestFolder folder;
    const QString path = folder.write("f.txt", "old");
    EXPECT_TRUE(writeFileAtomically(path, "new content"));
    EXPECT_EQ(folder.read("f.txt"), "new content");
    QString error;
    // A missing parent folder is an error and is not created; the reason comes back through the
    // optional last argument.
    EXPECT_FALSE(writeFileAtomically(folder.path() + "no/such/folder/f.txt", "x", &error));
    EXPECT_FALSE(error.isEmpty());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"f.txt"}));
}

TEST(WritableFolder, PermissionsAndReadOnlyMounts)
{
    TestFolder folder;
    EXPECT_TRUE(isWritableFolder(folder.path()));
    EXPECT_FALSE(isWritableFolder(folder.path() + "missing/"));
    EXPECT_FALSE(isWritableFolder(folder.write("file.txt")));
    EXPECT_FALSE(isWritableFolder(QString()));

    // Permission bits stop a user, not root.
    const QString locked = folder.mkdir("locked");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root gets past the missing write bit, so the expected answer depends on who runs the test:
    // true for root, false for others.
    EXPECT_EQ(isWritableFolder(locked), ::geteuid() == 0);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A read-only mount stops everyone.
    const QString mounted = folder.mkdir("mounted");
    // Declared after folder, so it is destroyed first, before the folder that holds the mount
    // point.
    const ReadOnlyMount readOnly(mounted);
    if (!readOnly.active())
        GTEST_SKIP() << readOnly.error().toStdString();
    EXPECT_FALSE(isWritableFolder(mounted));
    EXPECT_TRUE(isWritableFolder(folder.path()));
}

// On a full disk the data may get no further than the write buffer: the
// failure must still be seen, and the old file kept whole.
TEST(AtomicFile, FullDiskKeepsTheOldFile)
{
    TestFolder folder;
    const SmallTmpfs disk(folder.path() + "disk", 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal() << "; the injected short write below covers the same path";
    const QString path = folder.path() + "disk/list.m3u";
    const QByteArray old = "C:\\music\\one.mp3\r\nC:\\music\\two.mp3\r\nC:\\x.mp3\r\n";
    ASSERT_TRUE(writeFileAtomically(path, old));
    disk.fill();
    // Each size is more than the 46 bytes of old. A short text may fail only when its buffer is
    // flushed, a long one already while it is written, and both have to be reported.
    for (const qsizetype size : {qsizetype(60), qsizetype(5000), qsizetype(40000)}) {
        SCOPED_TRACE(size);
        QString error;
        EXPECT_FALSE(writeFileAtomically(path, QByteArray(size, 'n'), &error));
        EXPECT_FALSE(error.isEmpty());
        const QByteArray now = folder.read("disk/list.m3u");
        EXPECT_TRUE(now == old) << "the file now holds " << now.size() << " bytes";
        // filler comes from disk.fill(); a third name would be a temporary file left behind by the
        // failed write.
        EXPECT_EQ(QDir(folder.path() + "disk").entryList(QDir::Files),
                  QStringList({"filler", "list.m3u"}));
    }
}

TEST(AtomicFile, InjectedShortWriteFailsAndKeepsTheOldFile)
{
    TestFolder folder;
    const QString path = folder.write("f.txt", "old");
    {
        // The short write applies only while this object lives, hence the inner block. It needs no
        // mount, so the failure is covered even where the test above is skipped.
        const ShortWriteForTesting shortWrite(2);
        QString error;
        EXPECT_FALSE(writeFileAtomically(path, "new content", &error));
        EXPECT_EQ(error, "No space left on device");
        EXPECT_EQ(folder.read("f.txt"), "old");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"f.txt"}));
    }
    // The same call succeeds once the object is gone, which shows that the failure came from it
    // and does not linger.
    EXPECT_TRUE(writeFileAtomically(path, "new content"));
    EXPECT_EQ(folder.read("f.txt"), "new content");
}

} // namespace
