#include "players/players.h"

#include "core/app_state.h"
#include "core/error_report.h"
#include "platform/errors.h"
#include "platform/instance_folders.h"
#include "platform/message_bus.h"
#include "platform/native_path.h"
#include "platform/process_launcher.h"

#include <QFileInfo>
#include <QThread>

#include <csignal>

namespace tarvo {

namespace {

// Below this many paths writing takes no longer than handing it over.
constexpr int kBackgroundFrom = 2000;
// How long a player that is to be started anew gets to end by itself.
constexpr int kEndWaitMs = 5000;

QString windowPlayerName(const AppState &state, EnqueueWorker::Target target)
{
    switch (target) {
    case EnqueueWorker::Target::Winamp: return playerNameOf(state, kWinampWindowClass);
    case EnqueueWorker::Target::Nad: return playerNameOf(state, kNadWindowClass);
    case EnqueueWorker::Target::Sonique: break;
    }
    return QStringLiteral("Sonique");
}

// Ends a player this window started, so that it can be started anew with a
// list its running instance cannot be given; false when it stays.
bool endPlayer(const ProcessIdentity &player)
{
    if (!stillRuns(player))
        return true;
    ::kill(pid_t(player.pid), SIGTERM);
    for (int waited = 0; waited < kEndWaitMs; waited += 20) {
        if (!stillRuns(player))
            return true;
        QThread::msleep(20);
    }
    if (stillRuns(player))
        ::kill(pid_t(player.pid), SIGKILL);
    for (int waited = 0; waited < kEndWaitMs && stillRuns(player); waited += 20)
        QThread::msleep(20);
    return !stillRuns(player);
}

} // namespace

bool Players::hasOwnControl(const QString &executable) const
{
    // The socket or pipe lives in the private runtime folder, a memory file system.
    const QString name = QFileInfo(executable).fileName();
    const QString control = name == QLatin1String("mpv") ? mpvControlSocket(m_playerFolder)
                                                          : mplayerControlFifo(m_playerFolder);
    return QFileInfo::exists(control);
}

struct Players::Play {
    AppState *state = nullptr;
    QString tempPlaylist;
    QStringList paths;
    QString executable;
    ListHandOver handOver = ListHandOver::StartAgain;
    std::optional<ProcessIdentity> running; // this window's player of the executable
    bool bridged = false;                   // the bridge ran when the command came
};

Players::Players(const QString &instance, QObject *parent)
    : Players(std::make_unique<SocketWindowBus>(instanceBusFolder(instance), kCommandWaitMs, kSilenceMs),
              std::make_unique<SocketWindowBus>(instanceBusFolder(instance)), std::make_unique<QtProcessLauncher>(),
              parent, instanceBusFolder(instance), instancePlayerFolder(instance))
{
    // The peers this program starts find its window bus here.
    qputenv("TARVO_WINDOWS", nativePath(instanceBusFolder(instance)));
}

Players::Players(WindowBus &bus, ProcessLauncher &launcher, QObject *parent, const QString &busFolder,
                 const QString &playerFolder)
    : QObject(parent), m_bus(bus), m_launcher(launcher), m_busFolder(busFolder),
      m_playerFolder(!playerFolder.isEmpty() ? playerFolder : playerFolderOfBus(busFolder)),
      m_enqueuer(bus, launcher), winamp(bus), nad(bus), sonique(launcher), bridge(launcher, busFolder, m_playerFolder)
{
    m_writer.setMaxThreadCount(1);
    connect(&m_enqueuer, &EnqueueWorker::progressed, this, &Players::enqueueProgressed);
    connect(&m_enqueuer, &EnqueueWorker::finished, this, &Players::enqueueFinished);
    bridge.setCancelEnqueue([this](quint32 id) { m_enqueuer.cancel(id); });
}

Players::Players(std::unique_ptr<WindowBus> bus, std::unique_ptr<WindowBus> enqueueBus,
                 std::unique_ptr<ProcessLauncher> launcher, QObject *parent, const QString &busFolder,
                 const QString &playerFolder)
    : QObject(parent), m_ownBus(std::move(bus)), m_ownEnqueueBus(std::move(enqueueBus)),
      m_ownLauncher(std::move(launcher)), m_bus(*m_ownBus), m_launcher(*m_ownLauncher), m_busFolder(busFolder),
      m_playerFolder(playerFolder),
      m_enqueuer(*m_ownEnqueueBus, m_launcher), winamp(m_bus), nad(m_bus), sonique(m_launcher),
      bridge(m_launcher, busFolder, playerFolder)
{
    m_writer.setMaxThreadCount(1);
    connect(&m_enqueuer, &EnqueueWorker::progressed, this, &Players::enqueueProgressed);
    connect(&m_enqueuer, &EnqueueWorker::finished, this, &Players::enqueueFinished);
    bridge.setCancelEnqueue([this](quint32 id) { m_enqueuer.cancel(id); });
}

Players::~Players() { m_writer.waitForDone(); }

void Players::playWithTempPlaylist(AppState &state, const QString &tempPlaylist, QStringList paths,
                                   const QString &executable)
{
    Play play{&state, tempPlaylist, std::move(paths), executable, listHandOverOf(executable), std::nullopt,
              bridge.isRunning()};
    if (const auto it = m_started.constFind(executable); it != m_started.constEnd()) {
        if (stillRuns(*it))
            play.running = *it;
        else
            m_started.erase(it);
    }
    // Only a remote control that is there can take the list (a player
    // started where no private folder could be had has none).
    if (play.running && play.handOver == ListHandOver::OwnControl && !hasOwnControl(executable))
        play.handOver = ListHandOver::Restart;
    // Ending a player takes its time, which the window does not wait for.
    const bool restart = play.running && (play.handOver == ListHandOver::Restart ||
                                          (play.handOver == ListHandOver::OwnControl && !play.bridged));
    if (play.paths.size() < kBackgroundFrom && !restart) {
        finishPlaying(); // after the commands before it
        this->play(play);
        return;
    }
    m_writer.start([this, play = std::move(play)] { this->play(play); });
}

void Players::play(const Play &play)
{
    // On the window's thread, or on the writer: what the window is told
    // goes to it in the order it happened.
    auto onWindow = [this](auto what) {
        if (QThread::currentThread() == thread())
            what();
        else
            QMetaObject::invokeMethod(this, what, Qt::QueuedConnection);
    };
    QStringList leftOut;
    try {
        leftOut = writeTempPlaylist(play.tempPlaylist, play.paths, play.executable);
    } catch (const TarvoError &e) {
        // On the window's thread the command ends with it, as any command's error.
        if (QThread::currentThread() == thread())
            throw;
        const QString message = e.message();
        onWindow([message] { showErrorReport(message); });
        return;
    }
    if (!leftOut.isEmpty())
        onWindow([state = play.state, leftOut] { emit state->events.messageLine(leftOutMessage(*state, leftOut)); });
    const bool throughBridge = play.bridged && play.handOver == ListHandOver::ThroughBridge;
    if (play.running && play.bridged &&
        (play.handOver == ListHandOver::OwnControl || play.handOver == ListHandOver::ThroughBridge)) {
        // The running player takes the new list through the bridge.
        onWindow([this, play] { bridge.playList(play.executable, play.tempPlaylist); });
        return;
    }
    if (play.running && play.handOver != ListHandOver::StartAgain)
        endPlayer(*play.running);
    const std::optional<qint64> pid =
        launchWithTempPlaylist(m_launcher, play.executable, play.tempPlaylist, m_playerFolder, !throughBridge);
    onWindow([this, play, pid, throughBridge] {
        started(play.executable, pid);
        if (!play.paths.isEmpty() || throughBridge)
            bridge.playerStarted(play.executable, pid.value_or(0), play.tempPlaylist);
    });
}

void Players::started(const QString &executable, std::optional<qint64> pid)
{
    if (pid && *pid > 0)
        if (const std::optional<ProcessIdentity> player = processIdentity(*pid))
            m_started.insert(executable, *player);
}

void Players::enqueueFiles(AppState *state, EnqueueWorker::Target target, QStringList paths,
                           const QString &soniqueExecutable)
{
    if (paths.isEmpty())
        return;
    const quint32 id = m_enqueuer.enqueue(target, std::move(paths), soniqueExecutable);
    m_enqueues.insert(id, Enqueue{state, target});
}

void Players::finishEnqueues()
{
    m_enqueuer.waitUntilIdle();
    // Their ends wait in the event queue.
    QCoreApplication::sendPostedEvents(this);
}

void Players::enqueueProgressed(quint32 id, qint64 handed, qint64 total)
{
    const auto it = m_enqueues.find(id);
    if (it == m_enqueues.end() || !it->state || total < kCountFrom)
        return;
    it->counted = true;
    emit it->state->events.messageLine(
        it->state->lang.text(kHandingOverText).arg(windowPlayerName(*it->state, it->target)).arg(handed).arg(total));
}

void Players::enqueueFinished(quint32 id, qint64 handed, qint64 total, bool cancelled)
{
    const Enqueue enqueue = m_enqueues.take(id);
    if (!enqueue.state)
        return;
    AppState &state = *enqueue.state;
    const QString player = windowPlayerName(state, enqueue.target);
    if (handed == total) {
        if (enqueue.counted)
            emit state.events.messageLine(state.lang.text(kHandedOverText).arg(player).arg(total));
        return;
    }
    if (cancelled)
        return; // what ended it said so
    const QString own = state.lang.text(kStoppedTakingFilesText).arg(player).arg(handed).arg(total);
    if (enqueue.target == EnqueueWorker::Target::Sonique)
        emit state.events.messageLine(own);
    else
        bridge.enqueueCutShort(state, id, own);
}

} // namespace tarvo
