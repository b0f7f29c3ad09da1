#include "own_control.h"

#include "mplayer_slave.h"
#include "mpv_ipc.h"

namespace tarvo::bridge {

std::unique_ptr<OwnControl> ownControlOf(const QString &executable)
{
    if (MpvControl::isMpv(executable))
        return std::make_unique<MpvControl>();
    if (MplayerControl::isMplayer(executable))
        return std::make_unique<MplayerControl>();
    return nullptr;
}

} // namespace tarvo::bridge
