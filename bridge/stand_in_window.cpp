#include "stand_in_window.h"

#include "player_remote.h"

#include <chrono>

namespace tarvo::bridge {

StandInWindow::StandInWindow(const QString &busFolder, WindowKind kind, PlayerRemote &remote)
    : m_window(busFolder, windowClassOf(kind)), m_protocol(kind), m_remote(remote)
{
}

StandInWindow::~StandInWindow()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool StandInWindow::open(QString *error)
{
    if (isOpen())
        return true;
    if (!m_window.listen(error))
        return false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void StandInWindow::serve()
{
    while (!m_stop)
        m_window.processEvents(
            50, [this](int link, const BusPacket &packet) { return handle(link, packet); },
            [this](int link) { m_protocol.linkClosed(link); });
}

std::optional<int64_t> StandInWindow::handle(int link, const BusPacket &packet)
{
    const PlayerRequest request = m_protocol.take(packet, link);
    switch (request.kind) {
    case PlayerRequest::None:
    case PlayerRequest::BatchEnd: return replyFor(request);
    case PlayerRequest::Enqueue:
        // The record is copied: the sender may go on at once.
        m_remote.enqueue(request);
        return replyFor(request);
    case PlayerRequest::Play:
    case PlayerRequest::Pause:
    case PlayerRequest::Stop:
    case PlayerRequest::Previous:
    case PlayerRequest::Next:
        // Carried out in order behind the window's back: the sender, a
        // window that does not wait long, has its answer at once.
        m_remote.submit(request);
        return replyFor(request);
    case PlayerRequest::Status:
    case PlayerRequest::Ping: break;
    }
    std::future<int64_t> done = m_remote.submit(request);
    if (packet.kind == BusPacket::Posted)
        return std::nullopt;
    // Waits for the player, but lets the window close meanwhile (the remote
    // then never answers).
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (m_stop)
            return std::nullopt;
    try {
        return done.get();
    } catch (const std::future_error &) {
        return std::nullopt; // the player went away first
    }
}

} // namespace tarvo::bridge
