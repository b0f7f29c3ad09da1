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

// Files handed to one command (or one call of a remote control) at most,
// and the bytes of their names: well inside the system's limit on the
// length of a command line, and few enough processes for a long enqueue.
inline constexpr int kFilesPerCommand = 1000;
inline constexpr qsizetype kBytesPerCommand = 100000;

// The player's own enqueue command for the files, by the name of its
// executable ("/usr/bin/audacious" -> "audacious -e FILE..."), or nullopt
// when the table does not know the player. Every file is one argument and
// absolute, so that no file name can be taken for an option.
std::optional<EnqueueCommand> enqueueCommand(const QString &executable, const QStringList &files);

// The player's own command line for Play, Pause, Stop, Previous or Next
// ("audacious -s"), or nullopt when the table knows none. Pause toggles, as
// WinAMP's does.
std::optional<EnqueueCommand> controlCommand(const QString &executable, PlayerRequest::Kind kind);

// Where a player's own switches cannot toggle the pause (qmmp's --pause
// only pauses, its --play-pause plays a stopped player): the command that
// prints its status, and what follows from its answer.
struct StatusToggle {
    EnqueueCommand status;
    QByteArray playing; // the answer begins so: pause
    EnqueueCommand pause;
    QByteArray paused;  // the answer begins so: play
    EnqueueCommand play;
};
std::optional<StatusToggle> pauseToggleOf(const QString &executable);

} // namespace tarvo::bridge
