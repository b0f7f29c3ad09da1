#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tarvo::testing {

// A small file system image with a chosen label and identity, mounted where
// a test asks: through the kernel (a loop device, as root) where it knows
// the file system, else through FUSE (fusefat naming the image as its
// source, exfat-fuse on a loop device). skipReason() says why it could not
// be made or mounted.
class VolumeImage {
public:
    enum class Kind { Vfat, Exfat, Ext4 };
    // The identities given: the FAT serial, and the ext4 UUID.
    static constexpr const char *kFatSerial = "1A2B3C4D";
    static constexpr const char *kExt4Uuid = "5b0e6b0f-1c6a-4d4e-9a3e-27c1f0d2b8a4";

    VolumeImage(Kind kind, const QString &label);
    ~VolumeImage();
    VolumeImage(const VolumeImage &) = delete;
    VolumeImage &operator=(const VolumeImage &) = delete;

    // Mounts the image at point (created when missing); false, with
    // skipReason(), when no way worked.
    bool mount(const QString &point);
    void unmount();

    bool made() const { return m_made; }
    const QString &skipReason() const { return m_skipReason; }
    const QString &image() const { return m_image; }
    static const char *name(Kind kind);

private:
    Kind m_kind;
    QTemporaryDir m_dir;
    QString m_image;
    QString m_point;
    QString m_loop; // the loop device exfat-fuse reads, detached after it
    bool m_made = false;
    bool m_fuse = false;
    QString m_skipReason;
};

} // namespace tarvo::testing
