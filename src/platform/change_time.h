#pragma once

#include <QString>

#include <ctime>

namespace tarvo {

// Now, by the clock file times are taken from.
timespec fileClockNow();

// True when path's status changed at or after since (made, renamed into
// place, written): a file that came while a walk that began at since was
// under way. False when it cannot be looked at. The file system's clock
// runs a little behind the real one, never ahead, so a file that was there
// before since is never taken for new.
bool changedSince(const QString &path, const timespec &since);

} // namespace tarvo
