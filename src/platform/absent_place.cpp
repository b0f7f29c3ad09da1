#include "platform/absent_place.h"

#include "platform/native_path.h"

#include <QByteArray>

#include <dirent.h>
#include <sys/stat.h>

namespace tarvo {

namespace {

bool isEmptyFolder(const QByteArray &path)
{
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return false;
    bool empty = true;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

} // namespace

QString absentPlaceOf(const QString &path)
{
    const QByteArray bytes = nativePath(path);
    struct stat st;
    if (!bytes.startsWith('/') || ::stat(bytes.constData(), &st) == 0)
        return {};
    // The deepest existing ancestor, and the part below it that is missing.
    qsizetype cut = bytes.size();
    QByteArray missing = bytes;
    for (;;) {
        cut = bytes.lastIndexOf('/', cut - 1);
        if (cut < 0)
            return {};
        const QByteArray folder = cut == 0 ? QByteArray("/") : bytes.left(cut);
        if (::stat(folder.constData(), &st) != 0) {
            missing = folder;
            continue;
        }
        struct stat parent;
        const qsizetype up = folder.lastIndexOf('/');
        const QByteArray parentPath = up <= 0 ? QByteArray("/") : folder.left(up);
        const bool mountPoint = ::stat(parentPath.constData(), &parent) == 0 && parent.st_dev != st.st_dev;
        if (S_ISDIR(st.st_mode) && folder != "/" && !mountPoint && isEmptyFolder(folder))
            return pathFromNative(folder);
        return pathFromNative(missing);
    }
}

} // namespace tarvo
