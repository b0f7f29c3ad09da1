// Which volumes hold catalogue media, over a sysfs tree of our own making,
// and what real file systems of removable media report as serial and label.
#include "platform/linux_volumes.h"
#include "platform/mount_table_watcher.h"

#include "pump.h"
#include "test_folder.h"
#include "volume_image.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

using namespace tarvo;
using tarvo::testing::TestFolder;
using tarvo::testing::VolumeImage;

namespace {

// A sysfs tree: devices below their buses, /dev/block links, class/block.
struct FakeSysfs {
    // Must stay declared before root, whose initializer uses its path.
    TestFolder folder;
    QString root = folder.path() + "sys";

    // A device folder whose "subsystem" link names its bus.
    void bus(const QString &device, const QString &subsystem)
    {
        // The last part of the link's target is the bus name, as in the kernel's own tree.
        QDir().mkpath(root + "/bus/" + subsystem);
        QDir().mkpath(root + "/devices/" + device);
        QFile::link(root + "/bus/" + subsystem, root + "/devices/" + device + "/subsystem");
    }
    // Makes one block device: its folder with the dev file, then the link by number that leads
    // from a mount table entry to that folder. A null removable writes no such file, which is how
    // partitions are made here.
    void block(const QString &device, const QString &majorMinor, const char *removable, bool partition)
    {
        const QString dir = root + "/devices/" + device;
        QDir().mkpath(dir);
        // TestFolder::write takes a path relative to the test folder, so the leading part of dir
        // is cut off.
        folder.write(dir.mid(folder.path().size()) + "/dev", majorMinor.toLatin1() + "\n");
        if (removable)
            folder.write(dir.mid(folder.path().size()) + "/removable", QByteArray(removable) + "\n");
        if (partition)
            folder.write(dir.mid(folder.path().size()) + "/partition", "1\n");
        QDir().mkpath(root + "/dev/block");
        QFile::link(dir, root + "/dev/block/" + majorMinor);
        // Only whole devices are linked under class/block here, so a search for drives without a
        // mounted file system does not meet partitions.
        if (!partition) {
            QDir().mkpath(root + "/class/block");
            QFile::link(dir, root + "/class/block/" + QFileInfo(dir).fileName());
        }
    }
    // A disk with one partition, the partition's major:minor one more.
    void disk(const QString &device, const QString &name, int major, int minor, const char *removable,
              const QString &partitionName)
    {
        // For "sdb", 8, 16 and "sdb1" the disk becomes 8:16 and the partition 8:17. The partition
        // lies inside the disk's folder and has no removable file, so that flag has to be found on
        // the disk above it.
        block(device + "/block/" + name, QStringLiteral("%1:%2").arg(major).arg(minor), removable, false);
        block(device + "/block/" + name + "/" + partitionName, QStringLiteral("%1:%2").arg(major).arg(minor + 1),
              nullptr, true);
    }
};

// Lays out one device of each sort, mounts them through a made-up mount table and compares the
// drive type and the catalogue flag of each. The two are separate: an external disk is Fixed and
// still catalogue media.
TEST(CatalogueDrives, TheSysfsTreeTellsRemovableAndHotPluggableMedia)
{
    FakeSysfs sys;
    const QString usb = "pci0000:00/0000:00:14.0/usb2";
    sys.bus("pci0000:00", "pci");
    sys.bus(usb, "usb");
    sys.bus(usb + "/2-1", "usb");
    // The nearest bus of a USB stick is scsi, the same as for the internal disk further down. Only
    // the usb folders higher up tell them apart, so the whole chain of parents matters.
    sys.bus(usb + "/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0", "scsi");
    sys.disk(usb + "/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0", "sdb", 8, 16, "1", "sdb1"); // a stick
    sys.bus(usb + "/2-2", "usb");
    sys.disk(usb + "/2-2/2-2:1.0/host7/target7:0:0/7:0:0:0", "sdc", 8, 32, "0", "sdc1"); // an external disk
    sys.bus("pci0000:00/0000:00:1c.0/mmc_host/mmc0/mmc0:aaaa", "mmc");
    sys.disk("pci0000:00/0000:00:1c.0/mmc_host/mmc0/mmc0:aaaa", "mmcblk0", 179, 0, "0", "mmcblk0p1"); // a card
    sys.bus("pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", "scsi");
    sys.disk("pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0", "sda", 8, 0, "0", "sda1"); // internal
    sys.block("virtual/block/loop0", "7:0", "0", false);
    sys.block(usb + "/2-3/2-3:1.0/host8/target8:0:0/8:0:0:0/block/sr0", "11:0", "1", false);
    sys.block("pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr1", "11:1", "1", false); // empty

    const QString media = sys.folder.path() + "media/";
    // loop0 is mounted twice, and only the mount below the media folder counts as catalogue media,
    // so there the place alone decides. A network share is left out even in that folder.
    const struct {
        const char *point, *majorMinor, *fsType;
        DriveType type;
        bool catalogue;
    } cases[] = {
        {"mnt/stick", "8:17", "vfat", DriveType::Removable, true},
        {"mnt/external", "8:33", "ext4", DriveType::Fixed, true}, // "removable 0", on a USB bus
        {"mnt/card", "179:1", "exfat", DriveType::Fixed, true},
        {"mnt/data", "8:1", "ext4", DriveType::Fixed, false},
        {"mnt/image", "7:0", "ext4", DriveType::Fixed, false},
        {"media/me/IMAGE", "7:0", "ext4", DriveType::Fixed, true}, // where the desktop mounts media
        {"mnt/disc", "11:0", "iso9660", DriveType::CdRom, true},
        {"mnt/share", "0:60", "nfs4", DriveType::Network, false},
        {"media/me/share", "0:61", "cifs", DriveType::Network, false},
    };
    QByteArray table;
    int id = 100;
    for (const auto &c : cases) {
        // TestFolder::mkdir ends its path with a slash, which a mount table does not have.
        const QString point = sys.folder.mkdir(QString::fromLatin1(c.point)).chopped(1);
        // Follows the fields of mountinfo: the first row becomes "100 1 8:17 / <folder>/mnt/stick
        // rw - vfat /dev/x rw". The three texts go in with one arg call, so a percent sign in the
        // folder's path is not taken for a place marker.
        table += QStringLiteral("%1 1 %2 / %3 rw - %4 /dev/x rw\n")
                     .arg(id++)
                     .arg(QString::fromLatin1(c.majorMinor), point, QString::fromLatin1(c.fsType))
                     .toUtf8();
    }
    // A live system on a stick: its root is the system's own all the same.
    table += "99 1 8:18 / / rw - ext4 /dev/sdb2 rw\n";
    // This partition lies on the removable stick, so hardware alone would make it catalogue media;
    // its mount point "/" must outweigh that.
    sys.block(usb + "/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb2", "8:18", nullptr, true);

    LinuxVolumes volumes({sys.folder.write("mountinfo", table), sys.root, {media}});
    const QVector<Drive> drives = volumes.drives();
    // One drive for each case and one for the root entry.
    ASSERT_EQ(drives.size(), int(std::size(cases)) + 1);
    QStringList expectedCatalogue;
    // Drives come in the order of the mount table, so an index fits both lists.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].point);
        EXPECT_EQ(drives[i].root, sys.folder.path() + cases[i].point + "/");
        EXPECT_EQ(drives[i].type, cases[i].type);
        EXPECT_EQ(drives[i].catalogue, cases[i].catalogue);
        if (cases[i].catalogue)
            expectedCatalogue << drives[i].root;
    }
    EXPECT_EQ(drives.last().root, "/");
    EXPECT_FALSE(drives.last().catalogue);
    // The mounted ones in mount order, then the optical drive without a disc.
    expectedCatalogue << QString();
    QStringList catalogue;
    for (const Drive &d : volumes.catalogueDrives()) {
        catalogue << d.root;
        EXPECT_TRUE(d.catalogue);
    }
    EXPECT_EQ(catalogue, expectedCatalogue);
}

