#pragma once

#include <QString>

namespace tarvo::bridge {

// Whether a process of this user runs the executable: its program
// (/proc/PID/exe) is the executable's file, links resolved. Players
// without an MPRIS name count as running exactly then.
bool executableRuns(const QString &executable);

} // namespace tarvo::bridge
