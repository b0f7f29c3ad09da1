#pragma once

#include "platform/message_bus.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tarvo {

class ProcessLauncher;

// Window classes of the players' main windows.
inline const QString kWinampWindowClass = QStringLiteral("Winamp v1.x");
inline const QString kNadWindowClass = QStringLiteral("NadMainWindow");
inline const QString kSoniqueWindowClass = QStringLiteral("Sonique Window Class");

// The command numbers a player's main window understands.
struct PlayerCommandIds {
    int play;
    int pause;
    int stop;
    int previous;
    int next;
};

// Remote control of a player through its main window. Play, pause and stop
// go to the window found by the last locate (the caller locates right
// before); previous, next and enqueue locate by themselves. Without a window
// nothing is sent and nothing is reported.
class WindowDriver {
public:
    WindowDriver(WindowBus &bus, QString windowClass, PlayerCommandIds ids)
        : m_bus(bus), m_class(std::move(windowClass)), m_ids(ids) {}
    virtual ~WindowDriver() = default;

    // Looks the window up and remembers it; false when the player is not running.
    bool locate();
    bool hasWindow() const { return m_window != nullptr; }

    void play() { command(m_ids.play); }
    void pause() { command(m_ids.pause); }
    void stop() { command(m_ids.stop); }
    void previous();
    void next();
    // False when the file could not be handed over (no window, or it went).
    bool enqueue(const QString &path) { return locate() && enqueueOn(*m_window, path); }
    // The same over a link already open (one connection for many files).
    virtual bool enqueueOn(WindowLink &link, const QString &path) const = 0;
    const QString &windowClass() const { return m_class; }

protected:
    // A command message to the remembered window, waited for.
    void command(int id);

    WindowBus &m_bus;
    QString m_class;
    PlayerCommandIds m_ids;
    std::unique_ptr<WindowLink> m_window;
};

// WinAMP ("Winamp v1.x").
class WinampDriver : public WindowDriver {
public:
    explicit WinampDriver(WindowBus &bus)
        : WindowDriver(bus, kWinampWindowClass, {40045, 40046, 40047, 40044, 40048}) {}
    // One posted user message per byte of the path (the byte as a signed
    // 8-bit value, second parameter 100), then one carrying 0.
    bool enqueueOn(WindowLink &link, const QString &path) const override;
};

// NAD ("NadMainWindow").
class NadDriver : public WindowDriver {
public:
    explicit NadDriver(WindowBus &bus)
        : WindowDriver(bus, kNadWindowClass, {40010, 40012, 40011, 40014, 40013}) {}
    // One copy-data message, identifier 1, the path's bytes without a zero.
    bool enqueueOn(WindowLink &link, const QString &path) const override;
};

// Sonique, driven by starting its executable again with a switch. Every
// operation does nothing until the executable is set.
class sonique_class {
public:
    explicit sonique_class(ProcessLauncher &launcher) : m_launcher(launcher) {}

    void setExecutable(const QString &path) { m_executable = path; }
    const QString &executable() const { return m_executable; }

    void stop() { run({QStringLiteral("-stop")}); }
    void play() { run({QStringLiteral("-play")}); }
    void pause() { run({QStringLiteral("-pause")}); }
    void next() { run({QStringLiteral("-seeknext")}); }
    void previous() { run({QStringLiteral("-seekprev")}); }
    // The path is one argument of its own, unquoted.
    void enqueue(const QString &path) { run({QStringLiteral("-appendonly"), path}); }

private:
    void run(const QStringList &arguments);

    ProcessLauncher &m_launcher;
    QString m_executable;
};

// The temporary playlist: the given paths, one per line, each ended by
// CR LF, no header. A player that reads the lines as URIs (VLC) gets file
// URIs, percent-encoded byte for byte, so that "#", "%41" and names that are
// not UTF-8 reach it as they are. A name with a line break cannot be one
// line: it is left out, and returned. Throws TarvoError("Unable to write to
// <path>") when the file cannot be replaced.
QStringList writeTempPlaylist(const QString &tempPlaylistPath, const QStringList &paths,
                              const QString &executable = QString());

// Whether the player reads the temporary playlist's lines as URIs.
bool readsListAsUris(const QString &executable);

// How a player this window started, and that still runs, is given a new
// list to play.
enum class ListHandOver {
    StartAgain,   // started again with it: it hands the list to its running instance
    OwnControl,   // mpv, MPlayer: through the remote control it was started with
    Restart,      // VLC: it cannot be told to replace its list; ended, then started anew
    ThroughBridge // Rhythmbox: started without the list (it would import it as a playlist
                  // of its own); the bridge plays the first entry and queues the rest
};
ListHandOver listHandOverOf(const QString &executable);

// mpv's remote control socket and MPlayer's command pipe, in the players
// folder of this window (the bridge looks for them there).
QString mpvControlSocket(const QString &playerFolder);
QString mplayerControlFifo(const QString &playerFolder);

// The arguments that hand a player the temporary playlist: the path alone,
// after "-playlist" for MPlayer and "-@" for mpg123; before them the
// arguments of the remote control the player is started with (mpv's
// socket, MPlayer's slave mode on its pipe). withList false: the player is
// started without the list (the bridge gives it the entries).
QStringList playlistArguments(const QString &executable, const QString &tempPlaylistPath,
                              const QString &playerFolder, bool withList = true);

// Starts the player with the temporary playlist; its process id (0 where
// the launcher cannot tell), nullopt when it did not start (no player
// chosen, a missing program), which is not reported. Where its remote
// control cannot be put in a private folder the player starts without it.
std::optional<qint64> launchWithTempPlaylist(ProcessLauncher &launcher, const QString &executable,
                                             const QString &tempPlaylistPath, const QString &playerFolder,
                                             bool withList = true);

} // namespace tarvo
