/*
 * Turns a player's executable path into command lines and runs nothing itself. Two static tables
 * are searched by the bare file name, one for adding files and one for remote control, and a
 * player without a row gives nullopt. The folder of the path matters only for players driven
 * through a helper program, which is looked for beside the player. Toggling qmmp's pause needs its
 * status first, so that case has a function of its own.
 */
#include "enqueue_commands.h"

#include <QDir>
#include <QFileInfo>

namespace tarvo::bridge {

namespace {

struct Entry {
    const char *executable; // file name of the player's program
    const char *program;    // the program to run, beside the player's; null: the player itself
    // Placed before the files, in this order. The list only refers to its array, which lives as
    // long as the static table it is written in.
    std::initializer_list<const char *> switches;
};

// Players that add files to the list of their running instance when started
// again with a switch. A new player needs one line.
const Entry kTable[] = {
    {"audacious", nullptr, {"-e"}},
    {"qmmp", nullptr, {"-e"}},
    {"vlc", nullptr, {"--one-instance", "--playlist-enqueue"}},
    {"strawberry", nullptr, {"-a"}},
    {"clementine", nullptr, {"-a"}},
    {"deadbeef", nullptr, {"--queue"}},
    {"smplayer", nullptr, {"-add-to-playlist"}},
    {"rhythmbox", "rhythmbox-client", {"--enqueue"}},
};

// Their own remote commands: play, pause (a switch that toggles), stop,
// previous, next.
struct Controls {
    const char *executable;
    const char *program; // as above
    // Rows are filled by position, so a new row must keep this order or a button sends the wrong
    // switch.
    const char *play, *pause, *stop, *previous, *next;
};
// vlc and smplayer can enqueue but have no row here, so controlCommand() gives nullopt for them.
const Controls kControls[] = {
    {"audacious", nullptr, "-p", "-t", "-s", "-r", "-f"},
    {"qmmp", nullptr, "--play", "--pause", "--stop", "--previous", "--next"}, // Pause: pauseToggleOf
    {"strawberry", nullptr, "-p", "-t", "-s", "-r", "-f"},
    {"clementine", nullptr, "-p", "-t", "-s", "-r", "-f"},
    {"deadbeef", nullptr, "--play", "--toggle-pause", "--stop", "--prev", "--next"},
    {"rhythmbox", "rhythmbox-client", "--play", "--play-pause", "--stop", "--previous", "--next"},
};

// With a helper named, "/usr/bin/rhythmbox" gives "/usr/bin/rhythmbox-client"; with null the
// player's own path comes back.
QString programOf(const QFileInfo &player, const char *program)
{
    return program ? player.dir().filePath(QString::fromLatin1(program)) : player.filePath();
}

} // namespace

std::optional<EnqueueCommand> controlCommand(const QString &executable, PlayerRequest::Kind kind)
{
    const QFileInfo player(executable);
    for (const Controls &entry : kControls) {
        // The whole file name must match, case included: "/opt/qmmp" finds the qmmp row, "qmmp-1"
        // finds none.
        if (player.fileName() != QLatin1String(entry.executable))
            continue;
        const char *option = kind == PlayerRequest::Play       ? entry.play
                             : kind == PlayerRequest::Pause    ? entry.pause
                             : kind == PlayerRequest::Stop     ? entry.stop
                             : kind == PlayerRequest::Previous ? entry.previous
                             : kind == PlayerRequest::Next     ? entry.next
                                                               : nullptr;
        // A request kind other than these five has no switch, and the player is then treated like
        // an unknown one.
        if (!option)
            return std::nullopt;
        return EnqueueCommand{programOf(player, entry.program), {QString::fromLatin1(option)}};
    }
    return std::nullopt;
}

// controlCommand() answers Pause for qmmp too, but with the switch that only pauses, so a caller
// that wants a toggle has to ask here first.
std::optional<StatusToggle> pauseToggleOf(const QString &executable)
{
    if (QFileInfo(executable).fileName() != QLatin1String("qmmp"))
        return std::nullopt;
    // --no-start: asking never starts a player of its own.
    return StatusToggle{{executable, {QStringLiteral("--no-start"), QStringLiteral("--status")}},
                        "[playing]",
                        {executable, {QStringLiteral("--no-start"), QStringLiteral("--pause")}},
                        "[paused]",
                        {executable, {QStringLiteral("--no-start"), QStringLiteral("--play")}}};
}

std::optional<EnqueueCommand> enqueueCommand(const QString &executable, const QStringList &files)
{
    const QFileInfo player(executable);
    for (const Entry &entry : kTable) {
        if (player.fileName() != QLatin1String(entry.executable))
            continue;
        EnqueueCommand command;
        command.program = entry.program ? player.dir().filePath(QString::fromLatin1(entry.program))
                                        : executable;
        for (const char *option : entry.switches)
            command.arguments.append(QString::fromLatin1(option));
        // Relative names are resolved against this process's current directory. The list is not
        // split here: the caller keeps to kFilesPerCommand and kBytesPerCommand.
        for (const QString &file : files)
            command.arguments.append(QFileInfo(file).absoluteFilePath());
        return command;
    }
    return std::nullopt;
}

} // namespace tarvo::bridge
