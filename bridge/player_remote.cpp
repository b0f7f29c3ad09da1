#include "player_remote.h"

#include "command_runner.h"
#include "enqueue_commands.h"
#include "mpv_ipc.h"
#include "own_control.h"
#include "player_process.h"
#include "reports.h"

#include "platform/native_path.h"

#include <QFileInfo>
#include <QJsonObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tarvo::bridge {

namespace {

QString methodOf(PlayerRequest::Kind kind)
{
    switch (kind) {
    case PlayerRequest::Play: return QStringLiteral("Play");
    case PlayerRequest::Pause: return QStringLiteral("Pause");
    case PlayerRequest::Stop: return QStringLiteral("Stop");
    case PlayerRequest::Previous: return QStringLiteral("Previous");
    case PlayerRequest::Next: return QStringLiteral("Next");
    default: return {};
    }
}

} // namespace

bool stopEmptiesList(const QString &executable) { return MpvControl::isMpv(executable); }

// The files on their way to the player, shared with the worker that hands
// them over, which may outlive the remote by the command it is running.
struct PlayerRemote::Handover {
    Handover(MprisPlayer p, QString exe, QString w) : player(std::move(p)), executable(std::move(exe)), window(std::move(w)) {}

    enum class Outcome { Arrived, Gone, CannotTakeFiles };
    static constexpr std::chrono::milliseconds kGatherWait{20};

    struct Item {
        QString file;
        std::shared_ptr<std::promise<int64_t>> barrier; // a ping: answered once the files before it are in
    };

    void work();
    Outcome handOver(const QStringList &files);
    // The player this run of files is for: the connection that owns its
    // name, or its processes. A player started anew (by our own command,
    // when the old one quit) is not it.
    void identifyPlayer()
    {
        owner = player.service().isEmpty() ? QString() : player.owner();
        processes = player.service().isEmpty() ? processesOf(executable) : QList<qint64>();
    }
    bool playerRuns()
    {
        if (!player.service().isEmpty())
            return !owner.isEmpty() && player.owner() == owner;
        for (qint64 pid : processes)
            if (processRuns(pid, executable))
                return true;
        return false;
    }
    void addTracks(const QStringList &files);
    // Ends the run: every file still queued is dropped. Under the lock.
    void dropQueued(qsizetype lost, const char *reason);

    MprisPlayer player;
    std::optional<MprisPlayer> next; // the player under a new name; guarded by mutex
    const QString executable;
    const QString window;
    CommandRunner runner;
    QDBusObjectPath lastAdded; // the track this worker added last, where the player told it
    QString owner;             // see identifyPlayer()
    QList<qint64> processes;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> queue; // guarded by mutex
    bool stopped = false;   // guarded by mutex
    qsizetype arrived = 0;  // files of this run handed over; guarded by mutex
};

void PlayerRemote::Handover::dropQueued(qsizetype lost, const char *reason)
{
    for (Item &item : queue) {
        if (item.barrier)
            item.barrier->set_value(0);
        else
            ++lost;
    }
    queue.clear();
    if (lost > 0)
        report({{"window", window},
                {"unfinished", QJsonObject{{"arrived", arrived}, {"of", arrived + lost}}},
                {"reason", QString::fromLatin1(reason)}});
    arrived = 0;
}

void PlayerRemote::Handover::work()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopped || !queue.empty(); });
        if (stopped) {
            dropQueued(0, "gone");
            return;
        }
        if (queue.front().barrier) {
            queue.front().barrier->set_value(0);
            queue.pop_front();
            continue;
        }
        // The files come one message at a time: gather them while they keep
        // coming, so that one enqueue is one run and batches are full.
        for (size_t seen = 0; queue.size() != seen && queue.size() < size_t(kFilesPerCommand) && !stopped;) {
            seen = queue.size();
            wake.wait_for(lock, kGatherWait, [&] { return stopped || queue.size() != seen; });
        }
        if (stopped)
            continue;
        const bool newPlayer = next.has_value();
        if (newPlayer)
            player = *std::exchange(next, std::nullopt);
        const bool newRun = arrived == 0;
        QStringList files;
        while (!queue.empty() && !queue.front().barrier && files.size() < kFilesPerCommand) {
            files.append(std::move(queue.front().file));
            queue.pop_front();
        }
        lock.unlock();
        if (newRun || newPlayer)
            identifyPlayer();
        const Outcome outcome = handOver(files);
        lock.lock();
        if (outcome != Outcome::Arrived) {
            dropQueued(files.size(), outcome == Outcome::Gone ? "gone" : "files");
            continue;
        }
        arrived += files.size();
        qsizetype waiting = 0;
        for (const Item &item : queue)
            waiting += item.barrier ? 0 : 1;
        report({{"window", window}, {"arrived", arrived}, {"waiting", waiting}});
        if (waiting == 0)
            arrived = 0;
    }
}

