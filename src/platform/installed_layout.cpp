/*
 * Compares the folder's ending as text first, then asks the file system whether the link in the
 * prefix's bin folder resolves to the same file as the program.
 */
#include "platform/installed_layout.h"

#include "platform/native_file.h"
#include "platform/native_path.h"

#include <QByteArray>

#include <sys/stat.h>

#ifndef TARVO_INSTALL_PROGRAM_DIR
#define TARVO_INSTALL_PROGRAM_DIR "lib/tarvo"
#endif
#ifndef TARVO_INSTALL_BIN_DIR
#define TARVO_INSTALL_BIN_DIR "bin"
#endif

namespace tarvo {

bool isInstalledProgramFolder(const QString &programFolder, const QString &program)
{
    QByteArray folder = nativePath(programFolder);
    // With the default folders, "/usr/lib/tarvo/" loses its slash, leaves the prefix "/usr" and
    // gives the link "/usr/bin/tarvo".
    while (folder.endsWith('/'))
        folder.chop(1);
    const QByteArray programDir = "/" TARVO_INSTALL_PROGRAM_DIR;
    if (!folder.endsWith(programDir))
        return false;
    const QByteArray prefix = folder.chopped(programDir.size());
    const QByteArray link = prefix + "/" TARVO_INSTALL_BIN_DIR "/" + nativePath(program);
    struct stat st;
    if (::lstat(link.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return false;
    const QString target = canonicalPath(pathFromNative(link));
    // The empty test keeps two paths that both resolve to nothing from passing as equal.
    return !target.isEmpty() && target == canonicalPath(pathFromNative(folder + "/" + nativePath(program)));
}

} // namespace tarvo
