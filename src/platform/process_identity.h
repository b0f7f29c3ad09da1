#pragma once

#include <QtGlobal>
#include <optional>

namespace tarvo {

// A process as it runs now: its id and when it started, so that a later
// process that was given the same id is never taken for it.
struct ProcessIdentity {
    qint64 pid = 0;
    quint64 started = 0; // clock ticks after boot (/proc/PID/stat)

    friend bool operator==(const ProcessIdentity &, const ProcessIdentity &) = default;
};

// The process with this id now; nullopt when there is none.
std::optional<ProcessIdentity> processIdentity(qint64 pid);
// Whether that very process still runs (a zombie counts as gone).
bool stillRuns(const ProcessIdentity &process);
// How long ago it started, in milliseconds.
qint64 processAgeMs(const ProcessIdentity &process);

} // namespace tarvo
