/*
 * Carries out the play, stop and enqueue commands on the player that is selected. The play
 * commands gather paths from the playlist, the file list, a folder or the saved playlists, and end
 * in Players::playWithTempPlaylist() with the selected executable. The enqueue commands try
 * WinAMP, Sonique and NAD in turn and queue the paths for the first one that is both selected and
 * found. Where there is nothing to play or no player to enqueue into, a message box says so.
 */
#include "players/player_commands.h"

#include "core/app_state.h"
#include "library/saved_playlists.h"
#include "platform/errors.h"
#include "platform/file_walker.h"
#include "platform/message_bus.h"
#include "platform/process_launcher.h"
#include "platform/prompts.h"
#include "players/players.h"
#include "playlist/adding.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <random>

namespace tarvo {

namespace {

void tell(AppState &state, const QString &text)
{
    state.prompts->messageBox(text, QStringLiteral("Tarvo"), Prompts::Buttons::Ok);
}

QStringList selectedPaths(const AppState &state)
{
    QStringList paths;
    const music_list_class &list = state.playlist.list();
    // A selected row past the end of the list is passed over. Rows count from 0 here, as pathAt()
    // does.
    for (int row : state.playlist.selection().selectedRows())
        if (row < list.count())
            paths.append(list.pathAt(row));
    return paths;
}

uint32_t defaultRandom()
{
    // Seeded once, at the first draw, and then shared by the shuffles that bring no source of
    // their own.
    static std::mt19937 generator{std::random_device{}()};
    return generator();
}

// A window that did not answer in time counts as not running; the message
// line says so, rather than leaving the user to wonder.
void sayWhenSilent(AppState &state, Players &players, const QString &windowClass)
{
    if (players.bus().isSilent(windowClass))
        emit state.events.messageLine(state.lang.text(kDoesNotAnswerText).arg(playerNameOf(state, windowClass)));
}

// Hands the paths to whichever of WinAMP, Sonique and NAD is selected and
// running, in that order of preference; false when none is. The names go
// over off the window's thread.
bool enqueueInSelectedPlayer(AppState &state, Players &players, const QStringList &paths)
{
    const PlayerSelection &selection = players.selection;
    // A selected player that is not found does not end the search: the next ones are still tried,
    // and false comes back only when none took the paths.
    if (selection.isHighlighted(state, kWinampPlayer)) {
        if (players.winamp.locate()) {
            // True means that the paths were queued, not that they arrived; the worker hands them
            // over later.
            players.enqueueFiles(&state, EnqueueWorker::Target::Winamp, paths);
            return true;
        }
        sayWhenSilent(state, players, kWinampWindowClass);
    }
    // Sonique's files go through its executable, not its window, so the location has to exist as
    // well as the window.
    if (selection.isHighlighted(state, kSoniquePlayer) &&
        players.bus().windowExists(kSoniqueWindowClass) &&
        playerLocationExists(state, kSoniquePlayer)) {
        // Set before executable() is read in the next call, so that the files are started with the
        // location as it is now.
        players.sonique.setExecutable(playerLocation(state, kSoniquePlayer));
        players.enqueueFiles(&state, EnqueueWorker::Target::Sonique, paths, players.sonique.executable());
        return true;
    }
    if (selection.isHighlighted(state, kNadPlayer)) {
        if (players.nad.locate()) {
            players.enqueueFiles(&state, EnqueueWorker::Target::Nad, paths);
            return true;
        }
        sayWhenSilent(state, players, kNadWindowClass);
    }
    return false;
}

} // namespace

void playPaths(AppState &state, Players &players, const QStringList &paths)
{
    // An empty list goes through unchanged; stopPlayer() relies on that to leave a player with
    // nothing to play.
    players.playWithTempPlaylist(state, state.paths.tempPlaylist, paths, players.selection.selectedExecutable());
}

void playCurrentPlaylist(AppState &state, Players &players)
{
    // Caught here because an empty list would start the player with nothing, which is how
    // stopPlayer() silences it.
    if (state.playlist.count() == 0) {
        tell(state, state.lang.text(91));
        return;
    }
    playPaths(state, players, state.playlist.list().paths());
}

void playSelected(AppState &state, Players &players)
{
    if (state.playlist.selection().selectedCount() == 0) {
        tell(state, state.lang.text(102));
        return;
    }
    playPaths(state, players, selectedPaths(state));
}

void playSelectedFiles(AppState &state, Players &players, std::vector<int> fileListRows)
{
    // The rows may come in any order; sorted, the files play in the order of the list. The vector
    // is a copy, so the caller's rows stay as they were.
    std::sort(fileListRows.begin(), fileListRows.end());
    const music_list_class &list = state.playlist.fileListHolder();
    QStringList paths;
    // fileListPathAt() counts from 1 while the rows count from 0: row 0 asks for path 1, and the
    // last valid row, fileListCount() - 1, for the last path.
    for (int row : fileListRows)
        if (row >= 0 && row < list.fileListCount())
            paths.append(list.fileListPathAt(row + 1));
    playPaths(state, players, paths);
}

void playThisPath(AppState &state, Players &players)
{
    QStringList paths;
    if (!state.currentFolder.isEmpty()) {
        walkFiles(state.currentFolder, WalkOptions{}, [&](const QString &path) {
            if (passesTypeTest(state.settings.enabledTypes, path))
                paths.append(path);
            return true;
        });
    }
    playPaths(state, players, paths);
}

QStringList shuffleEntries(const QStringList &entries, const RandomSource &random)
{
    // An empty function stands for no source and is replaced by the built-in one.
    const RandomSource draw = random ? random : RandomSource(defaultRandom);
    const qsizetype n = entries.size();
    // Positions hold their entry; an empty text marks a free one.
    QStringList table(n);
    for (const QString &entry : entries) {
        qsizetype p;
        // With 4 entries a draw of 10 gives position 2; if that is taken, a draw of 7 gives 3. A
        // free place is left for each entry, but the source has to reach it: one that repeats a
        // single number would not leave this loop. The last of n entries needs about n draws on
        // average.
        do {
            p = qsizetype(draw() % uint64_t(n));
        } while (!table[p].isEmpty());
        table[p] = entry;
    }
    return table;
}

void playAllPlaylists(AppState &state, Players &players, bool randomized, const RandomSource &random)
{
    const QString &tempPlaylist = state.paths.tempPlaylist;
    // A long list of the command before may still be being written, or its
    // player being started with the file: that command ends first.
    players.finishPlaying();
    if (QFile::exists(tempPlaylist))
        QFile::remove(tempPlaylist);
    QStringList entries;
    for (const QString &name : savedPlaylistNames(state)) {
        // An exception leaves readSavedPlaylist() before += runs, so no part of a broken playlist
        // gets in and the loop goes on with the next name.
        try {
            entries += readSavedPlaylist(state, name);
        } catch (const TarvoError &) {
            // a playlist that cannot be read contributes nothing
        }
    }
    // The entries of all playlists are shuffled as one list, not playlist by playlist.
    if (randomized)
        entries = shuffleEntries(entries, random);
    players.playWithTempPlaylist(state, tempPlaylist, entries, players.selection.selectedExecutable());
}

void stopPlayer(AppState &state, Players &players)
{
    const QString &name = players.selection.selectedName();
    if (name == QStringLiteral("Sonique")) {
        // Sonique is told by starting its program once more with the option, so no window is
        // looked up.
        players.launcher().startDetached(players.selection.selectedExecutable(),
                                         {QStringLiteral("-stop")});
    } else if (name == QStringLiteral("WinAMP")) {
        // The result is not needed here: sayWhenSilent() tells of a window that did not answer.
        players.winamp.locate();
        players.winamp.stop();
        sayWhenSilent(state, players, kWinampWindowClass);
    } else if (name == QStringLiteral("NAD")) {
        players.nad.locate();
        players.nad.stop();
        sayWhenSilent(state, players, kNadWindowClass);
    } else {
        // The player replaces its list with nothing.
        playPaths(state, players, {});
    }
}

void enqueueSelected(AppState &state, Players &players)
{
    // The message comes only when none of the three players took the paths; a hand-over that fails
    // later is not seen here.
    if (!enqueueInSelectedPlayer(state, players, selectedPaths(state)))
        tell(state, state.lang.text(101));
}

void enqueuePlaylist(AppState &state, Players &players)
{
    if (!enqueueInSelectedPlayer(state, players, state.playlist.list().paths()))
        tell(state, QStringLiteral("This feature only works when WinAMP or NAD is running and is selected."));
}

bool isWinampSelected(const AppState &state, const Players &players)
{
    return players.selection.isHighlighted(state, kWinampPlayer);
}

bool isSoniqueSelected(const AppState &state, const Players &players)
{
    return players.selection.isHighlighted(state, kSoniquePlayer);
}

bool isNadSelected(const AppState &state, const Players &players)
{
    return players.selection.isHighlighted(state, kNadPlayer);
}

bool playerWindowExists(Players &players, const QString &windowClass)
{
    // Asks the bus directly and leaves the drivers' located windows alone.
    return players.bus().windowExists(windowClass);
}

void enqueueInWinamp(Players &players, const QString &path)
{
    // A list of one takes the same way as F8 and F9, but without a state. Neither the selection
    // nor the window is tested here; isWinampSelected() and playerWindowExists() answer that for
    // the caller.
    players.enqueueFiles(nullptr, EnqueueWorker::Target::Winamp, {path});
}

void enqueueInNad(Players &players, const QString &path)
{
    players.enqueueFiles(nullptr, EnqueueWorker::Target::Nad, {path});
}

} // namespace tarvo
