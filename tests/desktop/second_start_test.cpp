// The menu entry started while Tarvo runs: the start without files brings
// the running window forward and ends, leaving one window on the display,
// over the session bus and, without one, over the instance's socket.
#include "desktop_session.h"

#include <QDBusConnection>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarvo::testing;

namespace {

// windowsTitled matches the whole title between its quotes, so a window with anything before or
// after these words is not counted.
const QString kTitle = QStringLiteral("Tarvo v3.6 Plena");

TEST(SecondStart, WithoutFilesLeavesTheOneWindowThatRuns)
{
    if (XServer::executable().isEmpty())
        GTEST_SKIP() << "no Xvfb to show the window on (scripts/common.sh installs xvfb)";
    if (QStandardPaths::findExecutable("xwininfo").isEmpty())
        GTEST_SKIP() << "no xwininfo to count the windows with (scripts/common.sh installs x11-utils)";
    // A pass without a bus is recorded as a failure and skipped with continue, so the socket pass
    // still runs.
    for (const bool sessionBus : {true, false}) {
        SCOPED_TRACE(sessionBus ? "session bus" : "no session bus");
        if (sessionBus && !QDBusConnection::sessionBus().isConnected()) {
            ADD_FAILURE() << "no session bus (the test runs under dbus-run-session)";
            continue;
        }
        // Declared before the programs, the server is destroyed after them, also when an ASSERT
        // leaves the test early.
        XServer x;
        ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
        ProgramCopy program;
        ASSERT_TRUE(program.ok());
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Both starts get this same environment: one display, one runtime folder and one bus
        // setting for the second to find the first by.
        const QProcessEnvironment env = program.environment(x.display(), runtime.path(), sessionBus);

        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(program.executable());
        ASSERT_TRUE(first.waitForStarted());
        // The second start must wait for this window, or the two would race to be the first
        // instance.
        ASSERT_TRUE(waitFor([&] { return x.windowsTitled(kTitle) == 1; })) << "the first window never showed";

        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(program.executable());
        ASSERT_TRUE(second.waitForStarted());
        EXPECT_TRUE(second.waitForFinished(30000)) << "the second start stayed";
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        // The one window left has to be that of the first start, not of a second that took its
        // place.
        EXPECT_EQ(first.state(), QProcess::Running);
        EXPECT_EQ(x.windowsTitled(kTitle), 1);

        // This matters only when the second start stayed; it must not outlive the pass.
        second.kill();
        second.waitForFinished(5000);
        first.terminate();
        EXPECT_TRUE(first.waitForFinished(20000));
    }
}

} // namespace
