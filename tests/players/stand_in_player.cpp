// tarvo-test-player: a stand-in for WinAMP, NAD or Sonique in tests.
//
//   tarvo-test-player --bus FOLDER --class CLASS --log FILE [--reply N] [--silent]
//
// registers a window of CLASS on the bus in FOLDER, prints "ready" once it
// listens, and appends one line per message received to FILE:
//   <kind> <msg> <wparam> <lparam> <data as hex, or ->
// Sent messages are answered with N (default 1); --silent answers none but
// the ping (message 0), so that senders time out. Runs until terminated.
//
// Whatever its arguments, when TARVO_TEST_ARGS_LOG names a file, the
// command line (without the program name) is first appended to it as one
// JSON array, so the program also stands in for a player started with a
// playlist or a switch; TARVO_TEST_ARGS_DELAY_MS then makes such a start
// take that long, as a player handing files to its running instance does.
#include "platform/message_bus.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

void appendLine(const char *path, const QByteArray &line)
{
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray bytes = line + '\n';
    // One write per line keeps lines of concurrent writers whole.
    [[maybe_unused]] const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
}

} // namespace

int main(int argc, char **argv)
{
    if (const char *argsLog = std::getenv("TARVO_TEST_ARGS_LOG"); argsLog && *argsLog) {
        QJsonArray args;
        for (int i = 1; i < argc; ++i)
            args.append(QString::fromLocal8Bit(argv[i]));
        appendLine(argsLog, QJsonDocument(args).toJson(QJsonDocument::Compact));
    }

    QString bus, windowClass;
    QByteArray log;
    qint64 reply = 1;
    bool silent = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--bus" && hasValue)
            bus = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--class" && hasValue)
            windowClass = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--log" && hasValue)
            log = argv[++i];
        else if (arg == "--reply" && hasValue)
            reply = QByteArray(argv[++i]).toLongLong();
        else if (arg == "--silent")
            silent = true;
    }
    if (bus.isEmpty() || windowClass.isEmpty()) {
        // only started with a playlist or a switch
        if (const char *delay = std::getenv("TARVO_TEST_ARGS_DELAY_MS"))
            ::usleep(useconds_t(std::atoi(delay)) * 1000);
        return 0;
    }

    tarvo::BusWindow window(bus, windowClass);
    QString error;
    if (!window.listen(&error)) {
        std::fprintf(stderr, "tarvo-test-player: %s\n", qPrintable(error));
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::printf("ready\n");
    std::fflush(stdout);

    while (!g_stop) {
        window.processEvents(100, [&](const tarvo::BusPacket &p) -> std::optional<int64_t> {
            const QByteArray line = QByteArray::number(p.kind) + ' ' + QByteArray::number(p.msg) + ' ' +
                                    QByteArray::number(qint64(p.wparam)) + ' ' +
                                    QByteArray::number(qint64(p.lparam)) + ' ' +
                                    (p.data.isEmpty() ? QByteArray("-") : p.data.toHex());
            if (!log.isEmpty())
                appendLine(log.constData(), line);
            if (silent && p.msg != tarvo::winmsg::Null)
                return std::nullopt;
            return reply;
        });
    }
    return 0;
}
