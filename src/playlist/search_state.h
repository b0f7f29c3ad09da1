#pragma once

#include <QString>
#include <QStringList>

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

    bool snapshotEmpty() const { return snapshotPaths.isEmpty(); }
    void clearSnapshot()
    {
        snapshotPaths.clear();
        snapshotListNames.clear();
    }
};

} // namespace tarvo
