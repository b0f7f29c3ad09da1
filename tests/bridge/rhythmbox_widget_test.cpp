// Rhythmbox from Debian as WinAMP's player, on a virtual X server of the
// test's own (it is a GTK program) and playing to GStreamer's fake audio
// sink (there is no sound card). Started with a list it would import it as a
// playlist of its own and wait: Tarvo starts it bare and the bridge plays the
// first entry and queues the rest, names byte for byte.
#include "app/main_form.h"
#include "app_fixture.h"
#include "bridge_fixture.h"
#include "platform/native_path.h"
#include "players/player_drivers.h"
#include "players/players.h"
#include "pump.h"
#include "real_player.h"
#include "real_player_fixture.h"
#include "scoped_env.h"

#include <QAction>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

const QString kRhythmboxName = QStringLiteral("org.mpris.MediaPlayer2.rhythmbox");

class WithRhythmbox : public RealPlayerWindowTest {
protected:
    WithRhythmbox() : RealPlayerWindowTest("rhythmbox") {}
    void SetUp() override
    {
        setUpPlayer("package rhythmbox");
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            GTEST_SKIP() << "Rhythmbox needs a display, and Xvfb is not installed (Debian package xvfb)";
        // A display of its own: Xvfb says its number when it is ready.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        m_xvfb.process().setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ASSERT_TRUE(m_xvfb.start("Xvfb", {"-displayfd", QString::number(ready[1]), "-nolisten", "tcp"}));
        ::close(ready[1]);
        QByteArray display;
        char c;
        while (::read(ready[0], &c, 1) == 1 && c != '\n')
            display += c;
        ::close(ready[0]);
        ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";
        m_vars.emplace_back("DISPLAY", ":" + display);
        m_vars.emplace_back("GDK_BACKEND", "x11");
        // No sound card: GStreamer's fake audio sink wins the automatic choice.
        m_vars.emplace_back("GST_PLUGIN_FEATURE_RANK", "fakeaudiosink:MAX");
    }
    void TearDown() override
    {
        if (player.isEmpty())
            return;
        QProcess::execute(player + "-client", {"--no-start", "--quit"});
        if (!waitUntil([&] { return processesOf(player, runtime.path()).isEmpty(); }, 5000))
            for (pid_t pid : processesOf(player, runtime.path()))
                ::kill(pid, SIGKILL);
        m_xvfb.stop();
    }

    QVariant property(const char *name) const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(kRhythmboxName, "/org/mpris/MediaPlayer2",
                                                          "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QString::fromLatin1(name);
        return sessionBus().call(get).arguments().value(0).value<QDBusVariant>().variant();
    }
    QString status() const { return property("PlaybackStatus").toString(); }
    // The file of the track it plays, as its bytes.
    QByteArray playing() const
    {
        const QVariantMap metadata = qdbus_cast<QVariantMap>(property("Metadata").value<QDBusArgument>());
        return QByteArray::fromPercentEncoding(metadata.value("xesam:url").toString().toLatin1()).mid(7);
    }
    // A silent file under a name of the given bytes.
    QString wave(const QByteArray &name)
    {
        const QByteArray path = QFile::encodeName(music.path()) + name;
        const QByteArray bytes = silentWave();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            ADD_FAILURE() << "cannot write " << name.toStdString();
        ::close(fd);
        return pathFromNative(path);
    }

    TestProcess m_xvfb;
};

} // namespace

TEST_F(WithRhythmbox, PlayPlaysTheListInOrderWithItsNamesAndStopStopsIt)
{
    const QStringList list = {wave("caf\xe9 #1.wav"), wave("\xc3\xa9t\xc3\xa9 %41.wav"), wave("plain.wav")};
    auto w = openWindow();
    putEntries(w->state(), list);
    w->cmdPlayClick();
    ASSERT_TRUE(waitUntil([&] { return status() == "Playing"; }, 15000)) << status().toStdString();
    EXPECT_EQ(playing(), nativePath(list[0]));
    ASSERT_TRUE(waitForWindow(busFolder, kWinampWindowClass)) << "the bridge took no Rhythmbox for WinAMP";

    // The rest waits in its queue, in order.
    for (const QString &next : list.mid(1)) {
        QProcess::execute(player + "-client", {"--no-start", "--next"});
        EXPECT_TRUE(waitUntil([&] { return playing() == nativePath(next); }, 15000)) << playing().toStdString();
    }
    w->cmdStopClick();
    EXPECT_TRUE(waitUntil([&] { return status() != "Playing"; }, 15000)) << status().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}
