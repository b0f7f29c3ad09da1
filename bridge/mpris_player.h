#pragma once

#include "platform/timeouts.h"
#include "window_protocol.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QString>
#include <optional>

namespace tarvo::bridge {

// One player on the session bus, through its MPRIS 2 object. Every call
// waits for the player's answer, but never longer than a few seconds, so
// that the window's reply stays within the message bus's limit.
class MprisPlayer {
public:
    static constexpr int kCallTimeoutMs = timeouts::kPlayerCallMs;
    // TrackList's "after this track" for the start of the list.
    static QDBusObjectPath noTrack();

    MprisPlayer(QDBusConnection bus, QString service) : m_bus(std::move(bus)), m_service(std::move(service)) {}

    const QString &service() const { return m_service; }

    // Play, Pause, Stop, Previous or Next of org.mpris.MediaPlayer2.Player;
    // false when the player did not do it.
    bool control(const QString &method);
    // Back to the start of the track (a seek back past it stops there).
    bool seekToStart();
    // The connection that owns the name now; empty for none. A player
    // started anew under the same name has another.
    QString owner();
    // Stopped when the player does not say.
    PlaybackStatus playbackStatus();

    // Whether files can be added to the list through TrackList.
    bool canAddTracks();
    // The list's track identifiers in order; nullopt when they cannot be read.
    std::optional<QList<QDBusObjectPath>> tracks();
    // Adds each file right after the track, in the order given. The calls
    // go out together and are waited for together: the player takes them in
    // the order they were sent.
    void addTracks(const QStringList &uris, const QDBusObjectPath &after);

private:
    std::optional<QVariant> property(const QString &interface, const QString &name);

    QDBusConnection m_bus;
    QString m_service;
};

} // namespace tarvo::bridge
