#pragma once

#include <QString>

namespace tarvo {

// Where one running Tarvo (an instance: instanceName() of its session and
// data folder) keeps what its players are reached through, so that two
// windows of one user never drive each other's players:
//
// - its window bus, $XDG_RUNTIME_DIR/tarvo-windows/<instance>/, where its
//   bridge stands in for WinAMP's and NAD's windows;
// - the remote controls of the players it starts (mpv's socket, MPlayer's
//   pipe), $XDG_RUNTIME_DIR/tarvo-players/<instance>/.
//
// Without XDG_RUNTIME_DIR both lie where userRuntimeFolder() puts the user's
// sockets. With the trailing "/".
QString instanceBusFolder(const QString &instance);
QString instancePlayerFolder(const QString &instance);

// The remote controls in an instance's players folder: the program starts
// the player on it, the bridge reaches the player there.
inline QString mpvSocketIn(const QString &playerFolder) { return playerFolder + QStringLiteral("mpv.socket"); }
inline QString mplayerFifoIn(const QString &playerFolder) { return playerFolder + QStringLiteral("mplayer.fifo"); }

// The players folder of the instance whose bus folder is given (the same
// instance name); the user's players folder itself for a bus folder that
// is not an instance's.
QString playerFolderOfBus(const QString &busFolder);

// The bus folder of a peer that was not told one: $TARVO_WINDOWS, else the
// first instance's folder found (by name), else the user's bus folder
// itself.
QString peerBusFolder();

// Where the bridges of one user note which window drives which running
// player (one claim per player process, held while its bridge lives).
QString playerClaimsFolder();

// Creates a private folder and, where it is missing, its parent (both mode
// 0700); refuses as preparePrivateFolder does.
bool prepareNestedPrivateFolder(const QString &folder, QString *error = nullptr);

} // namespace tarvo
