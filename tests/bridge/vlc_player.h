#pragma once

// VLC from Debian, headless, for the tests of real players. VLC refuses to
// run as root, so where the tests run as root it runs as "nobody", on a
// session bus of the test's own that lets both users in. Its list is read
// through its own remote control console.

#include "bridge_fixture.h"
#include "platform/native_path.h"
#include "scoped_env.h"
#include "test_folder.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tarvo::testing {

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

// One entry of VLC's list as its console shows it.
struct VlcEntry {
    QString name;  // the file's name (a URI's decoded, with the name's own bytes)
    bool opened;   // it shows a length: VLC found and read the file

    friend bool operator==(const VlcEntry &, const VlcEntry &) = default;
};

// VLC as WinAMP's location: a script that runs it as the user VLC accepts,
// on the shared bus, with its console at a place of the test's own.
class VlcPlayer {
public:
    // Empty when it can run; otherwise why it cannot.
    QString setUp(const SharedBus &bus)
    {
        if (m_vlc.isEmpty())
            return "VLC is not installed (Debian packages vlc-bin, vlc-plugin-base)";
        const bool root = ::geteuid() == 0;
        if (root && QStandardPaths::findExecutable("setpriv").isEmpty())
            return "VLC refuses root and setpriv (util-linux) is missing";
        ::chmod(QFile::encodeName(m_home.path()).constData(), 0755);
        if (root && ::chown(QFile::encodeName(m_home.path()).constData(), kNobody, kNobody) != 0)
            return "cannot hand VLC a home of its own";
        // The files it is handed are made readable for it (Tarvo writes its own 0600).
        const QString user = root ? QStringLiteral("setpriv --reuid=%1 --regid=%1 --clear-groups ").arg(kNobody)
                                  : QString();
        m_player = m_scripts.write("player/vlc",
                                   ("#!/bin/sh\nfor a in \"$@\"; do [ -f \"$a\" ] && chmod a+r \"$a\"; done\nexec " +
                                    user + "env HOME='" + m_home.path() + "' XDG_RUNTIME_DIR='" + m_home.path() +
                                    "' DBUS_SESSION_BUS_ADDRESS='" + bus.address() + "' " + m_vlc +
                                    " -I dummy -A dummy --no-video --extraintf oldrc --rc-unix '" + console() +
                                    "' --rc-fake-tty \"$@\"\n")
                                       .toUtf8());
        for (const QString &path : {m_scripts.path(), m_scripts.path() + "player", m_player})
            ::chmod(QFile::encodeName(path).constData(), 0755);
        m_bus = bus.connection();
        return QString();
    }
    ~VlcPlayer()
    {
        if (m_player.isEmpty())
            return;
        mpris("org.mpris.MediaPlayer2", "Quit");
        // A VLC that did not hear it: the one with this test's console.
        waitUntil([&] { return processes().isEmpty(); }, 5000);
        for (const pid_t left : processes())
            ::kill(left, SIGKILL);
    }

    // WinAMP's location.
    const QString &executable() const { return m_player; }

    // The VLC processes of this test: those with its console.
    QList<pid_t> processes() const
    {
        QList<pid_t> found;
        const QByteArray mine = QFile::encodeName(console());
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs)) {
            QFile cmdline("/proc/" + pid + "/cmdline");
            if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(mine))
                found.append(pid_t(pid.toInt()));
        }
        return found;
    }

    QDBusMessage mpris(const char *interface, const char *method, const QVariantList &args = {}) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall("org.mpris.MediaPlayer2.vlc", "/org/mpris/MediaPlayer2",
                                                           interface, method);
        call.setArguments(args);
        return m_bus.call(call, QDBus::Block, 5000);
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
    // VLC's list, in order, as its console tells it.
    QList<VlcEntry> entries() const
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
        QList<VlcEntry> out;
        bool inList = false;
        for (const QByteArray &raw : text.split('\n')) {
            const QString line = QString::fromLatin1(raw.trimmed()); // the console ends its lines as a terminal does
            if (line.startsWith("|- ")) {
                inList = line == "|- Playlist";
                continue;
            }
            const QRegularExpressionMatch m = entry.match(line);
            if (!inList || !m.hasMatch())
                continue;
            // A URI's name is its percent-encoded bytes; a name VLC shows as
            // text is UTF-8.
            const QString shown = m.captured(1);
            const QString name = shown.startsWith("file://")
                                     ? QFileInfo(pathFromNative(QByteArray::fromPercentEncoding(shown.mid(7).toLatin1())))
                                           .fileName()
                                     : QFileInfo(QString::fromUtf8(shown.toLatin1())).fileName();
            out.append({name, !m.captured(2).isEmpty()});
        }
        return out;
    }
    QStringList names() const
    {
        QStringList out;
        for (const VlcEntry &e : entries())
            out.append(e.name);
        return out;
    }

private:
    QString console() const { return m_home.path() + "rc"; }

    const QString m_vlc = QStandardPaths::findExecutable("vlc");
    TestFolder m_home;
    TestFolder m_scripts;
    QString m_player;
    QDBusConnection m_bus{QString()};
};

// The shared bus with VLC as WinAMP's location, and the test's own programs
// (Tarvo's bridge among them) on that bus too.
struct VlcOnSharedBus {
    // Empty when it can run; otherwise why it cannot.
    QString start()
    {
        if (const QString why = bus.start(); !why.isEmpty())
            return why;
        if (const QString why = vlc.setUp(bus); !why.isEmpty())
            return why;
        address.emplace("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
        return QString();
    }

    SharedBus bus;
    VlcPlayer vlc;
    std::optional<ScopedEnv> address;
};

} // namespace tarvo::testing
