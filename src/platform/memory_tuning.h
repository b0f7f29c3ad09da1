#pragma once

namespace tarvo {

// Keeps freed memory in the process instead of handing it back to the system
// at once: lists of 100,000 entries are rebuilt often (loads, sorts, filters)
// and each round trip through the system costs page faults.
void tuneAllocator();

// Hands memory freed since back to the system (after a whole list of a
// million entries was replaced, say, which would otherwise keep the old
// list's memory resident). Takes a while: call it off the user-interface
// thread.
void releaseFreedMemory();

} // namespace tarvo
