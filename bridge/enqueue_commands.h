#pragma once

#include "window_protocol.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tarvo::bridge {

// A command line that makes a running player append files to its list.
struct EnqueueCommand {
    QString program;
    QStringList arguments;

    friend bool operator==(const EnqueueCommand &, const EnqueueCommand &) = default;
};

// Files handed to one command at most, well inside the system's limit on
// the length of a command line.
inline constexpr int kFilesPerCommand = 100;

// The player's own enqueue command for the files, by the name of its
// executable ("/usr/bin/audacious" -> "audacious -e FILE..."), or nullopt
// when the table does not know the player. Every file is one argument and
// absolute, so that no file name can be taken for an option.
std::optional<EnqueueCommand> enqueueCommand(const QString &executable, const QStringList &files);

// The player's own command line for Play, Pause, Stop, Previous or Next
// ("audacious -s"), or nullopt when the table knows none.
std::optional<EnqueueCommand> controlCommand(const QString &executable, PlayerRequest::Kind kind);

} // namespace tarvo::bridge
