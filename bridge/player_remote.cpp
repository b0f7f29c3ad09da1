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
#include <map>
#include <mutex>
#include <set>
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

// VLC's TrackList puts a track after this one at the end of its list (its
// own --playlist-enqueue does exactly that); its Tracks never shows tracks
// added later, so a batch cannot be put after the one before.
const QDBusObjectPath kVlcAppend(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/Append"));

bool appendsThroughTrackList(const QString &executable)
{
    const QString name = QFileInfo(executable).fileName();
    return name == QLatin1String("vlc") || name == QLatin1String("cvlc") || name == QLatin1String("qvlc");
}

} // namespace

bool stopEmptiesList(const QString &executable) { return MpvControl::isMpv(executable); }

// The files on their way to the player, shared with the worker that hands
// them over, which may outlive the remote by the command it is running.
struct PlayerRemote::Handover {
    Handover(MprisPlayer p, QString exe, QString w, std::optional<ProcessIdentity> process, bool elsewhere)
        : player(std::move(p)), executable(std::move(exe)), window(std::move(w)), process(process),
          elsewhere(elsewhere)
    {
    }

    enum class Outcome { Arrived, Gone, CannotTakeFiles };
    static constexpr std::chrono::milliseconds kGatherWait{20};

    struct Item {
        QString file;
        quint32 enqueue = 0; // the program's enqueue, 0 for files that came without one
        quint32 total = 0;
        std::shared_ptr<std::promise<int64_t>> barrier; // a ping: answered once the files before it are in
    };
    // The files of one enqueue so far; enqueue 0 gathers the files that came
    // without one until none waits.
    struct Run {
        quint32 total = 0; // the files of the whole enqueue
        qint64 arrived = 0;
        qint64 unsaid = 0; // left out: a name the player cannot be told
    };

    void work();
    std::pair<Outcome, qsizetype> handOver(const QStringList &files);
    // The player this run of files is for: the connection that owns its
    // name, or its process. A player started anew (by our own command, when
    // the old one quit) is not it.
    void identifyPlayer()
    {
        owner = player.service().isEmpty() ? QString() : player.owner();
        if (player.service().isEmpty() && !process)
            processes = processesOf(executable);
    }
    bool playerRuns()
    {
        if (!player.service().isEmpty())
            return !owner.isEmpty() && player.owner() == owner;
        if (process)
            return stillRuns(*process);
        for (qint64 pid : processes)
            if (processRuns(pid, executable))
                return true;
        return false;
    }
    void addTracks(const QStringList &files);
    // Under the lock: the files of the enqueue still queued, taken out.
    qsizetype takeQueued(quint32 enqueue);
    qsizetype waitingFor(quint32 enqueue) const;
    // Under the lock: the enqueue ends short of its files.
    void endShort(quint32 enqueue, quint32 total, qsizetype lost, const char *reason);
    // Under the lock: every file still queued is dropped.
    void dropAll(const char *reason);
    // Under the lock: the enqueue has been tried with each of its files.
    void finish(quint32 enqueue, quint32 total);
    void progress(quint32 enqueue, quint32 total);

    struct Next {
        MprisPlayer player;
        std::optional<ProcessIdentity> process;
    };
    MprisPlayer player;
    std::optional<Next> next; // the player under a new name, or another process; guarded by mutex
    const QString executable;
    const QString window;
    std::optional<ProcessIdentity> process; // the player this window drives, where it has no name
    const bool elsewhere;
    CommandRunner runner;
    QDBusObjectPath lastAdded; // the track this worker added last, where the player told it
    QString owner;             // see identifyPlayer()
    QList<qint64> processes;

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Item> queue;         // guarded by mutex
    bool stopped = false;           // guarded by mutex
    std::map<quint32, Run> runs;    // guarded by mutex
    std::set<quint32> settled;      // enqueues that ended short: their later files go nowhere; guarded
};

qsizetype PlayerRemote::Handover::takeQueued(quint32 enqueue)
{
    qsizetype taken = 0;
    for (auto it = queue.begin(); it != queue.end();) {
        if (!it->barrier && it->enqueue == enqueue) {
            it = queue.erase(it);
            ++taken;
        } else {
            ++it;
        }
    }
    return taken;
}

qsizetype PlayerRemote::Handover::waitingFor(quint32 enqueue) const
{
    qsizetype waiting = 0;
    for (const Item &item : queue)
        waiting += !item.barrier && item.enqueue == enqueue ? 1 : 0;
    return waiting;
}

