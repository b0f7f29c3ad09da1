/*
 * Formats an image file as FAT and mounts it, through the kernel when running as root, otherwise
 * or after a refusal through fusefat. Each failure on the way ends up in the skip reason, and the
 * destructor undoes whichever mount succeeded.
 */
#include "fat_mount.h"

#include "unmount.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

namespace tarvo::testing {
namespace {

// Runs a program to its end; its error output when it fails.
bool run(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    // Also false when the program never started or is still running after 30 seconds.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(": ") +
                     QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

} // namespace

FatMount::FatMount()
{
    const QString image = m_dir.path() + QStringLiteral("/fat.img");
    const QString point = path();
    QDir().mkpath(point);
    // Given explicit folders, findExecutable searches these instead of PATH, which often lacks the
    // sbin folders for ordinary users.
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), {"/usr/sbin", "/sbin"});
    if (mkfs.isEmpty()) {
        m_skipReason = QStringLiteral("mkfs.vfat (dosfstools) is not installed");
        return;
    }
    QString error;
    // -C creates the image file itself; the size counts 1024-byte blocks, so 8192 gives 8 MiB.
    if (!run(mkfs, {QStringLiteral("-C"), image, QStringLiteral("8192")}, &error)) {
        m_skipReason = error;
        return;
    }
    QString kernelError;
    if (::geteuid() == 0 &&
        run(QStringLiteral("mount"), {"-t", "vfat", "-o", "loop", image, point}, &kernelError)) {
        m_mounted = true;
        return;
    }
    // Still empty only when the mount was not tried, since a failed run always fills it in.
    if (kernelError.isEmpty())
        kernelError = QStringLiteral("mounting through the kernel needs root");
    const QString fusefat = QStandardPaths::findExecutable(QStringLiteral("fusefat"));
    // Stands when fusefat is not found; a failed run overwrites it.
    QString fuseError = QStringLiteral("fusefat is not installed");
    if (!fusefat.isEmpty() && run(fusefat, {"-o", "rw+", image, point}, &fuseError)) {
        // m_fuse tells the destructor which kind of mount to undo.
        m_mounted = m_fuse = true;
        return;
    }
    m_skipReason = QStringLiteral("no FAT file system could be mounted (%1; %2)").arg(kernelError, fuseError);
}

FatMount::~FatMount()
{
    if (!m_mounted)
        return;
    unmountTestVolume(path(), m_fuse);
}

} // namespace tarvo::testing
