#pragma once

// The real program on an X server of the test's own: the server, a portable
// copy of the program (which writes only beside itself) and a wait for what
// it shows.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace tarvo::testing {

// Checks done until they hold or the time is up (the program and its server
// take a while to start on a loaded machine).
inline bool waitFor(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// Xvfb on a display it picks itself.
class XServer {
public:
    static QString executable() { return QStandardPaths::findExecutable("Xvfb"); }

    XServer()
    {
        m_server.start(executable(), {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        if (m_server.waitForReadyRead(20000))
            m_display = u':' + QString::fromLatin1(m_server.readLine().trimmed());
    }
    ~XServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
    // Empty when the server did not start.
    const QString &display() const { return m_display; }

    // The mapped top-level windows with this title (xwininfo of x11-utils).
    int windowsTitled(const QString &title) const
    {
        QProcess list;
        list.start("xwininfo", {"-display", m_display, "-root", "-tree"});
        list.waitForFinished(10000);
        int count = 0;
        const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \"") + QRegularExpression::escape(title) +
                                      u'"');
        for (const QString &text : QString::fromLocal8Bit(list.readAll()).split(u'\n')) {
            const QRegularExpressionMatch match = line.match(text);
            if (!match.hasMatch())
                continue;
            QProcess info;
            info.start("xwininfo", {"-display", m_display, "-id", match.captured(1)});
            info.waitForFinished(10000);
            if (info.readAll().contains("IsViewable"))
                ++count;
        }
        return count;
    }

private:
    QProcess m_server;
    QString m_display;
};

// tarvo, its bridge and its plug-in copied into a folder of their own.
class ProgramCopy {
public:
    ProgramCopy()
    {
        m_ok = QDir().mkpath(folder() + "plugins") && QDir().mkpath(folder() + "Playlists") &&
               QFile::copy(TARVO_BIN_DIR "/tarvo", executable()) &&
               QFile::copy(TARVO_BIN_DIR "/tarvo-bridge", folder() + "tarvo-bridge") &&
               QFile::copy(TARVO_BIN_DIR "/plugins/resource.tvr", folder() + "plugins/resource.tvr");
    }
    bool ok() const { return m_ok; }
    QString folder() const { return m_dir.path() + u'/'; }
    QString executable() const { return folder() + "tarvo"; }
    bool write(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(folder() + name).path());
        QFile file(folder() + name);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // The environment of a start on display; without a session bus when asked.
    QProcessEnvironment environment(const QString &display, const QString &runtime, bool sessionBus = true) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_RUNTIME_DIR", runtime);
        if (!sessionBus)
            env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        return env;
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

} // namespace tarvo::testing