void PlayerRemote::Handover::endShort(quint32 enqueue, quint32 total, qsizetype lost, const char *reason)
{
    const Run run = runs[enqueue];
    runs.erase(enqueue);
    lost += takeQueued(enqueue);
    // An enqueue of the program is counted against all its files, also those
    // not sent yet.
    const qint64 of = enqueue != 0 ? qint64(total) : run.arrived + run.unsaid + lost;
    QJsonObject line{{"window", window},
                     {"unfinished", QJsonObject{{"arrived", run.arrived}, {"of", of}}},
                     {"reason", QString::fromLatin1(reason)}};
    if (enqueue != 0) {
        line.insert("enqueue", qint64(enqueue));
        settled.insert(enqueue);
    }
    if (lost > 0 || enqueue != 0)
        report(line);
}

void PlayerRemote::Handover::dropAll(const char *reason)
{
    while (!queue.empty()) {
        Item &front = queue.front();
        if (front.barrier) {
            front.barrier->set_value(0);
            queue.pop_front();
            continue;
        }
        const quint32 enqueue = front.enqueue, total = front.total;
        if (settled.count(enqueue) != 0 && enqueue != 0)
            takeQueued(enqueue);
        else
            endShort(enqueue, total, 0, reason);
    }
    // Enqueues whose files so far were handed over, while the rest is still
    // on its way from the program.
    for (auto it = runs.begin(); it != runs.end();) {
        const auto [enqueue, run] = *it++;
        if (enqueue != 0)
            endShort(enqueue, run.total, 0, reason);
    }
    runs.clear();
}

void PlayerRemote::Handover::progress(quint32 enqueue, quint32 total)
{
    const Run &run = runs[enqueue];
    const qint64 waiting = enqueue != 0 ? qint64(total) - run.arrived - run.unsaid : waitingFor(0);
    QJsonObject line{{"window", window},
                     {"arrived", run.arrived},
                     {"waiting", std::max<qint64>(waiting, 0)},
                     {"of", run.arrived + run.unsaid + std::max<qint64>(waiting, 0)}};
    if (enqueue != 0)
        line.insert("enqueue", qint64(enqueue));
    report(line);
}

void PlayerRemote::Handover::finish(quint32 enqueue, quint32 total)
{
    const Run run = runs[enqueue];
    const bool whole = enqueue != 0 ? run.arrived + run.unsaid >= qint64(total) : waitingFor(0) == 0;
    if (!whole)
        return;
    runs.erase(enqueue);
    if (run.unsaid == 0)
        return;
    QJsonObject line{{"window", window},
                     {"unfinished", QJsonObject{{"arrived", run.arrived}, {"of", run.arrived + run.unsaid}}},
                     {"reason", "names"}};
    if (enqueue != 0)
        line.insert("enqueue", qint64(enqueue));
    report(line);
}

void PlayerRemote::Handover::work()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopped || !queue.empty(); });
        if (stopped) {
            dropAll("gone");
            return;
        }
        if (queue.front().barrier) {
            queue.front().barrier->set_value(0);
            queue.pop_front();
            continue;
        }
        const quint32 enqueue = queue.front().enqueue, total = queue.front().total;
        if (enqueue != 0 && settled.count(enqueue) != 0) {
            queue.pop_front(); // its enqueue was cut short and said so
            continue;
        }
        if (elsewhere) {
            // Another window drives the player: nothing of ours goes to it.
            queue.pop_front();
            endShort(enqueue, total, 1, "elsewhere");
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
        if (newPlayer) {
            Next taken = *std::exchange(next, std::nullopt);
            player = std::move(taken.player);
            process = taken.process;
        }
        const bool newRun = runs.count(enqueue) == 0;
        runs[enqueue].total = total;
        QStringList files;
        qsizetype bytes = 0;
        while (!queue.empty() && !queue.front().barrier && queue.front().enqueue == enqueue &&
               files.size() < kFilesPerCommand && bytes < kBytesPerCommand) {
            bytes += queue.front().file.size() + 1;
            files.append(std::move(queue.front().file));
            queue.pop_front();
        }
        lock.unlock();
        if (newRun || newPlayer)
            identifyPlayer();
        const auto [outcome, taken] = handOver(files);
        lock.lock();
        if (outcome != Outcome::Arrived) {
            if (outcome == Outcome::Gone) {
                endShort(enqueue, total, files.size(), "gone");
                dropAll("gone");
            } else {
                endShort(enqueue, total, files.size(), "files");
            }
            continue;
        }
        Run &run = runs[enqueue];
        run.arrived += taken;
        run.unsaid += files.size() - taken;
        progress(enqueue, total);
        finish(enqueue, total);
    }
}

