/*
 * Tells processes apart by number and start time together, because the system gives a number out
 * again once its process is gone. processIdentity reads the start time from /proc, and stillRuns
 * reads it afresh and compares the pair. processAgeMs sets the start against the time since boot.
 */
#include "platform/process_identity.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tarvo {

namespace {

// A small file of /proc whole, without Qt's file machinery.
QByteArray readProcFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray out;
    char chunk[1024];
    // Files in /proc report no size, so only a read of 0 bytes marks the end.
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        out.append(chunk, n);
    }
    ::close(fd);
    return out;
}

struct Stat {
    char state = 0;
    quint64 started = 0;
};

std::optional<Stat> statOf(qint64 pid)
{
    const QByteArray text = readProcFile("/proc/" + QByteArray::number(pid) + "/stat");
    // "PID (COMMAND) STATE PPID ...": the command may hold blanks and ")".
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // The last ")" ends the command: "12 (a) b) S 1" is cut to "S 1", whose first field is the
    // state.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // Field 3 of the line (the state) is the first here, field 22 (the start) the twentieth.
    if (fields.size() < 20 || fields[0].isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint64 started = fields[19].toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Stat{fields[0][0], started};
}

} // namespace

std::optional<ProcessIdentity> processIdentity(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const std::optional<Stat> stat = statOf(pid);
    // A process that has ended keeps its entry as "Z" until its parent collects it; it counts as
    // gone.
    if (!stat || stat->state == 'Z' || stat->state == 'X')
        return std::nullopt;
    return ProcessIdentity{pid, stat->started};
}

bool stillRuns(const ProcessIdentity &process)
{
    const std::optional<ProcessIdentity> now = processIdentity(process.pid);
    return now && *now == process;
}

qint64 processAgeMs(const ProcessIdentity &process)
{
    const double uptime = readProcFile("/proc/uptime").split(' ').value(0).toDouble();
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (ticks <= 0)
        return 0;
    // The start is in clock ticks since boot. With 100 ticks a second, a start of 5000 is 50000
    // ms; at an uptime of 60.5 seconds the age is 10500 ms.
    return qint64(uptime * 1000) - qint64(process.started * 1000 / quint64(ticks));
}

} // namespace tarvo
