#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <ctime>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tarvo {

// True when a file (not a folder) is at the path given as its bytes.
bool fileExistsNative(const QByteArray &path);

// What a folder held when it was read: the names of its entries that are
// certainly files (not folders, not links, of a kind the file system told),
// kept as a number per name (a folder of a thousand files takes 8 KB).
struct FolderListing {
    explicit FolderListing(std::pmr::memory_resource *memory = std::pmr::get_default_resource()) : files(memory) {}
    std::pmr::vector<uint64_t> files; // sorted
    bool holds(std::string_view name) const;
};

// What asking for a folder's listing found: the listing, no folder at all
// (no file in it can exist), or a folder that is there but cannot be read
// (entered but not listed, mode 711; some network mounts), whose files can
// still be asked for one by one.
struct FolderLookup {
    enum Kind { Listed, Missing, Unlistable };
    Kind kind = Missing;
    const FolderListing *listing = nullptr; // set when Listed
};

// Folder listings kept between batches. A folder gains or loses a name only
// by changing its modification time, so a kept listing is used again while
// the folder's identity and times are the same as when it was read, and
// only when it had not changed in the two seconds before it was read (file
// system clocks are coarse). Everything else is read again. Used by one
// thread at a time.
// Its memory comes in a few large pieces that all go back to the system
// with it, however many folders it held.
class FolderListingCache {
public:
    FolderListingCache() = default;
    FolderListingCache(FolderListingCache &&) = delete;
    // folder: its bytes, without a trailing "/".
    FolderLookup listing(const QByteArray &folder);

private:
    struct Entry {
        explicit Entry(std::pmr::memory_resource *memory) : listing(memory) {}
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified{};
        timespec changed{};
        bool reusable = false;
        FolderListing listing;
    };
    // Looked for by the folder's bytes, without making a key of them.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    void forget(std::string_view folder);

    std::pmr::monotonic_buffer_resource m_memory{1 << 20};
    std::pmr::unordered_map<std::pmr::string, Entry, Hash, std::equal_to<>> m_entries{&m_memory};
};

// Listings kept for several threads at once: each thread answers the
// folders of its own share with its own cache.
struct FolderListingShards {
    std::vector<std::unique_ptr<FolderListingCache>> caches;
};

// Answers "does this file exist (and is it not a folder)" for many paths at
// once. A folder that holds several of the paths is read once instead of
// asking the file system about each path in turn, which is what makes
// loading a list of 100,000 files quick. With a cache, folders read by an
// earlier batch and unchanged since are not read again.
//
// The listing only ever confirms a file: a name it does not hold exactly
// (another letter case on a case-insensitive file system, another Unicode
// form) and every file of a folder that cannot be listed are asked for one
// by one, so the answers are always those of fileExists().
class FileExistenceBatch {
public:
    // Asks for the paths (their bytes) at the given positions (every path
    // when null). Once cancelled is set the batch stops and its answers are
    // incomplete; done counts the paths answered.
    explicit FileExistenceBatch(const std::vector<QByteArray> &paths, FolderListingCache *cache = nullptr,
                                const std::vector<int> *positions = nullptr,
                                const std::atomic<bool> *cancelled = nullptr,
                                std::atomic<int> *done = nullptr);
    // The same for paths as texts.
    explicit FileExistenceBatch(const QStringList &paths, FolderListingCache *cache = nullptr,
                                const std::vector<int> *positions = nullptr,
                                const std::atomic<bool> *cancelled = nullptr,
                                std::atomic<int> *done = nullptr);

    // The answer for the path at a position that was asked for.
    bool existsAt(qsizetype position) const { return m_exists[size_t(position)] != 0; }
    std::vector<uint8_t> &answers() { return m_exists; }

private:
    void answer(const std::vector<QByteArray> &paths, FolderListingCache *cache, const std::vector<int> *positions,
                const std::atomic<bool> *cancelled, std::atomic<int> *done);

    std::vector<uint8_t> m_exists;
};

// Where the existence of a list's files is asked: the file system (folder
// listings, then one question per file, as FileExistenceBatch does), or
// whatever stands in for it. May be called from several worker threads at
// once.
class ExistenceChecker {
public:
    virtual ~ExistenceChecker() = default;
    // For each path (its bytes; paths of one folder best side by side), 1
    // when a file is there, 0 when not. Stops early, its answers then
    // incomplete, once cancelled is set.
    virtual std::vector<uint8_t> check(const std::vector<QByteArray> &paths, const std::atomic<bool> &cancelled) = 0;
};

// The file system's answers.
ExistenceChecker &fileSystemExistence();

} // namespace tarvo
