#include "platform/process_launcher.h"

#include <QProcess>

namespace tarvo {

bool QtProcessLauncher::startDetached(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

} // namespace tarvo
