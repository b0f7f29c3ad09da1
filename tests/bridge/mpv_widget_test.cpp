// mpv from Debian with mpv-mpris, headless, as WinAMP's player. Started by
// Tarvo it has a remote control socket: files are appended through it and
// Stop keeps its list. Started by the user it has only MPRIS, which cannot
// take files: that is said.
#include "app/main_form.h"
#include "app_fixture.h"
#include "bridge_fixture.h"
#include "mpv_ipc.h"
#include "playlist/editing.h"
#include "platform/native_path.h"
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

#include <fcntl.h>
#include <list>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

// Runs the real mpv in a private home. Tests that let the window start mpv question it through its
// control socket; the one that starts mpv itself keeps the process in m_own.
class WithMpv : public RealPlayerWindowTest {
protected:
    WithMpv() : RealPlayerWindowTest("mpv") {}
    void SetUp() override
    {
        setUpPlayer("packages mpv, mpv-mpris");
        // A skip or fatal failure inside setUpPlayer only leaves that helper, so SetUp has to stop
        // here itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_vars.emplace_back("MPV_HOME", QByteArray()).unset(); // the home's own configuration
        // The null outputs let mpv play without a sound device or a display.
        home.write(".config/mpv/mpv.conf", "ao=null\nvo=null\nterminal=no\n");
    }
    void TearDown() override
    {
        // This reaches an mpv that listens on Tarvo's socket. One started by the test was not
        // given that socket and is stopped through m_own.
        ask({"quit"});
        if (m_own)
            m_own->stop();
    }

    // mpv's answer through the socket Tarvo gave it; null when there is none.
    QJsonValue ask(const QJsonArray &command) const
    {
        // No answer becomes a JSON null, which toInt() reads as 0 and toString() as an empty
        // string, so a poll made before mpv listens simply tries again.
        return bridge::MpvControl(mpvControlSocket(playerFolder)).ask(command).value_or(QJsonValue());
    }
    QStringList files() const
    {
        // The count is asked once, then each name by its index, so a list of 204 files takes 205
        // questions. Without an answer to the count the result is empty.
        QStringList out;
        for (int i = 0, n = ask({"get_property", "playlist-count"}).toInt(); i < n; ++i)
            out.append(ask({"get_property", QStringLiteral("playlist/%1/filename").arg(i)}).toString());
        return out;
    }
    const QString &mpv = player;
    // Set only by the test that starts mpv itself; null in the others.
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
    // Compared as a JSON value, because toBool() would also turn a missing answer into false and
    // end the wait too early.
    EXPECT_TRUE(waitUntil([&] { return ask({"get_property", "pause"}) == QJsonValue(false); }, 15000));

    w->cmdStopClick(); // paused at the start, the list kept
    EXPECT_TRUE(waitUntil([&] { return ask({"get_property", "pause"}) == QJsonValue(true); }, 15000))
        << messages.join('\n').toStdString();
    EXPECT_LT(ask({"get_property", "time-pos"}).toDouble(), 1.0);
    EXPECT_EQ(files(), first);

    const QStringList more = awkwardFiles(music, 200);
    putEntries(w->state(), more);
    w->mnuEnqueuePlaylist->trigger();
    // putEntries adds behind the two entries already in the window, and the whole window list is
    // enqueued: mpv's 2 plus 2 + 200 makes 204. That is why the first files are expected twice
    // below. The cheap count is polled, and the names are read once it is right.
    EXPECT_TRUE(waitUntil([&] { return ask({"get_property", "playlist-count"}).toInt() == 204; }, 30000))
        << ask({"get_property", "playlist-count"}).toInt();
    EXPECT_EQ(files(), first + first + more);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(WithMpv, StartedByTheUserItCannotTakeFilesAndThatIsSaid)
{
    const QString one = music.write("Long/one.wav", silentWave());
    m_own = std::make_unique<TestProcess>();
    // Started directly with a file, this mpv gets no control socket from Tarvo.
    ASSERT_TRUE(m_own->start(mpv, {one}));
    // The bus name comes from the mpv-mpris plugin, not from mpv alone, so its absence skips the
    // test instead of failing it.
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

// A second Play while the mpv this window started runs replaces its list
// through its socket: one mpv, playing the newer list.
TEST_F(WithMpv, ASecondPlayGivesTheRunningMpvTheNewerList)
{
    auto w = openWindow();
    putEntries(w->state(), {music.write("Long/one.wav", silentWave()), music.write("Long/two.wav", silentWave())});
    w->cmdPlayClick();
    ASSERT_TRUE(waitUntil([&] { return ask({"get_property", "playlist-count"}).toInt() == 2; }, 15000));

    // Without this the new files would be added behind the old ones, and Play would hand over five
    // entries instead of three.
    deleteAll(w->state());
    const QStringList newer = {music.write("Long/three.wav", silentWave()), music.write("Long/four.wav", silentWave()),
                               music.write("Long/five.wav", silentWave())};
    putEntries(w->state(), newer);
    w->cmdPlayClick();
    // The exact comparison also fails if an old entry stays in mpv's list or the new files are
    // appended to it.
    EXPECT_TRUE(waitUntil([&] { return files() == newer; }, 15000)) << files().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return ask({"get_property", "path"}).toString() == newer[0]; }, 15000));
    EXPECT_EQ(ask({"get_property", "pause"}), QJsonValue(false));
    // A Play that started another mpv, instead of using the running one, would be counted here.
    EXPECT_EQ(processesOf(mpv, runtime.path()).size(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// mpv's socket takes a name's own bytes: a Latin-1 name enqueued arrives as
// it is, not as a surrogate's encoding.
TEST_F(WithMpv, ANameThatIsNotUtf8ArrivesByteForByteThroughF9)
{
    // Written first because it also creates the folder Long, which the plain open below does not
    // do.
    const QString one = music.write("Long/one.wav", silentWave());
    // Built as bytes: a lone \xe9 followed by a dot is not valid UTF-8.
    const QByteArray latin1 = QFile::encodeName(music.path()) + "Long/caf\xe9.wav";
    const QByteArray wave = silentWave(100);
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Some file systems accept only UTF-8 names, and there the case cannot be set up.
    if (fd < 0)
        GTEST_SKIP() << "this file system refuses names that are not UTF-8";
    ASSERT_EQ(::write(fd, wave.constData(), size_t(wave.size())), wave.size());
    ::close(fd);
    auto w = openWindow();
    putEntries(w->state(), {one});
    w->cmdPlayClick();
    ASSERT_TRUE(waitForWindow(busFolder, kWinampWindowClass));
    ASSERT_TRUE(waitUntil([&] { return ask({"get_property", "playlist-count"}).toInt() == 1; }, 15000));

    // Empties only the window's list. mpv keeps one.wav at index 0, so the enqueued file becomes
    // entry 1, the one asked for below.
    deleteAll(w->state());
    putEntries(w->state(), {pathFromNative(latin1)});
    w->mnuEnqueuePlaylist->trigger();
    ASSERT_TRUE(waitUntil([&] { return ask({"get_property", "playlist-count"}).toInt() == 2; }, 15000));
    // askBytes is used because a QJsonValue holds Unicode text and could not show that the byte
    // \xe9 came through unchanged.
    EXPECT_EQ(bridge::MpvControl(mpvControlSocket(playerFolder)).askBytes({"get_property", "playlist/1/filename"}),
              latin1);
}
