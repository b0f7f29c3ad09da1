/*
 * Carries requests to external players: window messages for WinAMP and NAD, command-line switches
 * for Sonique, and a temporary playlist file for a player started with a list. The window drivers
 * keep the link found by locate() in m_window, and command() uses whatever link is there.
 * writeTempPlaylist has to run before launchWithTempPlaylist, which passes on only the file's
 * path.
 */
#include "players/player_drivers.h"

#include "formats/m3u.h"
#include "platform/errors.h"
#include "platform/process_launcher.h"

#include <QFile>
#include <QFileInfo>

namespace tarvo {

namespace {
constexpr int64_t kEnqueueCharacter = 100; // WinAMP: "this is a character of a file name"
constexpr int64_t kCopyDataPath = 1;       // NAD: "the record holds a file name"
} // namespace

bool WindowDriver::locate()
{
    // Replaces the old link even when nothing is found, so command() then sends nothing.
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

void WinampDriver::enqueue(const QString &path)
{
    if (!locate())
        return;
    // The signed cast sends bytes above 127 as negative numbers: 0xE9 goes out as -23. The zero
    // posted after the loop ends the name.
    for (const char byte : QFile::encodeName(path))
        m_window->post(winmsg::User, int64_t(static_cast<signed char>(byte)), kEnqueueCharacter);
    m_window->post(winmsg::User, 0, kEnqueueCharacter);
}

void NadDriver::enqueue(const QString &path)
{
    if (!locate())
        return;
    m_window->send(winmsg::CopyData, 0, kCopyDataPath, QFile::encodeName(path));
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

QStringList playlistArguments(const QString &executable, const QString &tempPlaylistPath)
{
    // Players that take a lone file for a media file and read a list only
    // after their own switch.
    static const struct {
        const char *executable;
        const char *listSwitch;
    } kListSwitches[] = {{"mplayer", "-playlist"}, {"mpg123", "-@"}};
    const QString name = QFileInfo(executable).fileName();
    // The match is exact and case-sensitive on the bare file name: /usr/bin/mpg123 gets its
    // switch, while MPlayer gets the path alone.
    for (const auto &player : kListSwitches)
        if (name == QLatin1String(player.executable))
            return {QString::fromLatin1(player.listSwitch), tempPlaylistPath};
    return {tempPlaylistPath};
}

void launchWithTempPlaylist(ProcessLauncher &launcher, const QString &executable,
                            const QString &tempPlaylistPath)
{
    launcher.startDetached(executable, playlistArguments(executable, tempPlaylistPath));
}

} // namespace tarvo
