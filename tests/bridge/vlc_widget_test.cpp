// VLC from Debian, headless, as WinAMP's player. VLC refuses to run as
// root, so where the tests run as root it runs as "nobody", on a session bus
// of the test's own that lets both users in. Its Tracks never shows the
// files added to it; they must still arrive at the end in order. Its list is
// read through its own remote control console.
#include "app/main_form.h"
#include "app_fixture.h"
#include "bridge_fixture.h"
#include "players/player_drivers.h"
#include "players/players.h"
#include "pump.h"
#include "real_player.h"
#include "scoped_env.h"
#include "scripted_prompts.h"
#include "test_folder.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QDir>

#include <csignal>
#include <list>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tarvo;
using namespace tarvo::testing;

namespace {

constexpr uid_t kNobody = 65534;

// A session bus that lets every user of the machine in.
class SharedBus {
public:
    QString start()
    {
        const QString config = m_dir.path() + "/bus.conf";
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><include>/usr/share/dbus-1/session.conf</include>"
                       "<listen>unix:tmpdir=/tmp</listen>"
                       "<policy context=\"default\"><allow user=\"*\"/></policy></busconfig>\n") <= 0)
            return "cannot write the bus configuration";
        file.close();
        m_daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address"});
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return "dbus-daemon did not start";
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        return m_address.isEmpty() ? "dbus-daemon gave no address" : QString();
    }
    ~SharedBus()
    {
        QDBusConnection::disconnectFromBus("vlc-test");
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    const QString &address() const { return m_address; }
    QDBusConnection connection() const { return QDBusConnection::connectToBus(m_address, "vlc-test"); }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};

class WithVlc : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (vlc.isEmpty())
            GTEST_SKIP() << "VLC is not installed (Debian packages vlc-bin, vlc-plugin-base)";
        if (const QString why = bus.start(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        const bool root = ::geteuid() == 0;
        if (root && QStandardPaths::findExecutable("setpriv").isEmpty())
            GTEST_SKIP() << "VLC refuses root and setpriv (util-linux) is missing";
        // Everything VLC reads or writes is open to it.
        for (const TestFolder *folder : {&home, &music, &program})
            ::chmod(QFile::encodeName(folder->path()).constData(), 0755);
        if (root)
            ASSERT_EQ(::chown(QFile::encodeName(home.path()).constData(), kNobody, kNobody), 0);
        // WinAMP's location: VLC as that user, with its console; the files it
        // is handed are made readable for it (Tarvo writes its own 0600).
        const QString user = root ? QStringLiteral("setpriv --reuid=%1 --regid=%1 --clear-groups ").arg(kNobody)
                                  : QString();
        player = program.write("player/vlc",
                               ("#!/bin/sh\nfor a in \"$@\"; do [ -f \"$a\" ] && chmod a+r \"$a\"; done\nexec " +
                                user + "env HOME='" + home.path() + "' XDG_RUNTIME_DIR='" + home.path() +
                                "' DBUS_SESSION_BUS_ADDRESS='" + bus.address() + "' " + vlc +
                                " -I dummy -A dummy --no-video --extraintf oldrc --rc-unix '" + console() +
                                "' --rc-fake-tty \"$@\"\n")
                                   .toUtf8());
        ::chmod(QFile::encodeName(player).constData(), 0755);
        ::chmod(QFile::encodeName(program.path() + "player").constData(), 0755);
        m_vars.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        m_vars.emplace_back("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        program.installResourcePlugin();
        ASSERT_TRUE(QFile::link(bridgePath(), program.path() + "tarvo-bridge"));
    }
    void TearDown() override
    {
        mpris("org.mpris.MediaPlayer2", "Quit");
        // A VLC that did not hear it: the one with this test's console.
        waitUntil([&] { return vlcOfThisTest() == 0; }, 5000);
        if (const pid_t left = vlcOfThisTest())
            ::kill(left, SIGKILL);
    }
    pid_t vlcOfThisTest() const
    {
        const QByteArray mine = QFile::encodeName(console());
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
            QFile cmdline("/proc/" + pid + "/cmdline");
            if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(mine))
                return pid_t(pid.toInt());
        }
        return 0;
    }

    QString console() const { return home.path() + "rc"; }
    QDBusMessage mpris(const char *interface, const char *method, const QVariantList &args = {}) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall("org.mpris.MediaPlayer2.vlc", "/org/mpris/MediaPlayer2",
                                                           interface, method);
        call.setArguments(args);
        return bus.connection().call(call, QDBus::Block, 5000);
    }
    QString playbackStatus() const
    {
        return mpris("org.freedesktop.DBus.Properties", "Get", {"org.mpris.MediaPlayer2.Player", "PlaybackStatus"})
            .arguments()
            .value(0)
            .value<QDBusVariant>()
            .variant()
            .toString();
    }
    // The names in VLC's list, in order, as its console tells them.
    QStringList names() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(console());
        std::memcpy(addr.sun_path, path.constData(), std::min(size_t(path.size()), sizeof addr.sun_path - 1));
        QByteArray text;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0 &&
            ::write(fd, "playlist\n", 9) == 9) {
            char chunk[65536];
            for (ssize_t n; !text.contains("playlist: returned") && (n = ::read(fd, chunk, sizeof chunk)) > 0;)
                text.append(chunk, n);
        }
        ::close(fd);
        static const QRegularExpression entry(R"(^\|  - (.*?)( \(\d\d:\d\d(:\d\d)?\))?$)");
        QStringList out;
        bool inList = false;
        for (const QString &raw : QString::fromUtf8(text).split('\n')) {
            const QString line = raw.trimmed(); // the console ends its lines as a terminal does
            if (line.startsWith("|- "))
                inList = line == "|- Playlist";
            else if (const QRegularExpressionMatch m = entry.match(line); inList && m.hasMatch())
                out.append(QFileInfo(m.captured(1)).fileName());
        }
        return out;
    }

    const QString vlc = QStandardPaths::findExecutable("vlc");
    SharedBus bus;
    TestFolder home;
    TestFolder music;
    TestFolder program;
    QTemporaryDir runtime;
    QString player;
    std::list<ScopedEnv> m_vars;
    ScriptedPrompts prompts;
};

} // namespace

