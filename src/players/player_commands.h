#pragma once

#include "core/path_sequence.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvo {

struct AppState;
class Players;

// A source of non-negative pseudo-random numbers for the shuffles.
using RandomSource = std::function<uint32_t()>;

// -- play: the paths become the temporary playlist, which the selected
// player is started with

// Writes the temporary playlist and starts the selected player with it.
void playPaths(AppState &state, Players &players, const PathSequence &paths);

// cmdPlay, F7: every entry of the virtual playlist.
void playCurrentPlaylist(AppState &state, Players &players);
// F6: the selected entries.
void playSelected(AppState &state, Players &players);
// "Play Selected" of the file list: the given rows of the file list.
void playSelectedFiles(AppState &state, Players &players, std::vector<int> fileListRows);
// "Play This Drive." / "Play This Folder": every enabled media file under the
// current folder.
void playThisPath(AppState &state, Players &players);
// F10, F11: the entries of every saved playlist, in order or shuffled.
void playAllPlaylists(AppState &state, Players &players, bool randomized,
                      const RandomSource &random = {});

// The shuffle of "Play All Playlists (Randomized)": each entry in turn is
// dropped at a random free position. The table grows with the list.
QStringList shuffleEntries(const QStringList &entries, const RandomSource &random);

// cmdStop: Sonique gets "-stop", WinAMP and NAD their stop command; any
// other player is started with an empty temporary playlist.
void stopPlayer(AppState &state, Players &players);

// -- enqueue into a running WinAMP, Sonique or NAD, whichever is selected

// F8: the selected entries.
void enqueueSelected(AppState &state, Players &players);
// F9: every entry.
void enqueuePlaylist(AppState &state, Players &players);

// -- for the double-click action and the auto playlister

bool isWinampSelected(const AppState &state, const Players &players);
bool isSoniqueSelected(const AppState &state, const Players &players);
bool isNadSelected(const AppState &state, const Players &players);
// Whether a window of that class exists ("Winamp v1.x", "NadMainWindow"...).
bool playerWindowExists(Players &players, const QString &windowClass);
// Enqueue one file; nothing happens when the player is not running.
void enqueueInWinamp(Players &players, const QString &path);
void enqueueInNad(Players &players, const QString &path);

} // namespace tarvo
