/*
 * Turns the bus packets of a WinAMP or NAD window into player requests and works out the number
 * each request is answered with. take() sorts a packet by message and window kind; a completed
 * file name passes through enqueue(), which tags it with the batch open on its link. Names and
 * batch tags are kept per link, but the counts per enqueue, so several links can add to one count.
 */
#include "window_protocol.h"

#include "platform/native_path.h"


namespace tarvo::bridge {

namespace {

// The players' own numbers (the drivers send exactly these).
struct CommandIds {
    int play, pause, stop, previous, next;
};
constexpr CommandIds kWinampCommands{40045, 40046, 40047, 40044, 40048};
constexpr CommandIds kNadCommands{40010, 40012, 40011, 40014, 40013};

constexpr int64_t kWinampCharacter = 100; // user message: a character of a file name
constexpr int64_t kWinampIsPlaying = 104; // user message, sent: the playback status
constexpr int64_t kNadFileRecord = 1;     // copy-data identifier: a file name

// A file name never ends: drop it rather than grow without limit.
constexpr qsizetype kLongestName = 65536;

// The same number means different things per table: 40012 is pause for NAD, while 40046, WinAMP's
// pause, matches nothing there and gives None.
PlayerRequest command(const CommandIds &ids, int64_t id)
{
    if (id == ids.play)
        return {PlayerRequest::Play, {}};
    if (id == ids.pause)
        return {PlayerRequest::Pause, {}};
    if (id == ids.stop)
        return {PlayerRequest::Stop, {}};
    if (id == ids.previous)
        return {PlayerRequest::Previous, {}};
    if (id == ids.next)
        return {PlayerRequest::Next, {}};
    return {};
}

// Enqueues whose counts are kept; the oldest go first.
constexpr size_t kCountedEnqueues = 64;

} // namespace

PlayerRequest WindowProtocol::enqueue(const QByteArray &name, int link)
{
    // Leaves before the count below, so an empty name is never counted as taken.
    if (name.isEmpty())
        return {};
    PlayerRequest request{PlayerRequest::Enqueue, pathFromNative(name)};
    if (const auto batch = m_batches.find(link); batch != m_batches.end()) {
        request.enqueue = batchmsg::enqueueOf(batch->second);
        request.total = batchmsg::totalOf(batch->second);
        ++m_taken[request.enqueue];
    }
    return request;
}

QString windowClassOf(WindowKind kind)
{
    return kind == WindowKind::Winamp ? QStringLiteral("Winamp v1.x") : QStringLiteral("NadMainWindow");
}

PlayerRequest WindowProtocol::take(const BusPacket &packet, int link)
{
    if (packet.msg == winmsg::Null)
        return {PlayerRequest::Ping, {}};
    if (packet.msg == winmsg::Command)
        return command(m_kind == WindowKind::Winamp ? kWinampCommands : kNadCommands, packet.wparam);

    // Both window kinds take batch messages, so they are tested before the WinAMP branch, which
    // returns for every user message and would swallow them.
    if (packet.msg == winmsg::User && packet.lparam == batchmsg::kBegin) {
        m_batches[link] = packet.wparam;
        // A further batch of the same enqueue keeps the count reached so far.
        m_taken.try_emplace(batchmsg::enqueueOf(packet.wparam), 0);
        while (m_taken.size() > kCountedEnqueues)
            m_taken.erase(m_taken.begin());
        return {};
    }
    if (packet.msg == winmsg::User && packet.lparam == batchmsg::kEnd) {
        PlayerRequest request{PlayerRequest::BatchEnd, {}, batchmsg::enqueueOf(packet.wparam),
                              batchmsg::totalOf(packet.wparam)};
        const auto taken = m_taken.find(request.enqueue);
        // An enqueue with no count kept answers 0.
        request.taken = taken == m_taken.end() ? 0 : taken->second;
        return request;
    }
    if (m_kind == WindowKind::Winamp && packet.msg == winmsg::User) {
        if (packet.lparam == kWinampIsPlaying)
            return {PlayerRequest::Status, {}};
        if (packet.lparam != kWinampCharacter)
            return {};
        if (packet.wparam != 0) {
            // The byte arrives widened as a signed 8-bit value.
            QByteArray &name = m_names[link];
            // The mask undoes the sign: byte 0xC3 arrives as -61, and -61 & 0xFF is 195, 0xC3
            // again.
            name.append(char(packet.wparam & 0xFF));
            if (name.size() > kLongestName)
                name.clear();
            return {};
        }
        // Taking the name out of the map lets the link's next character start a new one; a 0 with
        // nothing collected gives None.
        const auto name = m_names.extract(link);
        return name ? enqueue(name.mapped(), link) : PlayerRequest{};
    }
    if (m_kind == WindowKind::Nad && packet.msg == winmsg::CopyData && packet.lparam == kNadFileRecord)
        return enqueue(packet.data, link);
    return {};
}

int64_t replyFor(const PlayerRequest &request, int64_t statusCode)
{
    switch (request.kind) {
    case PlayerRequest::Status: return statusCode;
    case PlayerRequest::Enqueue: return 1;
    // The mask keeps a large count out of the kCounted bits.
    case PlayerRequest::BatchEnd: return batchmsg::kCounted | (request.taken & batchmsg::kCountMask);
    default: return 0;
    }
}

int64_t winampStatusCode(PlaybackStatus status)
{
    switch (status) {
    case PlaybackStatus::Playing: return 1;
    case PlaybackStatus::Paused: return 3;
    case PlaybackStatus::Stopped: return 0;
    }
    return 0;
}

} // namespace tarvo::bridge