// Checks the rules that go by the mount point alone, without any sysfs tree.
TEST(CatalogueDrives, TheSystemsOwnMountPoints)
{
    for (const char *own : {"/", "/home", "/boot", "/boot/efi", "/usr", "/var/lib/docker", "/tmp", "/srv"})
        EXPECT_TRUE(isSystemMountPoint(QString::fromLatin1(own))) << own;
    // "/bootleg" begins like "/boot" but is another folder, so names have to match by whole path
    // parts.
    for (const char *other : {"/media/me/STICK", "/run/media/me/STICK", "/mnt/usb", "/home/me/usb", "/bootleg"})
        EXPECT_FALSE(isSystemMountPoint(QString::fromLatin1(other))) << other;
    // Only the mount point is filled in and the type is Fixed, so nothing but the place can make
    // the answer true.
    MountEntry bare;
    for (const char *point : {"/run/media/me/TARVOSTICK", "/media/me/TARVOSTICK1", "/media/STICK"}) {
        bare.mountPoint = QString::fromLatin1(point);
        EXPECT_TRUE(isCatalogueMount(bare, DriveType::Fixed, {}, defaultMediaFolders())) << point;
    }
    // The media folders themselves are not media, and a path that shares only "/run" with one of
    // them does not count either.
    for (const char *point : {"/media", "/run/media", "/mnt/STICK", "/run/user/1000/doc"}) {
        bare.mountPoint = QString::fromLatin1(point);
        EXPECT_FALSE(isCatalogueMount(bare, DriveType::Fixed, {}, defaultMediaFolders())) << point;
    }
}

