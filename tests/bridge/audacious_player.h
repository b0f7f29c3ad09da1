#pragma once

// Audacious from Debian, headless, for the tests of real players. There is
// no sound card here, so it plays to SDL's dummy driver, which takes the
// sound at its own pace: the player reports Playing as it would on a
// desktop.

#include "bridge_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

namespace tarvo::testing {

inline const QString kAudaciousName = QStringLiteral("org.mpris.MediaPlayer2.audacious");

// Headless Audacious with a home of its own, on the test's session bus.
class Audacious {
public:
    // bus: where it is looked for (the test's session bus unless told).
    explicit Audacious(QDBusConnection bus = QDBusConnection::sessionBus())
        : m_executable(QStandardPaths::findExecutable(QStringLiteral("audacious"))), m_bus(bus)
    {
    }
    ~Audacious() { quit(); }

    const QString &executable() const { return m_executable; }
    void setBus(QDBusConnection bus) { m_bus = bus; }
    const QString home() const { return m_home.path(); }

    // Empty when it runs; otherwise why it cannot.
    QString start()
    {
        if (m_executable.isEmpty())
            return "Audacious is not installed (Debian package audacious)";
        // The first run writes the plug-in registry; the output is chosen there.
        if (!run())
            return "Audacious did not come onto the session bus";
        quit();
        if (!chooseSdlOutput())
            return "Audacious has no SDL output plug-in, the only one that plays without a sound card here";
        if (!run())
            return "Audacious did not come back onto the session bus";
        return QString();
    }

    QString playbackStatus() const
    {
        QDBusMessage get = QDBusMessage::createMethodCall(kAudaciousName, "/org/mpris/MediaPlayer2",
                                                          "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
        return m_bus.call(get).arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    // The length of its list and the position played, through its own interface.
    int length() const { return atheme("Length").toInt(); }
    int position() const { return atheme("Position").toInt(); }
    // The files of its list, in order.
    QStringList files() const
    {
        QStringList out;
        for (int i = 0, n = length(); i < n; ++i) {
            const QString name = atheme("SongFilename", uint(i)).toString();
            out.append(name.startsWith("file://") ? QUrl(name).toLocalFile() : name);
        }
        return out;
    }
    qint64 processId() const { return m_process ? m_process->process().processId() : 0; }
    // Dies as a killed player does.
    void kill()
    {
        if (m_process) {
            m_process->process().kill();
            m_process->process().waitForFinished(5000);
            m_process.reset();
        }
    }

private:
    QVariant atheme(const char *method, std::optional<uint> argument = std::nullopt) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall("org.atheme.audacious", "/org/atheme/audacious",
                                                           "org.atheme.audacious", method);
        if (argument)
            call << *argument;
        return m_bus.call(call).arguments().value(0);
    }

    bool run()
    {
        m_process = std::make_unique<TestProcess>();
        m_process->process().setStandardOutputFile(QProcess::nullDevice());
        m_process->process().setStandardErrorFile(QProcess::nullDevice());
        return m_process->start(m_executable, {"-H"}) &&
               waitUntil([this] { return m_bus.interface()->isServiceRegistered(kAudaciousName).value(); }, 20000);
    }

    void quit()
    {
        if (!m_process)
            return;
        m_bus.call(QDBusMessage::createMethodCall(kAudaciousName, "/org/mpris/MediaPlayer2",
                                                         "org.mpris.MediaPlayer2", "Quit"));
        if (!m_process->process().waitForFinished(10000))
            m_process->stop();
        m_process.reset();
    }

    // Enables the SDL output and no other.
    bool chooseSdlOutput()
    {
        QFile registry(home() + "/.config/audacious/plugin-registry");
        if (!registry.open(QIODevice::ReadOnly))
            return false;
        QList<QByteArray> lines = registry.readAll().split('\n');
        registry.close();
        bool inOutput = false, sdl = false, found = false;
        for (QByteArray &line : lines) {
            if (!line.isEmpty() && !line.startsWith(' ') && line.contains(".so") && line.indexOf(' ') > 0) {
                inOutput = line.startsWith("output ");
                sdl = inOutput && line.contains("/sdlout.");
                found = found || sdl;
            } else if (inOutput && line.startsWith("enabled ")) {
                line = sdl ? "enabled 1" : "enabled 0";
            }
        }
        return found && registry.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               registry.write(lines.join('\n')) > 0;
    }

    QString m_executable;
    QDBusConnection m_bus;
    QTemporaryDir m_home;
    std::unique_ptr<TestProcess> m_process;
};

} // namespace tarvo::testing
