#pragma once

#include <QString>
#include <QStringList>

namespace tarvo::bridge {

// Runs a player's enqueue command and waits for it, so that the files of
// one command are in the player's list before the next command starts.
// Never through a shell: each argument reaches the program as it is. Keeps
// no state: any thread may run commands.
class CommandRunner {
public:
    static constexpr int kWaitMs = 10000;
    // False when it could not be started or did not end within the wait;
    // notStarted tells which.
    bool run(const QString &program, const QStringList &arguments, bool *notStarted = nullptr);
    // Starts it and does not wait (a remote command of switches only).
    static bool start(const QString &program, const QStringList &arguments);
};

} // namespace tarvo::bridge
