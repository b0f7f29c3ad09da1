// The real volume layer: its parsing and numbering rules by tables, and the
// layer itself on this machine's own mounts (whatever they are).
#include "platform/linux_volumes.h"

#include "test_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace tarvo;
using tarvo::testing::TestFolder;

namespace {

TEST(MountInfo, ParsesFieldsAndEscapes)
{
    // Optional fields such as shared:5 vary in number, so the type and source are found after the
    // lone "-". Spaces inside a path are written as the octal escape \040.
    const QByteArray text =
        "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "40 27 11:0 / /media/me/MY\\040DISC ro shared:5 - iso9660 /dev/sr0 ro\n"
        "41 27 0:50 / /net rw - nfs4 server:/export rw\n"
        "garbage line\n"
        "42 27 0:21 / /sys rw - sysfs sysfs rw\n";
    const QVector<MountEntry> mounts = parseMountInfo(text);
    // The garbage line is skipped without ending the parse, as the entry with id 42 after it
    // shows. The sysfs mount is kept too: parsing does not filter, isUserFileSystem() does.
    ASSERT_EQ(mounts.size(), 4);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].majorMinor, "254:0");
    EXPECT_EQ(mounts[0].fsType, "ext4");
    EXPECT_EQ(mounts[0].source, "/dev/vda");
    EXPECT_EQ(mounts[1].mountPoint, "/media/me/MY DISC"); // optional fields skipped
    EXPECT_EQ(mounts[1].fsType, "iso9660");
    EXPECT_EQ(mounts[2].source, "server:/export");
    EXPECT_EQ(mounts[3].id, 42);
}

TEST(MountInfo, UserFileSystemsAndTheirTypes)
{
    // Either the file system or the drive can make a CD-ROM: iso9660 on a loop device counts
    // without the optical flag, and ext4 on /dev/sr0 counts because of it. Type and user flag are
    // separate answers, so tmpfs is classed as Fixed and yet is no user file system, and the
    // floppy is Removable but not listed for the user.
    const struct {
        const char *fsType, *source, *majorMinor;
        bool optical, removable, user;
        DriveType type;
    } cases[] = {
        {"ext4", "/dev/sda1", "8:1", false, false, true, DriveType::Fixed},
        {"vfat", "/dev/sdb1", "8:17", false, true, true, DriveType::Removable},
        {"iso9660", "/dev/loop0", "7:0", false, false, true, DriveType::CdRom},
        {"udf", "/dev/sr1", "11:1", true, true, true, DriveType::CdRom},
        {"ext4", "/dev/sr0", "11:0", true, false, true, DriveType::CdRom},
        {"nfs4", "srv:/x", "0:51", false, false, true, DriveType::Network},
        {"fuse.sshfs", "me@host:", "0:52", false, false, true, DriveType::Network},
        {"ext4", "/dev/zram0", "252:0", false, false, true, DriveType::RamDisk},
        {"vfat", "/dev/fd0", "2:0", false, true, false, DriveType::Removable},
        {"tmpfs", "tmpfs", "0:30", false, false, false, DriveType::Fixed},
        {"proc", "proc", "0:20", false, false, false, DriveType::Fixed},
        {"overlay", "overlay", "0:40", false, false, false, DriveType::Fixed},
        {"squashfs", "/dev/loop3", "7:3", false, false, false, DriveType::Fixed},
        {"fuse.gvfsd-fuse", "gvfsd-fuse", "0:45", false, false, false, DriveType::Fixed},
    };
    for (const auto &c : cases) {
        MountEntry m;
        // The entry is filled by hand and the optical and removable flags are passed in, so the
        // result does not depend on the hardware of this machine.
        m.fsType = QString::fromLatin1(c.fsType);
        m.source = QString::fromLatin1(c.source);
        m.majorMinor = QString::fromLatin1(c.majorMinor);
        EXPECT_EQ(isUserFileSystem(m), c.user) << c.fsType << " " << c.source;
        EXPECT_EQ(classifyMount(m, c.optical, c.removable), c.type) << c.fsType << " " << c.source;
    }
}