// The little-endian 32-bit word at offset of the image (the exFAT serial
// is at 100 of its boot sector).
uint32_t wordAt(const QString &image, qint64 offset)
{
    QFile file(image);
    // A file that cannot be opened or is too short gives 0, not an error.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return 0;
    const QByteArray b = file.read(4);
    // Each byte goes through uint8_t before widening, since a signed char of 0x80 or more would
    // fill the upper bits with ones. The bytes 4D 3C 2B 1A give 0x1A2B3C4D.
    return b.size() == 4 ? uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 |
                               uint32_t(uint8_t(b[2])) << 16 | uint32_t(uint8_t(b[3])) << 24
                         : 0;
}

// Real file systems, mounted twice under two names, as the desktop does when
// the first name is taken: the same serial and label under both.
TEST(CatalogueDrives, RealMediaKeepTheirSerialAndLabelWhereverTheyAreMounted)
{
    TestFolder folder;
    const QString media = folder.path() + "media/";
    // Reads the machine's real mount table and sysfs; only the media folder is the test's own. The
    // same object serves all the mounts below, so it has to notice each new one.
    LinuxVolumes volumes({QStringLiteral("/proc/self/mountinfo"), QStringLiteral("/sys"), {media}});
    QStringList skipped;
    for (const VolumeImage::Kind kind : {VolumeImage::Kind::Vfat, VolumeImage::Kind::Exfat, VolumeImage::Kind::Ext4}) {
        SCOPED_TRACE(VolumeImage::name(kind));
        VolumeImage image(kind, "TARVOSTICK");
        // Indexed by int(kind), so the values must stay in the order of the enum. The word at 100
        // is read for each kind but matters for exFAT alone.
        const uint32_t expected[] = {0x1A2B3C4Du, wordAt(image.image(), 100), 0x24b9882du};
        for (const char *name : {"me/TARVOSTICK", "me/TARVOSTICK1"}) {
            const QString point = media + name;
            // A kind that cannot be mounted is noted and left, so the remaining kinds are still
            // checked.
            if (!image.mount(point)) {
                skipped << image.skipReason();
                break;
            }
            const QString root = point + "/";
            bool listed = false;
            for (const Drive &d : volumes.catalogueDrives())
                listed = listed || d.root == root;
            EXPECT_TRUE(listed) << name;
            EXPECT_EQ(volumes.serial(root), std::optional<uint32_t>(expected[int(kind)])) << name;
            EXPECT_EQ(volumes.serial(root), volumes.serial(root));
            EXPECT_EQ(volumes.label(root), "TARVOSTICK") << name;
            // Frees the image for its second mount under the other name.
            image.unmount();
        }
    }
    // Reached only after every kind that could be mounted has been checked; the skip reports the
    // rest.
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.join("; ").toStdString();
}

TEST(MountTableWatcher, AMountIsNoticedAtOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    TestFolder folder;
    // Atomic, so the callback may count from a thread other than the test's.
    std::atomic<int> changes = 0;
    {
        // Watching starts before the mount, so the change cannot come too early to be seen.
        MountTableWatcher watcher([&] { ++changes; });
        ASSERT_TRUE(watcher.isWatching());
        const QString point = folder.mkdir("point");
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", point}) != 0)
            GTEST_SKIP() << "mounting a tmpfs was refused";
        EXPECT_TRUE(tarvo::testing::pumpUntil([&] { return changes > 0; }));
        // One mount may be reported more than once, so the test asks for growth past this count
        // and not for an exact number.
        const int before = changes;
        QProcess::execute("umount", {point});
        EXPECT_TRUE(tarvo::testing::pumpUntil([&] { return changes > before; }));
    } // and it stops at once
    // A table that cannot be opened leaves a watcher that is simply not watching.
    MountTableWatcher none([] {}, folder.path() + "no-such-table");
    EXPECT_FALSE(none.isWatching());
}

} // namespace
