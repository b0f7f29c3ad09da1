#pragma once

#include "window_protocol.h"

#include <QStringList>
#include <memory>

namespace tarvo::bridge {

// The remote control of a player the program started itself (mpv's socket,
// MPlayer's command pipe): the commands and the files go through it, so
// that Stop keeps the player's list and files are appended in order.
class OwnControl {
public:
    virtual ~OwnControl() = default;
    // Whether the player listens there.
    virtual bool reachable() const = 0;
    // Play, Pause, Stop (paused at the start, the list kept), Previous, Next.
    virtual bool control(PlayerRequest::Kind kind) const = 0;
    // Appends the files, in order, at the end of the player's list.
    virtual bool append(const QStringList &files) const = 0;
};

// The control the program starts this player with; null for the others.
std::unique_ptr<OwnControl> ownControlOf(const QString &executable);

} // namespace tarvo::bridge
