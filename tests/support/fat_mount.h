#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tarvo::testing {

// A small FAT file system mounted for one test: names are found whatever
// their letter case, as on memory cards, sticks and folders copied from
// Windows. Mounted through the kernel (a loop device, as root) or, where
// the kernel has no vfat, through fusefat; skipReason() says why neither
// worked.
class FatMount {
public:
    FatMount();
    ~FatMount();
    FatMount(const FatMount &) = delete;
    FatMount &operator=(const FatMount &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &skipReason() const { return m_skipReason; }
    // The mount point with a trailing "/".
    QString path() const { return m_dir.path() + QStringLiteral("/mnt/"); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_fuse = false;
    QString m_skipReason;
};

} // namespace tarvo::testing
