/*
 * Finds processes by comparing the target of their /proc exe link with the executable's canonical
 * path, byte for byte. Nothing is cached, so each call reads /proc as it is at that moment.
 */
#include "player_process.h"

#include "platform/native_path.h"

#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::bridge {

namespace {

QByteArray programOf(const QByteArray &procDir)
{
    char target[PATH_MAX];
    // readlink() writes no terminating zero, so the length it returns sets the end. A failure
    // gives an empty array.
    const ssize_t n = ::readlink((procDir + "/exe").constData(), target, sizeof target - 1);
    return n > 0 ? QByteArray(target, n) : QByteArray();
}

QByteArray wantedProgram(const QString &executable)
{
    // The canonical path is empty for a file that does not exist, and callers then find no
    // process.
    const QString canonical = executable.isEmpty() ? QString() : QFileInfo(executable).canonicalFilePath();
    return canonical.isEmpty() ? QByteArray() : nativePath(canonical);
}

} // namespace

QList<qint64> processesOf(const QString &executable)
{
    QList<qint64> found;
    const QByteArray wanted = wantedProgram(executable);
    DIR *proc = wanted.isEmpty() ? nullptr : ::opendir("/proc");
    if (!proc)
        return found;
    const uid_t me = ::getuid();
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const QByteArray dir = QByteArray("/proc/") + entry->d_name;
        struct stat st;
        // A process may end after readdir() listed it; stat() or the link then fails and it is
        // skipped.
        if (::stat(dir.constData(), &st) == 0 && st.st_uid == me && programOf(dir) == wanted)
            found.append(QByteArray(entry->d_name).toLongLong());
    }
    ::closedir(proc);
    return found;
}

bool executableRuns(const QString &executable) { return !processesOf(executable).isEmpty(); }

bool processRuns(qint64 pid, const QString &executable)
{
    const QByteArray wanted = wantedProgram(executable);
    // Without the first test, a missing executable would match a process whose link cannot be
    // read, as both are empty.
    return !wanted.isEmpty() && programOf("/proc/" + QByteArray::number(pid)) == wanted;
}

} // namespace tarvo::bridge
