// Enqueueing into a real player's list through the bridge: 1,000 files from
// WinAMP's driver, over the message bus and tarvo-bridge, into a player on
// the D-Bus session bus that has TrackList, until the player holds them all.
// And what the user waits for while a long enqueue goes on: WinAMP's status
// query, answered while each enqueue command of the player takes a second.
// Needs a session bus (scripts/bench.sh runs each benchmark under
// dbus-run-session).
#include "platform/message_bus.h"
#include "players/player_drivers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace tarvo;

namespace {

template <typename Pred> bool waitFor(Pred pred)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > 10000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// The fake player and tarvo-bridge on a bus folder of their own, with
// WinAMP's window on it; ended with the object.
class BridgeRig {
public:
    // Empty when WinAMP's window is there; otherwise why not.
    const char *start(const QStringList &playerArguments, const QString &executable,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        if (!QDBusConnection::sessionBus().isConnected())
            return "no D-Bus session bus";
        m_bridge.setProcessEnvironment(env);
        m_player.start(QStringLiteral(TARVO_FAKE_MPRIS_PLAYER), playerArguments);
        m_bridge.start(QStringLiteral(TARVO_BRIDGE), {"--bus=" + busFolder(), "--winamp=" + executable});
        return waitFor([&] { return bus.windowExists(kWinampWindowClass); }) ? nullptr
                                                                              : "the bridge gave the player no window";
    }
    ~BridgeRig()
    {
        m_bridge.terminate();
        m_player.terminate();
        m_bridge.waitForFinished();
        m_player.waitForFinished();
    }
    QString folder() const { return m_dir.path(); }
    QString busFolder() const { return m_dir.path() + "/bus/"; }

private:
    QTemporaryDir m_dir;
    QProcess m_player, m_bridge;

public:
    SocketWindowBus bus{busFolder()};
};

void BM_BridgeEnqueueThousandFiles(benchmark::State &state)
{
    BridgeRig rig;
    if (const char *why = rig.start({"--name", "benchplayer", "--tracklist"}, "/opt/bench/benchplayer")) {
        state.SkipWithError(why);
        return;
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    SocketWindowBus &bus = rig.bus;
    auto ask = [&](const char *method) {
        return session.call(QDBusMessage::createMethodCall("org.mpris.MediaPlayer2.benchplayer",
                                                           "/org/mpris/MediaPlayer2", "org.tarvo.FakePlayer", method));
    };

    QStringList paths;
    for (int i = 0; i < 1000; ++i)
        paths.append(QStringLiteral("/home/user/Music/Album %1/%2 - Track title.mp3").arg(i / 12).arg(i % 12));
    WinampDriver winamp(bus);
    for (auto _ : state) {
        state.PauseTiming();
        ask("Clear");
        state.ResumeTiming();
        for (const QString &path : paths)
            winamp.enqueue(path);
        // The window answers once everything sent before is in the player's list.
        auto link = bus.findWindow(kWinampWindowClass);
        if (!link || !link->send(winmsg::Null, 0, 0)) {
            state.SkipWithError("the bridge did not answer");
            break;
        }
    }
    if (ask("TrackCount").arguments().value(0).toInt() != paths.size())
        state.SkipWithError("the player did not get every file");
    state.SetItemsProcessed(state.iterations() * paths.size());
}
BENCHMARK(BM_BridgeEnqueueThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BridgeStatusWhileASlowEnqueueRuns(benchmark::State &state)
{
    // The player's enqueue command: the stand-in under the player's name,
    // taking a second for each hundred files.
    BridgeRig rig;
    const QString executable = rig.folder() + "/audacious";
    QFile::copy(QStringLiteral(TARVO_TEST_PLAYER), executable);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVO_TEST_ARGS_DELAY_MS", "1000");
    if (const char *why = rig.start({"--name", "audacious"}, executable, env)) {
        state.SkipWithError(why);
        return;
    }
    SocketWindowBus &bus = rig.bus;
    WinampDriver winamp(bus);
    for (int i = 0; i < 20000; ++i)
        winamp.enqueue(QStringLiteral("/home/user/Music/Album %1/%2 - Track title.mp3").arg(i / 12).arg(i % 12));
    auto link = bus.findWindow(kWinampWindowClass);
    for (auto _ : state) {
        if (!link || !link->send(winmsg::User, 0, 104)) {
            state.SkipWithError("no answer to the status query");
            break;
        }
    }
}
BENCHMARK(BM_BridgeStatusWhileASlowEnqueueRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
