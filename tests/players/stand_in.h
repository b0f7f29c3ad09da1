#pragma once

// Helpers for tests that run tarvo-test-player as a separate process.

#include "platform/message_bus.h"
#include "pump.h"
#include "scoped_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdint>
#include <ostream>

namespace tarvo::testing {

inline QString standInPlayerPath()
{
    return QStringLiteral(TARVO_TEST_BIN_DIR "/tarvo-test-player");
}

// The environment variable that makes the stand-in record its command line.
inline constexpr const char *kArgsLogVariable = "TARVO_TEST_ARGS_LOG";

// How long a player process gets to start, answer or write its log.
constexpr int kPlayerTimeoutMs = 10000;

// Waits on a player or another process, which may take a while to start.
template <typename Pred> bool waitUntil(Pred pred, int timeoutMs = kPlayerTimeoutMs)
{
    return pumpUntil(pred, timeoutMs);
}

// One message as the stand-in logged it.
struct LoggedMessage {
    uint32_t kind = 0;
    uint32_t msg = 0;
    int64_t wparam = 0;
    int64_t lparam = 0;
    QByteArray data;
    friend bool operator==(const LoggedMessage &, const LoggedMessage &) = default;
    friend std::ostream &operator<<(std::ostream &os, const LoggedMessage &m)
    {
        return os << "{kind " << m.kind << ", msg " << m.msg << ", " << m.wparam << ", " << m.lparam
                  << ", \"" << m.data.toStdString() << "\"}";
    }
};

inline LoggedMessage postedMessage(uint32_t msg, int64_t w, int64_t l, QByteArray data = {})
{
    return {BusPacket::Posted, msg, w, l, std::move(data)};
}

inline LoggedMessage sentMessage(uint32_t msg, int64_t w, int64_t l, QByteArray data = {})
{
    return {BusPacket::Sent, msg, w, l, std::move(data)};
}

// The messages of one batch of an enqueue of the program: its opening, the
// names' messages, its closing (which a window that counts answers).
inline QList<LoggedMessage> enqueueBatch(quint32 enqueue, quint32 total, const QList<LoggedMessage> &names)
{
    const int64_t tag = batchmsg::tag(enqueue, total);
    return QList<LoggedMessage>{postedMessage(winmsg::User, tag, batchmsg::kBegin)} + names +
           QList<LoggedMessage>{sentMessage(winmsg::User, tag, batchmsg::kEnd)};
}

// A bus folder of the test's own, so parallel tests never meet.
class BusFolder {
public:
    QString path() const { return m_dir.path() + QStringLiteral("/bus/"); }
    QString scratch() const { return m_dir.path() + QLatin1Char('/'); }

private:
    QTemporaryDir m_dir;
};

// A program of the test's own that it ends with itself.
class TestProcess {
public:
    explicit TestProcess(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(env);
    }
    ~TestProcess() { stop(); }
    QProcess &process() { return m_process; }

    bool start(const QString &program, const QStringList &arguments)
    {
        m_process.start(program, arguments);
        return m_process.waitForStarted(10000);
    }
    // Waits for a line of output that holds the text.
    bool waitForOutput(const QByteArray &text)
    {
        return waitUntil([&] {
                   m_process.waitForReadyRead(20);
                   m_output += m_process.readAllStandardOutput();
                   return m_output.contains(text) || m_process.state() == QProcess::NotRunning;
               }) &&
               m_output.contains(text);
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// A stand-in player process registered as a window of one class.
class StandInPlayer {
public:
    StandInPlayer(const QString &busFolder, const QString &windowClass, const QStringList &extra = {})
        : m_bus(busFolder), m_class(windowClass), m_process(withoutArgsLog())
    {
        m_log = m_logDir.path() + QStringLiteral("/messages.log");
        m_ready = m_process.start(standInPlayerPath(), QStringList{QStringLiteral("--bus"), busFolder,
                                                                  QStringLiteral("--class"), windowClass,
                                                                  QStringLiteral("--log"), m_log} + extra) &&
                  m_process.waitForOutput("ready");
    }

    bool ready() const { return m_ready; }
    void stop() { m_process.stop(); }

    // Everything received so far. A ping on a new connection is answered
    // only after what earlier connections queued has been handled, so no
    // message sent before this call is missed. Pings are left out.
    QList<LoggedMessage> messages() const
    {
        SocketWindowBus bus(m_bus);
        if (auto link = bus.findWindow(m_class))
            link->send(winmsg::Null, 0, 0);
        QList<LoggedMessage> out;
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 5)
                continue;
            LoggedMessage m{f[0].toUInt(), f[1].toUInt(), f[2].toLongLong(), f[3].toLongLong(),
                            f[4] == "-" ? QByteArray() : QByteArray::fromHex(f[4])};
            if (m.msg != winmsg::Null)
                out.append(m);
        }
        return out;
    }

private:
    static QProcessEnvironment withoutArgsLog()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QString::fromLatin1(kArgsLogVariable));
        return env;
    }

    QString m_bus;
    QString m_class;
    QTemporaryDir m_logDir;
    QString m_log;
    TestProcess m_process;
    bool m_ready = false;
};

// The command lines the stand-in recorded, one list of arguments per start.
inline QList<QStringList> recordedLaunches(const QString &logFile)
{
    QList<QStringList> out;
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        QStringList args;
        for (const QJsonValue &v : QJsonDocument::fromJson(line).array())
            args.append(v.toString());
        out.append(args);
    }
    return out;
}

// Waits until count starts are recorded (the started programs run on their
// own) and returns them.
inline QList<QStringList> waitForLaunches(const QString &logFile, int count)
{
    pumpUntil([&] { return recordedLaunches(logFile).size() >= count; }, kPlayerTimeoutMs);
    return recordedLaunches(logFile);
}

// Points the stand-ins started by the code under test at a launch log for
// the lifetime of the object.
class LaunchLog {
public:
    const QString &path() const { return m_path; }
    QList<QStringList> waitFor(int count) const { return waitForLaunches(m_path, count); }
    QList<QStringList> launches() const { return recordedLaunches(m_path); }

private:
    QTemporaryDir m_dir;
    QString m_path = m_dir.path() + QStringLiteral("/launches.log");
    ScopedEnv m_variable{kArgsLogVariable, QFile::encodeName(m_path)};
};

} // namespace tarvo::testing
