/*
 * Turns termination signals into Qt signals by way of a pipe, backed by a thread that ends the
 * process when an orderly end takes too long. The handler wakes that thread first, then passes the
 * signal's number to the event loop, where the notifier emits received. The descriptors are shared
 * by the whole file, so one object at a time owns the handlers.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include "platform/timeouts.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace tarvo {

namespace {

// One set of handlers per process: the write end is what the handler sees.
volatile sig_atomic_t g_writeFd = -1;
int g_readFd = -1;

// The deadline's pipe, made once and kept for the process's life: its
// thread may still wait on it while the program ends.
volatile sig_atomic_t g_deadlineFd = -1;

constexpr int kSignals[] = {SIGTERM, SIGHUP};

void startDeadlineThread()
{
    // The initialiser runs once, so later calls find the one thread already there.
    static const bool started = [] {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        const int readFd = fds[0];
        std::thread([readFd] {
            pollfd wait{readFd, POLLIN, 0};
            // Nothing reads the byte: the first one ends this wait for good, and later ones cannot
            // move the deadline. With kEndMs at 3000 the sleep is 3,000,000 microseconds.
            while (::poll(&wait, 1, -1) < 0 && errno == EINTR) {
            }
            ::usleep(useconds_t(timeouts::kEndMs) * 1000);
            static const char line[] = "tarvo: the program did not end in time and ends now\n";
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line, sizeof line - 1);
            ::_exit(1);
        }).detach();
        g_deadlineFd = fds[1];
        return true;
    }();
    (void)started;
}

void armDeadline()
{
    const unsigned char byte = 1;
    if (g_deadlineFd >= 0)
        [[maybe_unused]] const ssize_t n = ::write(g_deadlineFd, &byte, 1);
}

extern "C" void onTerminationSignal(int number)
{
    // The interrupted code may be about to look at errno, which write can change. Both pipes are
    // non-blocking, so a full one loses the byte instead of stalling the handler.
    const int saved = errno;
    armDeadline();
    const unsigned char byte = static_cast<unsigned char>(number);
    if (g_writeFd >= 0)
        [[maybe_unused]] const ssize_t n = ::write(g_writeFd, &byte, 1);
    errno = saved;
}

} // namespace

void TerminationSignals::endWithinDeadline()
{
    startDeadlineThread();
    armDeadline();
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (g_writeFd >= 0)
        return; // another object owns the handlers
    startDeadlineThread();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Stored before the handlers go in, so the first signal already finds the pipe.
    g_readFd = fds[0];
    g_writeFd = fds[1];
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    m_notifier = new QSocketNotifier(qintptr(g_readFd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte;
        while (::read(g_readFd, &byte, 1) == 1)
            emit received(int(byte));
    });
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Default actions return before the pipe closes, so a new signal finds no closed descriptor to
    // write to.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
    m_notifier->setEnabled(false);
    const int writeFd = g_writeFd;
    g_writeFd = -1;
    ::close(writeFd);
    ::close(g_readFd);
    g_readFd = -1;
}

} // namespace tarvo