TEST(VolumeSerials, FromUuidsTable)
{
    // Long UUIDs are read as four little-endian words that are XORed together. The bytes 00 00 00
    // 01 give 0x01000000, the words 1, 2, 4 and 8 give 0x0F, and four words of all ones cancel to
    // 0. That 0 is a valid serial, unlike the nullopt of an empty UUID.
    const struct {
        const char *uuid;
        std::optional<uint32_t> serial;
    } cases[] = {
        {"", std::nullopt},
        {"1A2B-3C4D", 0x1A2B3C4Du},                    // FAT: the serial itself
        {"0123456789ABCDEF", 0x89ABCDEFu},             // NTFS: its low 32 bits
        {"00000001-0000-0000-0000-000000000000", 0x01000000u}, // bytes as stored, little-endian words
        {"01000000-02000000-04000000-08000000", 0x0000000Fu},
        {"ffffffff-ffff-ffff-ffff-ffffffffffff", 0u},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serialFromUuid(QString::fromLatin1(c.uuid)), c.serial) << c.uuid;
    // An iso9660 identity is its date: the day counts as much as the time.
    const struct {
        // The pairs differ in the hundredths of a second, in the year, and in day and month with
        // the time at midnight.
        const char *a, *b;
    } differ[] = {
        {"2023-01-01-12-00-00-00", "2023-01-01-12-00-00-01"},
        {"2024-01-02-03-04-05-00", "2023-01-02-03-04-05-00"},
        {"2024-01-02-00-00-00-00", "2024-02-03-00-00-00-00"},
    };
    for (const auto &d : differ) {
        const auto a = serialFromUuid(QString::fromLatin1(d.a));
        // Needed before the comparisons, because two missing serials would also count as equal.
        ASSERT_TRUE(a);
        EXPECT_EQ(a, serialFromUuid(QString::fromLatin1(d.a))) << d.a;
        EXPECT_NE(a, serialFromUuid(QString::fromLatin1(d.b))) << d.a << " " << d.b;
    }
    // At midnight every digit of the time is zero, so a serial that is not 0 must have taken
    // something from the date.
    EXPECT_NE(serialFromUuid("2024-01-02-00-00-00-00"), 0u);
}

TEST(VolumeSerials, AnyChangeToTheVolumeDescriptorChangesTheSerial)
{
    // A minimal ISO 9660 primary volume descriptor: type 1, then the identifier CD001. The dates
    // start 17 bytes apart because each has 16 digits followed by a time zone byte, left at zero
    // here.
    QByteArray sector(2048, '\0');
    sector[0] = 1;
    sector.replace(1, 5, "CD001");
    // Creation and modification dates: 2024-01-02 03:04:05.00
    sector.replace(813, 16, "2024010203040500");
    sector.replace(830, 16, "2024010203040500");
    const uint32_t serial = serialFromVolumeDescriptor(sector);
    EXPECT_EQ(serial, serialFromVolumeDescriptor(QByteArray(sector)));
    // Samples the type byte, the volume name, both dates and the very last byte, so a serial
    // computed from only part of the sector would fail. Each round starts from a fresh copy and
    // differs in a single byte.
    for (const int at : {0, 40, 813, 816, 830, 2047}) {
        QByteArray changed = sector;
        changed[at] = char(changed[at] + 1);
        EXPECT_NE(serialFromVolumeDescriptor(changed), serial) << at;
    }
    // Month and hour trade places: sums of the bytes alone would not tell.
    QByteArray swapped = sector;
    // 01 02 03 becomes 03 02 01 in both dates: the same bytes in another order, so the serial has
    // to depend on position.
    swapped.replace(813, 16, "2024030201040500");
    swapped.replace(830, 16, "2024030201040500");
    EXPECT_NE(serialFromVolumeDescriptor(swapped), serial);
}

