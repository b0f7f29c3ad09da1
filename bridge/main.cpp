// tarvo-bridge: WinAMP's and NAD's windows on the message bus, for players
// that speak MPRIS 2 on the D-Bus session bus.
//
//   tarvo-bridge [--bus FOLDER] [--winamp EXECUTABLE] [--nad EXECUTABLE] [--follow-stdin]
//
// Each window exists while the player whose executable is given is on the
// session bus. With --follow-stdin the locations can change while it runs,
// one JSON object per line ({"winamp": "...", "nad": "..."}), and the bridge
// ends when its input closes (Tarvo holds the other end); {"started": "..."}
// tells it that the player there was just started with a list to play.
// What became of enqueued files and commands is told on standard output
// (reports.h). Without a session bus it ends at once, quietly.
#include "bridge.h"
#include "line_reader.h"
#include "play_on_start.h"
#include "platform/message_bus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace tarvo::bridge;

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// Ends the event loop on SIGTERM and SIGINT, so that the windows leave the bus.
void quitOnSignals(QCoreApplication &app)
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = onSignal;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// Reads location lines from standard input; its end ends the bridge. A line
// {"started": EXECUTABLE} says that the program started that player with a
// list to play.
void followInput(QCoreApplication &app, Bridge &bridge, PlayOnStart &playOnStart, PlayerLocations current)
{
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    auto reader = std::make_shared<LineReader>();
    QObject::connect(notifier, &QSocketNotifier::activated, &app,
                     [&app, &bridge, &playOnStart, notifier, reader, current]() mutable {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                notifier->setEnabled(false);
                app.quit();
            }
            return;
        }
        for (const QByteArray &text : reader->feed(QByteArrayView(chunk, n))) {
            const QJsonObject line = QJsonDocument::fromJson(text).object();
            if (line.contains(QLatin1String("started"))) {
                playOnStart.started(line.value(QLatin1String("started")).toString());
                continue;
            }
            if (line.contains(QLatin1String("winamp")))
                current.winamp = line.value(QLatin1String("winamp")).toString();
            if (line.contains(QLatin1String("nad")))
                current.nad = line.value(QLatin1String("nad")).toString();
            bridge.setLocations(current);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvo-bridge"));

    QCommandLineParser parser;
    const QCommandLineOption bus(QStringLiteral("bus"), QStringLiteral("Message bus folder."),
                                 QStringLiteral("folder"), tarvo::defaultBusFolder());
    const QCommandLineOption winamp(QStringLiteral("winamp"), QStringLiteral("WinAMP's player."),
                                    QStringLiteral("executable"));
    const QCommandLineOption nad(QStringLiteral("nad"), QStringLiteral("NAD's player."),
                                 QStringLiteral("executable"));
    const QCommandLineOption follow(QStringLiteral("follow-stdin"),
                                    QStringLiteral("Take new locations from standard input; end with it."));
    parser.addOptions({bus, winamp, nad, follow});
    parser.addHelpOption();
    parser.process(app);

    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return 0; // no players to reach: the program goes on without the bridge

    quitOnSignals(app);
    Bridge bridge(session, parser.value(bus));
    PlayOnStart playOnStart(session);
    const PlayerLocations locations{parser.value(winamp), parser.value(nad)};
    bridge.setLocations(locations);
    if (parser.isSet(follow))
        followInput(app, bridge, playOnStart, locations);
    return app.exec();
}
