#pragma once

#include "platform/message_bus.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>

namespace tarvo::bridge {

// The two player windows the bridge stands in for.
enum class WindowKind { Winamp, Nad };

// "Winamp v1.x" and "NadMainWindow".
QString windowClassOf(WindowKind kind);

// What a message from one of the program's drivers asks of the player.
struct PlayerRequest {
    enum Kind { None, Play, Pause, Stop, Previous, Next, Enqueue, Status, Ping, BatchEnd };
    Kind kind = None;
    QString path; // the file, for Enqueue
    // The enqueue a file belongs to (Tarvo's batch messages), 0 for none,
    // and its number of files.
    quint32 enqueue = 0;
    quint32 total = 0;
    qint64 taken = 0; // BatchEnd: the names of the enqueue taken so far

    friend bool operator==(const PlayerRequest &, const PlayerRequest &) = default;
};

// Reads the messages one window receives as its player would. WinAMP's file
// names come one character per posted message and are collected here until
// the 0 that ends them, apart for each connection, so that a sender that
// leaves half-way never glues its part onto another's name; NAD's come
// whole in a copy-data record. Names after Tarvo's batch opening belong to
// its enqueue, whose names are counted for the batch's closing message.
class WindowProtocol {
public:
    explicit WindowProtocol(WindowKind kind) : m_kind(kind) {}

    // link: the connection the packet came on.
    PlayerRequest take(const BusPacket &packet, int link = 0);
    // The connection ended: what it had sent of a name is dropped.
    void linkClosed(int link)
    {
        m_names.erase(link);
        m_batches.erase(link);
    }

private:
    PlayerRequest enqueue(const QByteArray &name, int link);

    WindowKind m_kind;
    std::map<int, QByteArray> m_names;
    std::map<int, int64_t> m_batches;  // the batch tag each connection is in
    std::map<quint32, qint64> m_taken; // names taken, by enqueue
};

// What the window answers to a sent message once its request is done: the
// status code for Status, 1 ("handled") for a copy-data record, the count
// for Tarvo's batch closing, 0 otherwise.
int64_t replyFor(const PlayerRequest &request, int64_t statusCode = 0);

enum class PlaybackStatus { Stopped, Playing, Paused };

// WinAMP's answer to its "is playing" query: 1 playing, 3 paused, 0 stopped.
int64_t winampStatusCode(PlaybackStatus status);

} // namespace tarvo::bridge
