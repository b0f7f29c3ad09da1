#include "platform/process_launcher.h"

#include "platform/native_argv.h"
#include "platform/native_path.h"
#include "platform/timeouts.h"

#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarvo {
namespace {

bool isExecutableFile(const QByteArray &path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

// The file to run: a name with a "/" as it stands, a bare name looked up
// in PATH as a shell would; empty when there is none.
QByteArray findExecutable(const QByteArray &program)
{
    if (program.contains('/'))
        return isExecutableFile(program) ? program : QByteArray();
    const char *path = std::getenv("PATH");
    for (const QByteArray &dir : QByteArray(path ? path : "/usr/bin:/bin").split(':')) {
        const QByteArray candidate = (dir.isEmpty() ? QByteArray(".") : dir) + '/' + program;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

// What the children tell the launcher through its pipe, one 8-byte word at a
// time (such a write is never split): the player's process id, or -errno.
void report(int fd, int64_t word)
{
    while (::write(fd, &word, sizeof word) < 0 && errno == EINTR) {
    }
}

constexpr int kStartWaitMs = timeouts::kProcessStartMs;
constexpr int kEndWaitMs = 2000;

class QtAttachedProcess : public AttachedProcess {
public:
    QtAttachedProcess()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        QObject::connect(&m_process, &QProcess::finished, [this](int code, QProcess::ExitStatus status) {
            readLines();
            if (m_watch.ended)
                m_watch.ended(status != QProcess::NormalExit || code != 0);
        });
    }
    ~QtAttachedProcess() override { end(); }

    bool start(const QString &program, const QStringList &arguments)
    {
        m_process.start(program, arguments);
        return m_process.waitForStarted(kStartWaitMs);
    }
    bool isRunning() const override { return m_process.state() == QProcess::Running; }
    bool write(const QByteArray &bytes) override
    {
        if (!isRunning() || m_process.write(bytes) != bytes.size())
            return false;
        return m_process.waitForBytesWritten(kEndWaitMs);
    }
    void end() override
    {
        m_watch = {};
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (m_process.waitForFinished(kEndWaitMs))
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(kEndWaitMs)) {
            m_process.kill();
            m_process.waitForFinished(kEndWaitMs);
        }
    }

private:
    // Whole lines only; one without an end that grows past any use is dropped.
    void readLines()
    {
        m_partial += m_process.readAllStandardOutput();
        qsizetype from = 0;
        for (qsizetype end; (end = m_partial.indexOf('\n', from)) >= 0; from = end + 1)
            if (m_watch.line)
                m_watch.line(m_partial.sliced(from, end - from));
        m_partial.remove(0, from);
        if (m_partial.size() > kLongestLine)
            m_partial.clear();
    }

    static constexpr qsizetype kLongestLine = 1 << 20;
    QProcess m_process;
    QByteArray m_partial;
};

} // namespace

bool QtProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    return startTracked(program, arguments).has_value();
}

std::optional<qint64> QtProcessLauncher::startTracked(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return std::nullopt;
    const QByteArray executable = findExecutable(nativePath(program));
    if (executable.isEmpty())
        return std::nullopt;
    // Everything the children need is made before the fork: between fork and
    // exec only async-signal-safe calls are allowed.
    const NativeArgv argv(program, arguments);

    // The child tells the grandchild's id; the grandchild reports a failed
    // exec, while a successful one closes the pipe (close-on-exec).
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        return std::nullopt;
    }
    if (child == 0) {
        // Detached as QProcess does it: a session of its own, and the player
        // handed to init at once, so no zombie is left behind.
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            report(pipe[1], grandchild < 0 ? -int64_t(errno) : int64_t(grandchild));
            ::_exit(grandchild < 0 ? 1 : 0);
        }
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &dfl, nullptr);
        ::execv(executable.constData(), argv.data());
        report(pipe[1], -int64_t(errno));
        ::_exit(127);
    }
    ::close(pipe[1]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    qint64 pid = 0;
    bool failed = false;
    for (;;) {
        int64_t word = 0;
        const ssize_t got = ::read(pipe[0], &word, sizeof word);
        if (got < 0 && errno == EINTR)
            continue;
        if (got != sizeof word)
            break;
        if (word > 0)
            pid = word;
        else
            failed = true;
    }
    ::close(pipe[0]);
    if (failed || pid == 0)
        return std::nullopt;
    return pid;
}

std::unique_ptr<AttachedProcess> QtProcessLauncher::startAttached(const QString &program,
                                                                  const QStringList &arguments)
{
    if (program.isEmpty())
        return nullptr;
    auto process = std::make_unique<QtAttachedProcess>();
    if (!process->start(program, arguments))
        return nullptr;
    return process;
}

} // namespace tarvo
