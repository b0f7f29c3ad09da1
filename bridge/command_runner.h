#pragma once

#include "platform/timeouts.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo::bridge {

// Runs a player's enqueue command and waits for it, so that the files of
// one command are in the player's list before the next command starts.
// Never through a shell: each argument reaches the program as it is. Keeps
// no state: any thread may run commands.
class CommandRunner {
public:
    static constexpr int kWaitMs = timeouts::kEnqueueCommandMs;
    static constexpr int kLookMs = 100; // how often playerStays is asked
    // False when it could not be started or did not end within the wait;
    // notStarted tells which. While it runs, playerStays is asked now and
    // then: once the player it hands files to has gone, the command would
    // become a new player itself, and it is ended.
    bool run(const QString &program, const QStringList &arguments, bool *notStarted = nullptr,
             const std::function<bool()> &playerStays = {});
    // Runs it to its end and gives what it printed (a status); nullopt when
    // it could not be started or did not end within the wait.
    std::optional<QByteArray> output(const QString &program, const QStringList &arguments);
    // Starts it and does not wait (a remote command of switches only).
    static bool start(const QString &program, const QStringList &arguments);
};

// A player's remote commands, run one after the other on a worker of their
// own, each waited for, so that Play then Pause reach the player in that
// order while the caller goes on at once. Commands not run yet when it is
// destroyed are dropped.
class CommandQueue {
public:
    // notStarted: told (on the worker) the name of a command that could not
    // be started.
    explicit CommandQueue(std::function<void(const QString &name)> notStarted);
    ~CommandQueue();
    CommandQueue(const CommandQueue &) = delete;
    CommandQueue &operator=(const CommandQueue &) = delete;

    void push(const QString &name, const QString &program, const QStringList &arguments);
    // A command that runs more than one program: false when one could not
    // be started.
    void push(const QString &name, std::function<bool(CommandRunner &runner)> work);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tarvo::bridge
