/*
 * Moves glibc malloc's mmap and trim thresholds process-wide, and trims on request.
 */
#include "platform/memory_tuning.h"

#include <malloc.h>

namespace tarvo {

void tuneAllocator()
{
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

void releaseFreedMemory() { malloc_trim(0); }

} // namespace tarvo
