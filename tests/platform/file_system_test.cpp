/*
 * Exercises the file helpers against real files, links and mounts: existence lookups, the folder
 * walk, atomic replacement and the test for a writable folder. Each test builds its own TestFolder
 * and compares complete results, such as whole directory listings, so that leftovers and
 * duplicates show up as well. Checks that depend on a mount skip themselves where it cannot be
 * made. The failing write is therefore also simulated in a test that needs no mount.
 */
#include "platform/atomic_file.h"
#include "platform/file_existence.h"
#include "platform/file_exists.h"
#include "platform/file_walker.h"
#include "platform/writable_folder.h"

#include "read_only_mount.h"

#include "small_tmpfs.h"
#include "test_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarvo;
using tarvo::testing::ReadOnlyMount;
using tarvo::testing::SmallTmpfs;
using tarvo::testing::TestFolder;

namespace {

TEST(FileExistence, BatchAgreesWithOneByOne)
{
    TestFolder folder;
    QStringList paths;
    // The list ends up with 24 names inside many, two inside few and one in a folder that does not
    // exist, so crowded and sparse folders are both compared.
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
    for (const QString &p : paths)
        EXPECT_EQ(batch.lookup(p), fileExists(p)) << p.toStdString();
    // The loop above only proves that the two functions agree. These two lines pin the answers: a
    // link counts by its target, so a dangling one is no file.
    EXPECT_TRUE(*batch.lookup(folder.path() + "many/link.mp3"));
    EXPECT_FALSE(*batch.lookup(folder.path() + "many/dangling.mp3"));
    // A path that was not asked for has no answer, which differs from the answer false.
    EXPECT_FALSE(batch.lookup(folder.path() + "not/asked.mp3").has_value());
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
    // Cutting off the temporary folder's path leaves names starting with "root/", which can be
    // compared with fixed text.
    walkFiles(folder.path() + "root", WalkOptions{true}, [&](const QString &p) {
        found << p.mid(folder.path().size());
        return true;
    });
    // Directory order is not fixed, so the names are sorted before comparing.
    found.sort();
    // An exact list also catches duplicates, and it settles the name: files reachable through both
    // root/sub and root/again are expected under the real folder, root/sub.
    EXPECT_EQ(found, QStringList({"root/a.mp3", "root/sub/b.mp3", "root/sub/deeper/c.wav"}));

    QStringList top;
    // The slash at the end is deliberate: the result must not contain a doubled one.
    walkFiles(folder.path() + "root/", WalkOptions{false}, [&](const QString &p) {
        top << p;
        return true;
    });
    EXPECT_EQ(top, QStringList({folder.path() + "root/a.mp3"}));

    int calls = 0;
    // Returning false ends the walk. The first file gives 1 < 2 and goes on, the second gives 2 <
    // 2 and stops, so the third is never reported.
    walkFiles(folder.path() + "root", WalkOptions{true}, [&](const QString &) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
    // A missing root must not reach the callback, so the counter stays at 2.
    walkFiles(folder.path() + "missing", WalkOptions{true}, [&](const QString &) { return ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST(AtomicFile, ReplacesWholeOrNotAtAll)
{
    TestFolder folder;
    const QString path = folder.write("f.txt", "old");
    EXPECT_TRUE(writeFileAtomically(path, "new content"));
    EXPECT_EQ(folder.read("f.txt"), "new content");
    QString error;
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
    // The superuser may write despite the missing write bit, so the expected answer depends on who
    // runs the test.
    EXPECT_EQ(isWritableFolder(locked), ::geteuid() == 0);
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A read-only mount stops everyone.
    const QString mounted = folder.mkdir("mounted");
    // Declared after folder, so it is destroyed first, while the mount point still exists.
    const ReadOnlyMount readOnly(mounted);
    // Skipping leaves the test at this point, so the mount check comes last and the permission
    // checks have already run.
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
    // This has to come before the disk is filled, or there would be no old file to keep.
    ASSERT_TRUE(writeFileAtomically(path, old));
    disk.fill();
    // The old content has 46 bytes, so every size is larger. A short write can wait in a buffer
    // and fail only when flushed, while a long one may fail earlier.
    for (const qsizetype size : {qsizetype(60), qsizetype(5000), qsizetype(40000)}) {
        SCOPED_TRACE(size);
        QString error;
        EXPECT_FALSE(writeFileAtomically(path, QByteArray(size, 'n'), &error));
        EXPECT_FALSE(error.isEmpty());
        const QByteArray now = folder.read("disk/list.m3u");
        // Comparing inside EXPECT_TRUE keeps the contents out of the message. The size is enough
        // to tell a truncated file from a partly written one.
        EXPECT_TRUE(now == old) << "the file now holds " << now.size() << " bytes";
        // The filler file takes up the space and belongs in the listing; any further name would be
        // a leftover temporary file.
        EXPECT_EQ(QDir(folder.path() + "disk").entryList(QDir::Files),
                  QStringList({"filler", "list.m3u"}));
    }
}

TEST(AtomicFile, InjectedShortWriteFailsAndKeepsTheOldFile)
{
    TestFolder folder;
    const QString path = folder.write("f.txt", "old");
    {
        // The simulated failure lasts as long as this object, hence the inner block: the same
        // write after it must succeed.
        const ShortWriteForTesting shortWrite(2);
        QString error;
        EXPECT_FALSE(writeFileAtomically(path, "new content", &error));
        // This is the system's English text for ENOSPC, so the caller sees the same reason as on a
        // disk that is really full.
        EXPECT_EQ(error, "No space left on device");
        EXPECT_EQ(folder.read("f.txt"), "old");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"f.txt"}));
    }
    EXPECT_TRUE(writeFileAtomically(path, "new content"));
    EXPECT_EQ(folder.read("f.txt"), "new content");
}

} // namespace
