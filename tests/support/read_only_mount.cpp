/*
 * Makes a folder read-only by mounting it onto itself, and lifts that on destruction. A refused
 * step leaves an error text and no mount behind.
 */
#include "read_only_mount.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace tarvo::testing {

ReadOnlyMount::ReadOnlyMount(const QString &folder) : m_path(QFile::encodeName(folder))
{
    if (::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_error = QStringLiteral("mounting %1 was refused: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // The first bind mount ignores a read-only flag, so it takes this second call to set it.
    if (::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        m_error = QStringLiteral("remounting %1 read-only was refused: %2")
                      .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        ::umount2(m_path.constData(), MNT_DETACH);
        return;
    }
    m_active = true;
}

ReadOnlyMount::~ReadOnlyMount()
{
    if (m_active)
        ::umount2(m_path.constData(), MNT_DETACH);
}

} // namespace tarvo::testing
