#pragma once

#include <QString>

namespace tarvo {

class SessionInstanceChannel;

// What the message line says at start-up when a later start's files, or the
// players' remote control, cannot reach this window (their folder refused);
// empty when both can.
QString unreachableMessage(const SessionInstanceChannel &instance);

// The whole program behind main(): the command line, the hand-over to a
// Tarvo already running, the windows and the event loop. Returns the exit
// code.
int runTarvo(int argc, char **argv);

} // namespace tarvo
