#pragma once

namespace tarvo {

// Keeps freed memory in the process instead of handing it back to the system
// at once: lists of 100,000 entries are rebuilt often (loads, sorts, filters)
// and each round trip through the system costs page faults.
void tuneAllocator();

} // namespace tarvo
