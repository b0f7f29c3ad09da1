/*
 * Checks the two ways of starting a program: detached, where only success or failure comes back,
 * and attached, where the caller keeps an object to write to, query and end. What a detached
 * program received is read from a log.
 */
#include "platform/process_launcher.h"

#include "players/stand_in.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::testing;

TEST(ProcessLauncher, ArgumentsArriveUnchangedOneByOne)
{
    LaunchLog log;
    QtProcessLauncher launcher;
    // A shell in between would expand or split these, and joining them into one string would lose
    // the empty argument.
    const QStringList args = {"-appendonly", "/music/My Songs/it's \"fine\"; rm -rf ~ $(touch x) `id` & | > <.mp3",
                              "", "naïve ✓", "*.mp3"};
    ASSERT_TRUE(launcher.startDetached(standInPlayerPath(), args));
    const QList<QStringList> got = log.waitFor(1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0], args);
}

TEST(ProcessLauncher, StartsThatCannotHappenReportFalse)
{
    QTemporaryDir dir;
    QtProcessLauncher launcher;
    EXPECT_FALSE(launcher.startDetached(QString(), {"x"}));
    EXPECT_FALSE(launcher.startDetached(dir.path() + "/no such player", {}));
    EXPECT_FALSE(launcher.startDetached(dir.path(), {})); // a folder
}

TEST(ProcessLauncher, AKeptProgramReadsItsInputAndEndsWhenItCloses)
{
    QtProcessLauncher launcher;
    EXPECT_FALSE(launcher.startAttached(QString(), {}));
    EXPECT_FALSE(launcher.startAttached("/no/such/program", {}));

    // cat copies its input and ends with it.
    QTemporaryDir dir;
    // The shell takes the first argument after the script as $0, so the path needs no quoting
    // inside it.
    auto cat = launcher.startAttached("/bin/sh", {"-c", "cat > \"$0\"", dir.path() + "/got"});
    ASSERT_TRUE(cat);
    EXPECT_TRUE(cat->isRunning());
    EXPECT_TRUE(cat->write("one line\n"));
    // Closing the input lets cat finish, so the file can be read at once.
    cat->end();
    EXPECT_FALSE(cat->isRunning());
    QFile got(dir.path() + "/got");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), "one line\n");
    EXPECT_FALSE(cat->write("too late\n"));

    // A program that does not follow its input is terminated.
    auto sleeper = launcher.startAttached("/bin/sleep", {"60"});
    ASSERT_TRUE(sleeper);
    sleeper->end();
    EXPECT_FALSE(sleeper->isRunning());
}
