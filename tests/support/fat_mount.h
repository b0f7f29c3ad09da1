#pragma once

#include "volume_image.h"

#include <QString>
#include <QTemporaryDir>

namespace tarvo::testing {

// A small FAT file system mounted for one test: names are found whatever
// their letter case, as on memory cards, sticks and folders copied from
// Windows. Mounted as a VolumeImage mounts it; skipReason() says why it
// could not be.
class FatMount {
public:
    FatMount() { m_mounted = m_volume.made() && m_volume.mount(path()); }
    FatMount(const FatMount &) = delete;
    FatMount &operator=(const FatMount &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &skipReason() const { return m_volume.skipReason(); }
    // The mount point with a trailing "/".
    QString path() const { return m_dir.path() + QStringLiteral("/mnt/"); }

private:
    QTemporaryDir m_dir;
    VolumeImage m_volume{VolumeImage::Kind::Vfat, QStringLiteral("TARVO")}; // unmounted before m_dir goes
    bool m_mounted = false;
};

} // namespace tarvo::testing
