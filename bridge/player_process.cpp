#include "player_process.h"

#include "platform/native_path.h"

#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::bridge {

bool executableRuns(const QString &executable)
{
    if (executable.isEmpty())
        return false;
    const QString canonical = QFileInfo(executable).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    const QByteArray wanted = nativePath(canonical);
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    const uid_t me = ::getuid();
    while (!found) {
        const dirent *entry = ::readdir(proc);
        if (!entry)
            break;
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        const QByteArray dir = QByteArray("/proc/") + entry->d_name;
        struct stat st;
        if (::stat(dir.constData(), &st) != 0 || st.st_uid != me)
            continue;
        char target[PATH_MAX];
        const ssize_t n = ::readlink((dir + "/exe").constData(), target, sizeof target - 1);
        if (n > 0 && QByteArray(target, n) == wanted)
            found = true;
    }
    ::closedir(proc);
    return found;
}

} // namespace tarvo::bridge
