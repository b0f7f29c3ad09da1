// The drives and volumes of a Linux system: mounted file systems from
// /proc/self/mountinfo, block device properties from sysfs, labels and
// identities from libblkid (falling back to udev's /dev/disk links and the
// kernel's own answers where the device cannot be opened).
#include "platform/linux_volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstring>

#include <blkid/blkid.h>
#include <fcntl.h>
#include <zlib.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tarvo {
namespace {

// The replacement systemVolumes() hands out when set, null for the real system. It is borrowed:
// nothing here deletes it, so whoever sets it keeps the object alive while it is in use.
Volumes *g_override = nullptr;

// The kernel writes blanks and a few other bytes in mountinfo as a backslash and three octal
// digits. Bytes are gathered first and read as UTF-8 at the end, because one character may be
// spread over several of them.
QString decodeOctalEscapes(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            // A first digit of at most 3 keeps the value within a byte. \040 becomes (0 << 6) | (4
            // << 3) | 0 = 32, a space, while \400 is copied through as plain text.
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out.append(char(((a - '0') << 6) | ((b - '0') << 3) | (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QString::fromUtf8(out);
}

// Names are compared whole, so fuse.portal is matched here while plain fuse is not.
const QSet<QString> &pseudoFileSystems()
{
    static const QSet<QString> types = {
        "proc",       "sysfs",       "cgroup",        "cgroup2",   "devtmpfs",   "devpts",
        "tmpfs",      "ramfs",       "squashfs",      "overlay",   "aufs",       "mqueue",
        "debugfs",    "tracefs",     "securityfs",    "pstore",    "bpf",        "configfs",
        "fusectl",    "hugetlbfs",   "autofs",        "binfmt_misc", "efivarfs", "nsfs",
        "rpc_pipefs", "selinuxfs",   "nfsd",          "sockfs",    "pipefs",     "anon_inodefs",
        "rootfs",     "devfs",       "usbfs",         "binder",    "shiftfs",    "none",
        "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "fuse.snapfuse", "fuse.xdg-document-portal",
    };
    return types;
}

// Besides the drive type, this set decides which mounts are left untouched: userMounts() does not
// stat them and label() does not open their mount point.
const QSet<QString> &networkFileSystems()
{
    static const QSet<QString> types = {
        "nfs",  "nfs4",    "cifs",        "smb3",           "smbfs",         "ncpfs",
        "afs",  "ceph",    "glusterfs",   "fuse.glusterfs", "9p",            "davfs",
        "lustre", "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.curlftpfs", "fuse.davfs2",
    };
    return types;
}

// Splits "8:1" into 8 and 1. A missing colon, an empty major or a part that is no number gives
// false.
bool majorMinorOf(const QString &text, unsigned &major, unsigned &minor)
{
    const int colon = int(text.indexOf(u':'));
    if (colon <= 0)
        return false;
    bool okMajor = false, okMinor = false;
    major = text.left(colon).toUInt(&okMajor);
    minor = text.mid(colon + 1).toUInt(&okMinor);
    return okMajor && okMinor;
}

// Suits one-value sysfs files: the closing newline is trimmed, so callers can compare with "1"
// directly. A file that cannot be opened and an empty one both give an empty array.
QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(4096).trimmed();
}

// The sysfs folder of a block device ("" when it has none).
QString sysfsBlockDir(const QString &sysfsRoot, const QString &majorMinor)
{
    // Major 0 is what the kernel gives mounts without a block device of their own, such as network
    // ones, so there is no folder to find.
    if (majorMinor.isEmpty() || majorMinor.startsWith(QStringLiteral("0:")))
        return {};
    // The entry is a symbolic link. Resolving it gives the real place in the device tree, whose
    // parent folders are the disk and the buses that blockDeviceFacts() climbs.
    return QFileInfo(sysfsRoot + QStringLiteral("/dev/block/") + majorMinor).canonicalFilePath();
}

// The buses whose devices come and go while the system runs.
bool isHotPlugBus(const QString &subsystem)
{
    static const QSet<QString> buses = {"usb", "mmc", "sdio", "memstick", "firewire", "ieee1394"};
    return buses.contains(subsystem);
}

bool isFuse(const MountEntry &mount)
{
    return mount.fsType == QStringLiteral("fuse") || mount.fsType.startsWith(QStringLiteral("fuse."));
}

// A device node for the mount's block device, or empty. A FUSE file system
// that names an image file or a device as its source is read there.
QByteArray deviceNode(const MountEntry &mount, const QString &sysfsRoot)
{
    unsigned major = 0, minor = 0;
    if (!majorMinorOf(mount.majorMinor, major, minor))
        return {};
    // For FUSE the source may still name something readable, such as /dev/sdb1 or an image file.
    // For others the empty answer sends label() and serial() to their fallbacks.
    if (major == 0) {
        if (!isFuse(mount) || !mount.source.startsWith(u'/'))
            return {};
        // Only a file or a device: opening a FIFO or a socket would hang.
        const QByteArray path = QFile::encodeName(mount.source);
        struct stat st {};
        if (::stat(path.constData(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)))
            return path;
        return {};
    }
    const dev_t wanted = makedev(major, minor);
    // The source in the mount table may not exist as a node, so the /dev/block link and the
    // kernel's own device name are tried after it.
    QStringList candidates = {mount.source, QStringLiteral("/dev/block/") + mount.majorMinor};
    const QString sysDir = sysfsBlockDir(sysfsRoot, mount.majorMinor);
    if (!sysDir.isEmpty())
        candidates.append(QStringLiteral("/dev/") + QFileInfo(sysDir).fileName());
    for (const QString &candidate : candidates) {
        const QByteArray path = QFile::encodeName(candidate);
        struct stat st {};
        // The node must be a block device with the very number from the mount table, or another
        // disk could be read. A source without a leading slash would be taken relative to the
        // working folder.
        if (candidate.startsWith(u'/') && ::stat(path.constData(), &st) == 0 && S_ISBLK(st.st_mode) &&
            st.st_rdev == wanted)
            return path;
    }
    return {};
}

// What libblkid found. The opened flag tells a device that was read but has no label from one that
// could not be read; callers turn to other sources for the latter.
struct ProbeResult {
    bool opened = false;
    QString label;
    QString uuid;
    QString type;
};

ProbeResult probeDevice(const QByteArray &node)
{
    ProbeResult result;
    if (node.isEmpty())
        return result;
    blkid_probe probe = blkid_new_probe_from_filename(node.constData());
    if (!probe)
        return result;
    result.opened = true;
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
    // Zero means one clear signature was found. With none, or several that contradict each other,
    // the fields stay empty although opened is true.
    if (blkid_do_safeprobe(probe) == 0) {
        const char *value = nullptr;
        size_t length = 0;
        // The value belongs to the probe. QString copies it before blkid_free_probe() makes the
        // pointer invalid.
        if (blkid_probe_lookup_value(probe, "LABEL", &value, &length) == 0 && value)
            result.label = QString::fromUtf8(value);
        if (blkid_probe_lookup_value(probe, "UUID", &value, &length) == 0 && value)
            result.uuid = QString::fromUtf8(value);
        if (blkid_probe_lookup_value(probe, "TYPE", &value, &length) == 0 && value)
            result.type = QString::fromUtf8(value);
    }
    blkid_free_probe(probe);
    return result;
}

// The name of the udev link in folder (by-label, by-uuid) that points at the
// mount's device.
QString udevName(const QString &folder, const MountEntry &mount)
{
    unsigned major = 0, minor = 0;
    if (!majorMinorOf(mount.majorMinor, major, minor) || major == 0)
        return {};
    const dev_t wanted = makedev(major, minor);
    const QDir dir(QStringLiteral("/dev/disk/") + folder);
    // QDir::System is needed because Qt counts links to device nodes as system entries, not as
    // files.
    for (const QString &name : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        struct stat st {};
        // stat follows the link, so the number compared is that of the device it leads to.
        if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &st) == 0 &&
            S_ISBLK(st.st_mode) && st.st_rdev == wanted)
            return decodeUdevName(name);
    }
    return {};
}

// Asks the mounted file system itself, which needs no access to the device, just a mount point
// that can be opened. Where the file system does not support the request, the label is empty.
QString kernelLabel(const QString &mountPoint)
{
    const int fd = ::open(QFile::encodeName(mountPoint).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char label[FSLABEL_MAX] = {};
    const bool ok = ::ioctl(fd, FS_IOC_GETFSLABEL, label) == 0;
    ::close(fd);
    // The length is bounded by the array, in case the label fills it with no zero byte at the end.
    return ok ? QString::fromUtf8(label, int(strnlen(label, FSLABEL_MAX))) : QString();
}

// The primary volume descriptor is the first of type 1 in the set that
// starts at sector 16 and ends with a descriptor of type 255.
std::optional<uint32_t> descriptorSerial(const QByteArray &node)
{
    if (node.isEmpty())
        return std::nullopt;
    const int fd = ::open(node.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<uint32_t> serial;
    char sector[2048];
    // Sectors 16 to 47, starting at byte 16 * 2048 = 32768. The limit of 32 ends the search on a
    // set that lacks its closing descriptor.
    for (int n = 16; n < 16 + 32; ++n) {
        // Byte 0 is the descriptor's type, bytes 1 to 5 its mark. A short read, a wrong mark or
        // the closing type ends the search without a serial, and serial() then uses the UUID.
        if (::pread(fd, sector, sizeof sector, off_t(n) * 2048) != ssize_t(sizeof sector) ||
            QByteArrayView(sector + 1, 5) != "CD001" || uint8_t(sector[0]) == 255)
            break;
        if (sector[0] == 1) {
            serial = serialFromVolumeDescriptor(QByteArrayView(sector, sizeof sector));
            break;
        }
    }
    ::close(fd);
    return serial;
}

// The ext file systems report an id made from their UUID: the same number
// serialFromUuid gives, readable without opening the device.
std::optional<uint32_t> kernelSerial(const MountEntry &mount)
{
    if (!mount.fsType.startsWith(QStringLiteral("ext")))
        return std::nullopt;
    struct statfs st {};
    if (::statfs(QFile::encodeName(mount.mountPoint).constData(), &st) != 0)
        return std::nullopt;
    int words[2];
    static_assert(sizeof words == sizeof st.f_fsid);
    // The bytes are copied because the members of fsid_t have no portable name. The id is the two
    // halves of the UUID combined by xor, so joining its two words completes the four-word fold of
    // serialFromUuid().
    memcpy(words, &st.f_fsid, sizeof words);
    const uint32_t serial = uint32_t(words[0]) ^ uint32_t(words[1]);
    // Two zero words mean that no id was reported, which must not pass for serial 0. Two equal
    // words other than zero do give 0, and that is kept.
    if (words[0] == 0 && words[1] == 0)
        return std::nullopt;
    return serial;
}

// Drive roots end with a slash, while the mount table writes none except for "/". mountPointOf()
// is the way back.
QString withSlash(const QString &mountPoint)
{
    return mountPoint.endsWith(u'/') ? mountPoint : mountPoint + u'/';
}

QString mountPointOf(const QString &root)
{
    // The size test keeps "/" from being cut to nothing.
    if (root.size() > 1 && root.endsWith(u'/'))
        return root.chopped(1);
    return root;
}

} // namespace

// ---- pure helpers

QVector<MountEntry> parseMountInfo(const QByteArray &text)
{
    QVector<MountEntry> mounts;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // The optional fields before the dash vary in number, so the type and source are counted
        // from the dash, while the id, device number and mount point have fixed places.
        const qsizetype separator = fields.indexOf("-");
        // With no optional fields the dash is at index 6. A smaller index, or -1 for the empty
        // piece after the last newline, is no mount.
        if (separator < 6 || separator + 2 >= fields.size())
            continue;
        MountEntry entry;
        entry.id = fields[0].toInt();
        entry.majorMinor = QString::fromLatin1(fields[2]);
        entry.mountPoint = decodeOctalEscapes(fields[4]);
        entry.fsType = decodeOctalEscapes(fields[separator + 1]);
        entry.source = decodeOctalEscapes(fields[separator + 2]);
        mounts.append(entry);
    }
    return mounts;
}

bool isUserFileSystem(const MountEntry &mount)
{
    if (pseudoFileSystems().contains(mount.fsType))
        return false;
    // Floppy drives (block major 2, /dev/fdN) are left out, as A: and B: are.
    unsigned major = 0, minor = 0;
    // The number catches a floppy mounted under another name; the pattern below catches one by its
    // name when the number is a different one.
    if (majorMinorOf(mount.majorMinor, major, minor) && major == 2)
        return false;
    static const QRegularExpression floppy(QStringLiteral("^/dev/fd[0-9]+$"));
    return !floppy.match(mount.source).hasMatch();
}

// The first match wins. A disc image on a loop device is a CdRom by its file system, and an
// optical drive with the removable flag is not reported as Removable. Hot-plug buses play no part:
// a USB disk whose flag is 0 stays Fixed, and isCatalogueMount() picks it up.
DriveType classifyMount(const MountEntry &mount, bool opticalDevice, bool removableDevice)
{
    if (opticalDevice || mount.fsType == QStringLiteral("iso9660") || mount.fsType == QStringLiteral("udf"))
        return DriveType::CdRom;
    if (networkFileSystems().contains(mount.fsType))
        return DriveType::Network;
    if (mount.source.startsWith(QStringLiteral("/dev/zram")) || mount.source.startsWith(QStringLiteral("/dev/ram")))
        return DriveType::RamDisk;
    if (removableDevice)
        return DriveType::Removable;
    return DriveType::Fixed;
}

BlockDeviceFacts blockDeviceFacts(const QString &sysfsRoot, const QString &majorMinor)
{
    BlockDeviceFacts facts;
    unsigned major = 0, minor = 0;
    if (majorMinorOf(majorMinor, major, minor) && major == 11) // SCSI CD-ROM
        facts.optical = true;
    const QString dir = sysfsBlockDir(sysfsRoot, majorMinor);
    // Without a sysfs folder the answer rests on the device number, which can tell optical but
    // nothing else.
    if (dir.isEmpty())
        return facts;
    if (QFileInfo(dir).fileName().startsWith(QStringLiteral("sr")))
        facts.optical = true;
    // A partition carries no flag of its own: its disk's counts.
    const QString disk = QFileInfo::exists(dir + QStringLiteral("/partition")) ? QFileInfo(dir).path() : dir;
    facts.removable = readSmallFile(disk + QStringLiteral("/removable")) == "1";
    // An external disk says "removable 0"; the bus it hangs on tells.
    const QString devices = QFileInfo(sysfsRoot + QStringLiteral("/devices")).canonicalFilePath();
    // Climbs from the disk towards the devices folder and stops there. For a USB stick the
    // subsystem links on the way read block, scsi and then usb, which ends the walk. An empty
    // devices path is tested first, since its prefix "/" would fit every absolute path.
    for (QString at = disk; !devices.isEmpty() && at.startsWith(devices + u'/'); at = QFileInfo(at).path()) {
        const QString subsystem = QFileInfo(at + QStringLiteral("/subsystem")).symLinkTarget();
        if (!subsystem.isEmpty() && isHotPlugBus(QFileInfo(subsystem).fileName())) {
            facts.hotPluggable = true;
            break;
        }
    }
    return facts;
}

// Both end with a slash because isCatalogueMount() compares plain prefixes: without it, /media
// would also match /mediastore.
QStringList defaultMediaFolders() { return {QStringLiteral("/run/media/"), QStringLiteral("/media/")}; }

bool isSystemMountPoint(const QString &mountPoint)
{
    static const QSet<QString> points = {"/",     "/boot", "/efi",  "/home", "/usr", "/var", "/opt",
                                         "/srv",  "/tmp",  "/root", "/nix",  "/gnu", "/snap", "/recovery"};
    if (points.contains(mountPoint))
        return true;
    // These count with everything below them, the rest of the set just as the point itself:
    // /var/lib/data belongs to the system, /opt/disk does not.
    for (const char *below : {"/boot/", "/usr/", "/var/", "/nix/", "/gnu/", "/snap/"})
        if (mountPoint.startsWith(QLatin1String(below)))
            return true;
    return false;
}

// Refusals come first, so a system running from a USB disk is left out at "/", and so is a network
// share under /media/. Then the device decides, and the media folders speak for the rest, such as
// an internal partition mounted there.
bool isCatalogueMount(const MountEntry &mount, DriveType type, const BlockDeviceFacts &device,
                      const QStringList &mediaFolders)
{
    if (type == DriveType::Network || isSystemMountPoint(mount.mountPoint))
        return false;
    if (type == DriveType::CdRom || device.removable || device.hotPluggable)
        return true;
    for (const QString &folder : mediaFolders)
        if (mount.mountPoint.startsWith(folder) && mount.mountPoint.size() > folder.size())
            return true;
    return false;
}

// Turns an identity of any shape into 32 bits; an empty one gives no serial. Changing a rule here
// gives the same volume another number.
std::optional<uint32_t> serialFromUuid(const QString &uuid)
{
    const QString text = uuid.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // An iso9660 identity is a date, "2024-01-02-03-04-05-00": every part
    // of it tells discs apart, so it is hashed whole below.
    static const QRegularExpression isoDate(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d$"));
    QString hex = text;
    hex.remove(u'-');
    const bool allHex = std::all_of(hex.cbegin(), hex.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    // Without the date test, "2024-01-02-03-04-05-00" would pass as 16 hex digits and keep
    // 03040500, the time without the day.
    if (allHex && !isoDate.match(text).hasMatch()) {
        // A FAT identity such as 1234-ABCD gives 0x1234ABCD.
        if (hex.size() <= 8)
            return uint32_t(hex.toULongLong(nullptr, 16));
        // The lower half is kept: 0123456789ABCDEF gives 0x89ABCDEF.
        if (hex.size() == 16)
            return uint32_t(hex.right(8).toULongLong(nullptr, 16));
        if (hex.size() == 32) {
            const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
            uint32_t folded = 0;
            // Four little-endian words are combined by xor. 00000001-0000-0000-0000-000000000000
            // starts with the bytes 0, 0, 0, 1 and gives 0x01000000. The byte order must stay as
            // it is to agree with kernelSerial().
            for (int w = 0; w < 4; ++w)
                folded ^= uint32_t(uint8_t(bytes[w * 4])) | uint32_t(uint8_t(bytes[w * 4 + 1])) << 8 |
                          uint32_t(uint8_t(bytes[w * 4 + 2])) << 16 | uint32_t(uint8_t(bytes[w * 4 + 3])) << 24;
            return folded;
        }
    }
    // FNV-1a over the identity's text.
    uint32_t hash = 2166136261u;
    // Dashes and letter case count, as the text is hashed as given, apart from the blanks trimmed
    // at its ends.
    for (char byte : text.toUtf8()) {
        hash ^= uint8_t(byte);
        hash *= 16777619u;
    }
    return hash;
}

uint32_t serialFromVolumeDescriptor(QByteArrayView sector)
{
    // CRC-32: any one changed byte, and any change within four bytes in a
    // row, changes the number.
    return uint32_t(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(sector.data()),
                            size_t(sector.size())));
}

// udev writes a byte it does not allow in a link name as \x and two hex digits, so My\x20Disk
// reads "My Disk". Bytes are collected before decoding, since \xc3\xa9 is a single character.
QString decodeUdevName(const QString &name)
{
    QByteArray out;
    const QByteArray in = name.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int value = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

// ---- the system's volumes

LinuxVolumes::LinuxVolumes(VolumePlaces places) : m_places(std::move(places)) {}

LinuxVolumes::LinuxVolumes(QString mountInfoPath) { m_places.mountInfo = std::move(mountInfoPath); }

// The single reader of the mount table, behind every query of this class. A table that cannot be
// opened gives no mounts, not an error.
QVector<MountEntry> LinuxVolumes::userMounts() const
{
    QFile file(m_places.mountInfo);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // procfs files report no size: read until the end.
    QByteArray text;
    for (QByteArray chunk; !(chunk = file.read(65536)).isEmpty();)
        text += chunk;
    QVector<MountEntry> mounts;
    for (const MountEntry &entry : parseMountInfo(text)) {
        if (!isUserFileSystem(entry))
            continue;
        // Files bound over files (as containers do) are no drives. A network
        // mount is never asked: a server that is gone would hold every poll.
        if (!networkFileSystems().contains(entry.fsType) && !QFileInfo(entry.mountPoint).isDir())
            continue;
        // A later mount on the same point hides the earlier one.
        bool replaced = false;
        for (MountEntry &known : mounts) {
            if (known.mountPoint == entry.mountPoint) {
                // Replaced in place, so each mount point stays unique and mountAt() can return the
                // first match.
                known = entry;
                replaced = true;
            }
        }
        if (!replaced)
            mounts.append(entry);
    }
    return mounts;
}

std::optional<MountEntry> LinuxVolumes::mountAt(const QString &root) const
{
    // catalogueDrives() gives an empty root for an optical drive without a mounted disc; such a
    // drive has neither label nor serial.
    if (root.isEmpty())
        return std::nullopt;
    // The root must be the mount point itself, with or without its closing slash. A folder inside
    // a volume finds nothing.
    const QString point = mountPointOf(root);
    for (const MountEntry &entry : userMounts())
        if (entry.mountPoint == point)
            return entry;
    return std::nullopt;
}

Drive LinuxVolumes::driveOf(const MountEntry &mount) const
{
    const BlockDeviceFacts device = blockDeviceFacts(m_places.sysfs, mount.majorMinor);
    Drive drive{withSlash(mount.mountPoint), classifyMount(mount, device.optical, device.removable)};
    // Needs the type worked out just above, so it cannot be part of the initialisation.
    drive.catalogue = isCatalogueMount(mount, drive.type, device, m_places.mediaFolders);
    return drive;
}

QVector<Drive> LinuxVolumes::drives()
{
    QVector<Drive> result;
    for (const MountEntry &entry : userMounts())
        result.append(driveOf(entry));
    return result;
}

QVector<Drive> LinuxVolumes::catalogueDrives()
{
    QVector<Drive> result;
    QSet<QString> mountedDevices;
    for (const MountEntry &entry : userMounts()) {
        const Drive drive = driveOf(entry);
        if (!drive.catalogue)
            continue;
        result.append(drive);
        mountedDevices.insert(entry.majorMinor);
    }
    // Optical drives that hold no mounted disc are drives all the same.
    const QDir blocks(m_places.sysfs + QStringLiteral("/class/block"));
    for (const QString &name : blocks.entryList({QStringLiteral("sr*")}, QDir::AllEntries | QDir::System, QDir::Name)) {
        // The dev file holds the number in the mount table's form, such as 11:0 for sr0, so the
        // two are compared as text.
        const QString majorMinor = QString::fromLatin1(readSmallFile(blocks.filePath(name) + QStringLiteral("/dev")));
        if (!majorMinor.isEmpty() && !mountedDevices.contains(majorMinor))
            result.append({QString(), DriveType::CdRom, true});
    }
    return result;
}

QString LinuxVolumes::label(const QString &root)
{
    const auto mount = mountAt(root);
    if (!mount)
        return {};
    const ProbeResult probe = probeDevice(deviceNode(*mount, m_places.sysfs));
    // A device that could be read is the last word, even with an empty label: the volume then has
    // none, and the fallbacks are not asked.
    if (probe.opened)
        return probe.label;
    if (const QString name = udevName(QStringLiteral("by-label"), *mount); !name.isEmpty())
        return name;
    // Opening a network mount point could wait for its server, so there the label stays empty.
    return networkFileSystems().contains(mount->fsType) ? QString() : kernelLabel(mount->mountPoint);
}

std::optional<uint32_t> LinuxVolumes::serial(const QString &root)
{
    const auto mount = mountAt(root);
    if (!mount)
        return std::nullopt;
    const QByteArray node = deviceNode(*mount, m_places.sysfs);
    const ProbeResult probe = probeDevice(node);
    if (probe.opened) {
        // A disc is named by its whole descriptor, not by its date alone:
        // discs mastered at the same time of day on other days differ.
        if (mount->fsType == QStringLiteral("iso9660") || probe.type == QStringLiteral("iso9660"))
            if (const auto serial = descriptorSerial(node))
                return serial;
        // Also reached when a disc gave no descriptor. An empty UUID gives no serial.
        return serialFromUuid(probe.uuid);
    }
    // When no link is found the name is empty, serialFromUuid() gives nullopt, and the kernel is
    // asked last.
    if (const auto serial = serialFromUuid(udevName(QStringLiteral("by-uuid"), *mount)))
        return serial;
    return kernelSerial(*mount);
}

Volumes &systemVolumes()
{
    // Built on the first call, even while a replacement is in force.
    static LinuxVolumes system;
    return g_override ? *g_override : system;
}

// Affects later calls of systemVolumes(); a reference already handed out still names the earlier
// object. Null brings back the real system.
void replaceSystemVolumes(Volumes *volumes) { g_override = volumes; }

} // namespace tarvo
