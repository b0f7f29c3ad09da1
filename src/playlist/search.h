#pragma once

namespace tarvo {

struct AppState;

// Runs the search with the current search text in the current mode.
void runSearch(AppState &state);

} // namespace tarvo
