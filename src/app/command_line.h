#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo {

// What the program was started with: "tarvo [FILE|FOLDER]...", as a file
// manager's "Open with" runs it, plus the usual --help and --version.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QStringList paths; // absolute, in the order given
    QString error;     // for Action::Error
};

// arguments: without the program name (and without the toolkit's own
// options). Relative paths are taken from workingFolder; file:// addresses
// become their local paths and other addresses are left out, as a drop
// leaves them out.
CommandLine parseCommandLine(const QStringList &arguments, const QString &workingFolder);

// What a path given to the program names, the one rule for the command
// line and for paths a later start hands over: file:// addresses become
// their local paths (other addresses give nullopt, as a drop leaves them
// out), relative paths are taken from workingFolder (nullopt without one:
// a hand-over carries no working folder), and "." and ".." are resolved,
// so one file is never added under two spellings.
std::optional<QString> pathToOpen(const QString &argument, const QString &workingFolder);
// Each of them that names a local path, in order.
QStringList pathsToOpen(const QStringList &arguments, const QString &workingFolder = QString());

// argv[1..argc) as paths that keep the bytes of names that are not UTF-8
// (QCoreApplication::arguments would read them with U+FFFD), and the
// current folder the same way.
QStringList nativeArguments(int argc, const char *const *argv);
QString currentFolder();

QString commandLineUsage();

} // namespace tarvo
