#pragma once

#include "core/missing_entries.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tarvo {

// Holds the virtual playlist's paths and list names (two parallel lists),
// the file list's paths and the sort key flag.
//
// A list of a million entries names only a handful of lists, so each entry
// keeps the number of its list name in a small table rather than a text of
// its own.
//
// Beside each entry it also keeps the entry's origin: the index of the search
// snapshot entry it was filled from while search mode 2 filters the list, or
// -1. Every operation carries it along with the entry, so a row deleted from
// a filtered list removes its own snapshot entry and no other.
class music_list_class {
public:
    music_list_class() = default;

    void setSortKeyFlag(bool fileNameOnly) { m_sortByFileName = fileNameOnly; }
    bool sortKeyFlag() const { return m_sortByFileName; }

    const QStringList &paths() const { return m_paths; }
    // The list names, entry by entry (made on each call).
    QStringList listNames() const
    {
        QStringList names;
        names.reserve(m_listNameIds.size());
        for (const uint32_t id : m_listNameIds)
            names.append(m_nameTable.at(id));
        return names;
    }
    int count() const { return int(m_paths.size()); }
    const QString &pathAt(int index) const { return m_paths.at(index); }
    const QString &listNameAt(int index) const { return m_nameTable.at(m_listNameIds.at(index)); }
    void entryAt(int index, QString &path, QString &listName) const
    {
        path = m_paths.at(index);
        listName = listNameAt(index);
    }

    void appendPath(const QString &path)
    {
        m_paths.append(path);
        m_origins.append(-1);
    }
    void appendListName(const QString &listName) { m_listNameIds.append(idOf(listName)); }
    void insertPath(int index, const QString &path)
    {
        m_paths.insert(index, path);
        m_origins.insert(index, -1);
    }
    void insertListName(int index, const QString &listName) { m_listNameIds.insert(index, idOf(listName)); }

    // Takes the entry out at from and inserts it at to, counted after the removal.
    void moveEntry(int from, int to)
    {
        m_paths.move(from, to);
        m_listNameIds.move(from, to);
        m_origins.move(from, to);
    }
    void deleteEntry(int index)
    {
        m_paths.removeAt(index);
        m_listNameIds.removeAt(index);
        m_origins.removeAt(index);
    }
    void exchangeEntries(int a, int b)
    {
        m_paths.swapItemsAt(a, b);
        m_listNameIds.swapItemsAt(a, b);
        m_origins.swapItemsAt(a, b);
    }
    void clear()
    {
        m_paths.clear();
        m_listNameIds.clear();
        m_origins.clear();
        m_nameTable.clear();
        m_nameIds.clear();
    }
    void setAllListNames(const QString &listName)
    {
        m_nameTable = {listName};
        m_nameIds = {{listName, 0}};
        m_listNameIds.fill(0);
    }
    void reserve(int n)
    {
        m_paths.reserve(n);
        m_listNameIds.reserve(n);
        m_origins.reserve(n);
    }

    // Appends many entries at once (taking the paths over when this list is
    // empty, which costs nothing). listNames: one per path.
    void appendEntries(QStringList paths, const QStringList &listNames, QList<int> origins)
    {
        for (const QString &name : listNames)
            m_listNameIds.append(idOf(name));
        appendPathsAndOrigins(std::move(paths), std::move(origins));
    }
    // The same with one list name for all of them.
    void appendEntries(QStringList paths, const QString &listName, QList<int> origins)
    {
        m_listNameIds.insert(m_listNameIds.size(), paths.size(), idOf(listName));
        appendPathsAndOrigins(std::move(paths), std::move(origins));
    }

    // Whole-list replacement for the ordering commands, which compute the new
    // order themselves. Without origins every entry has none.
    void replaceAll(QStringList paths, const QStringList &listNames)
    {
        QList<int> origins(paths.size(), -1);
        replaceAll(std::move(paths), listNames, std::move(origins));
    }
    void replaceAll(QStringList paths, const QStringList &listNames, QList<int> origins)
    {
        clear();
        appendEntries(std::move(paths), listNames, std::move(origins));
    }

