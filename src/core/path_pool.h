#pragma once

#include "core/stable_array.h"
#include "core/string_pool.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <string_view>
#include <vector>

namespace tarvo {

// The texts of a list's entries: a path is a folder (kept once however
// many entries it holds, with its "/") and a file name; a list name is a
// number into a small table. Append-only and shared by whoever holds
// entries made from it (the list, the search snapshot, a worker), so that
// passing a list around copies only its entries.
//
// Like StringPool, a pool is appended to by one thread at a time; what was
// stored may be read from any thread that was handed it.
class PathPool {
public:
    using Handle = StringPool::Handle;

    struct Parts {
        uint32_t folder;
        Handle name;
    };

    PathPool();
    PathPool(const PathPool &) = delete;
    PathPool &operator=(const PathPool &) = delete;

    Parts add(QStringView path);
    // A path as its bytes (a playlist line): what pathFromNative would make
    // of them, without making it.
    Parts addNative(std::string_view bytes);
    // The same file name again (a copy of an entry) costs nothing.
    Parts addName(uint32_t folder, Handle name) const { return {folder, name}; }

    StringPool::Text folderText(uint32_t folder) const { return m_strings.at(m_folders[folder]); }
    StringPool::Text nameText(Handle name) const { return m_strings.at(name); }
    QString path(const Parts &parts) const;
    QString folder(uint32_t folder) const { return m_strings.text(m_folders[folder]); }
    QString name(Handle name) const { return m_strings.text(name); }
    void appendNative(const Parts &parts, QByteArray &out) const;
    // Whether two paths are the same text.
    bool samePath(const Parts &a, const Parts &b) const;
    uint32_t folderCount() const { return uint32_t(m_folders.size()); }

    uint32_t listNameId(const QString &name);
    const QString &listName(uint32_t id) const { return m_listNames[id]; }
    int listNameCount() const { return int(m_listNames.size()); }

    size_t allocatedBytes() const;

private:
    uint32_t folderId(std::string_view bytes, bool irregular, QStringView text);
    uint32_t findFolder(std::string_view bytes, bool irregular, uint32_t hash) const;
    void grow();

    StringPool m_strings;
    StableArray<Handle> m_folders;
    StableArray<uint32_t> m_folderHashes;
    // Open addressing over the folders: folder id + 1, 0 for a free slot.
    std::vector<uint32_t> m_slots;
    uint32_t m_lastFolder = 0;
    StableArray<QString> m_listNames;
    QHash<QString, uint32_t> m_listNameIds;
    uint32_t m_lastListName = 0;
};

} // namespace tarvo
