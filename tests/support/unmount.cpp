/*
 * Runs fusermount or umount as a child process until one attempt succeeds, then falls back to a
 * lazy detach.
 */
#include "unmount.h"

#include <QProcess>
#include <QStringList>

#include <unistd.h>

namespace tarvo::testing {
namespace {

// False also when the program cannot be started or runs past 30 s.
bool succeeds(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

void unmountTestVolume(const QString &point, bool fuse)
{
    const QString program = fuse ? QStringLiteral("fusermount") : QStringLiteral("umount");
    const QStringList now = fuse ? QStringList{"-u", point} : QStringList{point};
    // Twenty tries, each followed by 0.1 s of sleep, give a busy volume at least two seconds.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (succeeds(program, now))
            return;
        ::usleep(100 * 1000);
    }
    succeeds(program, fuse ? QStringList{"-uz", point} : QStringList{"-l", point});
}

} // namespace tarvo::testing
