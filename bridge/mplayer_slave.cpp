#include "mplayer_slave.h"

#include "platform/instance_folders.h"
#include "platform/native_path.h"

#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::bridge {

namespace {

// Without a reader the open fails (ENXIO) rather than waiting for one.
int openPipe(const QString &fifo)
{
    const int fd = ::open(nativePath(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A reader that leaves while we write raises SIGPIPE, which would end the
// bridge: it is held back on this thread and taken away unseen.
class NoSigpipe {
public:
    NoSigpipe()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~NoSigpipe()
    {
        if (!m_wasPending) {
            const timespec none{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }

private:
    sigset_t m_pipe, m_old;
    bool m_wasPending = false;
};

// Commands MPlayer carries out; "pausing" leaves it paused after one, and a
// command without a prefix ends a pause.
const char kPlay[] = "get_property pause";
const char kPause[] = "pause"; // toggles, as WinAMP's Pause does
const char kStop[] = "pausing seek 0 2"; // paused at the start of the file, the list kept
const char kPrevious[] = "pt_step -1";
const char kNext[] = "pt_step 1";

} // namespace

QString MplayerControl::fifoPath() { return mplayerFifoIn(playerFolder()); }

bool MplayerControl::isMplayer(const QString &executable)
{
    return QFileInfo(executable).fileName() == QLatin1String("mplayer");
}

std::optional<QByteArray> MplayerControl::quoted(const QString &path)
{
    const QByteArray bytes = nativePath(path);
    if (bytes.contains('\n') || bytes.contains('\r'))
        return std::nullopt;
    QByteArray out = "\"";
    for (const char c : bytes) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

bool MplayerControl::reachable() const
{
    const int fd = openPipe(m_fifo);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool MplayerControl::control(PlayerRequest::Kind kind) const
{
    switch (kind) {
    case PlayerRequest::Play: return send({kPlay});
    case PlayerRequest::Pause: return send({kPause});
    case PlayerRequest::Stop: return send({kStop});
    case PlayerRequest::Previous: return send({kPrevious});
    case PlayerRequest::Next: return send({kNext});
    default: return false;
    }
}

std::optional<qsizetype> MplayerControl::append(const QStringList &files) const
{
    QList<QByteArray> commands;
    for (const QString &file : files)
        if (const std::optional<QByteArray> name = quoted(QFileInfo(file).absoluteFilePath()))
            commands.append("loadfile " + *name + " 1");
    if (!send(commands))
        return std::nullopt;
    return commands.size();
}

bool MplayerControl::replace(const QString &list, const QStringList &files) const
{
    if (files.isEmpty())
        return send({"stop"}); // a list of nothing: MPlayer's stop empties its own
    const std::optional<QByteArray> name = quoted(list);
    return name && send({"loadlist " + *name + " 0"});
}

bool MplayerControl::send(const QList<QByteArray> &commands) const
{
    const int fd = openPipe(m_fifo);
    if (fd < 0)
        return false;
    QByteArray out;
    for (const QByteArray &command : commands)
        out += command + '\n';
    const NoSigpipe guard;
    // A full pipe is waited on, for a while: MPlayer reads it between frames.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    for (qsizetype sent = 0; sent < out.size();) {
        const ssize_t n = ::write(fd, out.constData() + sent, size_t(out.size() - sent));
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLOUT, 0};
        if (n < 0 && errno == EAGAIN && left.count() > 0 && ::poll(&p, 1, int(left.count())) > 0 &&
            !(p.revents & (POLLERR | POLLHUP)))
            continue;
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace tarvo::bridge
