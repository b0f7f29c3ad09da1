#pragma once

#include "window_protocol.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tarvo::bridge {

// The remote control of a player the program started itself (mpv's socket,
// MPlayer's command pipe): the commands and the files go through it, so
// that Stop keeps the player's list, Pause toggles and files are appended
// in order.
class OwnControl {
public:
    virtual ~OwnControl() = default;
    // Whether the player listens there.
    virtual bool reachable() const = 0;
    // Play, Pause (which toggles), Stop (paused at the start, the list
    // kept), Previous, Next.
    virtual bool control(PlayerRequest::Kind kind) const = 0;
    // Appends the files, in order, at the end of the player's list; how
    // many it took (a name it cannot be told is left out), nullopt when it
    // was not reached.
    virtual std::optional<qsizetype> append(const QStringList &files) const = 0;
    // Replaces the player's list with the temporary playlist's entries
    // (given too, as read from it) and plays it.
    virtual bool replace(const QString &list, const QStringList &files) const = 0;
};

// Where the players the program started have their remote controls (its
// players folder); set once at start.
void setPlayerFolder(const QString &folder);
const QString &playerFolder();

// The control the program starts this player with; null for the others.
std::unique_ptr<OwnControl> ownControlOf(const QString &executable);

} // namespace tarvo::bridge
