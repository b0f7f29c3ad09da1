#include "command_runner.h"

#include "platform/native_argv.h"

#include <QCoreApplication>
#include <QProcess>

#include <unistd.h>

namespace tarvo::bridge {

bool CommandRunner::run(const QString &program, const QStringList &arguments, bool *notStarted)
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
    if (process->waitForFinished(kWaitMs)) {
        delete process;
        return true;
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

bool CommandRunner::start(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace tarvo::bridge
