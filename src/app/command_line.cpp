/*
 * Turns the program's arguments into an action and a list of absolute paths. Help, version and
 * unknown options return at once, leaving any paths gathered so far in the result, so callers must
 * check the action first. Whether a path exists is not tested here.
 */
#include "app/command_line.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace tarvo {

CommandLine parseCommandLine(const QStringList &arguments, const QString &workingFolder)
{
    // Needs "://" after the scheme, or a leading "file:", so a file named "a:b.mp3" is still a
    // path.
    static const QRegularExpression address(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://|file:)"));
    CommandLine line;
    bool options = true;
    for (const QString &argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        // A lone "-" is too short to be an option and is taken as a file name.
        if (options && argument.size() > 1 && argument.startsWith(u'-')) {
            if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
                line.action = CommandLine::Action::Help;
                return line;
            }
            if (argument == QLatin1String("--version")) {
                line.action = CommandLine::Action::Version;
                return line;
            }
            line.action = CommandLine::Action::Error;
            line.error = QStringLiteral("unknown option %1").arg(argument);
            return line;
        }
        if (argument.isEmpty())
            continue;
        QString path = argument;
        if (address.match(argument).hasMatch()) {
            const QUrl url(argument);
            if (!url.isLocalFile())
                continue;
            path = url.toLocalFile();
        }
        // From /home/u/music, "../new/a.mp3" becomes /home/u/new/a.mp3; an absolute path ignores
        // the working folder.
        line.paths.append(QDir::cleanPath(QDir(workingFolder).absoluteFilePath(path)));
    }
    return line;
}

QString commandLineUsage()
{
    return QStringLiteral("Usage: tarvo [FILE|FOLDER]...\n"
                          "Adds the files (the contents of M3U and PLS playlists, the media files\n"
                          "under each folder) to the virtual playlist, of the Tarvo already\n"
                          "running when there is one.\n\n"
                          "  -h, --help     show this help and end\n"
                          "      --version  show the version and end\n");
}

} // namespace tarvo
