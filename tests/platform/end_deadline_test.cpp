// Whatever holds the program at its end, the end comes: the deadline ends
// the process some seconds after the end began.
#include "platform/termination_signals.h"
#include "platform/timeouts.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace tarvo;

namespace {

TEST(EndDeadline, EndsAProcessThatDoesNotEnd)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(STDERR_FILENO); // its line is not for the test's output
        TerminationSignals::endWithinDeadline();
        ::sleep(60); // a worker that waits on a stalled disk
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_GE(clock.elapsed(), timeouts::kEndMs);
    EXPECT_LT(clock.elapsed(), timeouts::kEndMs + 5000);
}

} // namespace
