#include "players/player_drivers.h"

#include "formats/m3u.h"
#include "platform/errors.h"
#include "platform/native_path.h"
#include "platform/private_folder.h"
#include "platform/process_launcher.h"

#include <QFileInfo>

#include <optional>

namespace tarvo {

namespace {
constexpr int64_t kEnqueueCharacter = 100; // WinAMP: "this is a character of a file name"
constexpr int64_t kCopyDataPath = 1;       // NAD: "the record holds a file name"
} // namespace

bool WindowDriver::locate()
{
    m_window = m_bus.findWindow(m_class);
    return m_window != nullptr;
}

void WindowDriver::command(int id)
{
    if (m_window)
        m_window->send(winmsg::Command, id, 0);
}

void WindowDriver::previous()
{
    locate();
    command(m_ids.previous);
}

void WindowDriver::next()
{
    locate();
    command(m_ids.next);
}

bool WinampDriver::enqueue(const QString &path)
{
    if (!locate())
        return false;
    bool sent = true;
    for (const char byte : nativePath(path))
        sent = m_window->post(winmsg::User, int64_t(static_cast<signed char>(byte)), kEnqueueCharacter) && sent;
    return m_window->post(winmsg::User, 0, kEnqueueCharacter) && sent;
}

bool NadDriver::enqueue(const QString &path)
{
    if (!locate())
        return false;
    return m_window->send(winmsg::CopyData, 0, kCopyDataPath, nativePath(path)).has_value();
}

void sonique_class::run(const QStringList &arguments)
{
    if (!m_executable.isEmpty())
        m_launcher.startDetached(m_executable, arguments);
}

void writeTempPlaylist(const QString &tempPlaylistPath, const PathSequence &paths)
{
    if (!writeM3UFile(tempPlaylistPath, paths))
        throw TarvoError(QStringLiteral("Unable to write to %1").arg(tempPlaylistPath));
}

QString mpvControlSocket() { return userRuntimeFolder(QStringLiteral("tarvo")) + QStringLiteral("mpv.socket"); }
QString mplayerControlFifo() { return userRuntimeFolder(QStringLiteral("tarvo")) + QStringLiteral("mplayer.fifo"); }

namespace {

// The remote control a player is started with, so that the bridge can
// append to its list and stop it without emptying the list.
struct RemoteControl {
    QString path; // the socket or pipe, in the private runtime folder
    bool fifo;    // a pipe made here, which the player only reads
    QStringList arguments;
};

std::optional<RemoteControl> remoteControlOf(const QString &executable)
{
    const QString name = QFileInfo(executable).fileName();
    if (name == QLatin1String("mpv")) {
        const QString socket = mpvControlSocket();
        return RemoteControl{socket, false, {QStringLiteral("--input-ipc-server=") + socket}};
    }
    if (name == QLatin1String("mplayer")) {
        // The length prefix keeps a ":" or "," of the path from ending the
        // suboption.
        const QString fifo = mplayerControlFifo();
        return RemoteControl{fifo, true,
                             {QStringLiteral("-slave"), QStringLiteral("-idle"), QStringLiteral("-input"),
                              QStringLiteral("file=%%1%").arg(nativePath(fifo).size()) + fifo}};
    }
    return std::nullopt;
}

QStringList listArguments(const QString &executable, const QString &tempPlaylistPath)
{
    // Players that take a lone file for a media file and read a list only
    // after their own switch.
    static const struct {
        const char *executable;
        const char *listSwitch;
    } kListSwitches[] = {{"mplayer", "-playlist"}, {"mpg123", "-@"}};
    const QString name = QFileInfo(executable).fileName();
    for (const auto &player : kListSwitches)
        if (name == QLatin1String(player.executable))
            return {QString::fromLatin1(player.listSwitch), tempPlaylistPath};
    return {tempPlaylistPath};
}

} // namespace

QStringList playlistArguments(const QString &executable, const QString &tempPlaylistPath)
{
    const std::optional<RemoteControl> control = remoteControlOf(executable);
    return (control ? control->arguments : QStringList()) + listArguments(executable, tempPlaylistPath);
}

void launchWithTempPlaylist(ProcessLauncher &launcher, const QString &executable,
                            const QString &tempPlaylistPath)
{
    QStringList arguments = listArguments(executable, tempPlaylistPath);
    // A remote control only in a folder no other user can reach.
    if (const std::optional<RemoteControl> control = remoteControlOf(executable);
        control && preparePrivateFolder(userRuntimeFolder(QStringLiteral("tarvo"))) &&
        (!control->fifo || makePrivateFifo(control->path)))
        arguments = control->arguments + arguments;
    launcher.startDetached(executable, arguments);
}

} // namespace tarvo
