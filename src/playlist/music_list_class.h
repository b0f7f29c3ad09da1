#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// Holds the virtual playlist's paths and list names (two parallel lists, the
// display names live beside them in VirtualPlaylist), the file list's paths
// and the sort key flag.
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

    void appendPath(const QString &path) { m_paths.append(path); }
    void appendListName(const QString &listName) { m_listNames.append(listName); }
    void insertPath(int index, const QString &path) { m_paths.insert(index, path); }
    void insertListName(int index, const QString &listName) { m_listNames.insert(index, listName); }

    // Takes the entry out at from and inserts it at to, counted after the removal.
    void moveEntry(int from, int to)
    {
        m_paths.move(from, to);
        m_listNames.move(from, to);
    }
    void deleteEntry(int index)
    {
        m_paths.removeAt(index);
        m_listNames.removeAt(index);
    }
    void exchangeEntries(int a, int b)
    {
        m_paths.swapItemsAt(a, b);
        m_listNames.swapItemsAt(a, b);
    }
    void clear()
    {
        m_paths.clear();
        m_listNames.clear();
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
    }

    // Whole-list replacement for the ordering commands, which compute the new
    // order themselves.
    void replaceAll(QStringList paths, QStringList listNames)
    {
        m_paths = std::move(paths);
        m_listNames = std::move(listNames);
    }

    // The file list ("Files in current directory:"): row r has position r + 1.
    void appendFileListPath(const QString &path) { m_fileListPaths.append(path); }
    void clearFileListPaths() { m_fileListPaths.clear(); }
    const QString &fileListPathAt(int position) const { return m_fileListPaths.at(position - 1); }
    int fileListCount() const { return int(m_fileListPaths.size()); }
    const QStringList &fileListPaths() const { return m_fileListPaths; }

private:
    QStringList m_fileListPaths;
    bool m_sortByFileName = true;
    QStringList m_paths;
    QStringList m_listNames;
};

} // namespace tarvo
