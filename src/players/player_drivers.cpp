#include "players/player_drivers.h"

#include "formats/m3u.h"
#include "platform/errors.h"
#include "platform/instance_folders.h"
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

bool WinampDriver::enqueueOn(WindowLink &link, const QString &path) const
{
    const QByteArray name = nativePath(path);
    std::vector<BusPacket> messages;
    messages.reserve(size_t(name.size()) + 1);
    for (const char byte : name)
        messages.push_back({BusPacket::Posted, winmsg::User, int64_t(static_cast<signed char>(byte)), kEnqueueCharacter, {}});
    messages.push_back({BusPacket::Posted, winmsg::User, 0, kEnqueueCharacter, {}});
    return link.postAll(messages) == messages.size();
}

bool NadDriver::enqueueOn(WindowLink &link, const QString &path) const
{
    return link.send(winmsg::CopyData, 0, kCopyDataPath, nativePath(path)).has_value();
}

void sonique_class::run(const QStringList &arguments)
{
    if (!m_executable.isEmpty())
        m_launcher.startDetached(m_executable, arguments);
}

namespace {

// A player by the name of its program.
bool isOneOf(const QString &executable, std::initializer_list<const char *> names)
{
    const QString name = QFileInfo(executable).fileName();
    for (const char *candidate : names)
        if (name == QLatin1String(candidate))
            return true;
    return false;
}

} // namespace

bool readsListAsUris(const QString &executable) { return isOneOf(executable, {"vlc", "cvlc", "qvlc"}); }

ListHandOver listHandOverOf(const QString &executable)
{
    if (isOneOf(executable, {"mpv", "mplayer"}))
        return ListHandOver::OwnControl;
    if (isOneOf(executable, {"vlc", "cvlc", "qvlc"}))
        return ListHandOver::Restart;
    if (isOneOf(executable, {"rhythmbox"}))
        return ListHandOver::ThroughBridge;
    return ListHandOver::StartAgain;
}

QStringList writeTempPlaylist(const QString &tempPlaylistPath, const QStringList &paths, const QString &executable)
{
    const bool uris = readsListAsUris(executable);
    QStringList lines, leftOut;
    lines.reserve(paths.size());
    for (const QString &path : paths) {
        if (path.contains(u'\n') || path.contains(u'\r'))
            leftOut.append(path);
        else
            lines.append(uris ? fileUrlText(QFileInfo(path).absoluteFilePath()) : path);
    }
    if (!writeM3UFile(tempPlaylistPath, leftOut.isEmpty() && !uris ? paths : lines))
        throw TarvoError(QStringLiteral("Unable to write to %1").arg(tempPlaylistPath));
    return leftOut;
}

QString mpvControlSocket(const QString &playerFolder) { return mpvSocketIn(playerFolder); }
QString mplayerControlFifo(const QString &playerFolder) { return mplayerFifoIn(playerFolder); }

namespace {

// The remote control a player is started with, so that the bridge can
// append to its list and stop it without emptying the list.
struct RemoteControl {
    QString path; // the socket or pipe, in the private players folder
    bool fifo;    // a pipe made here, which the player only reads
    QStringList arguments;
};

std::optional<RemoteControl> remoteControlOf(const QString &executable, const QString &playerFolder)
{
    const QString name = QFileInfo(executable).fileName();
    if (name == QLatin1String("mpv")) {
        const QString socket = mpvControlSocket(playerFolder);
        return RemoteControl{socket, false, {QStringLiteral("--input-ipc-server=") + socket}};
    }
    if (name == QLatin1String("mplayer")) {
        // The length prefix keeps a ":" or "," of the path from ending the
        // suboption.
        const QString fifo = mplayerControlFifo(playerFolder);
        return RemoteControl{fifo, true,
                             {QStringLiteral("-slave"), QStringLiteral("-idle"), QStringLiteral("-input"),
                              QStringLiteral("file=%%1%").arg(nativePath(fifo).size()) + fifo}};
    }
    return std::nullopt;
}

QStringList listArguments(const QString &executable, const QString &tempPlaylistPath)
{
    // Players that take a lone file for a media file and read a list only
    // after their own switch; and players that add what they are started
    // with to the list of their running instance unless told to load it in
    // its place.
    static const struct {
        const char *executable;
        const char *listSwitch;
    } kListSwitches[] = {{"mplayer", "-playlist"}, {"mpg123", "-@"}, {"strawberry", "-l"}, {"clementine", "-l"}};
    const QString name = QFileInfo(executable).fileName();
    for (const auto &player : kListSwitches)
        if (name == QLatin1String(player.executable))
            return {QString::fromLatin1(player.listSwitch), tempPlaylistPath};
    return {tempPlaylistPath};
}

} // namespace

QStringList playlistArguments(const QString &executable, const QString &tempPlaylistPath,
                              const QString &playerFolder, bool withList)
{
    const std::optional<RemoteControl> control = remoteControlOf(executable, playerFolder);
    return (control ? control->arguments : QStringList()) +
           (withList ? listArguments(executable, tempPlaylistPath) : QStringList());
}

std::optional<qint64> launchWithTempPlaylist(ProcessLauncher &launcher, const QString &executable,
                                             const QString &tempPlaylistPath, const QString &playerFolder,
                                             bool withList)
{
    QStringList arguments = withList ? listArguments(executable, tempPlaylistPath) : QStringList();
    // A remote control only in a folder no other user can reach.
    if (const std::optional<RemoteControl> control = remoteControlOf(executable, playerFolder);
        control && prepareNestedPrivateFolder(playerFolder) && (!control->fifo || makePrivateFifo(control->path)))
        arguments = control->arguments + arguments;
    return launcher.startTracked(executable, arguments);
}

} // namespace tarvo
