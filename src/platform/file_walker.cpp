/*
 * Reads folders through readdir in two ways: a depth-first walk that hands each file to a
 * callback, and a flat listing of one folder. Both take the entry type readdir gives and stat only
 * links and entries of unknown type. The walk shares one set of visited folders through its
 * recursion, and a stop asked for by the callback travels back up through every level.
 */
#include "platform/file_walker.h"

#include "platform/native_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

namespace tarvo {
namespace {

struct Walker {
    const WalkOptions &options;
    const std::function<bool(const QString &)> &onFile;
    // Folders entered so far, by device and inode, which stay the same whatever path leads there.
    std::set<std::pair<dev_t, ino_t>> visited;

    // Returns false when the callback asked to stop.
    bool walk(const QByteArray &dir)
    {
        struct stat st {};
        // A folder that has vanished or cannot be read answers true, since false would end the
        // whole walk.
        if (::stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return true;
        if (!visited.insert({st.st_dev, st.st_ino}).second)
            return true;
        DIR *handle = ::opendir(dir.constData());
        if (!handle)
            return true;
        const QByteArray prefix = dir.endsWith('/') ? dir : dir + '/';
        bool goOn = true;
        while (goOn) {
            const dirent *entry = ::readdir(handle);
            if (!entry)
                break;
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            const QByteArray full = prefix + name;
            bool isDir = entry->d_type == DT_DIR;
            bool isFile = entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat target {};
                if (::stat(full.constData(), &target) != 0)
                    continue; // dangling link
                isDir = S_ISDIR(target.st_mode);
                isFile = !isDir;
            } else if (!isDir && !isFile) {
                isFile = true; // fifos, sockets, devices: still files to the user
            }
            if (isDir) {
                // Without recurse a subfolder is neither entered nor reported.
                if (options.recurse)
                    goOn = walk(full);
            } else if (isFile) {
                goOn = onFile(pathFromNative(full));
            }
        }
        ::closedir(handle);
        // A stop leaves the loop through goOn instead of returning, so the handle is closed at
        // every level.
        return goOn;
    }
};

} // namespace

void walkFiles(const QString &root, const WalkOptions &options,
               const std::function<bool(const QString &)> &onFile)
{
    if (root.isEmpty())
        return;
    Walker walker{options, onFile, {}};
    QByteArray dir = nativePath(root);
    // "/data//" becomes "/data"; the size check keeps "/" itself.
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    walker.walk(dir);
}

QList<FolderEntry> listFolderEntries(const QString &folder)
{
    QList<FolderEntry> entries;
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return entries;
    DIR *handle = ::fdopendir(fd);
    // Once fdopendir succeeds the handle owns fd and closedir closes it; only on failure is it
    // closed here.
    if (!handle) {
        ::close(fd);
        return entries;
    }
    while (const dirent *entry = ::readdir(handle)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        FolderEntry found{pathFromNative(name)};
        found.isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat target {};
            // The name is resolved against fd, so no full path is built; fd must stay open until
            // the loop ends.
            found.isFolder = ::fstatat(fd, name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        }
        found.plainFolder =
            found.isFolder && name[0] != '.' && ::faccessat(fd, name, W_OK, 0) == 0;
        entries.append(std::move(found));
    }
    ::closedir(handle);
    return entries;
}

} // namespace tarvo
