#include "players/player_drivers.h"

#include "formats/m3u.h"
#include "platform/errors.h"
#include "platform/native_path.h"
#include "platform/private_folder.h"
#include "platform/process_launcher.h"

#include <QFileInfo>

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

void writeTempPlaylist(const QString &tempPlaylistPath, const QStringList &paths)
{
    if (!writeM3UFile(tempPlaylistPath, paths))
        throw TarvoError(QStringLiteral("Unable to write to %1").arg(tempPlaylistPath));
}

QString mpvControlSocket() { return userRuntimeFolder(QStringLiteral("tarvo")) + QStringLiteral("mpv.socket"); }

QStringList playlistArguments(const QString &executable, const QString &tempPlaylistPath)
{
    // mpv gets a remote control, so that the bridge can append to its list
    // and stop it without emptying the list.
    if (QFileInfo(executable).fileName() == QLatin1String("mpv"))
        return {QStringLiteral("--input-ipc-server=") + mpvControlSocket(), tempPlaylistPath};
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

void launchWithTempPlaylist(ProcessLauncher &launcher, const QString &executable,
                            const QString &tempPlaylistPath)
{
    QStringList arguments = playlistArguments(executable, tempPlaylistPath);
    // A control socket only in a folder no other user can reach.
    if (arguments.size() > 1 && arguments[0].startsWith(QLatin1String("--input-ipc-server=")) &&
        !preparePrivateFolder(userRuntimeFolder(QStringLiteral("tarvo"))))
        arguments.removeFirst();
    launcher.startDetached(executable, arguments);
}

} // namespace tarvo
