// The folder watcher component and its worker, on real folders.
#include "autoplaylister/fsnotify.h"

#include "pump.h"
#include "test_folder.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Counts what a watcher raises. The handlers installed by attach() capture this, so the Recorder
// must stay at the same address while they are set; assigning a new Recorder() to the same object
// only resets its values.
struct Recorder {
    int changes = 0;
    QStringList errors; // "<number>|<message>"
    QList<QObject *> senders;
    bool changeRanInMainThread = true;

    void attach(TFSNotify &watcher)
    {
        watcher.setOnChange([this](QObject *sender) {
            ++changes;
            senders << sender;
            // One call on another thread turns the flag false, and later calls on the main thread
            // cannot turn it back.
            changeRanInMainThread &= QThread::currentThread() == qApp->thread();
        });
        watcher.setOnError([this](QObject *sender, int number, const QString &message) {
            errors << QString::number(number) + u'|' + message;
            senders << sender;
        });
    }
};

// folder is declared first because dir is created inside it, and so it is destroyed last, after
// the watcher. The constructor sets the path but does not activate, which leaves each test free to
// change settings before start().
struct Watcher : ::testing::Test {
    TestFolder folder;
    // The path ends with a slash, which the tests rely on when they write dir + "renamed.mp3".
    QString dir = folder.mkdir("watched");
    std::unique_ptr<TFSNotify> watcher = std::make_unique<TFSNotify>();
    Recorder events;

    Watcher()
    {
        events.attach(*watcher);
        watcher->setPath(dir);
    }
    void start()
    {
        watcher->setActive(true);
        // A failure here returns from start() only; the test that called it carries on.
        ASSERT_TRUE(untilWatching(*watcher));
    }
    QString touch(const QString &relative) const { return folder.write("watched/" + relative, "x"); }
};

TEST(NotifyTables, FiltersAndErrorTexts)
{
    EXPECT_EQ(notifyFilterFlags(cFileName), 0x1u);
    // Each of these five filters sets a bit of its own, and together they fill the low five: 0x1F.
    // cSecurity sets none.
    EXPECT_EQ(notifyFilterFlags(cFileName | cDirName | cAttributes | cSize | cLastWrite), 0x1Fu);
    EXPECT_EQ(notifyFilterFlags(cSecurity), 0u);
    EXPECT_EQ(notifyErrorText(0), "Directory must be exist ");
    EXPECT_EQ(notifyErrorText(1), "Not a Continued notify  ");
    // The trailing spaces are part of the texts. The path is appended straight after them, so
    // trimming them would change the messages the handlers receive.
    EXPECT_EQ(notifyErrorText(0).size(), 24);
    EXPECT_EQ(notifyErrorText(1).size(), 24);

    const TFSNotify fresh;
    EXPECT_EQ(fresh.filters(), TNotifyFilters(cFileName));
    EXPECT_FALSE(fresh.active());
    EXPECT_TRUE(fresh.path().isEmpty());
    EXPECT_EQ(fresh.timeOut(), 0xFFFFFFFFu);
    EXPECT_FALSE(fresh.first());
    EXPECT_FALSE(fresh.subTree());
}

TEST_F(Watcher, AFolderThatCannotBeWatchedRaisesExactlyOneError)
{
    for (const bool first : {false, true}) {
        // With an empty path the expected message is just the error text and its trailing spaces.
        for (const QString &path : {folder.path() + "missing", QString()}) {
            SCOPED_TRACE(path.toStdString() + (first ? " with First" : ""));
            // The watcher stays active after an error, so each of the four passes needs a new one.
            // The handlers belong to the component and have to be attached again.
            watcher = std::make_unique<TFSNotify>();
            events = Recorder();
            events.attach(*watcher);
            watcher->setFirst(first);
            watcher->setPath(path);
            watcher->setActive(true);
            ASSERT_TRUE(pumpUntil([&] { return !events.errors.isEmpty(); }));
            // The first error has arrived by now; the extra wait gives a second one time to show
            // up.
            pumpFor(kQuiet);
            EXPECT_EQ(events.errors, QStringList{"1|Not a Continued notify  " + path});
            // First raises its change even when the watch itself cannot begin, so one change is
            // expected beside the error.
            EXPECT_EQ(events.changes, first ? 1 : 0);
            // Handlers receive the worker as sender, not the TFSNotify that they were set on.
            EXPECT_EQ(events.senders.last(), watcher->worker());
            EXPECT_TRUE(watcher->active()); // until it is set again
        }
    }
}

