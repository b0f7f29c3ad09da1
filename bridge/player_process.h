#pragma once

#include <QList>
#include <QString>

namespace tarvo::bridge {

// Whether a process of this user runs the executable: its program
// (/proc/PID/exe) is the executable's file, links resolved. Players
// without an MPRIS name count as running exactly then.
bool executableRuns(const QString &executable);
// The processes of this user that run it.
QList<qint64> processesOf(const QString &executable);
// Whether that process still runs the executable.
bool processRuns(qint64 pid, const QString &executable);

} // namespace tarvo::bridge