    // Puts entry order[k] at position k (order names every entry once). The
    // texts are moved, not copied: reordering 100,000 entries touches no
    // text.
    void permute(const std::vector<int> &order)
    {
        m_paths = permuted(std::move(m_paths), order);
        m_listNameIds = permuted(std::move(m_listNameIds), order);
        m_origins = permuted(std::move(m_origins), order);
    }
    // The entries at these positions, in this order (a position may repeat).
    void take(const std::vector<int> &positions)
    {
        m_paths = copied(m_paths, positions);
        m_listNameIds = copied(m_listNameIds, positions);
        m_origins = copied(m_origins, positions);
    }

    // Snapshot origin of each entry (-1: none).
    const QList<int> &origins() const { return m_origins; }
    int originAt(int index) const { return m_origins.at(index); }
    void setOriginAt(int index, int origin) { m_origins[index] = origin; }
    void clearOrigins() { m_origins.fill(-1); }

    // Lines of the opened list that the existence test left out: saving
    // the list writes them back (pathsToSave). Kept through sorts and edits;
    // emptying the list forgets them.
    MissingEntries &missing() { return m_missing; }
    const MissingEntries &missing() const { return m_missing; }
    QStringList pathsToSave() const { return m_missing.mergedInto(m_paths); }

    // The file list ("Files in current directory:"): row r has position r + 1.
    void appendFileListPath(const QString &path) { m_fileListPaths.append(path); }
    void clearFileListPaths() { m_fileListPaths.clear(); }
    const QString &fileListPathAt(int position) const { return m_fileListPaths.at(position - 1); }
    int fileListCount() const { return int(m_fileListPaths.size()); }
    const QStringList &fileListPaths() const { return m_fileListPaths; }

private:
    // The number of a list name in the table (added when new). Names come in
    // runs, so the last one is tried first.
    uint32_t idOf(const QString &name)
    {
        if (m_lastId < uint32_t(m_nameTable.size()) && m_nameTable.at(m_lastId) == name)
            return m_lastId;
        auto it = m_nameIds.constFind(name);
        if (it == m_nameIds.cend()) {
            it = m_nameIds.insert(name, uint32_t(m_nameTable.size()));
            m_nameTable.append(name);
        }
        m_lastId = *it;
        return m_lastId;
    }

    void appendPathsAndOrigins(QStringList paths, QList<int> origins)
    {
        if (origins.size() != paths.size())
            origins = QList<int>(paths.size(), -1);
        if (m_paths.isEmpty()) {
            m_paths = std::move(paths);
            m_origins = std::move(origins);
            return;
        }
        m_paths.append(std::move(paths));
        m_origins.append(std::move(origins));
    }

    template <typename T>
    static QList<T> permuted(QList<T> from, const std::vector<int> &order)
    {
        QList<T> to;
        to.reserve(qsizetype(order.size()));
        T *source = from.data(); // one copy at most, when shared
        // A sort or a shuffle reads the old list in random order: ask for a
        // later entry while this one moves.
        constexpr size_t kAhead = 16;
        const size_t n = order.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n)
                __builtin_prefetch(source + order[i + kAhead]);
            to.append(std::move(source[order[i]]));
        }
        return to;
    }

    template <typename T>
    static QList<T> copied(const QList<T> &from, const std::vector<int> &positions)
    {
        QList<T> to;
        to.reserve(qsizetype(positions.size()));
        for (int k : positions)
            to.append(from.at(k));
        return to;
    }

    QStringList m_fileListPaths;
    MissingEntries m_missing;
    bool m_sortByFileName = true;
    QStringList m_paths;
    QList<uint32_t> m_listNameIds;
    QList<int> m_origins;
    QStringList m_nameTable;
    QHash<QString, uint32_t> m_nameIds;
    uint32_t m_lastId = 0;
};

} // namespace tarvo
