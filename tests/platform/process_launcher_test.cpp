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
