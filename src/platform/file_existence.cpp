/*
 * Answers whether files exist by grouping paths by their parent folder, then either calling stat
 * for each or reading the folder once and looking names up among sorted hashes. A name found in
 * the listing is settled; one not found goes on to stat, so a listing saves questions without
 * turning a file away. The cache keeps listings between batches and checks the folder's identity
 * and times before handing one out again. Each answer sits at the index of its path.
 */
#include "platform/file_existence.h"

#include "platform/native_path.h"

#include <QHashFunctions>
#include <QRandomGenerator>
#include <algorithm>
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

// Names are kept as numbers; the seed differs from run to run, so no set of
// names can be made to look alike.
uint64_t nameNumber(std::string_view name)
{
    // Drawn once per process: listings are filled and searched with the same seed, so numbers
    // stored by an earlier batch still match.
    static const size_t seed = size_t(QRandomGenerator::system()->generate64());
    return uint64_t(qHashBits(name.data(), name.size(), seed));
}

// No such folder: none of the files said to be in it exists.
bool noSuchFolder(int error) { return error == ENOENT || error == ENOTDIR; }

// The folder's listing into listing; false with errno telling why the
// folder cannot be read.
bool readFolder(const QByteArray &folder, FolderListing &listing)
{
    // Callers read errno straight after a false return, so nothing that may change it can come
    // between the failed opendir and the return.
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    // The cache passes in an entry's previous listing when it reads a folder again, so the old
    // names have to go first.
    listing.files.clear();
    while (const dirent *entry = ::readdir(dir)) {
        // Links and entries of unknown kind are left to a stat.
        if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            continue;
        // Fifos, sockets and devices are kept too, in line with fileExistsNative, which turns away
        // only folders.
        listing.files.push_back(nameNumber(entry->d_name));
    }
    ::closedir(dir);
    // holds() uses a binary search, which needs the numbers in order.
    std::sort(listing.files.begin(), listing.files.end());
    return true;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

class FileSystemExistence : public ExistenceChecker {
public:
    std::vector<uint8_t> check(const std::vector<QByteArray> &paths, const std::atomic<bool> &cancelled) override
    {
        // Without a cache the batch shares no listings with other calls, which lets several
        // threads call this at once.
        FileExistenceBatch batch(paths, nullptr, nullptr, &cancelled);
        return std::move(batch.answers());
    }
};

} // namespace

bool fileExistsNative(const QByteArray &path)
{
    struct stat st {};
    // stat follows links: a dangling link counts as absent and a link to a folder as a folder.
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderListing::holds(std::string_view name) const
{
    return std::binary_search(files.begin(), files.end(), nameNumber(name));
}

void FolderListingCache::forget(std::string_view folder)
{
    const auto it = m_entries.find(folder);
    if (it != m_entries.end())
        m_entries.erase(it);
}

// The listing returned points into the cache's own entry. It holds until the same folder is asked
// for again, which may refill or erase that entry; adding other folders does not move it.
FolderLookup FolderListingCache::listing(const QByteArray &folder)
{
    const std::string_view key(folder.constData(), size_t(folder.size()));
    // The times are taken before the folder is read. A change during the reading then leaves the
    // older times in the entry, so the next call sees a difference and reads again.
    struct stat st;
    const int statResult = ::stat(folder.constData(), &st);
    // errno has a meaning only when stat failed, so the success case is tested first below.
    if (statResult != 0 || !S_ISDIR(st.st_mode)) {
        // A plain file in place of the folder holds no files either.
        const bool missing = statResult == 0 || noSuchFolder(errno);
        forget(key);
        return {missing ? FolderLookup::Missing : FolderLookup::Unlistable, nullptr};
    }
    // The change time is compared as well because a program can set the modification time to any
    // value it likes.
    auto it = m_entries.find(key);
    if (it != m_entries.end() && it->second.reusable && it->second.device == st.st_dev &&
        it->second.inode == st.st_ino && sameTime(it->second.modified, st.st_mtim) &&
        sameTime(it->second.changed, st.st_ctim))
        return {FolderLookup::Listed, &it->second.listing};
    // Taken before the reading, so that the time a slow reading takes does not count towards the
    // folder having settled.
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (it == m_entries.end())
        it = m_entries.emplace(std::pmr::string(key, &m_memory), Entry(&m_memory)).first;
    Entry &entry = it->second;
    if (!readFolder(folder, entry.listing)) {
        // Removed in between, or there but not readable.
        const bool missing = noSuchFolder(errno);
        // Dropped whether the entry is new and empty or holds an older listing, so that neither
        // can be found later.
        m_entries.erase(it);
        return {missing ? FolderLookup::Missing : FolderLookup::Unlistable, nullptr};
    }
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entry.modified = st.st_mtim;
    entry.changed = st.st_ctim;
    // With times of 100, a reading at 102 is not reusable (102 < 102 fails) and one at 103 is.
    // Either way the listing serves this call; the flag matters only to the next one.
    entry.reusable = st.st_mtim.tv_sec + kSettleSeconds < now.tv_sec && st.st_ctim.tv_sec + kSettleSeconds < now.tv_sec;
    return {FolderLookup::Listed, &entry.listing};
}

FileExistenceBatch::FileExistenceBatch(const QStringList &paths, FolderListingCache *cache,
                                       const std::vector<int> *positions,
                                       const std::atomic<bool> *cancelled, std::atomic<int> *done)
{
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(paths.size()));
    for (const QString &path : paths)
        bytes.push_back(nativePath(path));
    answer(bytes, cache, positions, cancelled, done);
}

