#pragma once

#include "platform/volumes.h"

#include <optional>

namespace tarvo {

// Where the real layer reads the system: tests point it at tables and
// folders of their own.
struct VolumePlaces {
    QString mountInfo = QStringLiteral("/proc/self/mountinfo");
    QString sysfs = QStringLiteral("/sys");
    QStringList mediaFolders = defaultMediaFolders();
};

// The volumes of the running system. Every call reads the mount table
// afresh, so media inserted or removed since are seen.
class LinuxVolumes : public Volumes {
public:
    explicit LinuxVolumes(VolumePlaces places = {});
    explicit LinuxVolumes(QString mountInfoPath);

    QVector<Drive> drives() override;
    QVector<Drive> catalogueDrives() override;
    QString label(const QString &root) override;
    std::optional<uint32_t> serial(const QString &root) override;

private:
    QVector<MountEntry> userMounts() const;
    std::optional<MountEntry> mountAt(const QString &root) const;
    Drive driveOf(const MountEntry &mount) const;

    VolumePlaces m_places;
};

} // namespace tarvo
