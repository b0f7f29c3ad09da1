#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <ctime>
#include <optional>
#include <sys/types.h>

namespace tarvo {

// What a folder held when it was read: names of plain files, and names whose
// kind only a stat can tell (links, file systems that do not say).
struct FolderListing {
    QSet<QString> files;
    QSet<QString> unsure;
};

// Folder listings kept between batches. A folder gains or loses a name only
// by changing its modification time, so a kept listing is used again while
// the folder's identity and times are the same as when it was read, and
// only when it had not changed in the two seconds before it was read (file
// system clocks are coarse). Everything else is read again.
class FolderListingCache {
public:
    // The folder's listing, or null when it cannot be read.
    const FolderListing *listing(const QString &folder);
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
class FileExistenceBatch {
public:
    explicit FileExistenceBatch(const QStringList &paths, FolderListingCache *cache = nullptr);

    // nullopt for a path that was not in the batch.
    std::optional<bool> lookup(const QString &path) const;

private:
    QHash<QString, bool> m_exists;
};

} // namespace tarvo
