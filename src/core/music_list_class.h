#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarvo {

// Holds the virtual playlist's paths and list names (two parallel lists, the
// display names live beside them in VirtualPlaylist), the file list's paths
// and the sort key flag.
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
    const QStringList &listNames() const { return m_listNames; }
    int count() const { return int(m_paths.size()); }
    const QString &pathAt(int index) const { return m_paths.at(index); }
    const QString &listNameAt(int index) const { return m_listNames.at(index); }
    void entryAt(int index, QString &path, QString &listName) const
    {
        path = m_paths.at(index);
        listName = m_listNames.at(index);
    }

    void appendPath(const QString &path)
    {
        m_paths.append(path);
        m_origins.append(-1);
    }
    void appendListName(const QString &listName) { m_listNames.append(listName); }
    void insertPath(int index, const QString &path)
    {
        m_paths.insert(index, path);
        m_origins.insert(index, -1);
    }
    void insertListName(int index, const QString &listName) { m_listNames.insert(index, listName); }

    // Takes the entry out at from and inserts it at to, counted after the removal.
    void moveEntry(int from, int to)
    {
        m_paths.move(from, to);
        m_listNames.move(from, to);
        m_origins.move(from, to);
    }
    void deleteEntry(int index)
    {
        m_paths.removeAt(index);
        m_listNames.removeAt(index);
        m_origins.removeAt(index);
    }
    void exchangeEntries(int a, int b)
    {
        m_paths.swapItemsAt(a, b);
        m_listNames.swapItemsAt(a, b);
        m_origins.swapItemsAt(a, b);
    }
    void clear()
    {
        m_paths.clear();
        m_listNames.clear();
        m_origins.clear();
    }
    void setAllListNames(const QString &listName)
    {
        for (QString &name : m_listNames)
            name = listName;
    }
    void reserve(int n)
    {
        m_paths.reserve(n);
        m_listNames.reserve(n);
        m_origins.reserve(n);
    }

    // Whole-list replacement for the ordering commands, which compute the new
    // order themselves. Without origins every entry has none.
    void replaceAll(QStringList paths, QStringList listNames)
    {
        m_origins = QList<int>(paths.size(), -1);
        m_paths = std::move(paths);
        m_listNames = std::move(listNames);
    }
    void replaceAll(QStringList paths, QStringList listNames, QList<int> origins)
    {
        m_paths = std::move(paths);
        m_listNames = std::move(listNames);
        m_origins = std::move(origins);
    }

    // Puts entry order[k] at position k (order names every entry once). The
    // texts are moved, not copied: reordering 100,000 entries touches no
    // text.
    void permute(const std::vector<int> &order)
    {
        m_paths = permuted(std::move(m_paths), order);
        m_listNames = permuted(std::move(m_listNames), order);
        m_origins = permuted(std::move(m_origins), order);
    }

    // Snapshot origin of each entry (-1: none).
    const QList<int> &origins() const { return m_origins; }
    int originAt(int index) const { return m_origins.at(index); }
    void setOriginAt(int index, int origin) { m_origins[index] = origin; }
    void clearOrigins() { m_origins.fill(-1); }

    // The file list ("Files in current directory:"): row r has position r + 1.
    void appendFileListPath(const QString &path) { m_fileListPaths.append(path); }
    void clearFileListPaths() { m_fileListPaths.clear(); }
    const QString &fileListPathAt(int position) const { return m_fileListPaths.at(position - 1); }
    int fileListCount() const { return int(m_fileListPaths.size()); }
    const QStringList &fileListPaths() const { return m_fileListPaths; }

private:
    template <typename T>
    static QList<T> permuted(QList<T> from, const std::vector<int> &order)
    {
        QList<T> to;
        to.reserve(qsizetype(order.size()));
        T *source = from.data(); // one copy at most, when shared
        for (int k : order)
            to.append(std::move(source[k]));
        return to;
    }

    QStringList m_fileListPaths;
    bool m_sortByFileName = true;
    QStringList m_paths;
    QStringList m_listNames;
    QList<int> m_origins;
};

} // namespace tarvo
