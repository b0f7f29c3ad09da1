/*
 * Chooses the per-user folders for sockets and pipes and checks that no other user can reach into
 * them. userRuntimeFolder takes the first that applies of the runtime folder, a name in /tmp that
 * passes preparePrivateFolder, and a folder in the user's cache. It returns a path, not a promise
 * that the folder exists: the runtime folder is not touched, and the fallback makes only the
 * parent.
 */
#include "platform/private_folder.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

QString withTrailingSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString userRuntimeFolder(const QString &name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return withTrailingSlash(runtime) + name + u'/';
    // The name in /tmp is the one peers know, but anyone may take it first.
    const QString shared = QStringLiteral("/tmp/%1-%2/").arg(name).arg(::geteuid());
    if (preparePrivateFolder(shared))
        return shared;
    return privateFallbackFolder(name);
}

QString privateFallbackFolder(const QString &name)
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative value would name a different folder for each working directory, so only absolute
    // ones count, for HOME too.
    if (!cache.startsWith(u'/')) {
        QString home = qEnvironmentVariable("HOME");
        if (!home.startsWith(u'/'))
            home = QDir::homePath();
        cache = withTrailingSlash(home) + QStringLiteral(".cache");
    }
    // One folder per machine: a home shared over the network is seen by
    // several, and a socket is only ever reached on its own machine.
    const QString tarvo = withTrailingSlash(cache) + QStringLiteral("tarvo/");
    const QString base = tarvo + QStringLiteral("runtime-%1/").arg(QSysInfo::machineHostName());
    QDir().mkpath(tarvo);
    preparePrivateFolder(base);
    return base + name + u'/';
}

bool preparePrivateFolder(const QString &folder, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = folder + QStringLiteral(": ") + why;
        return false;
    };
    QByteArray path = QFile::encodeName(folder);
    // With a trailing "/" lstat would follow a symbolic link and describe its target, and the link
    // would pass as a folder. The root "/" itself is kept.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (path.isEmpty())
        return fail(QStringLiteral("no folder"));
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        // EEXIST means that another process made something here since the first lstat; the second
        // one fetches its details for the same checks.
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        if (::lstat(path.constData(), &st) != 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("not a folder"));
    if (st.st_uid != ::geteuid())
        return fail(QStringLiteral("owned by another user"));
    // Mode 0700 leaves 0 under the mask and passes; 0750 leaves 050 and is refused.
    if ((st.st_mode & 077) != 0)
        return fail(QStringLiteral("open to other users"));
    return true;
}

bool makePrivateFifo(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // lstat does not follow links, so a link to a pipe is replaced, not accepted.
    if (::lstat(native.constData(), &st) == 0) {
        if (S_ISFIFO(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0)
            return true;
        if (::unlink(native.constData()) != 0)
            return false;
    }
    return ::mkfifo(native.constData(), 0600) == 0;
}

} // namespace tarvo
