#include "platform/file_existence.h"

#include "platform/file_exists.h"
#include "platform/native_path.h"

#include <dirent.h>
#include <sys/stat.h>

namespace tarvo {
namespace {

// Below this many paths in one folder, asking for each is cheaper.
constexpr int kListFolderFrom = 8;
// A folder changed this recently before it was read may change again within
// the same tick of its clock: its listing is not kept.
constexpr time_t kSettleSeconds = 2;

std::optional<FolderListing> readFolder(const QString &folder)
{
    DIR *dir = ::opendir(nativePath(folder).constData());
    if (!dir)
        return std::nullopt;
    FolderListing listing;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_type == DT_DIR)
            continue;
        const QString name = pathFromNative(entry->d_name);
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            listing.unsure.insert(name);
        else
            listing.files.insert(name);
    }
    ::closedir(dir);
    return listing;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

const FolderListing *FolderListingCache::listing(const QString &folder)
{
    struct stat st;
    if (::stat(nativePath(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        m_entries.remove(folder);
        return nullptr;
    }
    const auto it = m_entries.find(folder);
    if (it != m_entries.end() && it->reusable && it->device == st.st_dev && it->inode == st.st_ino &&
        sameTime(it->modified, st.st_mtim) && sameTime(it->changed, st.st_ctim))
        return &it->listing;
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::optional<FolderListing> read = readFolder(folder);
    if (!read) {
        m_entries.remove(folder);
        return nullptr;
    }
    const bool settled = st.st_mtim.tv_sec + kSettleSeconds < now.tv_sec &&
                         st.st_ctim.tv_sec + kSettleSeconds < now.tv_sec;
    Entry &entry = m_entries[folder];
    entry = Entry{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, settled, std::move(*read)};
    return &entry.listing;
}

FileExistenceBatch::FileExistenceBatch(const QStringList &paths, FolderListingCache *cache)
{
    QHash<QString, QStringList> byFolder;
    for (const QString &path : paths) {
        const qsizetype slash = path.lastIndexOf(u'/');
        if (slash <= 0 || slash == path.size() - 1) {
            m_exists.insert(path, fileExists(path));
            continue;
        }
        byFolder[path.left(slash)].append(path);
    }
    m_exists.reserve(paths.size());
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) {
        const QStringList &inFolder = it.value();
        if (!cache && inFolder.size() < kListFolderFrom) {
            for (const QString &path : inFolder)
                m_exists.insert(path, fileExists(path));
            continue;
        }
        std::optional<FolderListing> read;
        const FolderListing *listing = nullptr;
        if (cache) {
            listing = cache->listing(it.key());
        } else if ((read = readFolder(it.key()))) {
            listing = &*read;
        }
        if (!listing) {
            for (const QString &path : inFolder)
                m_exists.insert(path, false);
            continue;
        }
        const qsizetype nameStart = it.key().size() + 1;
        for (const QString &path : inFolder) {
            const QString name = path.mid(nameStart);
            if (listing->files.contains(name))
                m_exists.insert(path, true);
            else if (listing->unsure.contains(name))
                m_exists.insert(path, fileExists(path));
            else
                m_exists.insert(path, false);
        }
    }
}

std::optional<bool> FileExistenceBatch::lookup(const QString &path) const
{
    const auto it = m_exists.constFind(path);
    if (it == m_exists.cend())
        return std::nullopt;
    return *it;
}

} // namespace tarvo
