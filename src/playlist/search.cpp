#include "playlist/search.h"

namespace tarvo {

// Searching arrives with the ordering and search commands.
void runSearch(AppState &) {}

} // namespace tarvo
