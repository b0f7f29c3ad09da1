/*
 * Works out the program and data folders and builds the program's file paths from them. For a
 * running program control starts in forProgram: userDataFolder reads the environment,
 * chooseDataFolder picks between that folder and the program's own, and forFolders joins the fixed
 * names to the result.
 */
#include "core/paths.h"

#include "platform/installed_layout.h"
#include "platform/writable_folder.h"

#include <QDir>

namespace tarvo {

namespace {

QString withSlash(const QString &folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

} // namespace

QString programFolderFromExecutable(const QString &executablePath)
{
    const qsizetype slash = executablePath.lastIndexOf(u'/');
    // "/tarvo" has its slash at 0, so the folder is cut to nothing and gets its "/" back below. A
    // path without a "/" gives "/" as well.
    QString folder = slash < 0 ? QString() : executablePath.left(slash);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QString userDataFolder(const QString &xdgDataHome, const QString &home)
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory
    // rules say.
    if (xdgDataHome.startsWith(u'/'))
        return withSlash(xdgDataHome) + QStringLiteral("tarvo/");
    return withSlash(home) + QStringLiteral(".local/share/tarvo/");
}

QString userDataFolder()
{
    QString home = qEnvironmentVariable("HOME");
    // A relative HOME would make the data folder depend on the working directory, so Qt's home
    // folder stands in for it, as it does for an unset one.
    if (!home.startsWith(u'/'))
        home = QDir::homePath();
    return userDataFolder(qEnvironmentVariable("XDG_DATA_HOME"), home);
}

QString chooseDataFolder(const QString &programFolder,
                         const std::function<bool(const QString &)> &isInstalled,
                         const std::function<bool(const QString &)> &isWritable,
                         const QString &userData)
{
    // The installed test comes first, so an installed folder is not tested for writing at all.
    if (isInstalled(programFolder) || !isWritable(programFolder))
        return withSlash(userData);
    return withSlash(programFolder);
}

ProgramPaths ProgramPaths::forFolder(const QString &programFolder)
{
    return forFolders(programFolder, programFolder);
}

ProgramPaths ProgramPaths::forFolders(const QString &programFolder, const QString &dataFolder)
{
    ProgramPaths p;
    // The slash is settled before the names are joined on directly: "/opt/t" becomes "/opt/t/" and
    // then "/opt/t/plugins/".
    p.programFolder = withSlash(programFolder);
    p.dataFolder = withSlash(dataFolder);
    p.pluginsFolder = p.programFolder + QStringLiteral("plugins/");
    p.languagePlugin = p.programFolder + QStringLiteral("plugins/language.dll");
    p.resourcePlugin = p.programFolder + QStringLiteral("plugins/resource.tvr");
    p.settingsFile = p.dataFolder + QStringLiteral("tarvo.ini");
    // The doubled slash is the program's own literal; it names the same file.
    p.mediaCdIndex = p.dataFolder + QStringLiteral("Media CDs//media_cds.ini");
    p.tempPlaylist = p.dataFolder + QStringLiteral("temp_playlist.m3u");
    p.playlistsFolder = p.dataFolder + QStringLiteral("Playlists/");
    p.mediaCdsFolder = p.dataFolder + QStringLiteral("Media CDs/");
    p.bridgeProgram = p.programFolder + QStringLiteral("tarvo-bridge");
    return p;
}

ProgramPaths ProgramPaths::forProgram(const QString &programFolder)
{
    const auto installed = [](const QString &folder) { return isInstalledProgramFolder(folder); };
    // The per-user folder is worked out even when the program's own folder is then chosen.
    return forFolders(programFolder,
                      chooseDataFolder(programFolder, installed, isWritableFolder, userDataFolder()));
}

} // namespace tarvo
