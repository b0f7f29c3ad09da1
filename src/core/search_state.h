#pragma once

#include "core/entry_list.h"
#include "platform/file_existence.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace tarvo {

// Search over the virtual playlist: the mode (0 exact, 1 partial with full
// display, 2 partial filtering the list) and, for mode 2, the snapshot of the
// whole list that the filter restores from. The snapshot shares its texts
// with the list, and its entries too until one of them changes.
struct SearchState {
    int mode = 0;
    EntryList snapshot;
    bool rebuildFlag = false; // the snapshot is being rebuilt from the list
    bool typingFlag = false;  // the search box is being changed by the user
    QString text;
    // What the filter's existence tests learnt of the snapshot's folders,
    // kept from one refill to the next, so that each keystroke re-reads
    // only the folders that changed.
    std::shared_ptr<FolderListingShards> listings = std::make_shared<FolderListingShards>();

    bool snapshotEmpty() const { return snapshot.isEmpty(); }
    void clearSnapshot() { snapshot.clear(); }
    // The snapshot as texts (for tests and short lists).
    QStringList snapshotPaths() const { return snapshot.paths(); }
    QStringList snapshotListNames() const { return snapshot.listNames(); }
    void setSnapshot(const QStringList &paths, const QStringList &listNames)
    {
        snapshot.clear();
        for (qsizetype i = 0; i < paths.size(); ++i)
            snapshot.append(paths[i], listNames.value(i));
    }
    void appendToSnapshot(const QString &path, const QString &listName) { snapshot.append(path, listName); }
};

} // namespace tarvo
