#include "core/paths.h"

namespace tarvo {

QString programFolderFromExecutable(const QString &executablePath)
{
    const qsizetype slash = executablePath.lastIndexOf(u'/');
    QString folder = slash < 0 ? QString() : executablePath.left(slash);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

ProgramPaths ProgramPaths::forFolder(const QString &programFolder)
{
    ProgramPaths p;
    p.programFolder = programFolder.endsWith(u'/') ? programFolder : programFolder + u'/';
    p.pluginsFolder = p.programFolder + QStringLiteral("plugins/");
    p.languagePlugin = p.programFolder + QStringLiteral("plugins/language.dll");
    p.resourcePlugin = p.programFolder + QStringLiteral("plugins/resource.tvr");
    p.settingsFile = p.programFolder + QStringLiteral("tarvo.ini");
    // The doubled slash is the program's own literal; it names the same file.
    p.mediaCdIndex = p.programFolder + QStringLiteral("Media CDs//media_cds.ini");
    p.tempPlaylist = p.programFolder + QStringLiteral("temp_playlist.m3u");
    p.playlistsFolder = p.programFolder + QStringLiteral("Playlists/");
    p.mediaCdsFolder = p.programFolder + QStringLiteral("Media CDs/");
    p.bridgeProgram = p.programFolder + QStringLiteral("tarvo-bridge");
    return p;
}

} // namespace tarvo
