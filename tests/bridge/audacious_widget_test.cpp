// The whole way from the main window to a real player: Audacious from
// Debian, headless, as WinAMP's player (audacious_player.h).
#include "app/main_form.h"
#include "app_fixture.h"
#include "bridge_fixture.h"
#include "audacious_player.h"
#include "real_player.h"
#include "players/player_control.h"
#include "players/player_drivers.h"
#include "players/player_bridge.h"
#include "players/players.h"
#include "scoped_env.h"
#include "scripted_prompts.h"
#include "pump.h"
#include "test_folder.h"

#include <QAction>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>

#include <atomic>
#include <csignal>
#include <thread>
#include <dirent.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

class WithAudacious : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sessionBus().isConnected())
            GTEST_SKIP() << "no D-Bus session bus (run under dbus-run-session)";
        // Every Audacious started here (the player, Play's launch, the
        // bridge's enqueue command) shares the player's home and output.
        m_vars.emplace_back("HOME", QFile::encodeName(audacious.home()));
        m_vars.emplace_back("XDG_CONFIG_HOME", QFile::encodeName(audacious.home() + "/.config"));
        m_vars.emplace_back("XDG_DATA_HOME", QFile::encodeName(audacious.home() + "/.local/share"));
        m_vars.emplace_back("XDG_CACHE_HOME", QFile::encodeName(audacious.home() + "/.cache"));
        m_vars.emplace_back("SDL_AUDIODRIVER", "dummy");
        m_vars.emplace_back("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        if (const QString why = audacious.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        program.installResourcePlugin();
        ASSERT_TRUE(QFile::link(bridgePath(), program.path() + "tarvo-bridge"));
    }

    QTemporaryDir runtime;
    std::list<ScopedEnv> m_vars;
    Audacious audacious;
    TestFolder program;
    TestFolder music;
    ScriptedPrompts prompts;
};

} // namespace

TEST_F(WithAudacious, PlayStopEnqueueAndTheControlWindowActOnIt)
{
    const QStringList files = {music.write("My Music/one.wav", silentWave()),
                               music.write("My Music/two.wav", silentWave())};
    // Nothing to set up but WinAMP's location.
    program.write("tarvo.ini", "[Settings]\r\nWinAMP=" + audacious.executable().toUtf8() + "\r\nSelectedPlayer=0\r\n");
    auto w = std::make_unique<TfrmMain>(program.path(), prompts);
    const QString bus = w->players().busFolder();
    ASSERT_TRUE(waitForWindow(bus, kWinampWindowClass)) << "the bridge gave Audacious no WinAMP window";
    putEntries(w->state(), files);

    w->cmdPlayClick(); // Audacious is started with the temporary playlist
    EXPECT_TRUE(waitUntil([&] { return audacious.playbackStatus() == "Playing"; }, 15000))
        << audacious.playbackStatus().toStdString();
    EXPECT_EQ(audacious.length(), 2);

    w->cmdStopClick(); // WinAMP's stop command
    EXPECT_TRUE(waitUntil([&] { return audacious.playbackStatus() == "Stopped"; }, 15000))
        << audacious.playbackStatus().toStdString();

    w->mnuEnqueuePlaylist->trigger();
    EXPECT_TRUE(waitUntil([&] { return audacious.length() == 4; }, 15000)) << audacious.length();
    w->state().playlist.selection().setSelected(1, true);
    w->mnuEnqueueSelected->trigger();
    EXPECT_TRUE(waitUntil([&] { return audacious.length() == 5; }, 15000)) << audacious.length();
    EXPECT_TRUE(prompts.asked.isEmpty()); // no "only works when WinAMP or NAD is running"

    // The control window pops up over WinAMP's label and drives the player.
    TfrmPlayerControl control;
    w->setPlayerControl(&control);
    w->lblPlayerMouseMove(kWinampPlayer);
    ASSERT_TRUE(control.isVisible());
    EXPECT_EQ(control.mode(), TfrmPlayerControl::WinampMode);
    struct Step {
        TfrmPlayerControl::Button button;
        const char *status;
    } steps[] = {{TfrmPlayerControl::Play, "Playing"},
                 {TfrmPlayerControl::Pause, "Paused"},
                 {TfrmPlayerControl::Play, "Playing"},
                 {TfrmPlayerControl::Stop, "Stopped"}};
    for (const Step &step : steps) {
        control.buttonClick(step.button);
        EXPECT_TRUE(waitUntil([&] { return audacious.playbackStatus() == step.status; }, 15000))
            << step.status << " after button " << step.button << ": " << audacious.playbackStatus().toStdString();
    }
    const int at = audacious.position();
    control.buttonClick(TfrmPlayerControl::Next);
    EXPECT_TRUE(waitUntil([&] { return audacious.position() == at + 1; }, 15000)) << audacious.position();
    control.buttonClick(TfrmPlayerControl::Prev);
    EXPECT_TRUE(waitUntil([&] { return audacious.position() == at; }, 15000)) << audacious.position();
    control.hide();

    // The program's end ends the bridge, and WinAMP's window with it.
    w.reset();
    EXPECT_TRUE(waitForWindow(bus, kWinampWindowClass, false));
}

