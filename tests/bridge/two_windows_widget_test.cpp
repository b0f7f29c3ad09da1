// Two Tarvo windows of one user (two data folders, so two instances), one
// with Audacious as WinAMP's player, the other with VLC: each window's bus,
// bridge and commands reach its own player only. Both players and both
// bridges share one session bus, as on a desktop.
#include "app/main_form.h"
#include "app_fixture.h"
#include "audacious_player.h"
#include "bridge_fixture.h"
#include "players/player_drivers.h"
#include "players/players.h"
#include "playlist/editing.h"
#include "pump.h"
#include "real_player.h"
#include "scoped_env.h"
#include "scripted_prompts.h"
#include "test_folder.h"
#include "vlc_player.h"

#include <QAction>

#include <list>
#include <sys/stat.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// The windows share one session bus and are kept apart by their program folders. Members are
// destroyed in reverse order, so m_vars goes before the runtime folder, the players and the bus.
class TwoWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because it sets DBUS_SESSION_BUS_ADDRESS, which Audacious and the bridges
        // must inherit to meet on the shared bus. A non-empty answer tells why it cannot run, and
        // skips the test.
        if (const QString why = shared.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        m_vars.emplace_back("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        // Audacious's own home, for every Audacious started here.
        m_vars.emplace_back("HOME", QFile::encodeName(audacious.home()));
        // Set beside HOME because an XDG variable inherited from the user's session would take
        // precedence over it.
        m_vars.emplace_back("XDG_CONFIG_HOME", QFile::encodeName(audacious.home() + "/.config"));
        m_vars.emplace_back("XDG_DATA_HOME", QFile::encodeName(audacious.home() + "/.local/share"));
        m_vars.emplace_back("XDG_CACHE_HOME", QFile::encodeName(audacious.home() + "/.cache"));
        m_vars.emplace_back("SDL_AUDIODRIVER", "dummy");
        // connection() opens the bus under a fixed name, so Audacious is asked over the same
        // connection as VLC.
        audacious.setBus(shared.bus.connection());
        if (const QString why = audacious.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // Where the tests run as root, VLC runs as nobody, who needs read and search permission on
        // these folders.
        for (const TestFolder *folder : {&music, &programA, &programB}) {
            ::chmod(QFile::encodeName(folder->path()).constData(), 0755);
            folder->installResourcePlugin();
            ASSERT_TRUE(QFile::link(bridgePath(), folder->path() + "tarvo-bridge"));
        }
    }

    // The handler keeps a reference to messages, so the caller's list must outlive the window: the
    // test declares saidA and saidB before a and b.
    std::unique_ptr<TfrmMain> openWindow(TestFolder &program, const QString &winamp, QStringList &messages)
    {
        program.write("tarvo.ini", "[Settings]\r\nWinAMP=" + QFile::encodeName(winamp) + "\r\nSelectedPlayer=0\r\n");
        auto w = std::make_unique<TfrmMain>(program.path(), prompts);
        QObject::connect(&w->state().events, &AppEvents::messageLine, [&](const QString &t) { messages << t; });
        return w;
    }
    // files("a", 2) writes "a 0.wav" and "a 1.wav". Prefixes must differ between calls, or the
    // same names would come up again in the one music folder.
    QStringList files(const QString &prefix, int count)
    {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out.append(music.write(QStringLiteral("%1 %2.wav").arg(prefix).arg(i), silentWave()));
        return out;
    }

    VlcOnSharedBus shared;
    VlcPlayer &vlc = shared.vlc;
    Audacious audacious;
    QTemporaryDir runtime;
    std::list<ScopedEnv> m_vars;
    TestFolder music;
    TestFolder programA;
    TestFolder programB;
    ScriptedPrompts prompts;
};

} // namespace

TEST_F(TwoWindows, EachWindowsCommandsReachItsOwnPlayer)
{
    QStringList saidA, saidB;
    auto a = openWindow(programA, audacious.executable(), saidA);
    auto b = openWindow(programB, vlc.executable(), saidB);
    ASSERT_NE(a->players().busFolder(), b->players().busFolder());
    // Audacious has run since SetUp, so A's bridge can find it before Play. VLC is started only by
    // B's Play, hence the later wait for B's.
    ASSERT_TRUE(waitForWindow(a->players().busFolder(), kWinampWindowClass)) << "A's bridge found no Audacious";

    // Each plays its list with its player.
    const QStringList listA = files("a", 2), listB = files("b", 2);
    putEntries(a->state(), listA);
    a->cmdPlayClick();
    putEntries(b->state(), listB);
    b->cmdPlayClick();
    ASSERT_TRUE(waitForWindow(b->players().busFolder(), kWinampWindowClass)) << "B's bridge found no VLC";
    ASSERT_TRUE(waitUntil([&] { return vlc.playbackStatus() == "Playing"; }, 15000));
    ASSERT_TRUE(waitUntil([&] { return audacious.playbackStatus() == "Playing"; }, 15000));

    // F9 of each window: to its own player.
    const QStringList moreA = files("a more", 5), moreB = files("b more", 3);
    // Each window still holds the list it played, so F9 sends that again with the new files:
    // Audacious ends at 2 + 2 + 5 = 9 entries, VLC at 2 + 2 + 3 = 7. The unequal counts would show
    // commands that reached the wrong player.
    putEntries(a->state(), moreA);
    a->mnuEnqueuePlaylist->trigger();
    putEntries(b->state(), moreB);
    b->mnuEnqueuePlaylist->trigger();
    EXPECT_TRUE(waitUntil([&] { return audacious.length() == 9; }, 15000)) << audacious.length();
    EXPECT_TRUE(waitUntil([&] { return vlc.names().size() == 7; }, 15000)) << vlc.names().size();
    // Order is compared once the counts are reached: Audacious by whole paths, VLC by the file
    // names its console yields.
    EXPECT_EQ(audacious.files(), listA + listA + moreA);
    EXPECT_EQ(vlc.names(), fileNames(listB + listB + moreB));

    // A's Stop stops Audacious and leaves VLC playing; B's stops VLC.
    a->cmdStopClick();
    EXPECT_TRUE(waitUntil([&] { return audacious.playbackStatus() == "Stopped"; }, 15000));
    EXPECT_EQ(vlc.playbackStatus(), "Playing");
    b->cmdStopClick();
    EXPECT_TRUE(waitUntil([&] { return vlc.playbackStatus() == "Stopped"; }, 15000));
    EXPECT_EQ(audacious.length(), 9);
    EXPECT_TRUE(saidA.isEmpty()) << saidA.join('\n').toStdString();
    EXPECT_TRUE(saidB.isEmpty()) << saidB.join('\n').toStdString();
}
