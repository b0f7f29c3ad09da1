#pragma once

// A receiving window served on a thread of its own, for tests of the bus and
// of the drivers that need a peer in the same process.

#include "platform/message_bus.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvo::testing {

// Records every packet and answers sent ones with the given result. A pause
// between rounds makes it a slow peer whose queue of connections fills up.
class ServedWindow {
public:
    ServedWindow(const QString &folder, const QString &windowClass, std::optional<int64_t> reply = 7,
                 std::chrono::milliseconds pauseBetweenRounds = {})
        : m_window(folder, windowClass), m_reply(reply)
    {
        m_listening = m_window.listen(&m_error);
        if (m_listening)
            m_thread = std::thread([this, pauseBetweenRounds] {
                while (!m_stop) {
                    m_window.processEvents(20, [this](const BusPacket &p) {
                        std::lock_guard lock(m_mutex);
                        m_packets.push_back(p);
                        return m_reply;
                    });
                    if (pauseBetweenRounds.count() > 0)
                        std::this_thread::sleep_for(pauseBetweenRounds);
                }
            });
    }
    ~ServedWindow()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool listening() const { return m_listening; }
    const QString &error() const { return m_error; }
    int rejected() const { return m_window.rejectedConnections(); }
    std::vector<BusPacket> packets()
    {
        std::lock_guard lock(m_mutex);
        return m_packets;
    }
    size_t packetCount()
    {
        std::lock_guard lock(m_mutex);
        return m_packets.size();
    }

private:
    BusWindow m_window;
    std::optional<int64_t> m_reply;
    bool m_listening = false;
    QString m_error;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<BusPacket> m_packets;
    std::thread m_thread;
};

} // namespace tarvo::testing
