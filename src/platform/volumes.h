#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <optional>

namespace tarvo {

enum class DriveType { Unknown, Removable, Fixed, Network, CdRom, RamDisk };

// A drive the user works with: a mounted file system. Its root is the mount
// point with a trailing "/"; a CD-ROM drive with nothing mounted has an
// empty root.
struct Drive {
    QString root;
    DriveType type = DriveType::Unknown;
    // Whether media catalogues are made of it: an optical drive, or a volume
    // of removable or hot-pluggable media (a USB stick, an SD card, an
    // external disk). Its type still says what kind of drive it is.
    bool catalogue = false;
};

// The platform's drives and volumes. The program asks only through this, so
// tests put temporary folders in the place of discs and hard disks.
class Volumes {
public:
    virtual ~Volumes() = default;

    // The mounted file systems the user works with, in mount order
    // (pseudo and system file systems and floppy drives left out).
    virtual QVector<Drive> drives() = 0;
    // Every catalogue drive, with or without media, in drive order: the
    // mounted ones first, then optical drives that hold nothing mounted.
    virtual QVector<Drive> catalogueDrives() = 0;
    // The volume label of the file system mounted at root (empty when it has
    // none or it cannot be read).
    virtual QString label(const QString &root) = 0;
    // One stable 32-bit number per volume; nullopt when none can be had
    // (nothing mounted there, a file system without an identity).
    virtual std::optional<uint32_t> serial(const QString &root) = 0;
};

// The system's volumes, or the stand-in a test put in their place.
Volumes &systemVolumes();
// Puts volumes in the place of the system's (nullptr restores them).
void replaceSystemVolumes(Volumes *volumes);

// ---- pure helpers of the real layer

// One line of /proc/self/mountinfo.
struct MountEntry {
    int id = 0;
    QString majorMinor;  // "8:1"
    QString mountPoint;  // without a trailing "/" ("/" for the root)
    QString fsType;      // "ext4", "fuse.sshfs"
    QString source;      // "/dev/sda1", "server:/export"
};

// Parses /proc/self/mountinfo (octal escapes such as \040 decoded).
QVector<MountEntry> parseMountInfo(const QByteArray &text);

// Whether the mount is a file system a user works with: not a pseudo or
// system file system, not a floppy.
bool isUserFileSystem(const MountEntry &mount);

// The drive type of a mount: opticalDevice when its device is an optical
// drive, removableDevice when the block device (or the disk of a
// partition) is flagged removable.
DriveType classifyMount(const MountEntry &mount, bool opticalDevice, bool removableDevice);

// What sysfs tells of a block device ("8:17") under sysfsRoot ("/sys").
struct BlockDeviceFacts {
    bool optical = false;
    bool removable = false;    // its disk's "removable" flag
    bool hotPluggable = false; // its disk hangs below a USB, MMC/SD or FireWire bus
};
BlockDeviceFacts blockDeviceFacts(const QString &sysfsRoot, const QString &majorMinor);

// The folders below which the desktop mounts removable media.
QStringList defaultMediaFolders();

// Whether a mount point is one of the system's own (the root, /home, /boot,
// /usr, /var and the like), which never holds a catalogue.
bool isSystemMountPoint(const QString &mountPoint);

// Whether media catalogues are made of a mount of the given type: an
// optical disc, removable or hot-pluggable media, or a volume mounted below
// one of mediaFolders ("/run/media/", "/media/"); never a network file
// system or one of the system's own mount points.
bool isCatalogueMount(const MountEntry &mount, DriveType type, const BlockDeviceFacts &device,
                      const QStringList &mediaFolders);

// The 32-bit serial of a file system identified by uuid (as libblkid and
// udev print it): a FAT "ABCD-1234" serial as it is, the low 32 bits of a
// 64-bit NTFS serial, the four 32-bit words of a 128-bit UUID folded by
// exclusive or (what the kernel reports as an ext file system's id), and any
// other identity (an iso9660 date with its day and time) hashed whole.
// nullopt for an empty uuid.
std::optional<uint32_t> serialFromUuid(const QString &uuid);

// The serial of an iso9660 disc from its primary volume descriptor (the
// 2048-byte sector 16): the CRC-32 of the whole sector, so discs differ
// whenever their descriptors do (dates, label, sizes). A disc whose device
// cannot be read is named by its date (serialFromUuid) instead.
uint32_t serialFromVolumeDescriptor(QByteArrayView sector);

// Names under /dev/disk/by-label and by-uuid escape bytes as \xNN.
QString decodeUdevName(const QString &name);

} // namespace tarvo
