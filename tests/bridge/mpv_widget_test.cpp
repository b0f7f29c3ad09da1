// mpv from Debian with mpv-mpris, headless, as WinAMP's player. Started by
// Tarvo it has a remote control socket: files are appended through it and
// Stop keeps its list. Started by the user it has only MPRIS, which cannot
// take files: that is said.
#include "app/main_form.h"
#include "app_fixture.h"
#include "bridge_fixture.h"
#include "mpv_ipc.h"
#include "players/player_drivers.h"
#include "pump.h"
#include "real_player.h"
#include "scoped_env.h"
#include "scripted_prompts.h"
#include "test_folder.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <list>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

class WithMpv : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sessionBus().isConnected())
            GTEST_SKIP() << "no D-Bus session bus (run under dbus-run-session)";
        if (mpv.isEmpty())
            GTEST_SKIP() << "mpv is not installed (Debian packages mpv, mpv-mpris)";
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            m_vars.emplace_back(name, QFile::encodeName(home.path()));
        m_vars.emplace_back("XDG_CONFIG_HOME", QFile::encodeName(home.path() + ".config"));
        m_vars.emplace_back("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        m_vars.emplace_back("MPV_HOME", QByteArray()).unset(); // the home's own configuration
        home.write(".config/mpv/mpv.conf", "ao=null\nvo=null\nterminal=no\n");
        program.installResourcePlugin();
        ASSERT_TRUE(QFile::link(bridgePath(), program.path() + "tarvo-bridge"));
    }
    void TearDown() override
    {
        ask({"quit"});
        if (m_own)
            m_own->stop();
    }

    // mpv's answer through the socket Tarvo gave it; null when there is none.
    QJsonValue ask(const QJsonArray &command) const
    {
        return bridge::MpvControl(mpvControlSocket()).ask(command).value_or(QJsonValue());
    }
    QStringList files() const
    {
        QStringList out;
        for (int i = 0, n = ask({"get_property", "playlist-count"}).toInt(); i < n; ++i)
            out.append(ask({"get_property", QStringLiteral("playlist/%1/filename").arg(i)}).toString());
        return out;
    }
    std::unique_ptr<TfrmMain> openWindow()
    {
        program.write("tarvo.ini", "[Settings]\r\nWinAMP=" + QFile::encodeName(mpv) + "\r\nSelectedPlayer=0\r\n");
        auto w = std::make_unique<TfrmMain>(program.path(), prompts);
        QObject::connect(&w->state().events, &AppEvents::messageLine, [this](const QString &t) { messages << t; });
        return w;
    }

    const QString mpv = QStandardPaths::findExecutable("mpv");
    TestFolder home;
    QTemporaryDir runtime;
    std::list<ScopedEnv> m_vars;
    TestFolder program;
    TestFolder music;
    ScriptedPrompts prompts;
    QStringList messages;
    std::unique_ptr<TestProcess> m_own;
};

} // namespace

TEST_F(WithMpv, StartedByTarvoItPlaysStopKeepsTheListAndFilesAreAppendedInOrder)
{
    auto w = openWindow();
    const QStringList first = {music.write("Long/one.wav", silentWave()), music.write("Long/two.wav", silentWave())};
    putEntries(w->state(), first);
    w->cmdPlayClick();
    ASSERT_TRUE(waitForWindow(defaultBusFolder(), kWinampWindowClass)) << "the bridge took no mpv for WinAMP";
    ASSERT_TRUE(waitUntil([&] { return ask({"get_property", "playlist-count"}).toInt() == 2; }, 15000));
    EXPECT_TRUE(waitUntil([&] { return ask({"get_property", "pause"}) == QJsonValue(false); }, 15000));

    w->cmdStopClick(); // paused at the start, the list kept
    EXPECT_TRUE(waitUntil([&] { return ask({"get_property", "pause"}) == QJsonValue(true); }, 15000));
    EXPECT_LT(ask({"get_property", "time-pos"}).toDouble(), 1.0);
    EXPECT_EQ(files(), first);

    const QStringList more = awkwardFiles(music, 200);
    putEntries(w->state(), more);
    w->mnuEnqueuePlaylist->trigger();
    EXPECT_TRUE(waitUntil([&] { return ask({"get_property", "playlist-count"}).toInt() == 204; }, 30000))
        << ask({"get_property", "playlist-count"}).toInt();
    EXPECT_EQ(files(), first + first + more);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(WithMpv, StartedByTheUserItCannotTakeFilesAndThatIsSaid)
{
    const QString one = music.write("Long/one.wav", silentWave());
    m_own = std::make_unique<TestProcess>();
    ASSERT_TRUE(m_own->start(mpv, {one}));
    if (!waitUntil([] { return busNameOwned("org.mpris.MediaPlayer2.mpv"); }, 15000))
        GTEST_SKIP() << "mpv-mpris did not put mpv on the session bus (Debian package mpv-mpris)";
    auto w = openWindow();
    ASSERT_TRUE(waitForWindow(defaultBusFolder(), kWinampWindowClass));
    putEntries(w->state(), awkwardFiles(music, 3));
    w->mnuEnqueuePlaylist->trigger();
    EXPECT_TRUE(pumpUntil([&] { return messages.contains("mpv can not be given files to enqueue: 0 of 3 files arrived."); },
                          10000))
        << messages.join('\n').toStdString();
}
