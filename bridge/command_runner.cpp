#include "command_runner.h"

#include <QProcess>

namespace tarvo::bridge {

bool CommandRunner::run(const QString &program, const QStringList &arguments)
{
    auto *process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    if (!process->waitForStarted(kWaitMs)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(kWaitMs)) {
        delete process;
        return true;
    }
    // A command that did not hand over and stayed (a player that became the
    // running instance itself) is left alone: deleting the QProcess would
    // kill it.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return false;
}

} // namespace tarvo::bridge
