#include "platform/process_launcher.h"

#include "platform/process_identity.h"

#include "players/stand_in.h"

#include "native_names.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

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

// A player the program may reuse is known by its process: the launcher
// tells it, and a later process under the same number is not it.
TEST(ProcessLauncher, ATrackedStartTellsTheProcessItRunsAs)
{
    QtProcessLauncher launcher;
    const std::optional<qint64> pid = launcher.startTracked("/bin/sleep", {"30"});
    ASSERT_TRUE(pid && *pid > 0);
    const std::optional<ProcessIdentity> sleeper = processIdentity(*pid);
    ASSERT_TRUE(sleeper);
    EXPECT_TRUE(stillRuns(*sleeper));
    EXPECT_GE(processAgeMs(*sleeper), 0);
    EXPECT_LT(processAgeMs(*sleeper), 60000);
    EXPECT_FALSE(stillRuns(ProcessIdentity{sleeper->pid, sleeper->started + 1}));
    ::kill(pid_t(*pid), SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return !stillRuns(*sleeper); }));
    EXPECT_FALSE(launcher.startTracked(QString(), {}));
}

TEST(ProcessLauncher, StartsThatCannotHappenReportFalse)
{
    QTemporaryDir dir;
    QtProcessLauncher launcher;
    EXPECT_FALSE(launcher.startDetached(QString(), {"x"}));
    EXPECT_FALSE(launcher.startDetached(dir.path() + "/no such player", {}));
    EXPECT_FALSE(launcher.startDetached(dir.path(), {})); // a folder
}

// A name that is not UTF-8 reaches the started program as its own bytes: cp
// finds the file it is given and makes the one it is told to.
TEST(ProcessLauncher, ArgumentsKeepTheBytesOfNamesThatAreNotUtf8)
{
    QtProcessLauncher launcher;
    const std::optional<bool> copied = copiedUnderNativeNames(
        [&](const QString &program, const QStringList &arguments) { return launcher.startDetached(program, arguments); });
    if (!copied)
        GTEST_SKIP() << "this file system refuses file names that are not UTF-8";
    EXPECT_TRUE(*copied);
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
