#pragma once

#include "platform/volumes.h"

#include <optional>

namespace tarvo {

// The volumes of the running system. Every call reads the mount table
// afresh, so discs inserted or removed since are seen.
class LinuxVolumes : public Volumes {
public:
    explicit LinuxVolumes(QString mountInfoPath = QStringLiteral("/proc/self/mountinfo"));

    QVector<Drive> drives() override;
    QVector<Drive> cdromDrives() override;
    QString label(const QString &root) override;
    std::optional<uint32_t> serial(const QString &root) override;

private:
    QVector<MountEntry> userMounts() const;
    std::optional<MountEntry> mountAt(const QString &root) const;

    QString m_mountInfoPath;
};

} // namespace tarvo
