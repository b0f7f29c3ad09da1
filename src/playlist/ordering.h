#pragma once

namespace tarvo {

struct AppState;

// The randomize command: "RandomizeTimes" shuffle passes, then the name
// rebuild.
void randomizeCommand(AppState &state);

} // namespace tarvo
