// F9 and every enqueue hand their names over off the window's thread, one
// connection per batch, each batch confirmed by the window: a batch that
// arrived short is sent again from the first name missing, a window that
// keeps losing names ends the enqueue with the count, and a long enqueue is
// counted on the message line.
#include "player_fixture.h"

#include "platform/native_path.h"
#include "players/player_commands.h"
#include "pump.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// WinAMP's window as the bridge reads it: names a character at a time, per
// connection, counted by enqueue and confirmed at each batch's end. lose
// says whether the n-th name that arrives (from 0) goes missing.
class CountingWindow {
public:
    CountingWindow(const QString &folder, std::function<bool(int n)> lose = {},
                   std::chrono::milliseconds pausePerBatch = {})
        : m_window(folder, kWinampWindowClass), m_lose(std::move(lose)), m_pause(pausePerBatch)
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
        m_names.append(pathFromNative(name));
        ++m_counts[batchmsg::enqueueOf(m_tags[link])];
        return std::nullopt;
    }

    BusWindow m_window;
    std::function<bool(int)> m_lose;
    std::chrono::milliseconds m_pause;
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

QStringList numbered(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QStringLiteral("/m/%1 \u00e9t\u00e9.mp3").arg(i, 5, 10, QLatin1Char('0')));
    return out;
}

class Enqueue : public PlayerFixture {
protected:
    Enqueue()
    {
        QObject::connect(&state.events, &AppEvents::messageLine, [this](const QString &t) { messages << t; });
        installPlayer(kWinampPlayer, program.write("players/winamp", "#"));
        players.selection.selectByLabel(state, kWinampPlayer);
    }
    QStringList messages;
};

} // namespace

TEST_F(Enqueue, NamesGoOverInBatchesOfOneConnectionEachWholeAndInOrder)
{
    CountingWindow winamp(busFolder.path());
    ASSERT_TRUE(winamp.listening());
    const QStringList files = numbered(2 * EnqueueWorker::kNamesPerBatch + 500);
    setPlaylist(files);
    enqueuePlaylist(state, players);
    players.finishEnqueues();
    EXPECT_EQ(winamp.names(), files);
    EXPECT_EQ(winamp.batches(), 3);
    EXPECT_EQ(winamp.connections(), 3);
    EXPECT_TRUE(messages.isEmpty() || messages.last() == "winamp has been handed 2500 files.")
        << messages.join('\n').toStdString();
}

// A batch whose names did not all arrive is sent again from the first one
// the window does not have; a window that keeps losing them ends the
// enqueue, said with what it holds of the whole.
TEST_F(Enqueue, ABatchThatArrivedShortIsSentAgainAndAWindowThatKeepsLosingNamesIsSaid)
{
    const QStringList files = numbered(1500);
    {
        // The first batch's last ten names are lost (its link was cut there), once.
        CountingWindow winamp(busFolder.path(), [](int n) { return n >= 990 && n < 1000; });
        ASSERT_TRUE(winamp.listening());
        setPlaylist(files);
        enqueuePlaylist(state, players);
        players.finishEnqueues();
        EXPECT_EQ(winamp.names(), files);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
    {
        CountingWindow winamp(busFolder.path(), [](int n) { return n >= 1200; }); // every one from there
        ASSERT_TRUE(winamp.listening());
        enqueuePlaylist(state, players);
        players.finishEnqueues();
        EXPECT_EQ(winamp.names(), files.mid(0, 1200));
        EXPECT_EQ(messages, QStringList{"winamp stopped taking files: 1200 of 1500 files were handed over."});
    }
}

// The message line counts a long enqueue while it goes over, and says when
// it is done; the window answers meanwhile.
TEST_F(Enqueue, ALongEnqueueIsCountedOnTheMessageLine)
{
    CountingWindow winamp(busFolder.path(), {}, std::chrono::milliseconds(60));
    ASSERT_TRUE(winamp.listening());
    setPlaylist(numbered(5000));
    enqueuePlaylist(state, players);
    EXPECT_LT(winamp.names().size(), 5000); // F9 itself did not wait for them
    ASSERT_TRUE(pumpUntil([&] { return messages.contains("winamp has been handed 5000 files."); }, 30000))
        << messages.join('\n').toStdString();
    const QStringList counting = messages.filter(QRegularExpression("^Handing files to winamp: \\d+ of 5000\\.$"));
    EXPECT_FALSE(counting.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.last(), "winamp has been handed 5000 files.");
}
