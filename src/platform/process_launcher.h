#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace tarvo {

// A program started and kept for as long as its owner lives: its standard
// input stays open for messages, and its end is the owner's to say.
class AttachedProcess {
public:
    virtual ~AttachedProcess() = default;
    virtual bool isRunning() const = 0;
    // False when the program has ended.
    virtual bool write(const QByteArray &bytes) = 0;
    // Closes its input, which a program that follows it takes as the end;
    // one that goes on is terminated.
    virtual void end() = 0;
};

// Starts another program. Arguments reach the program one by one, exactly as
// given: no shell ever sees them.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts it and does not wait for it. False when the program could not
    // be started (empty path, no such file, not executable).
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    // Starts it and keeps it; null when it could not be started. Launchers
    // that only start players keep nothing.
    virtual std::unique_ptr<AttachedProcess> startAttached(const QString &program, const QStringList &arguments)
    {
        return nullptr;
    }
};

// The real launcher, over QProcess.
class QtProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    std::unique_ptr<AttachedProcess> startAttached(const QString &program, const QStringList &arguments) override;
};

} // namespace tarvo
