#pragma once

#include <QString>

namespace tarvo {

// An exclusive lock on a file (created when missing, never followed through
// a link), held for the object's life: it serialises what starts running at
// the same moment do in a shared folder. A file that cannot be opened gives
// no lock (locked() false) rather than a wait.
class FolderLock {
public:
    explicit FolderLock(const QString &path);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool locked() const { return m_fd >= 0; }

private:
    int m_fd;
};

} // namespace tarvo
