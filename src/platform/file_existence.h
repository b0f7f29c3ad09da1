#pragma once

#include <QHash>
#include <atomic>
#include <vector>
#include <QSet>
#include <QString>
#include <QStringList>
#include <ctime>
#include <sys/types.h>

namespace tarvo {

// What a folder held when it was read: the names of its entries that are
// certainly files (not folders, not links, of a kind the file system told).
struct FolderListing {
    QSet<QString> files;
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
// system clocks are coarse). Everything else is read again.
class FolderListingCache {
public:
    FolderLookup listing(const QString &folder);
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        dev_t device;
        ino_t inode;
        timespec modified;
        timespec changed;
        bool reusable;
        FolderListing listing;
    };
    QHash<QString, Entry> m_entries;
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
    // Asks for the paths at the given positions (every path when null).
    // Once cancelled is set the batch stops and its answers are incomplete;
    // done counts the paths answered.
    explicit FileExistenceBatch(const QStringList &paths, FolderListingCache *cache = nullptr,
                                const std::vector<int> *positions = nullptr,
                                const std::atomic<bool> *cancelled = nullptr,
                                std::atomic<int> *done = nullptr);

    // The answer for the path at a position that was asked for.
    bool existsAt(qsizetype position) const { return m_exists[size_t(position)] != 0; }

private:
    std::vector<uint8_t> m_exists;
};

} // namespace tarvo