std::pair<PlayerRemote::Handover::Outcome, qsizetype> PlayerRemote::Handover::handOver(const QStringList &files)
{
    const qsizetype all = files.size();
    // Checked before every batch: the player's own command would start a
    // new player where the old one has quit.
    if (!playerRuns())
        return {Outcome::Gone, 0};
    if (const std::unique_ptr<OwnControl> own = ownControlOf(executable); own && own->reachable()) {
        const std::optional<qsizetype> taken = own->append(files);
        if (taken)
            return {Outcome::Arrived, *taken};
        return {playerRuns() ? Outcome::CannotTakeFiles : Outcome::Gone, 0};
    }
    if (appendsThroughTrackList(executable) && !player.service().isEmpty() && player.canAddTracks()) {
        QStringList uris;
        for (const QString &file : files)
            uris.append(fileUrlText(QFileInfo(file).absoluteFilePath()));
        player.addTracks(uris, kVlcAppend);
        return {playerRuns() ? Outcome::Arrived : Outcome::Gone, all};
    }
    // The player's own command appends at the end of its list whatever its
    // TrackList shows (some never update it, some show only a part).
    if (const std::optional<EnqueueCommand> command = enqueueCommand(executable, files)) {
        bool notStarted = false;
        if (runner.run(command->program, command->arguments, &notStarted, [this] { return playerRuns(); }))
            return {Outcome::Arrived, all};
        if (notStarted) // rhythmbox-client not installed beside rhythmbox, say
            return {Outcome::CannotTakeFiles, 0};
        return {playerRuns() ? Outcome::Arrived : Outcome::Gone, all};
    }
    if (player.service().isEmpty() || !player.canAddTracks())
        return {Outcome::CannotTakeFiles, 0};
    addTracks(files);
    return {Outcome::Arrived, all};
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
                           std::optional<ProcessIdentity> process, bool elsewhere, QObject *parent)
    : QObject(parent), m_bus(bus), m_player(bus, service), m_executable(executable), m_window(window),
      m_elsewhere(elsewhere),
      m_handover(std::make_shared<Handover>(MprisPlayer(bus, service), executable, window, process, elsewhere))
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

void PlayerRemote::setPlayer(const QString &service, const std::optional<ProcessIdentity> &process)
{
    m_player = MprisPlayer(m_bus, service);
    std::lock_guard lock(m_handover->mutex);
    m_handover->next = Handover::Next{MprisPlayer(m_bus, service), process};
}

void PlayerRemote::enqueue(const PlayerRequest &request)
{
    std::lock_guard lock(m_handover->mutex);
    m_handover->queue.push_back({request.path, request.enqueue, request.total, nullptr});
    m_handover->wake.notify_all();
}

std::future<int64_t> PlayerRemote::submit(const PlayerRequest &request)
{
    auto promise = std::make_shared<std::promise<int64_t>>();
    std::future<int64_t> result = promise->get_future();
    if (request.kind == PlayerRequest::Ping) {
        // Behind the commands before it (carried out here in order), then
        // behind the files before it (on their worker).
        QMetaObject::invokeMethod(
            this,
            [handover = m_handover, promise] {
                std::lock_guard lock(handover->mutex);
                handover->queue.push_back({QString(), 0, 0, promise});
                handover->wake.notify_all();
            },
            Qt::QueuedConnection);
        return result;
    }
    QMetaObject::invokeMethod(
        this, [this, request, promise] { promise->set_value(carryOut(request)); }, Qt::QueuedConnection);
    return result;
}

bool PlayerRemote::togglePause()
{
    // WinAMP's Pause pauses a player that plays and plays one that is
    // paused; a stopped one stays so.
    switch (m_player.playbackStatus()) {
    case PlaybackStatus::Playing: return m_player.control(QStringLiteral("Pause"));
    case PlaybackStatus::Paused: return m_player.control(QStringLiteral("Play"));
    case PlaybackStatus::Stopped: return true;
    }
    return false;
}

bool PlayerRemote::control(PlayerRequest::Kind kind)
{
    if (const std::unique_ptr<OwnControl> own = ownControlOf(m_executable); own && own->reachable())
        return own->control(kind);
    if (m_player.service().isEmpty()) {
        if (kind == PlayerRequest::Pause)
            if (const std::optional<StatusToggle> toggle = pauseToggleOf(m_executable)) {
                m_commands->push(methodOf(kind), [toggle = *toggle](CommandRunner &runner) {
                    const std::optional<QByteArray> status =
                        runner.output(toggle.status.program, toggle.status.arguments);
                    if (!status)
                        return false;
                    if (status->startsWith(toggle.playing))
                        runner.run(toggle.pause.program, toggle.pause.arguments);
                    else if (status->startsWith(toggle.paused))
                        runner.run(toggle.play.program, toggle.play.arguments);
                    return true;
                });
                return true;
            }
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
    if (kind == PlayerRequest::Pause)
        return togglePause();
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
        if (m_elsewhere)
            report({{"window", m_window}, {"elsewhere", true}});
        else if (!control(request.kind))
            report({{"window", m_window}, {"cannot", methodOf(request.kind)}});
        break;
    case PlayerRequest::Status:
        if (m_player.service().isEmpty() || m_elsewhere)
            return replyFor(request, 0);
        return replyFor(request, winampStatusCode(m_player.playbackStatus()));
    default: break;
    }
    return replyFor(request);
}

} // namespace tarvo::bridge
