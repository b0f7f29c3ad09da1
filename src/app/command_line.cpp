#include "app/command_line.h"

#include "platform/native_path.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <climits>
#include <unistd.h>

namespace tarvo {

std::optional<QString> pathToOpen(const QString &argument, const QString &workingFolder)
{
    static const QRegularExpression address(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://|file:)"));
    if (argument.isEmpty())
        return std::nullopt;
    QString path = argument;
    if (address.match(argument).hasMatch()) {
        const QUrl url(argument);
        if (!url.isLocalFile())
            return std::nullopt;
        path = pathFromFileUrl(url);
    }
    if (!path.startsWith(u'/')) {
        if (workingFolder.isEmpty())
            return std::nullopt;
        path = QDir(workingFolder).absoluteFilePath(path);
    }
    return QDir::cleanPath(path);
}

QStringList pathsToOpen(const QStringList &arguments, const QString &workingFolder)
{
    QStringList paths;
    for (const QString &argument : arguments)
        if (const std::optional<QString> path = pathToOpen(argument, workingFolder))
            paths.append(*path);
    return paths;
}

CommandLine parseCommandLine(const QStringList &arguments, const QString &workingFolder)
{
    CommandLine line;
    bool options = true;
    for (const QString &argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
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
        if (const std::optional<QString> path = pathToOpen(argument, workingFolder))
            line.paths.append(*path);
    }
    return line;
}

QStringList nativeArguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(pathFromNative(argv[i]));
    return arguments;
}

QString currentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? pathFromNative(buffer) : QString();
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
