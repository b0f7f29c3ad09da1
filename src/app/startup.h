#pragma once

namespace tarvo {

// The whole program behind main(): the command line, the hand-over to a
// Tarvo already running, the windows and the event loop. Returns the exit
// code.
int runTarvo(int argc, char **argv);

} // namespace tarvo