TEST(VolumeSerials, UdevNames)
{
    EXPECT_EQ(decodeUdevName("MY\\x20DISC"), "MY DISC");
    EXPECT_EQ(decodeUdevName("a\\x2fb"), "a/b");
    // A \x without two hex digits after it is no escape and stays as written.
    EXPECT_EQ(decodeUdevName("plain\\x"), "plain\\x");
}

// A mount table of our own making, over folders of this machine: types
// come from the table, and nothing there can be probed.
TEST(LinuxVolumes, DrivesFollowTheMountTable)
{
    TestFolder folder;
    const QString disc = folder.mkdir("my disc");
    const QString hd = folder.mkdir("hd");
    QString escaped = disc;
    // The table separates its fields by spaces, so a space in the path has to be escaped as the
    // kernel does it.
    escaped.replace(" ", "\\040");
    // Mount points are written without the trailing slash that drive roots carry, hence the
    // chopped(1) calls. Row 4 mounts over the same folder as row 1, row 5 names a folder that does
    // not exist, and row 6 a network mount whose folder is missing as well.
    const QByteArray table = QStringLiteral(
        "1 0 0:90 / %1 rw - ext4 /dev/nowhere rw\n"
        "2 0 0:91 / %2 ro - iso9660 /dev/nowhere2 ro\n"
        "3 0 0:92 / %3 rw - tmpfs tmpfs rw\n"
        "4 0 0:93 / %1 rw - xfs /dev/nowhere3 rw\n"
        "5 0 0:94 / %4/not-a-folder rw - ext4 /dev/x rw\n"
        "6 0 0:95 / %4unreachable rw - nfs4 srv:/x rw\n")
                                 .arg(hd.chopped(1), escaped.chopped(1), folder.path() + "tmp", folder.path())
                                 .toUtf8();
    // The folder exists, so the tmpfs row can only be left out for its type and not for a missing
    // mount point.
    QDir().mkpath(folder.path() + "tmp");
    const QString tablePath = folder.write("mountinfo", table);
    LinuxVolumes volumes(tablePath);

    const QVector<Drive> drives = volumes.drives();
    // Three of the six rows remain: the ext4 one is hidden by the xfs mount, tmpfs is no user file
    // system, and the local mount without a folder is dropped.
    ASSERT_EQ(drives.size(), 3);
    // A network mount is listed without being looked at.
    EXPECT_EQ(drives[2].root, folder.path() + "unreachable/");
    EXPECT_EQ(drives[2].type, DriveType::Network);
    EXPECT_EQ(volumes.label(drives[2].root), "");
    EXPECT_EQ(drives[0].root, hd); // the later xfs mount hides the ext4 one, in its place
    EXPECT_EQ(drives[0].type, DriveType::Fixed);
    EXPECT_EQ(drives[1].root, disc);
    EXPECT_EQ(drives[1].type, DriveType::CdRom);
    const QVector<Drive> cdroms = volumes.catalogueDrives();
    // The count is a lower bound because optical drives of the machine itself may follow the disc
    // from the table.
    ASSERT_GE(cdroms.size(), 1);
    EXPECT_EQ(cdroms[0].root, disc);
    for (int i = 1; i < cdroms.size(); ++i)
        EXPECT_TRUE(cdroms[i].root.isEmpty()); // this machine's optical drives without a disc

    EXPECT_EQ(volumes.serial(disc), std::nullopt); // no device behind it
    // A root that belongs to no listed drive gives no serial and an empty label, and so does the
    // null string for the serial.
    EXPECT_EQ(volumes.serial(folder.path() + "elsewhere/"), std::nullopt);
    EXPECT_EQ(volumes.serial(QString()), std::nullopt);
    EXPECT_EQ(volumes.label(folder.path() + "elsewhere/"), "");
}

QByteArray mountTable()
{
    QFile table("/proc/self/mountinfo");
    if (!table.open(QIODevice::ReadOnly))
        return {};
    QByteArray text;
    // Files under /proc report a size of 0 and may return less than was asked for, so only an
    // empty read marks the end.
    for (QByteArray chunk; !(chunk = table.read(65536)).isEmpty();)
        text += chunk;
    return text;
}

