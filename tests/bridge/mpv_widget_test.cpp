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
#include "real_player_fixture.h"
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

class WithMpv : public RealPlayerWindowTest {
protected:
    WithMpv() : RealPlayerWindowTest("mpv") {}
    void SetUp() override
    {
        setUpPlayer("packages mpv, mpv-mpris");
        if (IsSkipped() || HasFatalFailure())
            return;
        m_vars.emplace_back("MPV_HOME", QByteArray()).unset(); // the home's own configuration
        home.write(".config/mpv/mpv.conf", "ao=null\nvo=null\nterminal=no\n");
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
        return bridge::MpvControl(mpvControlSocket(playerFolder)).ask(command).value_or(QJsonValue());
    }
    QStringList files() const
    {
        QStringList out;
        for (int i = 0, n = ask({"get_property", "playlist-count"}).toInt(); i < n; ++i)
            out.append(ask({"get_property", QStringLiteral("playlist/%1/filename").arg(i)}).toString());
        return out;
    }
    const QString &mpv = player;
    std::unique_ptr<TestProcess> m_own;
};

} // namespace

TEST_F(WithMpv, StartedByTarvoItPlaysStopKeepsTheListAndFilesAreAppendedInOrder)
{
    auto w = openWindow();
    const QStringList first = {music.write("Long/one.wav", silentWave()), music.write("Long/two.wav", silentWave())};
    putEntries(w->state(), first);
    w->cmdPlayClick();
    ASSERT_TRUE(waitForWindow(busFolder, kWinampWindowClass)) << "the bridge took no mpv for WinAMP";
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
    ASSERT_TRUE(waitForWindow(busFolder, kWinampWindowClass));
    putEntries(w->state(), awkwardFiles(music, 3));
    w->mnuEnqueuePlaylist->trigger();
    EXPECT_TRUE(pumpUntil([&] { return messages.contains("mpv can not be given files to enqueue: 0 of 3 files arrived."); },
                          10000))
        << messages.join('\n').toStdString();
}