TEST_F(Watcher, FirstRaisesOneChangeBeforeAnything)
{
    watcher->setFirst(true);
    start();
    ASSERT_TRUE(pumpUntil([&] { return events.changes == 1; }));
    pumpFor(kQuiet);
    EXPECT_EQ(events.changes, 1);
    EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(Watcher, FileNameChangesRaiseEventsAndContentChangesDoNot)
{
    const QString old = touch("old.mp3");
    start();
    {
        // The inner block closes the file, which flushes the buffered write before the quiet wait
        // begins.
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("more data");
    }
    pumpFor(kQuiet);
    EXPECT_EQ(events.changes, 0);

    touch("new.mp3");
    // One file operation may be reported more than once, so the test asks for at least one change
    // and resets the count before the next step.
    EXPECT_TRUE(pumpUntil([&] { return events.changes >= 1; }));
    events.changes = 0;
    ASSERT_TRUE(QFile::rename(old, dir + "renamed.mp3"));
    EXPECT_TRUE(pumpUntil([&] { return events.changes >= 1; }));
    events.changes = 0;
    ASSERT_TRUE(QFile::remove(dir + "renamed.mp3"));
    EXPECT_TRUE(pumpUntil([&] { return events.changes >= 1; }));
    EXPECT_TRUE(events.changeRanInMainThread);
    EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(Watcher, ChangingPathOrFiltersWhileActiveStartsAFreshWorker)
{
    const QString other = folder.mkdir("other");
    start();
    // QPointer turns null when the worker object is deleted, so it shows that the old worker is
    // really gone and not merely replaced.
    QPointer<TThNotifyWalker> old = watcher->worker();
    watcher->setPath(other);
    EXPECT_TRUE(watcher->active());
    // This holds at either moment: a living old worker has another address, and a deleted one
    // leaves old.data() null.
    EXPECT_NE(watcher->worker(), old.data());
    EXPECT_TRUE(pumpUntil([&] { return old.isNull(); })) << "the old worker ends by itself";
    ASSERT_TRUE(untilWatching(*watcher));
    touch("in_old_folder.mp3");
    pumpFor(kQuiet);
    EXPECT_EQ(events.changes, 0);
    folder.write("other/song.mp3");
    EXPECT_TRUE(pumpUntil([&] { return events.changes >= 1; }));

    events.changes = 0;
    // The path stays on the other folder. From here a new file must go unnoticed, while a new
    // folder counts.
    watcher->setFilters(cDirName);
    ASSERT_TRUE(untilWatching(*watcher));
    folder.write("other/another.mp3");
    pumpFor(kQuiet);
    EXPECT_EQ(events.changes, 0);
    QDir().mkdir(other + "folder");
    EXPECT_TRUE(pumpUntil([&] { return events.changes >= 1; }));
    EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(Watcher, DeactivationEndsTheWorkerAtOnceAndRaisesNothingMore)
{
    start();
    // Taken before deactivation, since worker() returns null afterwards.
    QPointer<TThNotifyWalker> worker = watcher->worker();
    watcher->setActive(false);
    EXPECT_FALSE(watcher->active());
    EXPECT_EQ(watcher->worker(), nullptr);
    // Ended with no change to wake it.
    EXPECT_TRUE(pumpUntil([&] { return worker.isNull(); }, 2000));
    touch("song.mp3");
    pumpFor(kQuiet);
    EXPECT_EQ(events.changes, 0);
    EXPECT_TRUE(events.errors.isEmpty());
}

TEST_F(Watcher, AnEventOnItsWayIsDroppedByDeactivation)
{
    start();
    touch("song.mp3");
    // The worker hands the event over and waits; the main thread is busy.
    QThread::msleep(kQuiet);
    // No events have been handled since the file was written, so the change has not reached the
    // handler yet and must never do so.
    watcher->setActive(false);
    pumpFor(kQuiet);
    EXPECT_EQ(events.changes, 0);
}

TEST_F(Watcher, DestroyingTheComponentWhileAHandOverWaitsIsClean)
{
    start();
    touch("song.mp3");
    QThread::msleep(kQuiet);
    watcher.reset(); // must not wait for a main thread that is busy here
    pumpFor(kQuiet);
    EXPECT_EQ(events.changes, 0);
}

TEST_F(Watcher, DestroyingTheComponentFromItsOwnHandlerIsClean)
{
    // Replaces the Recorder's handler. It counts before the reset and touches only the fixture,
    // which outlives the component destroyed in the middle of its own call.
    watcher->setOnChange([this](QObject *) {
        ++events.changes;
        watcher.reset();
    });
    start();
    touch("song.mp3");
    EXPECT_TRUE(pumpUntil([&] { return !watcher; }));
    touch("more.mp3");
    pumpFor(kQuiet);
    EXPECT_EQ(events.changes, 1);
}

TEST_F(Watcher, HandlersRunOneAtATimeAndChangesMadeMeanwhileComeNext)
{
    // depth is the number of handlers running at the moment and deepest its highest value; 1 means
    // that no handler was entered inside another.
    int depth = 0;
    int deepest = 0;
    watcher->setOnChange([&](QObject *) {
        ++depth;
        deepest = std::max(deepest, depth);
        ++events.changes;
        // Only the first change writes a file. If each one did, every handler would cause the next
        // without end.
        if (events.changes == 1) {
            touch("during_handler.mp3");
            // Events are handled while this runs, but not the next change.
            pumpFor(100);
        }
        --depth;
    });
    start();
    touch("song.mp3");
    EXPECT_TRUE(pumpUntil([&] { return events.changes >= 2; }));
    EXPECT_EQ(deepest, 1);
}

TEST_F(Watcher, AWatchedFolderThatGoesEndsWithOneError)
{
    watcher->setSubTree(true);
    // Written before start(), so creating the file and its folder is not counted.
    touch("sub/song.mp3");
    start();
    ASSERT_TRUE(QDir(dir).removeRecursively());
    ASSERT_TRUE(pumpUntil([&] { return !events.errors.isEmpty(); }));
    pumpFor(kQuiet);
    EXPECT_EQ(events.errors, QStringList{"1|Not a Continued notify  " + dir});
    // Recreating the folder wakes nobody: that watch has ended.
    const int changes = events.changes;
    // Removing the folder may have raised changes of its own, so the count is compared with the
    // saved one and not with 0.
    touch("back.mp3");
    pumpFor(kQuiet);
    EXPECT_EQ(events.changes, changes);
}

TEST_F(Watcher, ATimeOutAlsoRaisesAChange)
{
    watcher->setTimeOut(20);
    start();
    // Nothing touches the folder here, so these changes come from the time-out alone; waiting for
    // three shows that it repeats.
    EXPECT_TRUE(pumpUntil([&] { return events.changes >= 3; }));
    watcher->setActive(false);
}

TEST_F(Watcher, NoHandlerMeansNoEvent)
{
    watcher->setOnChange({});
    watcher->setOnError({});
    watcher->setPath(folder.path() + "missing");
    start();
    QPointer<TThNotifyWalker> worker = watcher->worker();
    // The main thread handles no events during this wait, so the worker has to finish without
    // handing anything over to it.
    worker->wait(2000);
    EXPECT_TRUE(worker->isFinished());
    EXPECT_EQ(worker->errorNumber(), 1);
    // The worker keeps the bare path; the message a handler gets has notifyErrorText(1) in front
    // of it.
    EXPECT_EQ(worker->errorText(), folder.path() + "missing");
}

} // namespace