// What the drive list says, taken while the mount table stood still: tests
// running beside this one mount and unmount file systems of their own.
struct DriveSnapshot {
    QByteArray table;
    QVector<Drive> drives;
    QVector<Drive> cdroms;
    // Runs parallel to drives: entry i holds the result for drives[i].
    QList<bool> answersRepeat; // per drive: serial and label the same twice
};

// Reads the mount table before and after asking the volume layer and keeps the answers only if
// both readings are identical. Otherwise it pauses 20 ms and starts over, at most 50 times, then
// returns nullopt so that the caller can skip.
std::optional<DriveSnapshot> stillSnapshot(LinuxVolumes &volumes)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        DriveSnapshot shot;
        shot.table = mountTable();
        shot.drives = volumes.drives();
        shot.cdroms = volumes.catalogueDrives();
        for (const Drive &d : shot.drives)
            shot.answersRepeat.append(volumes.serial(d.root) == volumes.serial(d.root) &&
                                      volumes.label(d.root) == volumes.label(d.root));
        bool rootsThere = true;
        for (const Drive &d : shot.drives)
            rootsThere = rootsThere && QFileInfo(d.root).isDir();
        // The second reading comes last, after the roots have been looked at, so that a change
        // during any of the steps before it shows up.
        if (rootsThere && mountTable() == shot.table)
            return shot;
        QThread::msleep(20);
    }
    return std::nullopt;
}

TEST(LinuxVolumes, ThisMachinesMountsAreListedConsistently)
{
    LinuxVolumes volumes;
    ASSERT_FALSE(mountTable().isEmpty());
    const std::optional<DriveSnapshot> shot = stillSnapshot(volumes);
    if (!shot)
        GTEST_SKIP() << "the mount table kept changing while the drives were listed";
    QStringList userMountPoints;
    // Parses the table stored in the snapshot rather than a fresh one, so that the expected mount
    // points and the drives belong to the same moment.
    for (const MountEntry &m : parseMountInfo(shot->table))
        if (isUserFileSystem(m))
            userMountPoints.append(m.mountPoint);

    QStringList roots;
    for (int i = 0; i < shot->drives.size(); ++i) {
        const Drive &d = shot->drives[i];
        SCOPED_TRACE(d.root.toStdString());
        ASSERT_TRUE(d.root.endsWith('/'));
        // "/boot/" is cut to "/boot" to match the mount table, but "/" is left alone because
        // chopping it would give an empty string.
        const QString point = d.root.size() > 1 ? d.root.chopped(1) : d.root;
        EXPECT_TRUE(userMountPoints.contains(point));
        EXPECT_FALSE(roots.contains(d.root));
        roots.append(d.root);
        // The same volume gives the same answers every time.
        EXPECT_TRUE(shot->answersRepeat[i]);
    }
    // Mounted catalogue drives come first among the catalogue drives, as
    // listed; every CD-ROM is one, and none of the system's own volumes is.
    QStringList cdRoots;
    for (const Drive &d : shot->drives) {
        if (d.catalogue)
            cdRoots.append(d.root);
        // Reads as "a CD-ROM implies catalogue"; other drive types may be catalogue drives too.
        EXPECT_TRUE(d.type != DriveType::CdRom || d.catalogue) << d.root.toStdString();
        EXPECT_FALSE(d.catalogue && (d.root == "/" || d.root == "/home/" || d.root == "/boot/"));
    }
    QStringList mountedCd;
    // An empty root stands for an optical drive without a disc, which has no counterpart in the
    // list of mounted drives.
    for (const Drive &d : shot->cdroms)
        if (!d.root.isEmpty())
            mountedCd.append(d.root);
    EXPECT_EQ(mountedCd, cdRoots);
}