TEST_F(WithVlc, PlayPlaysStopKeepsTheListAndEnqueuedFilesArriveAtTheEndInOrder)
{
    ::chmod(QFile::encodeName(music.path() + "Album").constData(), 0755);
    const QStringList first = {music.write("Album/one.wav", silentWave()), music.write("Album/two.wav", silentWave())};
    ::chmod(QFile::encodeName(music.path() + "Album").constData(), 0755);
    program.write("tarvo.ini", "[Settings]\r\nWinAMP=" + QFile::encodeName(player) + "\r\nSelectedPlayer=0\r\n");
    auto w = std::make_unique<TfrmMain>(program.path(), prompts);
    QStringList messages;
    QObject::connect(&w->state().events, &AppEvents::messageLine, [&](const QString &t) { messages << t; });

    putEntries(w->state(), first);
    w->cmdPlayClick();
    ASSERT_TRUE(waitForWindow(w->players().busFolder(), kWinampWindowClass, true)) << "VLC did not come onto the bus";
    EXPECT_TRUE(waitUntil([&] { return playbackStatus() == "Playing"; }, 15000)) << playbackStatus().toStdString();
    EXPECT_TRUE(waitUntil([&] { return names().size() == 2; }, 15000));

    w->cmdStopClick();
    EXPECT_TRUE(waitUntil([&] { return playbackStatus() == "Stopped"; }, 15000)) << playbackStatus().toStdString();
    EXPECT_EQ(names(), fileNames(first)); // Stop leaves the list

    const QStringList more = awkwardFiles(music, 200);
    for (const QString &file : more)
        ::chmod(QFile::encodeName(file).constData(), 0644);
    putEntries(w->state(), more);
    w->mnuEnqueuePlaylist->trigger(); // F9 of every entry
    EXPECT_TRUE(waitUntil([&] { return names().size() == 204; }, 60000)) << names().size();
    EXPECT_EQ(names(), fileNames(first + first + more));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}
