/*
 * Names a per-user folder and checks that it belongs to this user alone. userRuntimeFolder merely
 * builds the path, so preparePrivateFolder has to succeed before anything is placed there.
 */
#include "platform/private_folder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

QString userRuntimeFolder(const QString &name)
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        if (!runtime.endsWith(u'/'))
            runtime += u'/';
        return runtime + name + u'/';
    }
    return QStringLiteral("/tmp/%1-%2/").arg(name).arg(::geteuid());
}

bool preparePrivateFolder(const QString &folder, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = folder + QStringLiteral(": ") + why;
        return false;
    };
    QByteArray path = QFile::encodeName(folder);
    // With a trailing slash lstat would follow a symbolic link instead of reporting it. The root
    // "/" keeps its only character.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty())
        return fail(QStringLiteral("no folder"));
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        // EEXIST means another process created the entry since the first lstat; the second one
        // fetches what is there for the checks below.
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        if (::lstat(path.constData(), &st) != 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("not a folder"));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("owned by another user"));
    // Mode 0750 leaves 050 under this mask and is refused.
    if ((st.st_mode & 077) != 0)
        return fail(QStringLiteral("open to other users"));
    return true;
}

} // namespace tarvo
