/*
 * Judges newness by the inode's change time, which programs cannot set back as they can the
 * modification time, comparing seconds first and nanoseconds on a tie.
 */
#include "platform/change_time.h"

#include "platform/native_path.h"

#include <sys/stat.h>

namespace tarvo {

timespec fileClockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

bool changedSince(const QString &path, const timespec &since)
{
    struct stat st;
    if (::stat(nativePath(path).constData(), &st) != 0)
        return false;
    return st.st_ctim.tv_sec > since.tv_sec ||
           (st.st_ctim.tv_sec == since.tv_sec && st.st_ctim.tv_nsec >= since.tv_nsec);
}

} // namespace tarvo
