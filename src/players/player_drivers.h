#pragma once

#include "core/path_sequence.h"
#include "platform/message_bus.h"

#include <QString>
#include <QStringList>
#include <memory>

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
    virtual bool enqueue(const QString &path) = 0;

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
    bool enqueue(const QString &path) override;
};

// NAD ("NadMainWindow").
class NadDriver : public WindowDriver {
public:
    explicit NadDriver(WindowBus &bus)
        : WindowDriver(bus, kNadWindowClass, {40010, 40012, 40011, 40014, 40013}) {}
    // One copy-data message, identifier 1, the path's bytes without a zero.
    bool enqueue(const QString &path) override;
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
// CR LF, no header. Throws TarvoError("Unable to write to <path>") when the
// file cannot be replaced.
void writeTempPlaylist(const QString &tempPlaylistPath, const PathSequence &paths);

// mpv's remote control socket and MPlayer's command pipe, in the user's
// private runtime folder (the bridge looks for them there).
QString mpvControlSocket();
QString mplayerControlFifo();

// The arguments that hand a player the temporary playlist: the path alone,
// after "-playlist" for MPlayer and "-@" for mpg123; before them the
// arguments of the remote control the player is started with (mpv's
// socket, MPlayer's slave mode on its pipe).
QStringList playlistArguments(const QString &executable, const QString &tempPlaylistPath);

// Starts the player with the temporary playlist. A failed start (no player
// chosen, a missing program) is ignored; where its remote control cannot be
// put in a private folder the player starts without it.
void launchWithTempPlaylist(ProcessLauncher &launcher, const QString &executable,
                            const QString &tempPlaylistPath);

} // namespace tarvo
