/*
 * Builds a 16 MiB image file in a temporary folder, formats it with the mkfs of its kind and
 * mounts it, by the kernel first and through a FUSE driver second. The constructor only formats;
 * mount() refuses to start unless that worked. What mount() set up is kept in m_point, m_loop and
 * m_fuse, from which unmount() knows how to undo it. Failures are not thrown but end up as text in
 * m_skipReason.
 */
#include "volume_image.h"

#include "unmount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace tarvo::testing {
namespace {

// error is written only on failure, so a text put there beforehand outlives a success; out is
// written either way, without the trailing newline.
bool run(const QString &program, const QStringList &arguments, QString *error = nullptr, QString *out = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    if (out)
        *out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    if (!ok && error)
        *error = program + QStringLiteral(": ") +
                 (process.error() == QProcess::FailedToStart
                      ? QStringLiteral("not installed")
                      : QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return ok;
}

QString tool(const char *name)
{
    // The sbin folders are named because an ordinary user's PATH often lacks them.
    return QStandardPaths::findExecutable(QString::fromLatin1(name), {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

} // namespace

const char *VolumeImage::name(Kind kind)
{
    switch (kind) {
    case Kind::Vfat: return "vfat";
    case Kind::Exfat: return "exfat";
    case Kind::Ext4: return "ext4";
    }
    return "";
}

VolumeImage::VolumeImage(Kind kind, const QString &label) : m_kind(kind)
{
    m_image = m_dir.path() + QStringLiteral("/volume.img");
    QFile file(m_image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(16 * 1024 * 1024)) {
        m_skipReason = QStringLiteral("no room for an image");
        return;
    }
    file.close();
    const struct {
        const char *mkfs;
        QStringList arguments;
    } makers[] = {
        {"mkfs.vfat", {"-i", kFatSerial, "-n", label, m_image}},
        {"mkfs.exfat", {"-L", label, m_image}},
        {"mkfs.ext4", {"-q", "-F", "-L", label, "-U", kExt4Uuid, m_image}},
    };
    // The rows above must keep the order of Kind: Kind::Ext4 is 2 and picks mkfs.ext4.
    const auto &maker = makers[int(kind)];
    const QString mkfs = tool(maker.mkfs);
    if (mkfs.isEmpty()) {
        m_skipReason = QStringLiteral("%1 is not installed").arg(QString::fromLatin1(maker.mkfs));
        return;
    }
    m_made = run(mkfs, maker.arguments, &m_skipReason);
}

// This body runs before the members are destroyed, so the volume is unmounted before m_dir deletes
// the image under it.
VolumeImage::~VolumeImage() { unmount(); }

bool VolumeImage::mount(const QString &point)
{
    if (!m_made)
        return false;
    unmount();
    QDir().mkpath(point);
    const QString type = QString::fromLatin1(name(m_kind));
    // Stays as the reason for an ordinary user, for whom the check of the user id skips the mount
    // command.
    QString kernelError = QStringLiteral("mounting through the kernel needs root");
    if (::geteuid() == 0 && run(QStringLiteral("mount"), {"-t", type, "-o", "loop", m_image, point}, &kernelError)) {
        m_point = point;
        return true;
    }
    QString fuseError = QStringLiteral("no FUSE driver for %1").arg(type);
    if (m_kind == Kind::Vfat) {
        const QString fusefat = tool("fusefat");
        if (fusefat.isEmpty())
            fuseError = QStringLiteral("fusefat is not installed");
        else if (run(fusefat, {"-o", "rw+,fsname=" + m_image, m_image, point}, &fuseError))
            m_fuse = true;
    } else if (m_kind == Kind::Exfat) {
        const QString driver = tool("mount.exfat-fuse");
        if (driver.isEmpty())
            fuseError = QStringLiteral("exfat-fuse is not installed");
        else if (::geteuid() != 0)
            fuseError = QStringLiteral("attaching a loop device needs root");
        else if (run(QStringLiteral("losetup"), {"--find", "--show", m_image}, &fuseError, &m_loop)) {
            if (run(driver, {m_loop, point}, &fuseError))
                m_fuse = true;
            else
                run(QStringLiteral("losetup"), {"-d", std::exchange(m_loop, QString())});
        }
    }
    if (m_fuse) {
        m_point = point;
        return true;
    }
    m_skipReason = QStringLiteral("no %1 file system could be mounted (%2; %3)").arg(type, kernelError, fuseError);
    return false;
}

void VolumeImage::unmount()
{
    if (m_point.isEmpty())
        return;
    // Only fusefat can have been mounted by an ordinary user; exfat-fuse is reached as root alone,
    // so plain umount serves it.
    unmountTestVolume(m_point, m_fuse && m_kind == Kind::Vfat);
    // The loop device can be let go only once nothing is mounted from it.
    if (!m_loop.isEmpty())
        run(QStringLiteral("losetup"), {"-d", std::exchange(m_loop, QString())});
    m_point.clear();
    m_fuse = false;
}

} // namespace tarvo::testing
