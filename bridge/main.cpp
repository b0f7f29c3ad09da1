// tarvo-bridge: WinAMP's and NAD's windows on the message bus, for players
// that speak MPRIS 2 on the D-Bus session bus.
//
//   tarvo-bridge [--bus FOLDER] [--players FOLDER] [--winamp EXECUTABLE] [--nad EXECUTABLE]
//                [--follow-stdin]
//
// Each window exists while the player whose executable is given runs (on
// the session bus, or as a process) for this window: the bus folder is the
// window's (default $TARVO_WINDOWS, else the first Tarvo's found), the
// players folder where the players it starts have their remote control
// (default: the same instance's). With --follow-stdin the locations can
// change while it runs, one JSON object per line ({"winamp": "...", "nad":
// "..."}), and the bridge ends when its input closes (Tarvo holds the other
// end); {"started": EXECUTABLE, "pid": N, "list": FILE} tells it that the
// program started that player (with the list, Rhythmbox without it), and
// {"play": EXECUTABLE, "list": FILE} that the one it started is to play
// that list now.
// What became of enqueued files and commands is told on standard output
// (reports.h). Without a session bus it ends at once, quietly.
#include "bridge.h"
#include "line_reader.h"
#include "list_hand_over.h"
#include "own_control.h"
#include "play_on_start.h"
#include "platform/instance_folders.h"
#include "platform/message_bus.h"
#include "platform/private_folder.h"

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

// What the program says of the players it starts.
struct Starts {
    Bridge &bridge;
    PlayOnStart &playOnStart;
    ListHandOver &lists;

    void take(const QJsonObject &line)
    {
        const QString list = line.value(QLatin1String("list")).toString();
        if (line.contains(QLatin1String("play"))) {
            lists.play(line.value(QLatin1String("play")).toString(), list);
            return;
        }
        const QString executable = line.value(QLatin1String("started")).toString();
        if (const std::optional<tarvo::ProcessIdentity> process =
                tarvo::processIdentity(line.value(QLatin1String("pid")).toInteger()))
            bridge.startedHere(executable, *process);
        if (ListHandOver::takesListWhenStarted(executable))
            playOnStart.started(executable);
        else
            lists.started(executable, list);
    }
};

// Reads location lines from standard input; its end ends the bridge.
void followInput(QCoreApplication &app, Bridge &bridge, Starts &starts, PlayerLocations current)
{
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    auto reader = std::make_shared<LineReader>();
    QObject::connect(notifier, &QSocketNotifier::activated, &app,
                     [&app, &bridge, &starts, notifier, reader, current]() mutable {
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
            if (line.contains(QLatin1String("started")) || line.contains(QLatin1String("play"))) {
                starts.take(line);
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
                                 QStringLiteral("folder"), tarvo::peerBusFolder());
    const QCommandLineOption players(QStringLiteral("players"),
                                     QStringLiteral("Folder of the remote controls of the players Tarvo starts."),
                                     QStringLiteral("folder"));
    const QCommandLineOption winamp(QStringLiteral("winamp"), QStringLiteral("WinAMP's player."),
                                    QStringLiteral("executable"));
    const QCommandLineOption nad(QStringLiteral("nad"), QStringLiteral("NAD's player."),
                                 QStringLiteral("executable"));
    const QCommandLineOption follow(QStringLiteral("follow-stdin"),
                                    QStringLiteral("Take new locations from standard input; end with it."));
    parser.addOptions({bus, players, winamp, nad, follow});
    parser.addHelpOption();
    parser.process(app);

    QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return 0; // no players to reach: the program goes on without the bridge

    quitOnSignals(app);
    setPlayerFolder(parser.isSet(players) ? tarvo::withTrailingSlash(parser.value(players))
                                          : tarvo::playerFolderOfBus(parser.value(bus)));
    Bridge bridge(session, parser.value(bus));
    PlayOnStart playOnStart(session);
    ListHandOver lists(session);
    Starts starts{bridge, playOnStart, lists};
    const PlayerLocations locations{parser.value(winamp), parser.value(nad)};
    bridge.setLocations(locations);
    if (parser.isSet(follow))
        followInput(app, bridge, starts, locations);
    return app.exec();
}