TEST_F(WithAudacious, EnqueuedFilesArriveWholeAndInOrderAndAnEnqueueCutShortIsSaid)
{
    program.write("tarvo.ini", "[Settings]\r\nWinAMP=" + audacious.executable().toUtf8() + "\r\nSelectedPlayer=0\r\n");
    auto w = std::make_unique<TfrmMain>(program.path(), prompts);
    const QString bus = w->players().busFolder();
    QStringList messages;
    QObject::connect(&w->state().events, &AppEvents::messageLine, [&](const QString &text) { messages << text; });
    ASSERT_TRUE(waitForWindow(bus, kWinampWindowClass));

    // F9 of 200 awkward names: all of them, in order.
    const QStringList files = awkwardFiles(music, 200);
    putEntries(w->state(), files);
    w->mnuEnqueuePlaylist->trigger();
    EXPECT_TRUE(waitUntil([&] { return audacious.length() == 200; }, 30000)) << audacious.length();
    EXPECT_EQ(audacious.files(), files);
    w->cmdStopClick();
    EXPECT_EQ(audacious.length(), 200); // Stop leaves the list

    // The bridge is killed while it hands over a long list (F9 hands the
    // names over off the window's thread): it is said once, counted against
    // the whole enqueue, and the bridge comes back.
    putEntries(w->state(), awkwardFiles(music, 3000));
    const pid_t bridge = bridgeOf(runtime.path());
    ASSERT_GT(bridge, 0);
    std::thread bridgeKiller([&] {
        waitUntil([&] { return audacious.length() > 200; }, 60000);
        ::kill(bridge, SIGKILL);
    });
    w->mnuEnqueuePlaylist->trigger();
    bridgeKiller.join();
    // Said by the bridge's end, or by F9 whose window went half-way.
    const QRegularExpression linkLost("^(The link to audacious was lost while files were handed over \\(\\d+ of 3200 "
                                      "had arrived\\)|audacious stopped taking files: \\d+ of 3200 files were)");
    EXPECT_TRUE(pumpUntil([&] { return !messages.filter(linkLost).isEmpty(); }, 10000))
        << messages.join('\n').toStdString();
    w->players().finishEnqueues();
    pumpUntil([&] { return false; }, PlayerBridge::kReportGraceMs + 500); // what else would be said
    EXPECT_EQ(messages.filter(QRegularExpression("3200")).size(), 1) << messages.join('\n').toStdString();
    messages.clear();
    EXPECT_TRUE(pumpUntil([&] { return bridgeOf(runtime.path()) > 0 && bridgeOf(runtime.path()) != bridge; }, 10000));
    EXPECT_TRUE(waitForWindow(bus, kWinampWindowClass));

    // The player dies half-way: the rest of the files start no new one. (The
    // killed bridge's last command may still be adding files: first they
    // come to rest.)
    int before = -1;
    waitUntil([&] { return std::exchange(before, audacious.length()) == before && (pumpFor(300), true); }, 30000);
    before = audacious.length();
    putEntries(w->state(), awkwardFiles(music, 15000));
    // The player is killed beside F9 once the first files have arrived.
    const qint64 pid = audacious.processId();
    std::atomic<int> atKill = -1;
    std::thread killer([&] {
        waitUntil([&] { return audacious.length() > before; }, 60000);
        atKill = audacious.length();
        ::kill(pid_t(pid), SIGKILL);
    });
    w->mnuEnqueuePlaylist->trigger();
    killer.join();
    audacious.kill();
    // Counted against the whole enqueue, not what had reached the bridge.
    const QRegularExpression playerGone("^audacious (ended before it had every file: \\d+ of 18200 files arrived|"
                                        "stopped taking files: \\d+ of 18200 files were handed over)");
    EXPECT_TRUE(pumpUntil([&] { return !messages.filter(playerGone).isEmpty(); }, 15000))
        << messages.join('\n').toStdString() << "\nbefore " << before << ", at the kill " << atKill.load() << " of "
        << w->state().playlist.count() << "; asked: " << prompts.asked.size();
    // The bridge has settled the enqueue: with its player its window goes,
    // and no command of it is left to start a new one.
    EXPECT_TRUE(waitForWindow(bus, kWinampWindowClass, false));
    w->players().finishEnqueues();
    EXPECT_FALSE(busNameOwned(kAudaciousName)) << "the enqueue started Audacious again";
}
