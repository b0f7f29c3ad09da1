#pragma once

#include <QString>
#include <QStringList>

namespace tarvo {

// Starts another program and does not wait for it. Arguments reach the
// program one by one, exactly as given: no shell ever sees them, and each
// reaches it as the bytes nativePath gives (a media file whose name is not
// UTF-8 arrives under its own name).
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // False when the program could not be started (empty path, no such file,
    // not executable).
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

// The real launcher, over fork and exec: QProcess would pass arguments as
// UTF-8 and lose such names.
class QtProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
};

} // namespace tarvo