PlayerRemote::Handover::Outcome PlayerRemote::Handover::handOver(const QStringList &files)
{
    // Checked before every batch: the player's own command would start a
    // new player where the old one has quit.
    if (!playerRuns())
        return Outcome::Gone;
    if (const std::unique_ptr<OwnControl> own = ownControlOf(executable); own && own->reachable())
        return own->append(files) || playerRuns() ? Outcome::Arrived : Outcome::Gone;
    // The player's own command appends at the end of its list whatever its
    // TrackList shows (some never update it, some show only a part).
    if (const std::optional<EnqueueCommand> command = enqueueCommand(executable, files)) {
        bool notStarted = false;
        if (runner.run(command->program, command->arguments, &notStarted, [this] { return playerRuns(); }))
            return Outcome::Arrived;
        if (notStarted) // rhythmbox-client not installed beside rhythmbox, say
            return Outcome::CannotTakeFiles;
        return playerRuns() ? Outcome::Arrived : Outcome::Gone;
    }
    if (player.service().isEmpty() || !player.canAddTracks())
        return Outcome::CannotTakeFiles;
    addTracks(files);
    return Outcome::Arrived;
}

void PlayerRemote::Handover::addTracks(const QStringList &files)
{
    // The batch goes after the track this worker added last while the
    // player still lists it, else after the list's last track; within the
    // batch the last file goes first, so that the batch ends up in order.
    const QList<QDBusObjectPath> before = player.tracks().value_or(QList<QDBusObjectPath>());
    QDBusObjectPath after = before.isEmpty() ? MprisPlayer::noTrack() : before.last();
    if (!lastAdded.path().isEmpty() && before.contains(lastAdded))
        after = lastAdded;
    QStringList uris;
    for (auto file = files.crbegin(); file != files.crend(); ++file)
        uris.append(fileUrlText(QFileInfo(*file).absoluteFilePath()));
    player.addTracks(uris, after);
    // The batch's last file is the track right after it, where the player
    // shows the batch where it was put.
    const QList<QDBusObjectPath> now = player.tracks().value_or(QList<QDBusObjectPath>());
    const bool atStart = after == MprisPlayer::noTrack();
    const qsizetype anchor = atStart ? -1 : now.indexOf(after);
    if (now.size() == before.size() + files.size() && (atStart || anchor >= 0) &&
        anchor + files.size() < now.size())
        lastAdded = now[anchor + files.size()];
}

PlayerRemote::PlayerRemote(QDBusConnection bus, QString service, QString executable, QString window,
                           QObject *parent)
    : QObject(parent), m_bus(bus), m_player(bus, service), m_executable(executable), m_window(window),
      m_handover(std::make_shared<Handover>(MprisPlayer(bus, service), executable, window))
{
    // Detached: a command running when the player leaves is not waited for.
    std::thread([handover = m_handover] { handover->work(); }).detach();
    m_commands = std::make_unique<CommandQueue>([window](const QString &command) {
        report({{"window", window}, {"cannot", command}});
    });
}

PlayerRemote::~PlayerRemote()
{
    std::lock_guard lock(m_handover->mutex);
    m_handover->stopped = true;
    m_handover->wake.notify_all();
}

void PlayerRemote::setService(const QString &service)
{
    m_player = MprisPlayer(m_bus, service);
    std::lock_guard lock(m_handover->mutex);
    m_handover->next = MprisPlayer(m_bus, service);
}

void PlayerRemote::enqueue(const QString &path)
{
    std::lock_guard lock(m_handover->mutex);
    m_handover->queue.push_back({path, nullptr});
    m_handover->wake.notify_all();
}

std::future<int64_t> PlayerRemote::submit(const PlayerRequest &request)
{
    auto promise = std::make_shared<std::promise<int64_t>>();
    std::future<int64_t> result = promise->get_future();
    if (request.kind == PlayerRequest::Ping) {
        std::lock_guard lock(m_handover->mutex);
        m_handover->queue.push_back({QString(), promise});
        m_handover->wake.notify_all();
        return result;
    }
    QMetaObject::invokeMethod(
        this, [this, request, promise] { promise->set_value(carryOut(request)); }, Qt::QueuedConnection);
    return result;
}

bool PlayerRemote::control(PlayerRequest::Kind kind)
{
    if (const std::unique_ptr<OwnControl> own = ownControlOf(m_executable); own && own->reachable())
        return own->control(kind);
    if (m_player.service().isEmpty()) {
        const std::optional<EnqueueCommand> command = controlCommand(m_executable, kind);
        if (!command)
            return false;
        m_commands->push(methodOf(kind), command->program, command->arguments);
        return true;
    }
    if (kind == PlayerRequest::Stop && stopEmptiesList(m_executable)) {
        if (!m_player.control(QStringLiteral("Pause")))
            return false;
        m_player.seekToStart(); // fails only where it is at the start anyway
        return true;
    }
    return m_player.control(methodOf(kind));
}

int64_t PlayerRemote::carryOut(const PlayerRequest &request)
{
    switch (request.kind) {
    case PlayerRequest::Play:
    case PlayerRequest::Pause:
    case PlayerRequest::Stop:
    case PlayerRequest::Previous:
    case PlayerRequest::Next:
        if (!control(request.kind))
            report({{"window", m_window}, {"cannot", methodOf(request.kind)}});
        break;
    case PlayerRequest::Status:
        if (m_player.service().isEmpty())
            return replyFor(request, 0);
        return replyFor(request, winampStatusCode(m_player.playbackStatus()));
    default: break;
    }
    return replyFor(request);
}

} // namespace tarvo::bridge
