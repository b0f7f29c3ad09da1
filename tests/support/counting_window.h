#pragma once

// A WinAMP window in the same process for the enqueue's tests and
// benchmark.

#include "platform/message_bus.h"
#include "platform/native_path.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace tarvo::testing {

// WinAMP's window as the bridge reads it: names a character at a time, per
// connection, counted by enqueue and confirmed at each batch's end. lose
// says whether the n-th name that arrives (from 0) goes missing.
class CountingWindow {
public:
    // keepNames false: only counts them (a million names for a benchmark).
    CountingWindow(const QString &folder, std::function<bool(int n)> lose = {},
                   std::chrono::milliseconds pausePerBatch = {}, bool keepNames = true)
        : m_window(folder, QStringLiteral("Winamp v1.x")), m_lose(std::move(lose)), m_pause(pausePerBatch),
          m_keep(keepNames)
    {
        m_listening = m_window.listen();
        m_thread = std::thread([this] {
            while (!m_stop)
                m_window.processEvents(
                    20, [this](int link, const BusPacket &p) { return take(link, p); },
                    [this](int link) {
                        std::lock_guard lock(m_mutex);
                        m_partial.erase(link);
                        m_live.erase(link);
                    });
        });
    }
    ~CountingWindow()
    {
        m_stop = true;
        m_thread.join();
    }
    bool listening() const { return m_listening; }
    QStringList names()
    {
        std::lock_guard lock(m_mutex);
        return m_names;
    }
    // The names taken so far, read without waiting.
    qint64 taken() const { return m_taken; }
    // Connections that sent something, and batches opened.
    int connections()
    {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }
    int batches()
    {
        std::lock_guard lock(m_mutex);
        return m_batches;
    }

private:
    std::optional<int64_t> take(int link, const BusPacket &p)
    {
        std::lock_guard lock(m_mutex);
        if (m_live.insert(link).second)
            ++m_connections;
        if (p.msg != winmsg::User)
            return 0;
        if (p.lparam == batchmsg::kBegin) {
            m_tags[link] = p.wparam;
            ++m_batches;
            return std::nullopt;
        }
        if (p.lparam == batchmsg::kEnd) {
            if (m_pause.count() > 0)
                std::this_thread::sleep_for(m_pause);
            return batchmsg::kCounted | m_counts[batchmsg::enqueueOf(p.wparam)];
        }
        if (p.lparam != 100)
            return 0;
        if (p.wparam != 0) {
            m_partial[link].append(char(p.wparam & 0xFF));
            return std::nullopt;
        }
        const QByteArray name = m_partial[link];
        m_partial.erase(link);
        if (m_lose && m_lose(m_arrived++))
            return std::nullopt;
        if (m_keep)
            m_names.append(pathFromNative(name));
        ++m_taken;
        ++m_counts[batchmsg::enqueueOf(m_tags[link])];
        return std::nullopt;
    }

    BusWindow m_window;
    std::function<bool(int)> m_lose;
    std::chrono::milliseconds m_pause;
    bool m_keep;
    std::atomic<qint64> m_taken{0};
    bool m_listening = false;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::map<int, QByteArray> m_partial;
    std::map<int, int64_t> m_tags;
    std::map<quint32, qint64> m_counts;
    std::set<int> m_live; // connections open now
    int m_connections = 0;
    int m_batches = 0;
    int m_arrived = 0;
    QStringList m_names;
    std::thread m_thread;
};

} // namespace tarvo::testing