TEST(LinuxVolumes, TheRootFileSystemHasAnIdentityWhenItIsAnExtFileSystem)
{
    LinuxVolumes volumes;
    for (const Drive &d : volumes.drives()) {
        // Where the root is not listed, or is not an ext file system, the test passes without
        // checking anything.
        if (d.root != "/")
            continue;
        QFile table("/proc/self/mountinfo");
        table.open(QIODevice::ReadOnly);
        const QByteArray text = table.readAll();
        for (const MountEntry &m : parseMountInfo(text))
            if (m.mountPoint == "/" && m.fsType.startsWith("ext"))
                EXPECT_TRUE(volumes.serial("/").has_value());
    }
}

// Two discs mastered from the same files, one day apart and both without a
// time of day, the case where every such disc had one serial.
struct TwoDiscs {
    TestFolder folder;
    QString images[2];
    QByteArray descriptors[2]; // sector 16 of each

    // An ISO image of the folder's content, dated date (YYYYMMDDhhmmsscc).
    QString master(const QString &name, const QString &date)
    {
        // The image is written beside the content folder and not into it, so the second image does
        // not contain the first.
        const QString image = folder.path() + name;
        QProcess xorriso;
        xorriso.start("xorriso", {"-as", "mkisofs", "-V", "MY_DISC", "--modification-date=" + date,
                                  "-o", image, folder.path() + "content"});
        // ADD_FAILURE is used because the fatal assertions of GoogleTest return without a value
        // and cannot stand in a function that returns one. The run goes on, and the tests' later
        // checks deal with an image that was not made.
        if (!xorriso.waitForFinished(60000) || xorriso.exitCode() != 0)
            ADD_FAILURE() << "xorriso: " << xorriso.errorString().toStdString()
                          << xorriso.readAllStandardError().toStdString();
        return image;
    }

    TwoDiscs()
    {
        folder.write("content/Album/01 Song.mp3", "x");
        images[0] = master("a.iso", "2024010200000000");
        images[1] = master("b.iso", "2024010300000000");
        for (int i = 0; i < 2; ++i) {
            // An ISO image starts with 16 reserved sectors of 2048 bytes, so the descriptor begins
            // at byte 32768. If the image cannot be read, the entry stays empty.
            QFile image(images[i]);
            if (image.open(QIODevice::ReadOnly) && image.seek(16 * 2048))
                descriptors[i] = image.read(2048);
        }
    }
};

