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

void BM_BridgeEnqueueThousandFiles(benchmark::State &state)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        state.SkipWithError("no D-Bus session bus");
        return;
    }
    QTemporaryDir dir;
    const QString busFolder = dir.path() + "/bus/";
    QProcess player, bridge;
    player.start(QStringLiteral(TARVO_FAKE_MPRIS_PLAYER), {"--name", "benchplayer", "--tracklist"});
    bridge.start(QStringLiteral(TARVO_BRIDGE), {"--bus=" + busFolder, "--winamp=/opt/bench/benchplayer"});
    SocketWindowBus bus(busFolder);
    if (!waitFor([&] { return bus.windowExists(kWinampWindowClass); })) {
        state.SkipWithError("the bridge gave the player no window");
        return;
    }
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
    bridge.terminate();
    player.terminate();
    bridge.waitForFinished();
    player.waitForFinished();
}
BENCHMARK(BM_BridgeEnqueueThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BridgeStatusWhileASlowEnqueueRuns(benchmark::State &state)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        state.SkipWithError("no D-Bus session bus");
        return;
    }
    QTemporaryDir dir;
    const QString busFolder = dir.path() + "/bus/";
    // The player's enqueue command: the stand-in under the player's name,
    // taking a second for each hundred files.
    const QString executable = dir.path() + "/audacious";
    QFile::copy(QStringLiteral(TARVO_TEST_PLAYER), executable);
    QProcess player, bridge;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARVO_TEST_ARGS_DELAY_MS", "1000");
    bridge.setProcessEnvironment(env);
    player.start(QStringLiteral(TARVO_FAKE_MPRIS_PLAYER), {"--name", "audacious"});
    bridge.start(QStringLiteral(TARVO_BRIDGE), {"--bus=" + busFolder, "--winamp=" + executable});
    SocketWindowBus bus(busFolder);
    if (!waitFor([&] { return bus.windowExists(kWinampWindowClass); })) {
        state.SkipWithError("the bridge gave the player no window");
        return;
    }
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
    bridge.terminate();
    player.terminate();
    bridge.waitForFinished();
    player.waitForFinished();
}
BENCHMARK(BM_BridgeStatusWhileASlowEnqueueRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
