#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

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
    // one that goes on is terminated. Its watch is told nothing more.
    virtual void end() = 0;

    // What it says on its standard output, line by line, and that it ended
    // by itself (failed: by a signal or with another code than 0); both on
    // the owner's thread, until end().
    struct Watch {
        std::function<void(const QByteArray &line)> line;
        std::function<void(bool failed)> ended;
    };
    virtual void watch(Watch watch) { m_watch = std::move(watch); }

protected:
    Watch m_watch;
};

// Starts another program. Arguments reach the program one by one, exactly as
// given: no shell ever sees them, and each reaches it as the bytes nativePath
// gives (a media file whose name is not UTF-8 arrives under its own name).
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts it and does not wait for it. False when the program could not
    // be started (empty path, no such file, not executable).
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    // The same, for a program whose process the caller wants to know again
    // (a player it may reuse): its process id, 0 where the launcher cannot
    // tell it; nullopt when it could not be started.
    virtual std::optional<qint64> startTracked(const QString &program, const QStringList &arguments)
    {
        return startDetached(program, arguments) ? std::optional<qint64>(0) : std::nullopt;
    }
    // Starts it and keeps it; null when it could not be started. Launchers
    // that only start players keep nothing.
    virtual std::unique_ptr<AttachedProcess> startAttached(const QString &program, const QStringList &arguments)
    {
        return nullptr;
    }
};

// The real launcher. Detached starts (the players) go over fork and exec, as
// QProcess would pass arguments as UTF-8 and lose such names; kept programs
// (the bridge, whose arguments are no media names) over QProcess.
class QtProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    std::optional<qint64> startTracked(const QString &program, const QStringList &arguments) override;
    std::unique_ptr<AttachedProcess> startAttached(const QString &program, const QStringList &arguments) override;
};

} // namespace tarvo
