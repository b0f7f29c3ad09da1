#pragma once

#include "platform/timeouts.h"

#include <QString>
#include <QStringList>

namespace tarvo::bridge {

// Runs a player's enqueue command and waits for it, so that the files of
// one command are in the player's list before the next command starts.
// Never through a shell: each argument reaches the program as it is.
class CommandRunner {
public:
    static constexpr int kWaitMs = timeouts::kEnqueueCommandMs;
    virtual ~CommandRunner() = default;
    // False when it could not be started or did not end within the wait.
    virtual bool run(const QString &program, const QStringList &arguments);
};

} // namespace tarvo::bridge
