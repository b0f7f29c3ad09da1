#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// Starts another program and does not wait for it. Arguments reach the
// program one by one, exactly as given: no shell ever sees them.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // False when the program could not be started (empty path, no such file,
    // not executable).
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

// The real launcher, over QProcess.
class QtProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

} // namespace tarvo
