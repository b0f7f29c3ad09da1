/*
 * Mounts a tmpfs of a chosen size and uses up its space with one filler file, so that later writes
 * meet a full or nearly full file system. A refused mount leaves the system's reason in m_refusal.
 */
#include "small_tmpfs.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace tarvo::testing {

SmallTmpfs::SmallTmpfs(const QString &where, int kilobytes) : m_where(QFile::encodeName(where))
{
    QDir().mkpath(where);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    if (::mount("tmpfs", m_where.constData(), "tmpfs", 0, options.constData()) == 0)
        m_mounted = true;
    else
        m_refusal = std::string("mounting a tmpfs was refused: ") + std::strerror(errno);
}

SmallTmpfs::~SmallTmpfs()
{
    // Detaching lazily succeeds even while files on the mount are still open.
    if (m_mounted)
        ::umount2(m_where.constData(), MNT_DETACH);
}

void SmallTmpfs::fill() const
{
    // Unbuffered, so that a write reports the lack of space at once; single bytes then take what a
    // whole block could not.
    QFile filler(QFile::decodeName(m_where) + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    while (filler.write(block) > 0) {
    }
    while (filler.write("f", 1) > 0) {
    }
}

} // namespace tarvo::testing

namespace tarvo::testing {

void SmallTmpfs::fillLeaving(qint64 room) const
{
    struct statvfs fs;
    if (::statvfs(m_where.constData(), &fs) != 0)
        return;
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    QFile filler(QFile::decodeName(m_where) + QStringLiteral("/filler"));
    if (free <= room || !filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    // Rounds down to whole blocks, so at least room stays free: 65536 free and room 10000 give 13
    // blocks, leaving 12288.
    for (qint64 left = (free - room) / block.size(); left > 0 && filler.write(block) > 0; --left) {
    }
}

} // namespace tarvo::testing
