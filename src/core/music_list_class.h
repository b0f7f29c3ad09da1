#pragma once

#include "core/entry_list.h"
#include "core/missing_entries.h"
#include "core/path_sequence.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tarvo {

// Holds the virtual playlist's paths and list names (two parallel lists),
// the file list's paths and the sort key flag.
//
// The entries are kept compactly (EntryList): a path is a folder number and
// a file name in a pool of texts, a list name a number into a small table.
// Beside each entry it also keeps the entry's origin: the index of the
// search snapshot entry it was filled from while search mode 2 filters the
// list, or -1. Every operation carries it along with the entry, so a row
// deleted from a filtered list removes its own snapshot entry and no other.
class music_list_class {
public:
    music_list_class() = default;

    void setSortKeyFlag(bool fileNameOnly) { m_sortByFileName = fileNameOnly; }
    bool sortKeyFlag() const { return m_sortByFileName; }

    // The entries themselves, for commands that work on many at once.
    const EntryList &entryList() const { return m_entries; }
    EntryList &mutableEntryList()
    {
        changed();
        return m_entries;
    }
    // Replaces the entries (another list, the filter's result).
    void setEntryList(EntryList entries)
    {
        changed();
        m_entries = std::move(entries);
        m_pendingNames = 0;
    }

    // Every path / list name (made on each call: for short lists).
    QStringList paths() const { return m_entries.paths(); }
    QStringList listNames() const { return m_entries.listNames(); }
    // The paths as they stand, shared rather than copied.
    PathSequence pathSequence() const { return PathSequence::of(m_entries); }
    int count() const { return m_entries.count(); }
    QString pathAt(int index) const { return m_entries.pathAt(index); }
    const QString &listNameAt(int index) const { return m_entries.listNameAt(index); }
    QByteArray nativePathAt(int index) const { return m_entries.nativePathAt(index); }
    void entryAt(int index, QString &path, QString &listName) const
    {
        path = pathAt(index);
        listName = listNameAt(index);
    }

    // The two halves of the add and insert operations, paths first: a path
    // appended waits for its list name.
    void appendPath(const QString &path)
    {
        changed();
        m_entries.append(path, QString());
        ++m_pendingNames;
    }
    void appendListName(const QString &listName)
    {
        changed();
        const int index = m_entries.count() - std::max(m_pendingNames, 1);
        if (m_pendingNames > 0)
            --m_pendingNames;
        if (index >= 0)
            m_entries.at(index).listName = m_entries.pool().listNameId(listName);
    }
    void insertPath(int index, const QString &path)
    {
        changed();
        m_entries.insert(index, m_entries.make(path, QString()));
    }
    void insertListName(int index, const QString &listName)
    {
        changed();
        m_entries.at(index).listName = m_entries.pool().listNameId(listName);
    }
    void appendEntry(const QString &path, const QString &listName)
    {
        changed();
        m_entries.append(path, listName);
    }
    void insertEntry(int index, const QString &path, const QString &listName)
    {
        changed();
        m_entries.insert(index, m_entries.make(path, listName));
    }

    // Takes the entry out at from and inserts it at to, counted after the removal.
    void moveEntry(int from, int to)
    {
        reordered();
        m_entries.move(from, to);
        moveRank(from, to);
    }
    void deleteEntry(int index)
    {
        changed();
        m_entries.remove(index);
    }
    void exchangeEntries(int a, int b)
    {
        reordered();
        m_entries.exchange(a, b);
        if (!m_ranks.empty())
            std::swap(m_ranks[size_t(a)], m_ranks[size_t(b)]);
    }
    void clear()
    {
        changed();
        m_entries.clear();
        m_pendingNames = 0;
    }
    void setAllListNames(const QString &listName)
    {
        m_entries.setAllListNames(listName);
    }
    void reserve(int n) { m_entries.reserve(n); }

    // Whole-list replacement (benchmarks and tests). Without origins every
    // entry has none.
    void replaceAll(const QStringList &paths, const QStringList &listNames);

    // Puts entry order[k] at position k (order names every entry once).
    // Only the entries move: reordering a million touches no text.
    void permute(const std::vector<int> &order);
    // The entries at these positions, in this order (a position may repeat).
    void take(const std::vector<int> &positions);

    // Snapshot origin of each entry (-1: none).
    QList<int> origins() const;
    int originAt(int index) const { return m_entries.entry(index).origin; }
    void setOriginAt(int index, int origin) { m_entries.at(index).origin = origin; }
    void clearOrigins() { m_entries.setAllOrigins(false); }

    // Lines of the opened list that the existence test left out: saving
    // the list writes them back (pathsToSave). Kept through sorts and edits;
    // emptying the list forgets them.
    MissingEntries &missing() { return m_missing; }
    const MissingEntries &missing() const { return m_missing; }
    PathSequence pathsToSave() const { return m_missing.mergedInto(m_entries); }

    // The rank of each entry's sort key among all keys (equal keys, equal
    // ranks), kept while the entries only move: a sort after a sort or a
    // shuffle makes no key again. Null when not known for that key.
    const std::vector<uint32_t> *sortRanks(bool fileNameOnly) const
    {
        return !m_ranks.empty() && m_ranksByFileName == fileNameOnly && m_ranks.size() == size_t(count())
                   ? &m_ranks
                   : nullptr;
    }
    void setSortRanks(bool fileNameOnly, std::vector<uint32_t> ranks)
    {
        m_ranksByFileName = fileNameOnly;
        m_ranks = std::move(ranks);
    }

    // The file list ("Files in current directory:"): row r has position r + 1.
    void appendFileListPath(const QString &path) { m_fileListPaths.append(path); }
    void clearFileListPaths() { m_fileListPaths.clear(); }
    const QString &fileListPathAt(int position) const { return m_fileListPaths.at(position - 1); }
    int fileListCount() const { return int(m_fileListPaths.size()); }
    const QStringList &fileListPaths() const { return m_fileListPaths; }

private:
    // Keys change with the entries; an entry that only moves keeps its rank.
    void changed() { m_ranks.clear(); }
    void reordered() { m_pendingNames = 0; }
    void moveRank(int from, int to);
    // The ranks of the entries at these positions, in this order.
    void keepRanksOf(const std::vector<int> &positions);

    QStringList m_fileListPaths;
    MissingEntries m_missing;
    bool m_sortByFileName = true;
    EntryList m_entries;
    int m_pendingNames = 0;
    std::vector<uint32_t> m_ranks;
    bool m_ranksByFileName = true;
};

} // namespace tarvo
