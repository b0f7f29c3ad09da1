#include "platform/file_existence.h"

#include "platform/file_exists.h"
#include "platform/native_path.h"

#include <cerrno>
#include <optional>
#include <dirent.h>
#include <sys/stat.h>

namespace tarvo {
namespace {

// Below this many paths in one folder, asking for each is cheaper.
constexpr int kListFolderFrom = 8;
// A folder changed this recently before it was read may change again within
// the same tick of its clock: its listing is not kept.
constexpr time_t kSettleSeconds = 2;

// No such folder: none of the files said to be in it exists.
bool noSuchFolder(int error) { return error == ENOENT || error == ENOTDIR; }

// The listing, or nullopt with errno telling why the folder cannot be read.
std::optional<FolderListing> readFolder(const QString &folder)
{
    DIR *dir = ::opendir(nativePath(folder).constData());
    if (!dir)
        return std::nullopt;
    FolderListing listing;
    while (const dirent *entry = ::readdir(dir)) {
        // Links and entries of unknown kind are left to a stat.
        if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            continue;
        listing.files.insert(pathFromNative(entry->d_name));
    }
    ::closedir(dir);
    return listing;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

FolderLookup FolderListingCache::listing(const QString &folder)
{
    struct stat st;
    const int statResult = ::stat(nativePath(folder).constData(), &st);
    if (statResult != 0 || !S_ISDIR(st.st_mode)) {
        // A plain file in place of the folder holds no files either.
        const bool missing = statResult == 0 || noSuchFolder(errno);
        m_entries.remove(folder);
        return {missing ? FolderLookup::Missing : FolderLookup::Unlistable, nullptr};
    }
    const auto it = m_entries.find(folder);
    if (it != m_entries.end() && it->reusable && it->device == st.st_dev && it->inode == st.st_ino &&
        sameTime(it->modified, st.st_mtim) && sameTime(it->changed, st.st_ctim))
        return {FolderLookup::Listed, &it->listing};
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::optional<FolderListing> read = readFolder(folder);
    if (!read) {
        // Removed in between, or there but not readable.
        const bool missing = noSuchFolder(errno);
        m_entries.remove(folder);
        return {missing ? FolderLookup::Missing : FolderLookup::Unlistable, nullptr};
    }
    const bool settled = st.st_mtim.tv_sec + kSettleSeconds < now.tv_sec &&
                         st.st_ctim.tv_sec + kSettleSeconds < now.tv_sec;
    Entry &entry = m_entries[folder];
    entry = Entry{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, settled, std::move(*read)};
    return {FolderLookup::Listed, &entry.listing};
}

FileExistenceBatch::FileExistenceBatch(const QStringList &paths, FolderListingCache *cache,
                                       const std::vector<int> *positions,
                                       const std::atomic<bool> *cancelled, std::atomic<int> *done)
    : m_exists(size_t(paths.size()), 0)
{
    // The paths by folder: each folder's positions chained through next.
    struct Folder {
        QStringView name;
        int first;
        int last;
        int count;
    };
    std::vector<Folder> folders;
    std::vector<int> next(size_t(paths.size()), -1);
    QHash<QStringView, int> folderIndex;
    const auto sort = [&](int position) {
        const QString &path = paths[position];
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash <= 0 || slash == path.size() - 1) {
            m_exists[size_t(position)] = fileExists(path);
            return;
        }
        const QStringView folder = QStringView(path).left(slash);
        const auto it = folderIndex.constFind(folder);
        if (it == folderIndex.cend()) {
            folderIndex.insert(folder, int(folders.size()));
            folders.push_back({folder, position, position, 1});
            return;
        }
        Folder &f = folders[size_t(*it)];
        next[size_t(f.last)] = position;
        f.last = position;
        ++f.count;
    };
    if (positions) {
        for (const int position : *positions)
            sort(position);
    } else {
        for (int position = 0; position < paths.size(); ++position)
            sort(position);
    }

    for (const Folder &f : folders) {
        if (cancelled && *cancelled)
            return;
        const auto each = [&](auto answer) {
            for (int position = f.first; position >= 0; position = next[size_t(position)])
                m_exists[size_t(position)] = answer(paths[position]);
        };
        if (!cache && f.count < kListFolderFrom) {
            each([](const QString &path) { return fileExists(path); });
        } else {
            const QString name = f.name.toString();
            std::optional<FolderListing> read;
            FolderLookup found;
            if (cache) {
                found = cache->listing(name);
            } else if ((read = readFolder(name))) {
                found = {FolderLookup::Listed, &*read};
            } else {
                found.kind = noSuchFolder(errno) ? FolderLookup::Missing : FolderLookup::Unlistable;
            }
            const qsizetype nameStart = name.size() + 1;
            each([&](const QString &path) {
                if (found.kind == FolderLookup::Missing)
                    return false;
                const bool listed =
                    found.listing && found.listing->files.contains(QString::fromRawData(
                                         path.constData() + nameStart, path.size() - nameStart));
                return listed || fileExists(path);
            });
        }
        if (done)
            *done += f.count;
    }
}

} // namespace tarvo
