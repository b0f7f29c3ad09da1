/*
 * Walks a folder tree depth first, giving each entry that is not a folder to the callback, and
 * separately lists the entries of one folder. In the walk, a false return passes up through every
 * level of the recursion and ends it, with the reason left in the one shared outcome. An entry's
 * kind comes from readdir where the file system tells it, and from a stat that follows links
 * otherwise.
 */
#include "platform/file_walker.h"

#include "platform/native_path.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

namespace tarvo {
namespace {

// Errors that say a name went away, not that the medium failed.
bool isGone(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

struct Walker {
    const WalkOptions &options;
    const std::function<bool(const QString &)> &onFile;
    // Inode numbers are unique only within a device, hence the pair.
    std::set<std::pair<dev_t, ino_t>> visited;
    WalkOutcome outcome;

    // Records a failure; true when the walk goes on past it.
    bool failed(const QByteArray &where, int error, bool listing)
    {
        if (!options.stopAtErrors || isGone(error))
            return true;
        // listing is true when a folder itself could not be looked at or opened. A refusal on a
        // link's target is therefore a ReadError, not Unlistable.
        outcome.kind = listing && (error == EACCES || error == EPERM) ? WalkOutcome::Kind::Unlistable
                                                                       : WalkOutcome::Kind::ReadError;
        outcome.where = pathFromNative(where);
        outcome.error = error;
        return false;
    }

    // Returns false when the walk ends.
    bool walk(const QByteArray &dir)
    {
        struct stat st {};
        if (::stat(dir.constData(), &st) != 0)
            return failed(dir, errno, true);
        // Marked before its entries are read, so a link inside the folder that leads back to it is
        // already refused.
        if (!S_ISDIR(st.st_mode) || !visited.insert({st.st_dev, st.st_ino}).second)
            return true;
        DIR *handle = ::opendir(dir.constData());
        if (!handle)
            return failed(dir, errno, true);
        const QByteArray prefix = dir.endsWith('/') ? dir : dir + '/';
        bool goOn = true;
        while (goOn) {
            // readdir returns null both at the end and on failure, and only errno tells them
            // apart. It is cleared each round because the callback or a nested walk may have set
            // it.
            errno = 0;
            const dirent *entry = ::readdir(handle);
            if (!entry) {
                if (errno != 0)
                    goOn = failed(dir, errno, false);
                break;
            }
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            const QByteArray full = prefix + name;
            bool isDir = entry->d_type == DT_DIR;
            bool isFile = entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat target {};
                if (::stat(full.constData(), &target) != 0) {
                    goOn = failed(full, errno, false); // a dangling link goes on
                    continue;
                }
                isDir = S_ISDIR(target.st_mode);
                isFile = !isDir;
            } else if (!isDir && !isFile) {
                isFile = true; // fifos, sockets, devices: still files to the user
            }
            if (isDir) {
                // This folder's handle stays open meanwhile, so a walk holds one descriptor per
                // level of depth.
                if (options.recurse)
                    goOn = walk(full);
            } else if (isFile && !onFile(pathFromNative(full))) {
                outcome.kind = WalkOutcome::Kind::Stopped;
                goOn = false;
            }
        }
        ::closedir(handle);
        return goOn;
    }
};

} // namespace

WalkOutcome walkFiles(const QString &root, const WalkOptions &options,
                      const std::function<bool(const QString &)> &onFile)
{
    if (root.isEmpty())
        return {};
    Walker walker{options, onFile, {}, {}};
    QByteArray dir = nativePath(root);
    // "/music//" becomes "/music", so reported paths have a single slash after the root; "/"
    // itself is kept.
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    walker.walk(dir);
    return walker.outcome;
}

QList<FolderEntry> listFolderEntries(const QString &folder)
{
    QList<FolderEntry> entries;
    // Kept as a descriptor so that the checks on entries below refer to this very folder, even if
    // its path is renamed meanwhile.
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return entries;
    // On success the handle owns fd and closedir closes it; on failure fd is still ours to close.
    DIR *handle = ::fdopendir(fd);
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
            // The flag 0 follows links, and a failed look leaves the entry as no folder.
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
