#include "player_claims.h"

#include "platform/instance_folders.h"
#include "platform/native_path.h"
#include "platform/private_folder.h"

#include <QDir>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::bridge {

PlayerClaims::PlayerClaims(QString busFolder, QString folder)
    : m_busFolder(std::move(busFolder)), m_folder(folder.isEmpty() ? playerClaimsFolder() : withTrailingSlash(folder))
{
    if (const std::optional<ProcessIdentity> self = processIdentity(::getpid())) {
        m_self = m_folder + QStringLiteral("bridge-%1-%2").arg(self->pid).arg(self->started);
        if (prepareNestedPrivateFolder(m_folder))
            if (const int fd = lockFile(m_self, true); fd >= 0)
                m_held.insert(m_self, fd);
    }
}

PlayerClaims::~PlayerClaims()
{
    keepOnly({});
    if (const auto it = m_held.constFind(m_self); it != m_held.constEnd()) {
        ::unlink(nativePath(m_self).constData());
        ::close(*it);
    }
}

bool PlayerClaims::othersRun()
{
    const QStringList bridges = QDir(m_folder).entryList({QStringLiteral("bridge-*")}, QDir::Files | QDir::System);
    for (const QString &name : bridges) {
        const QString path = m_folder + name;
        if (path == m_self)
            continue;
        const int fd = lockFile(path, false);
        if (fd >= 0) {
            // Left by a bridge that ended without tidying: no one's.
            ::unlink(nativePath(path).constData());
            ::close(fd);
        } else if (errno == EWOULDBLOCK) {
            return true;
        }
    }
    return false;
}

QString PlayerClaims::fileOf(const ProcessIdentity &player) const
{
    return m_folder + QStringLiteral("%1-%2").arg(player.pid).arg(player.started);
}

int PlayerClaims::lockFile(const QString &path, bool create)
{
    const QByteArray native = nativePath(path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        // The holder before may have removed the file between our open and
        // our lock: then the lock is on a file no one else will open.
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && ::stat(native.constData(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

PlayerClaims::Owner PlayerClaims::ownerOf(const ProcessIdentity &player)
{
    const QString path = fileOf(player);
    if (m_held.contains(path))
        return Owner::Mine;
    const int fd = lockFile(path, false);
    if (fd >= 0) {
        ::close(fd); // held by no one
        return Owner::Free;
    }
    return errno == EWOULDBLOCK ? Owner::Other : Owner::Free;
}

bool PlayerClaims::claim(const ProcessIdentity &player)
{
    const QString path = fileOf(player);
    if (m_held.contains(path))
        return true;
    if (!prepareNestedPrivateFolder(m_folder))
        return true; // no claims to be had: each window drives what it finds, as before
    const int fd = lockFile(path, true);
    if (fd < 0)
        return errno != EWOULDBLOCK;
    // The lock is the claim; the window it names is for the eye.
    const QByteArray owner = nativePath(m_busFolder);
    [[maybe_unused]] const bool named =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, owner.constData(), size_t(owner.size()), 0) == owner.size();
    m_held.insert(path, fd);
    return true;
}

void PlayerClaims::keepOnly(const QList<ProcessIdentity> &players)
{
    QSet<QString> kept;
    for (const ProcessIdentity &player : players)
        kept.insert(fileOf(player));
    kept.insert(m_self);
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (kept.contains(it.key())) {
            ++it;
            continue;
        }
        // Removed while locked: no one can take the lock of the file gone.
        ::unlink(nativePath(it.key()).constData());
        ::close(it.value());
        it = m_held.erase(it);
    }
}

} // namespace tarvo::bridge
