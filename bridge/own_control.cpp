/*
 * Holds the one folder shared by the whole process and picks the control that fits an executable,
 * asking for mpv before MPlayer.
 */
#include "own_control.h"

#include "mplayer_slave.h"
#include "mpv_ipc.h"

#include "platform/instance_folders.h"

namespace tarvo::bridge {

namespace {
QString &folder()
{
    // Computed at the first call; a folder set later replaces it.
    static QString value = playerFolderOfBus(peerBusFolder());
    return value;
}
} // namespace

void setPlayerFolder(const QString &value) { folder() = value; }

const QString &playerFolder() { return folder(); }

std::unique_ptr<OwnControl> ownControlOf(const QString &executable)
{
    if (MpvControl::isMpv(executable))
        return std::make_unique<MpvControl>();
    if (MplayerControl::isMplayer(executable))
        return std::make_unique<MplayerControl>();
    return nullptr;
}

} // namespace tarvo::bridge
