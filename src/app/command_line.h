#pragma once

#include <QString>
#include <QStringList>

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

QString commandLineUsage();

} // namespace tarvo