FileExistenceBatch::FileExistenceBatch(const std::vector<QByteArray> &paths, FolderListingCache *cache,
                                       const std::vector<int> *positions,
                                       const std::atomic<bool> *cancelled, std::atomic<int> *done)
{
    answer(paths, cache, positions, cancelled, done);
}

void FileExistenceBatch::answer(const std::vector<QByteArray> &paths, FolderListingCache *cache,
                                const std::vector<int> *positions, const std::atomic<bool> *cancelled,
                                std::atomic<int> *done)
{
    m_exists.assign(paths.size(), 0);
    // The paths by folder: each folder's positions chained through next.
    struct Folder {
        // A view into the bytes of the folder's first path, so paths must stay unchanged until
        // answer() returns.
        QByteArrayView name;
        int first;
        int last;
        int count;
    };
    std::vector<Folder> folders;
    // Positions 0, 2 and 5 in one folder give first 0, last 5, next[0] = 2, next[2] = 5 and
    // next[5] = -1, which ends the chain. An index has room for one successor, so positions must
    // name it at most once.
    std::vector<int> next(paths.size(), -1);
    QHash<QByteArrayView, int> folderIndex;
    const auto sort = [&](int position) {
        const QByteArray &path = paths[size_t(position)];
        const qsizetype slash = path.lastIndexOf('/');
        // No folder and name can be split off here: there is no slash, the only one leads the path
        // ("/a"), or the path ends in one. Such paths are asked for directly.
        if (slash <= 0 || slash == path.size() - 1) {
            m_exists[size_t(position)] = fileExistsNative(path);
            return;
        }
        const QByteArrayView folder = QByteArrayView(path.constData(), slash);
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
        for (int position = 0; position < int(paths.size()); ++position)
            sort(position);
    }

    for (const Folder &f : folders) {
        // Looked at between folders, not between paths; the folders not reached keep their 0.
        if (cancelled && *cancelled)
            return;
        const auto each = [&](auto answerOne) {
            for (int position = f.first; position >= 0; position = next[size_t(position)])
                m_exists[size_t(position)] = answerOne(paths[size_t(position)]);
        };
        // Seven paths in a folder are asked for singly, eight cause a listing. With a cache even
        // one path does, since a later batch may use the listing again.
        if (!cache && f.count < kListFolderFrom) {
            each([](const QByteArray &path) { return fileExistsNative(path); });
        } else {
            const QByteArray name = f.name.toByteArray();
            // Declared outside the branches because found may point to it while the paths are
            // answered.
            FolderListing read;
            FolderLookup found;
            if (cache) {
                found = cache->listing(name);
            } else if (readFolder(name, read)) {
                found = {FolderLookup::Listed, &read};
            } else {
                found.kind = noSuchFolder(errno) ? FolderLookup::Missing : FolderLookup::Unlistable;
            }
            // For folder "/a" and path "/a/b.txt" this is 3, the first byte after the slash.
            const qsizetype nameStart = name.size() + 1;
            each([&](const QByteArray &path) {
                // No file can be in a missing folder, so its paths are answered without a stat
                // each.
                if (found.kind == FolderLookup::Missing)
                    return false;
                const bool listed =
                    found.listing && found.listing->holds(std::string_view(path.constData() + nameStart,
                                                                           size_t(path.size() - nameStart)));
                return listed || fileExistsNative(path);
            });
        }
        if (done)
            *done += f.count;
    }
}

ExistenceChecker &fileSystemExistence()
{
    static FileSystemExistence checker;
    return checker;
}

} // namespace tarvo