// An image attached to a loop device, read-only; detached with the object.
class LoopDevice {
public:
    explicit LoopDevice(const QString &image)
    {
        QProcess losetup;
        losetup.start("losetup", {"--find", "--show", "--read-only", image});
        // With --show, losetup prints the node it picked, and trimmed() removes the line end. On
        // failure the node stays empty, which callers check and the destructor uses to skip
        // detaching.
        if (losetup.waitForFinished(10000) && losetup.exitCode() == 0)
            m_node = QString::fromLocal8Bit(losetup.readAllStandardOutput()).trimmed();
    }
    ~LoopDevice()
    {
        if (!m_node.isEmpty())
            QProcess::execute("losetup", {"-d", m_node});
    }
    const QString &node() const { return m_node; }
    QString majorMinor() const
    {
        struct stat st {};
        if (::stat(QFile::encodeName(m_node).constData(), &st) != 0)
            return {};
        // st_rdev is the device the node stands for, while st_dev would be the file system that
        // holds the node. The result has the form of the mount table's field, such as 7:0 for the
        // first loop device.
        return QStringLiteral("%1:%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev));
    }

private:
    QString m_node;
};

TEST(VolumeSerials, DiscsThatDifferOnlyInTheirDateHaveSerialsOfTheirOwn)
{
    TwoDiscs discs;
    for (const QByteArray &descriptor : discs.descriptors) {
        // Stops here if mastering or reading failed, since the comparison below says something
        // only about two complete descriptors.
        ASSERT_EQ(descriptor.size(), 2048);
        ASSERT_EQ(descriptor.mid(1, 5), "CD001");
    }
    EXPECT_NE(serialFromVolumeDescriptor(discs.descriptors[0]), serialFromVolumeDescriptor(discs.descriptors[1]));
}

// The real layer over the two discs in loop devices: the devices, libblkid
// and the descriptors' bytes are real.
TEST(LinuxVolumes, DiscsThatDifferOnlyInTheirDateHaveSerialsOfTheirOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "attaching loop devices needs root";
    TwoDiscs discs;
    // Declared after discs, so the devices are detached before the folder with their image files
    // is removed.
    LoopDevice first(discs.images[0]), second(discs.images[1]);
    if (first.node().isEmpty() || second.node().isEmpty())
        GTEST_SKIP() << "this system gives no loop device";
    const QString drives[2] = {discs.folder.mkdir("cdrom0"), discs.folder.mkdir("cdrom1")};
    // Mounted for real where the kernel reads iso9660; otherwise the mount
    // table is ours.
    QString table = QStringLiteral("/proc/self/mountinfo");
    int mounted = 0;
    // Counts the mounts that succeeded and stops at the first failure, so mounted also tells the
    // guard below how many to undo.
    for (; mounted < 2; ++mounted) {
        const LoopDevice &device = mounted == 0 ? first : second;
        if (QProcess::execute("mount", {"-t", "iso9660", "-o", "ro", device.node(), drives[mounted]}) != 0)
            break;
    }
    // Declared after the loop devices and therefore run before their destructors: a device has to
    // be unmounted before it can be detached. With both mounted it undoes drives[1] first, then
    // drives[0].
    const auto unmount = qScopeGuard([&] {
        while (mounted > 0)
            QProcess::execute("umount", {drives[--mounted]});
    });
    // One failed mount is enough to switch both discs to the written table. It carries the real
    // device numbers and nodes, so the serials are still read from the loop devices.
    if (mounted < 2)
        table = discs.folder.write(
            "mountinfo", QStringLiteral("50 1 %1 / %2 ro - iso9660 %3 ro\n51 1 %4 / %5 ro - iso9660 %6 ro\n")
                             .arg(first.majorMinor(), drives[0].chopped(1), first.node(), second.majorMinor(),
                                  drives[1].chopped(1), second.node())
                             .toUtf8());
    LinuxVolumes volumes(table);
    QStringList cdroms;
    for (const Drive &d : volumes.catalogueDrives())
        cdroms << d.root;
    // Looks for the two roots rather than comparing the whole list, because the machine may have
    // optical drives of its own.
    ASSERT_TRUE(cdroms.contains(drives[0]) && cdroms.contains(drives[1])) << cdroms.join(' ').toStdString();
    EXPECT_EQ(volumes.label(drives[0]), "MY_DISC");
    const std::optional<uint32_t> serials[2] = {volumes.serial(drives[0]), volumes.serial(drives[1])};
    ASSERT_TRUE(serials[0] && serials[1]);
    EXPECT_NE(*serials[0], *serials[1]);
    // Ties the layer's answer to the bytes read straight from the image file, so the serial must
    // come from the descriptor and not from the mount table or the device number.
    EXPECT_EQ(*serials[0], serialFromVolumeDescriptor(discs.descriptors[0]));
    EXPECT_EQ(volumes.serial(drives[0]), serials[0]) << "stable";
}

TEST(SystemVolumes, AStandInReplacesThemWhileItIsInPlace)
{
    struct None : Volumes {
        QVector<Drive> drives() override { return {{"/none/", DriveType::Network}}; }
        QVector<Drive> catalogueDrives() override { return {}; }
        QString label(const QString &) override { return "N"; }
        std::optional<uint32_t> serial(const QString &) override { return 9; }
    } none;
    // Taken before the replacement, so that the end of the test can check that the very same
    // object is back.
    Volumes &before = systemVolumes();
    replaceSystemVolumes(&none);
    EXPECT_EQ(&systemVolumes(), &none);
    // Null puts the system's own volumes back. This has to happen before none goes out of scope,
    // because the replacement was handed over as a plain pointer to a local object.
    replaceSystemVolumes(nullptr);
    EXPECT_EQ(&systemVolumes(), &before);
}

} // namespace
