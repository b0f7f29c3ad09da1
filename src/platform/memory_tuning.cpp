#include "platform/memory_tuning.h"

#include <malloc.h>

namespace tarvo {

void tuneAllocator()
{
    // A list's entries are few large blocks (16 MB for a million): mapped
    // each, they go back to the system as soon as a command replaces them,
    // so a session of sorts, shuffles and filters leaves no growth behind.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
}

void releaseFreedMemory() { malloc_trim(0); }

} // namespace tarvo
