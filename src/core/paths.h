#pragma once

#include <QString>

namespace tarvo {

// The program folder of an executable path: everything before its last "/",
// with exactly one trailing "/" ("/tarvo" gives "/", "/opt/t/tarvo" gives "/opt/t/").
QString programFolderFromExecutable(const QString &executablePath);

// Every file the program keeps lives in its own folder.
struct ProgramPaths {
    QString programFolder;   // ends with "/"
    QString languagePlugin;  // plugins/language.dll
    QString resourcePlugin;  // plugins/resource.tvr
    QString pluginsFolder;   // plugins/
    QString settingsFile;    // tarvo.ini
    QString mediaCdIndex;    // Media CDs//media_cds.ini
    QString tempPlaylist;    // temp_playlist.m3u
    QString playlistsFolder; // Playlists/
    QString mediaCdsFolder;  // Media CDs/
    QString bridgeProgram;   // tarvo-bridge

    static ProgramPaths forFolder(const QString &programFolder);
};

} // namespace tarvo
