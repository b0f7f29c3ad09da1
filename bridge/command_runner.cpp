#include "command_runner.h"

#include "platform/native_argv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace tarvo::bridge {

bool CommandRunner::run(const QString &program, const QStringList &arguments, bool *notStarted,
                        const std::function<bool()> &playerStays)
{
    if (notStarted)
        *notStarted = false;
    auto *process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child runs the program with the names' own bytes; QProcess only
    // watches it (its own exec is reached only when this one fails).
    const NativeArgv argv(program, arguments);
    process->setChildProcessModifier([&argv] { ::execvp(argv.program(), argv.data()); });
    process->start(program, arguments);
    if (!process->waitForStarted(kWaitMs)) {
        delete process;
        if (notStarted)
            *notStarted = true;
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (process->waitForFinished(kLookMs)) {
            delete process;
            return true;
        }
        if (playerStays && !playerStays()) {
            process->kill();
            process->waitForFinished(kWaitMs);
            delete process;
            return false;
        }
        if (waited.elapsed() >= kWaitMs)
            break;
    }
    // A command that did not hand over and stayed (a player that became the
    // running instance itself) is left alone: deleting the QProcess would
    // kill it.
    // Its end is watched on the main thread: this one may have no event loop.
    if (QCoreApplication *app = QCoreApplication::instance())
        process->moveToThread(app->thread());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return false;
}

std::optional<QByteArray> CommandRunner::output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const NativeArgv argv(program, arguments);
    process.setChildProcessModifier([&argv] { ::execvp(argv.program(), argv.data()); });
    process.start(program, arguments);
    if (!process.waitForStarted(kWaitMs) || !process.waitForFinished(kWaitMs)) {
        process.kill();
        process.waitForFinished(kWaitMs);
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

bool CommandRunner::start(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    return process.startDetached();
}

struct CommandQueue::State {
    struct Command {
        QString name;
        std::function<bool(CommandRunner &)> work;
    };
    std::function<void(const QString &)> notStarted;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Command> queue; // guarded by mutex
    bool stopped = false;      // guarded by mutex

    void work()
    {
        CommandRunner runner;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopped || !queue.empty(); });
            if (stopped)
                return;
            const Command command = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            if (!command.work(runner))
                notStarted(command.name);
            lock.lock();
        }
    }
};

CommandQueue::CommandQueue(std::function<void(const QString &)> notStarted) : m_state(std::make_shared<State>())
{
    m_state->notStarted = std::move(notStarted);
    // Detached: a command running at the end is not waited for.
    std::thread([state = m_state] { state->work(); }).detach();
}

CommandQueue::~CommandQueue()
{
    std::lock_guard lock(m_state->mutex);
    m_state->stopped = true;
    m_state->wake.notify_all();
}

void CommandQueue::push(const QString &name, const QString &program, const QStringList &arguments)
{
    push(name, [program, arguments](CommandRunner &runner) {
        bool failedToStart = false;
        runner.run(program, arguments, &failedToStart);
        return !failedToStart;
    });
}

void CommandQueue::push(const QString &name, std::function<bool(CommandRunner &)> work)
{
    std::lock_guard lock(m_state->mutex);
    m_state->queue.push_back({name, std::move(work)});
    m_state->wake.notify_all();
}

} // namespace tarvo::bridge
