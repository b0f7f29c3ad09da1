#pragma once

#include "platform/file_existence.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace tarvo {

// Search over the virtual playlist: the mode (0 exact, 1 partial with full
// display, 2 partial filtering the list) and, for mode 2, the snapshot of the
// whole list that the filter restores from.
struct SearchState {
    int mode = 0;
    QStringList snapshotPaths;
    QStringList snapshotListNames;
    bool rebuildFlag = false; // the snapshot is being rebuilt from the list
    bool typingFlag = false;  // the search box is being changed by the user
    QString text;
    // Folder listings kept from one refill to the next, so that each
    // keystroke re-reads only the folders that changed.
    std::shared_ptr<FolderListingCache> listings = std::make_shared<FolderListingCache>();

    bool snapshotEmpty() const { return snapshotPaths.isEmpty(); }
    void clearSnapshot()
    {
        snapshotPaths.clear();
        snapshotListNames.clear();
    }
};

} // namespace tarvo
