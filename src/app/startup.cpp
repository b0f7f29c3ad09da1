#include "app/startup.h"

#include "app/command_line.h"
#include "app/main_form.h"
#include "core/error_report.h"
#include "core/paths.h"
#include "mainwindow/about.h"
#include "mainwindow/place.h"
#include "options/options.h"
#include "platform/qt_prompts.h"
#include "platform/errors.h"
#include "platform/message_bus.h"
#include "platform/private_folder.h"
#include "platform/session_instance.h"
#include "platform/termination_signals.h"
#include "players/player_control.h"

#include <QFileInfo>
#include <QSessionManager>

#include <cstdio>
#include <exception>

namespace tarvo {

namespace {

// --help and --version are answered before the toolkit starts, so they work
// without a display.
bool answeredWithoutWindow(int argc, char **argv)
{
    // Index 0 is the program's own name. The scan stops at "--", so in "tarvo -- --help" the last
    // word is left for the full parser.
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            std::fputs(commandLineUsage().toLocal8Bit().constData(), stdout);
            return true;
        }
        if (argument == QLatin1String("--version")) {
            std::fputs("Tarvo v3.6 Plena\n", stdout);
            return true;
        }
    }
    return false;
}

// The folder of the executable itself: a bin/tarvo symbolic link leads to
// the installed program folder with its plug-ins.
QString runningProgramFolder()
{
    // canonicalFilePath() follows links but gives an empty string when the file does not exist;
    // the plain path is used then.
    const QString executable = QCoreApplication::applicationFilePath();
    const QString real = QFileInfo(executable).canonicalFilePath();
    return programFolderFromExecutable(real.isEmpty() ? executable : real);
}

} // namespace

QString unreachableMessage(const SessionInstanceChannel &instance)
{
    QStringList lines;
    QString why;
    if (!instance.ownsName() && !instance.socket().isListening() &&
        !preparePrivateFolder(defaultInstanceFolder(), &why))
        lines << QStringLiteral("Files opened with Tarvo cannot be handed to this window (%1).").arg(why);
    if (!prepareBusFolder(defaultBusFolder(), &why))
        lines << QStringLiteral("Remote control of players is unavailable (%1).").arg(why);
    return lines.join(u' ');
}

int runTarvo(int argc, char **argv)
{
    if (answeredWithoutWindow(argc, argv))
        return 0;
    try {
        TarvoApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tarvo"));
        // Wayland shells match the window to Tarvo.desktop (name and icon).
        QGuiApplication::setDesktopFileName(QStringLiteral("Tarvo"));

        const CommandLine line = parseCommandLine(nativeArguments(argc, argv), currentFolder());
        if (line.action == CommandLine::Action::Error) {
            std::fprintf(stderr, "tarvo: %s\n%s", qPrintable(line.error), qPrintable(commandLineUsage()));
            return 2;
        }
        // One instance per graphical session and data folder: a start on
        // another display, or of a copy with data of its own, is a window
        // of its own.
        const ProgramPaths paths = ProgramPaths::forProgram(runningProgramFolder());
        SessionInstanceChannel instance(instanceName(graphicalSession(QGuiApplication::platformName()), paths.dataFolder),
                                        QDBusConnection::sessionBus());
        if (instance.claim(line.paths) == InstanceChannel::Claim::HandedOver)
            return 0;
        // From here a logout's SIGTERM waits for the event loop, which ends
        // the program as Exit does.
        TerminationSignals termination;

        QtPrompts prompts;
        TfrmMain mainForm(paths, prompts);
        prompts.setDialogParent(&mainForm);
        TfrmAbout about(mainForm.state().resources.playerNames, mainForm.state().resources.playerHomePages);
        mainForm.setAboutForm(&about);
        const auto options = mainForm.createOptionsDialog();
        TfrmPlayerControl playerControl;
        mainForm.setPlayerControl(&playerControl);
        if (mainForm.terminateRequested())
            return 0;
        centreOnScreen(&mainForm);
        mainForm.show();
        if (const QString unreachable = unreachableMessage(instance); !unreachable.isEmpty())
            mainForm.setMessage(unreachable);
        if (!line.paths.isEmpty())
            mainForm.openCommandLinePaths(line.paths);
        instance.setReceiver([&mainForm](const QStringList &paths) { mainForm.takeHandedOverPaths(paths); });
        // The end of the session is Exit, without a question: the state is
        // saved and the bridge ends with the window. A session manager
        // ends the program itself after asking for its data (and may yet
        // cancel the logout), so it gets the state save alone.
        QObject::connect(&termination, &TerminationSignals::received, &mainForm,
                         [&mainForm] { mainForm.endSession(); });
        // However the end came, what still runs then does not hold it.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { TerminationSignals::endWithinDeadline(); });
        // At a logout nobody may be there to answer a message box either.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainForm, [&mainForm](QSessionManager &) {
            try {
                mainForm.saveState();
            } catch (const TarvoError &e) {
                std::fprintf(stderr, "tarvo: %s\n", e.message().toLocal8Bit().constData());
            }
        });
        app.exec();
    } catch (const std::exception &e) {
        showErrorReport(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}

} // namespace tarvo
