#pragma once

namespace tarvo {

// Large blocks come from the system and go back to it when freed, so that
// memory follows the list's size; smaller ones stay in the process.
void tuneAllocator();

// Hands memory freed since back to the system (after a whole list of a
// million entries was replaced, say, which would otherwise keep the old
// list's memory resident). Takes a while: call it off the user-interface
// thread.
void releaseFreedMemory();

} // namespace tarvo
