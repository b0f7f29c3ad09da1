#pragma once

#include "platform/message_bus.h"
#include "window_protocol.h"

#include <QString>
#include <atomic>
#include <thread>

namespace tarvo::bridge {

class PlayerRemote;

// The window of one player class on the message bus, served on a thread of
// its own so that the bus is read while the player works. Its requests go
// to the remote; a command is answered at once and carried out behind, in
// order (its sender waits no longer than a short while), the status and a
// ping once they are done.
class StandInWindow {
public:
    StandInWindow(const QString &busFolder, WindowKind kind, PlayerRemote &remote);
    // Removes the window from the bus.
    ~StandInWindow();
    StandInWindow(const StandInWindow &) = delete;
    StandInWindow &operator=(const StandInWindow &) = delete;

    // Registers the window and starts serving it; false (with the reason)
    // when another window of the class is there.
    bool open(QString *error = nullptr);
    bool isOpen() const { return m_thread.joinable(); }

private:
    void serve();
    std::optional<int64_t> handle(int link, const BusPacket &packet);

    BusWindow m_window;
    WindowProtocol m_protocol;
    PlayerRemote &m_remote;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace tarvo::bridge
