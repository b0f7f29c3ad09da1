#pragma once

#include "core/path_pool.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tarvo {

// One entry of a list: 16 bytes, its texts in the list's PathPool.
struct Entry {
    uint32_t folder = 0;
    StringPool::Handle name = 0;
    uint32_t listName : 24 = 0;
    // EntryFlag bits.
    uint32_t flags : 8 = 0;
    // The search snapshot entry this row was filled from while search mode
    // 2 filters the list, or -1.
    int32_t origin = -1;

    PathPool::Parts parts() const { return {folder, name}; }
};
static_assert(sizeof(Entry) == 16);

enum EntryFlag : uint8_t {
    // The existence check after an opened list was shown found no file.
    EntryMissing = 1,
    // Came from a playlist file that the list named (its contents were
    // added in its place): left out without a word when it is missing.
    EntryExpanded = 2,
};

// Entries with their texts: the storage of the virtual playlist and of the
// search snapshot. Copying one shares both its entries and its pool; the
// entries are copied when a shared list is changed, the pool never (it only
// grows). A copy handed to a worker thread may be read there while the
// original changes.
class EntryList {
public:
    EntryList();
    // A list of these paths, all with one list name.
    static EntryList of(const QStringList &paths, const QString &listName = QString());

    int count() const { return int(m_entries->size()); }
    bool isEmpty() const { return m_entries->empty(); }
    const Entry &entry(int index) const { return (*m_entries)[size_t(index)]; }
    const std::vector<Entry> &entries() const { return *m_entries; }
    const PathPool &pool() const { return *m_pool; }
    PathPool &pool() { return *m_pool; }
    const std::shared_ptr<PathPool> &sharedPool() const { return m_pool; }
    bool sharesPoolWith(const EntryList &other) const { return m_pool == other.m_pool; }

    QString pathAt(int index) const { return m_pool->path(entry(index).parts()); }
    const QString &listNameAt(int index) const { return m_pool->listName(entry(index).listName); }
    void appendNativePathAt(int index, QByteArray &out) const { m_pool->appendNative(entry(index).parts(), out); }
    QByteArray nativePathAt(int index) const
    {
        QByteArray out;
        appendNativePathAt(index, out);
        return out;
    }
    // Whether entry a of this list and entry b of other hold the same path
    // and list name.
    bool sameEntry(int a, const EntryList &other, int b) const;

    // An entry made of texts (its origin -1).
    Entry make(QStringView path, const QString &listName);
    // The entry of another list, for this one (its origin kept).
    Entry adopt(const EntryList &other, int index);

    void append(const Entry &entry) { mutableEntries().push_back(entry); }
    void append(QStringView path, const QString &listName) { append(make(path, listName)); }
    void insert(int index, const Entry &entry);
    void remove(int index);
    void move(int from, int to);
    void exchange(int a, int b);
    Entry &at(int index) { return mutableEntries()[size_t(index)]; }
    std::vector<Entry> &mutableEntries();
    void reserve(int n) { mutableEntries().reserve(size_t(n)); }

    // Entry order[k] goes to position k (order names every entry once).
    void permute(const std::vector<int> &order);
    // The entries at these positions, in this order (a position may repeat).
    void take(const std::vector<int> &positions);
    // The entries whose flag in remove is 0, in order.
    void removeWhere(const std::vector<uint8_t> &remove);
    // Empty, with a pool of its own.
    void clear();
    // Empty, sharing the pool of other (to be filled with its entries).
    void clearSharing(const EntryList &other);
    void setAllListNames(const QString &listName);
    void setAllOrigins(bool toIndex);

    QStringList paths() const;
    QStringList listNames() const;
    // The folders the entries are in, each once (with its "/"), in the order
    // they are first met.
    QStringList folders() const;

private:
    std::shared_ptr<PathPool> m_pool;
    std::shared_ptr<std::vector<Entry>> m_entries;
};

} // namespace tarvo
