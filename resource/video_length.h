#pragma once

#include <cstdint>

namespace resource {

// Length of the first video stream of an AVI file in whole seconds, from the
// file's own headers: the stream header's length x scale / rate gives
// milliseconds, divided by 1000 and truncated. 0 when it cannot be had.
int32_t aviLengthSeconds(const char *path);

} // namespace resource
