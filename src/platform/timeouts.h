#pragma once

// How long the program and its bridge wait for a peer, in one place: each
// limit is chosen against the others, so they are read side by side.
namespace tarvo::timeouts {

// A window on the message bus answers a sent message, or takes a
// connection, within this: after it the player counts as not responding
// (the bus's own rule). Also how long one start waits for a player it
// launched to appear, and how long a hand-over to the running Tarvo may
// take: long enough for a window busy with a long command, short enough
// that a hung peer does not look like a hung program.
inline constexpr int kBusSendMs = 5000;
inline constexpr int kProcessStartMs = kBusSendMs;
inline constexpr int kHandOverMs = kBusSendMs;

// One D-Bus call of the bridge to a real player: below kBusSendMs, so that
// the bridge's window still answers the sent message that asked for it
// before its sender gives up.
inline constexpr int kPlayerCallMs = 4000;

// A player's enqueue command, run by the bridge to its end so that the
// files of one command are in the player's list before the next: a new
// process that may first have to start the player, far longer than one
// call, so twice the bus's limit; still bounded, so a command that hangs
// does not hold every later one.
inline constexpr int kEnqueueCommandMs = 2 * kBusSendMs;

// From the moment the program is to end (Exit, SIGTERM, SIGHUP) to its end,
// at most this: the state save and the windows' end take milliseconds, so
// what takes longer (a worker waiting on a stalled disk, a window thread
// that does not answer) is waited for no further. Below the 5 s a session
// manager commonly gives before it kills.
inline constexpr int kEndMs = 3000;

} // namespace tarvo::timeouts
