#pragma once

// The bridge's tests run the real tarvo-bridge and players on the session bus
// that dbus-run-session gives each test.

#include "platform/message_bus.h"
#include "players/stand_in.h"
#include "scoped_env.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace tarvo::testing {

inline QString bridgePath() { return QStringLiteral(TARVO_BIN_DIR "/tarvo-bridge"); }
inline QString fakeMprisPlayerPath() { return QStringLiteral(TARVO_TEST_BIN_DIR "/tarvo-fake-mpris-player"); }

inline QDBusConnection sessionBus() { return QDBusConnection::sessionBus(); }

inline bool busNameOwned(const QString &name)
{
    return sessionBus().interface()->isServiceRegistered(name).value();
}

// tarvo-fake-mpris-player under a name, with or without TrackList.
class FakeMprisPlayer {
public:
    enum TrackList { NoTrackList, EditableTrackList, ReadOnlyTrackList };

    // extra: more of its options (--frozen-tracks, --tracks-window N, ...).
    FakeMprisPlayer(const QString &name, TrackList trackList, const QStringList &extra = {})
        : m_service("org.mpris.MediaPlayer2." + name)
    {
        QStringList args = QStringList{"--name", name} + extra;
        if (trackList == EditableTrackList)
            args << "--tracklist";
        else if (trackList == ReadOnlyTrackList)
            args << "--read-only-tracklist";
        m_ready = m_process.start(fakeMprisPlayerPath(), args) && m_process.waitForOutput("ready");
    }
    bool ready() const { return m_ready; }
    const QString &service() const { return m_service; }
    qint64 pid() { return m_process.process().processId(); }
    void stop() { m_process.stop(); }

    QStringList calls() const { return ask("Calls").toStringList(); }
    QStringList trackUris() const { return ask("TrackUris").toStringList(); }
    int trackCount() const { return ask("TrackCount").toInt(); }
    void clear() const { ask("Clear"); }

private:
    QVariant ask(const char *method) const
    {
        const QDBusMessage reply = sessionBus().call(QDBusMessage::createMethodCall(
            m_service, "/org/mpris/MediaPlayer2", "org.tarvo.FakePlayer", method));
        return reply.arguments().value(0);
    }

    QString m_service;
    TestProcess m_process;
    bool m_ready = false;
};

// tarvo-bridge on a bus folder of the test's own.
class BridgeProcess {
public:
    BridgeProcess(const QString &busFolder, const QStringList &arguments,
                  const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
        : m_process(env)
    {
        m_started = m_process.start(bridgePath(), QStringList{"--bus", busFolder} + arguments);
    }
    bool started() const { return m_started; }
    QProcess &process() { return m_process.process(); }
    void stop() { m_process.stop(); }

private:
    TestProcess m_process;
    bool m_started = false;
};

// What the bridge said on its standard output, one object per line.
class Reports {
public:
    explicit Reports(QProcess &process) : m_process(process) {}
    QList<QJsonObject> read()
    {
        m_bytes += m_process.readAllStandardOutput();
        QList<QJsonObject> lines;
        for (const QByteArray &line : m_bytes.split('\n'))
            if (!line.isEmpty())
                lines.append(QJsonDocument::fromJson(line).object());
        return lines;
    }
    std::optional<QJsonObject> waitFor(const char *key)
    {
        std::optional<QJsonObject> found;
        waitUntil([&] {
            m_process.waitForReadyRead(20);
            for (const QJsonObject &line : read())
                if (line.contains(QLatin1String(key)))
                    found = line;
            return found.has_value();
        });
        return found;
    }

private:
    QProcess &m_process;
    QByteArray m_bytes;
};

// Waits until a window of the class is on the bus, or is not.
inline bool waitForWindow(const QString &busFolder, const QString &windowClass, bool present = true)
{
    SocketWindowBus bus(busFolder, 1000);
    return waitUntil([&] { return bus.windowExists(windowClass) == present; });
}

// Tests that drive the bridge over a bus folder of their own, and a runtime
// folder of their own (where the bridges note which player they drive).
class Bridged : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sessionBus().isConnected())
            GTEST_SKIP() << "no D-Bus session bus (run under dbus-run-session)";
    }
    QString bus() const { return busFolder.path(); }

    QTemporaryDir runtime;
    ScopedEnv runtimeVariable{"XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())};
    BusFolder busFolder;
    SocketWindowBus windows{busFolder.path()};
};

inline QString fileUri(const QString &path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }

// A sent ping comes back once the window has carried out everything it was
// sent before.
inline bool pingWindow(const QString &busFolder, const QString &windowClass)
{
    auto link = SocketWindowBus(busFolder).findWindow(windowClass);
    return link && link->send(winmsg::Null, 0, 0).has_value();
}

} // namespace tarvo::testing
