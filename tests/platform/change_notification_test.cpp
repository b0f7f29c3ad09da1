// The inotify layer of the folder watcher, on real folders.
#include "platform/change_notification.h"

#include "test_folder.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;
using tarvo::testing::TestFolder;
using Wait = ChangeNotification::Wait;

namespace {

// Long enough for a change made before the call to be read; a wait that is
// expected to end by itself returns well before it.
constexpr uint32_t kQuiet = 150;
constexpr uint32_t kPatience = 5000;

using changeflag::Attributes;
using changeflag::DirName;
using changeflag::FileName;
using changeflag::LastWrite;

QByteArray enc(const QString &path) { return QFile::encodeName(path); }

// Waits and, when a change was reported, arms the notification again.
Wait next(ChangeNotification &n, uint32_t timeout = kPatience)
{
    const Wait w = n.wait(timeout);
    if (w == Wait::Signalled) {
        EXPECT_TRUE(n.rearm());
    }
    return w;
}

struct Watched : ::testing::Test {
    TestFolder folder;
    QString root = folder.mkdir("watched");

    QString at(const QString &relative) const { return root + relative; }
    void touch(const QString &relative) const { folder.write("watched/" + relative, "x"); }
};

TEST_F(Watched, AMissingOrEmptyFolderCannotBeWatched)
{
    ChangeNotification missing(folder.path() + "nowhere", true, FileName);
    EXPECT_FALSE(missing.isValid());
    EXPECT_EQ(missing.wait(kQuiet), Wait::Failed);
    EXPECT_FALSE(missing.rearm());
    EXPECT_FALSE(ChangeNotification("", true, FileName).isValid());
    // A file is not a folder.
    EXPECT_FALSE(ChangeNotification(folder.write("plain.mp3"), false, FileName).isValid());
}

TEST_F(Watched, FiltersChooseWhichChangesCount)
{
    struct Case {
        const char *what;
        uint32_t flags;
        std::function<void(const Watched &)> change;
        bool reported;
    };
    const auto write = [](const Watched &w) {
        QFile f(w.at("old.mp3"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("more");
    };
    const auto chmod = [](const Watched &w) { ::chmod(enc(w.at("old.mp3")).constData(), 0600); };
    const Case cases[] = {
        {"create a file", FileName, [](const Watched &w) { w.touch("new.mp3"); }, true},
        {"rename a file", FileName,
         [](const Watched &w) { QFile::rename(w.at("old.mp3"), w.at("renamed.mp3")); }, true},
        {"delete a file", FileName, [](const Watched &w) { QFile::remove(w.at("old.mp3")); }, true},
        {"write to a file", FileName, write, false},
        {"write to a file", LastWrite, write, true},
        {"create a folder", FileName, [](const Watched &w) { QDir().mkdir(w.at("dir")); }, false},
        {"create a folder", DirName, [](const Watched &w) { QDir().mkdir(w.at("dir")); }, true},
        {"create a file", DirName, [](const Watched &w) { w.touch("new.mp3"); }, false},
        {"change a mode", FileName, chmod, false},
        {"change a mode", Attributes, chmod, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " with flags " + std::to_string(c.flags));
        QDir(root).removeRecursively();
        touch("old.mp3");
        ChangeNotification n(root, false, c.flags);
        ASSERT_TRUE(n.isValid());
        c.change(*this);
        EXPECT_EQ(n.wait(c.reported ? kPatience : kQuiet),
                  c.reported ? Wait::Signalled : Wait::TimedOut);
    }
}

TEST_F(Watched, SubTreeReachesExistingAndLaterFolders)
{
    touch("a/b/old.mp3");
    ChangeNotification flat(root, false, FileName);
    ChangeNotification deep(root, true, FileName);
    EXPECT_EQ(deep.watchedFolders(), 3);

    touch("a/b/new.mp3");
    EXPECT_EQ(flat.wait(kQuiet), Wait::TimedOut);
    EXPECT_EQ(next(deep), Wait::Signalled);

    // A folder made later is watched from then on (making it is no file
    // name change by itself).
    QDir().mkpath(at("later/deeper"));
    EXPECT_EQ(deep.wait(kQuiet), Wait::TimedOut);
    touch("later/deeper/song.mp3");
    EXPECT_EQ(next(deep), Wait::Signalled);
    EXPECT_EQ(deep.watchedFolders(), 5);
}

TEST_F(Watched, AFolderArrivingWithFilesCountsAsTheirArrival)
{
    folder.write("outside/album/cd1/track.mp3");
    ChangeNotification n(root, true, FileName);
    // A move raises no event for the files inside.
    ASSERT_TRUE(QFile::rename(folder.path() + "outside/album", at("album")));
    EXPECT_EQ(next(n), Wait::Signalled);
    EXPECT_EQ(n.watchedFolders(), 3);
    touch("album/cd1/later.mp3");
    EXPECT_EQ(next(n), Wait::Signalled);
}

TEST_F(Watched, RenamedFoldersKeepTheirWatchesAndMovedOutOnesLoseThem)
{
    QDir().mkpath(at("a/b"));
    QDir().mkpath(at("gone"));
    ChangeNotification n(root, true, FileName);
    ASSERT_EQ(n.watchedFolders(), 4);

    // A rename inside the tree is no file change; the folders stay watched
    // under their new paths, so folders made inside them are found too.
    ASSERT_TRUE(QFile::rename(at("a"), at("c")));
    EXPECT_EQ(n.wait(kQuiet), Wait::TimedOut);
    QDir().mkpath(at("c/b/new"));
    touch("c/b/new/song.mp3");
    EXPECT_EQ(next(n), Wait::Signalled);
    EXPECT_EQ(n.watchedFolders(), 5);

    // Moved out: what happens there is none of the watcher's business.
    ASSERT_TRUE(QFile::rename(at("gone"), folder.path() + "gone"));
    EXPECT_EQ(n.wait(kQuiet), Wait::TimedOut);
    EXPECT_EQ(n.watchedFolders(), 4);
    folder.write("gone/song.mp3");
    EXPECT_EQ(n.wait(kQuiet), Wait::TimedOut);
}

TEST_F(Watched, TheWatchEndsWhenTheFolderGoes)
{
    for (const char *how : {"deleted", "deleted while empty", "renamed"}) {
        SCOPED_TRACE(how);
        QDir(root).removeRecursively();
        QDir(folder.path() + "elsewhere").removeRecursively();
        if (QString(how) != "deleted while empty")
            touch("sub/song.mp3");
        else
            QDir().mkpath(root);
        ChangeNotification n(root, true, FileName);
        ASSERT_TRUE(n.isValid());
        if (QString(how) == "renamed")
            ASSERT_TRUE(QFile::rename(root, folder.path() + "elsewhere"));
        else
            ASSERT_TRUE(QDir(root).removeRecursively());
        EXPECT_EQ(n.wait(kPatience), Wait::Signalled);
        EXPECT_FALSE(n.rearm());
    }
}

TEST_F(Watched, AnUnreadableFolderIsStillWatched)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    touch("locked/old.mp3");
    ::chmod(enc(at("locked")).constData(), 0);
    ChangeNotification n(root, true, FileName);
    EXPECT_EQ(n.watchedFolders(), 1); // the locked folder cannot be watched
    touch("new.mp3");
    EXPECT_EQ(next(n), Wait::Signalled);
    ::chmod(enc(at("locked")).constData(), 0700);
}

TEST_F(Watched, AWakeUpEndsTheWaitAtOnce)
{
    ChangeNotification n(root, true, FileName);
    WakeUpSignal wake;
    EXPECT_EQ(n.wait(kQuiet, wake.fd()), Wait::TimedOut);
    wake.signal();
    EXPECT_EQ(n.wait(kWaitForever, wake.fd()), Wait::Woken);
    // It stays signalled.
    EXPECT_EQ(n.wait(kWaitForever, wake.fd()), Wait::Woken);
}

TEST_F(Watched, ABurstOfChangesEndsFewWaits)
{
    ChangeNotification n(root, true, FileName);
    for (int i = 0; i < 3000; ++i)
        touch(QStringLiteral("burst/%1.mp3").arg(i));
    int signalled = 0;
    while (next(n, kQuiet) == Wait::Signalled)
        ++signalled;
    EXPECT_GE(signalled, 1);
    EXPECT_LE(signalled, 3);
}

TEST_F(Watched, AnOverflowCountsAsAChangeAndFindsNewFolders)
{
    ChangeNotification n(root, true, FileName);
    // More events than the kernel queues (16384 by default) while nobody
    // reads, with folders made among them.
    for (int d = 0; d < 20; ++d) {
        QDir().mkpath(at(QStringLiteral("d%1/inner").arg(d)));
        for (int i = 0; i < 500; ++i) {
            const QString name = at(QStringLiteral("f%1_%2").arg(d).arg(i));
            QFile(name).open(QIODevice::WriteOnly);
            QFile::remove(name);
        }
    }
    EXPECT_EQ(next(n), Wait::Signalled);
    while (next(n, kQuiet) == Wait::Signalled) {
    }
    EXPECT_EQ(n.watchedFolders(), 41);
    touch("d19/inner/song.mp3");
    EXPECT_EQ(next(n), Wait::Signalled);
}

TEST_F(Watched, SymbolicLinkLoopsAreWatchedOnce)
{
    touch("a/song.mp3");
    ::symlink(enc(root).constData(), enc(at("a/loop")).constData());
    ::symlink("a", enc(at("again")).constData());
    ChangeNotification n(root, true, FileName);
    EXPECT_EQ(n.watchedFolders(), 2);
    touch("a/new.mp3");
    EXPECT_EQ(next(n), Wait::Signalled);
    // A new link back up the tree adds nothing.
    ::symlink(enc(root).constData(), enc(at("a/loop2")).constData());
    EXPECT_EQ(next(n), Wait::Signalled);
    EXPECT_EQ(n.watchedFolders(), 2);
}

TEST_F(Watched, TheWatchLimitLeavesTheRestUnwatchedButWorking)
{
    QDir().mkpath(at("a/b/c"));
    ChangeNotification::Options options;
    options.watchLimit = 2;
    ChangeNotification n(root, true, FileName, options);
    ASSERT_TRUE(n.isValid());
    EXPECT_TRUE(n.limitReached());
    EXPECT_EQ(n.watchedFolders(), 2);
    touch("new.mp3");
    EXPECT_EQ(next(n), Wait::Signalled);
    // Folders made later cannot be watched either, and nothing breaks: what
    // arrives there is found by the next look at the tree.
    QDir().mkpath(at("later"));
    touch("later/song.mp3");
    EXPECT_EQ(n.wait(kQuiet), Wait::TimedOut);
    touch("another.mp3");
    EXPECT_EQ(next(n), Wait::Signalled);

    ChangeNotification none(root, true, FileName, ChangeNotification::Options{0, nullptr});
    EXPECT_FALSE(none.isValid());
}

} // namespace
