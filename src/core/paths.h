#pragma once

#include <QString>

#include <functional>

namespace tarvo {

// The program folder of an executable path: everything before its last "/",
// with exactly one trailing "/" ("/tarvo" gives "/", "/opt/t/tarvo" gives "/opt/t/").
QString programFolderFromExecutable(const QString &executablePath);

// The per-user folder for what the program writes when its own folder is
// read-only (an installed copy): $XDG_DATA_HOME/tarvo/, or
// <home>/.local/share/tarvo/ when XDG_DATA_HOME is unset or not absolute.
QString userDataFolder(const QString &xdgDataHome, const QString &home);
// The same from this process's environment.
QString userDataFolder();

// Where the program keeps what it writes: userData for an installed program
// (its folder is the package's, also when root may write there), else its
// own folder while it may write there (the portable layout of a copy run
// from a folder of its own), else userData.
QString chooseDataFolder(const QString &programFolder,
                         const std::function<bool(const QString &)> &isInstalled,
                         const std::function<bool(const QString &)> &isWritable,
                         const QString &userData);

// The program's files. Plug-ins are always read from the program folder;
// everything the program writes (and reads back) lives in the data folder,
// under the same names and sub-folders.
struct ProgramPaths {
    QString programFolder;   // ends with "/"
    QString dataFolder;      // ends with "/"
    QString languagePlugin;  // plugins/language.dll
    QString resourcePlugin;  // plugins/resource.tvr
    QString pluginsFolder;   // plugins/
    QString settingsFile;    // tarvo.ini
    QString mediaCdIndex;    // Media CDs//media_cds.ini
    QString tempPlaylist;    // temp_playlist.m3u
    QString playlistsFolder; // Playlists/
    QString mediaCdsFolder;  // Media CDs/
    QString bridgeProgram;   // tarvo-bridge

    // Everything in the one folder.
    static ProgramPaths forFolder(const QString &programFolder);
    static ProgramPaths forFolders(const QString &programFolder, const QString &dataFolder);
    // The running program's: the data folder follows from whether the
    // program folder is an installed one, and whether it is writable.
    static ProgramPaths forProgram(const QString &programFolder);
};

} // namespace tarvo
