/*
 * Turns each request into a D-Bus method call and waits for the reply, for at most kCallTimeoutMs
 * per call. Property reads share one helper that gives nullopt on failure, and each caller chooses
 * what that means: Stopped, false or nullopt again. Nothing the player says is kept, so every
 * answer is asked for anew.
 */
#include "mpris_player.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>

namespace tarvo::bridge {

namespace {

const QString kObject = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTrackList = QStringLiteral("org.mpris.MediaPlayer2.TrackList");

} // namespace

QDBusObjectPath MprisPlayer::noTrack()
{
    return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

bool MprisPlayer::control(const QString &method)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(m_service, kObject, kPlayer, method);
    // An error from the player and a timeout both come back as an error message, so both give
    // false.
    return m_bus.call(call, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool MprisPlayer::seekToStart()
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, kObject, kPlayer, QStringLiteral("Seek"));
    // MPRIS counts in microseconds, so 2^50 is about 35 years, longer than any track yet far from
    // overflowing. The argument has to be a 64-bit integer to match the method's signature.
    call << qlonglong(-(qlonglong(1) << 50));
    return m_bus.call(call, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

QString MprisPlayer::owner()
{
    // The bus itself is asked, not the player, so a player that hangs can still be identified.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("GetNameOwner"));
    call << m_service;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
}

std::optional<QVariant> MprisPlayer::property(const QString &interface, const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_service, kObject, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Get wraps the value in a D-Bus variant, which has to be opened to reach the value inside.
    return reply.arguments().first().value<QDBusVariant>().variant();
}

PlaybackStatus MprisPlayer::playbackStatus()
{
    const QString status = property(kPlayer, QStringLiteral("PlaybackStatus")).value_or(QVariant()).toString();
    if (status == QLatin1String("Playing"))
        return PlaybackStatus::Playing;
    if (status == QLatin1String("Paused"))
        return PlaybackStatus::Paused;
    // A failed read and an unknown text end here too.
    return PlaybackStatus::Stopped;
}

bool MprisPlayer::canAddTracks()
{
    // Players without TrackList answer with an error.
    return property(kTrackList, QStringLiteral("CanEditTracks")).value_or(QVariant(false)).toBool();
}

std::optional<QList<QDBusObjectPath>> MprisPlayer::tracks()
{
    const std::optional<QVariant> value = property(kTrackList, QStringLiteral("Tracks"));
    if (!value)
        return std::nullopt;
    // Qt hands over an array of object paths still packed in a QDBusArgument. A value that is
    // already unpacked takes the line below.
    if (value->canConvert<QDBusArgument>())
        return qdbus_cast<QList<QDBusObjectPath>>(value->value<QDBusArgument>());
    return value->value<QList<QDBusObjectPath>>();
}

void MprisPlayer::addTracks(const QStringList &uris, const QDBusObjectPath &after)
{
    std::vector<QDBusPendingCall> calls;
    calls.reserve(size_t(uris.size()));
    for (const QString &uri : uris) {
        QDBusMessage call = QDBusMessage::createMethodCall(m_service, kObject, kTrackList, QStringLiteral("AddTrack"));
        // Every call names the same track, so a player that inserts directly after T turns A, B, C
        // into T, C, B, A. A caller that wants list order passes the files reversed. The false
        // keeps the new track from becoming the current one.
        call << uri << QVariant::fromValue(after) << false;
        calls.push_back(m_bus.asyncCall(call, kCallTimeoutMs));
    }
    // The timeouts run side by side, so many unanswered calls take about as long as one. The
    // replies themselves are not looked at.
    for (QDBusPendingCall &call : calls)
        call.waitForFinished();
}

} // namespace tarvo::bridge
