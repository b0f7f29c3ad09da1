#pragma once

#include <QString>

namespace tarvo::testing {

// Unmounts a test's file system: through fusermount for a FUSE mount that
// the test's own user made, else umount. A volume still busy for a moment
// (the program's poll reading it on a worker) is tried again, and at last
// detached lazily: a mount left behind would show in every later test's
// drive list.
void unmountTestVolume(const QString &point, bool fuse);

} // namespace tarvo::testing
